#include "HostilePictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>
#include <zlib.h>

namespace HostilePictures {

namespace {

QImage filled(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 110, 140));
    return image;
}

QByteArray written(const QImage& image, const char* format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

/// Bits packed from the lowest of each byte up, as DEFLATE writes them.
class BitWriter
{
public:
    void put(quint32 value, int count)
    {
        m_pending |= quint64(value) << m_count;
        m_count += count;
        for (; m_count >= 8; m_count -= 8, m_pending >>= 8)
            m_bytes.append(char(m_pending & 0xFF));
    }
    /// A Huffman code, written from its first bit.
    void code(quint32 code, int length) { put(reversed(code, length), length); }
    static quint32 reversed(quint32 code, int length)
    {
        quint32 turned = 0;
        for (int bit = 0; bit < length; ++bit)
            turned |= ((code >> bit) & 1u) << (length - 1 - bit);
        return turned;
    }
    /// Whole bytes, where the bits written so far end at a byte's end.
    void aligned(const QByteArray& bytes)
    {
        Q_ASSERT(m_count == 0);
        m_bytes += bytes;
    }
    QByteArray finished()
    {
        if (m_count > 0)
            put(0, 8 - m_count);
        return std::move(m_bytes);
    }

private:
    QByteArray m_bytes;
    quint64 m_pending = 0;
    int m_count = 0;
};

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    const QByteArray typed = type + data;
    const auto check = quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size())));
    return bigEndian32(quint32(data.size())) + typed + bigEndian32(check);
}

QByteArray pngHeader(QSize size)
{
    // Eight bits a channel, RGB, deflate, no interlace.
    return pngChunk("IHDR",
        bigEndian32(quint32(size.width())) + bigEndian32(quint32(size.height())) + "\x08\x02" + QByteArray(3, '\0'));
}

const QByteArray PngSignature("\x89PNG\r\n\x1a\n", 8);

} // namespace

QByteArray plain(QSize size, const char* format)
{
    return written(filled(size), format);
}

QByteArray manyScans(QSize size, int scans)
{
    const QByteArray progressive = written(filled(size), "JPEG", true);
    const qsizetype lastScan = progressive.lastIndexOf("\xFF\xDA");
    const qsizetype end = progressive.size() - 2; // before the end marker
    const QByteArray scan = progressive.sliced(lastScan, end - lastScan);
    return progressive.first(end) + scan.repeated(std::max(0, scans - 10)) + "\xFF\xD9";
}

QByteArray zeros(qint64 count)
{
    constexpr int Longest = 258;
    BitWriter bits;
    bits.put(1, 1); // the last block
    bits.put(1, 2); // in fixed codes
    bits.code(0x30, 8); // a literal zero
    // Length 258, then distance 1.
    const quint32 copy = BitWriter::reversed(0xC5, 8) | BitWriter::reversed(0, 5) << 8;
    qint64 left = count - 1;
    if (left >= 9 * Longest) {
        // One copy brings the stream to a byte's start, and eight copies then fill 13 bytes whole:
        // those are repeated rather than written copy by copy.
        bits.put(copy, 13);
        BitWriter eight;
        for (int written = 0; written < 8; ++written)
            eight.put(copy, 13);
        const qint64 groups = (left - Longest) / (8 * Longest);
        bits.aligned(eight.finished().repeated(groups));
        left -= Longest + groups * 8 * Longest;
    }
    for (; left >= Longest; left -= Longest)
        bits.put(copy, 13);
    for (; left > 0; --left)
        bits.code(0x30, 8);
    bits.code(0, 7); // end of block
    // Adler-32 of zeros: the first sum stays 1, the second counts the bytes.
    const quint32 adler = quint32((count % 65521) << 16) | 1u;
    return QByteArray("\x78\x01", 2) + bits.finished() + bigEndian32(adler);
}

QByteArray blackPng(QSize size)
{
    return overfullPng(size, 0);
}

QByteArray overfullPng(QSize size, qint64 extra)
{
    // Each row is its filter byte (none) and three zero bytes a pixel.
    const qint64 raw = qint64(size.height()) * (1 + 3 * qint64(size.width()));
    return PngSignature + pngHeader(size) + pngChunk("IDAT", zeros(raw + extra)) + pngChunk("IEND", {});
}

QByteArray pngWithTexts(QSize size, int chunks, qint64 inflated)
{
    // zlib's own stream packs zeros some six times tighter than `zeros`.
    const QByteArray stream = qCompress(QByteArray(inflated, '\0'), 9).sliced(4);
    const QByteArray text = pngChunk("zTXt", QByteArray("Comment\0\0", 9) + stream);
    const qint64 raw = qint64(size.height()) * (1 + 3 * qint64(size.width()));
    return PngSignature + pngHeader(size) + text.repeated(chunks) + pngChunk("IDAT", zeros(raw)) + pngChunk("IEND", {});
}

QByteArray tiff(QSize size, QSize declared)
{
    QByteArray bytes = written(filled(size), "TIFF");
    const bool little = bytes.startsWith("II");
    const auto read16 = [&](qsizetype at) {
        return little ? qFromLittleEndian<quint16>(bytes.constData() + at)
                      : qFromBigEndian<quint16>(bytes.constData() + at);
    };
    const auto read32 = [&](qsizetype at) {
        return little ? qFromLittleEndian<quint32>(bytes.constData() + at)
                      : qFromBigEndian<quint32>(bytes.constData() + at);
    };
    const qsizetype directory = read32(4);
    for (int entry = 0; entry < read16(directory); ++entry) {
        const qsizetype at = directory + 2 + 12 * entry;
        const quint16 tag = read16(at);
        if (tag != 256 && tag != 257) // width, length
            continue;
        const quint32 value = quint32(tag == 256 ? declared.width() : declared.height());
        char* field = bytes.data() + at + 8;
        const bool isShort = read16(at + 2) == 3;
        if (little && isShort)
            qToLittleEndian(quint16(value), field);
        else if (little)
            qToLittleEndian(value, field);
        else if (isShort)
            qToBigEndian(quint16(value), field);
        else
            qToBigEndian(value, field);
    }
    return bytes;
}

} // namespace HostilePictures
