// JPEGs written directly: one of one colour (every coefficient zero, Huffman coded), and one
// filled with a comment.
#include "HostilePictures.h"

#include <QList>
#include <QtEndian>
#include <algorithm>

namespace HostilePictures {

namespace {

/// Bits from the highest of each byte down, a byte 0xFF followed by 0x00, as a scan's data is.
class ScanBits
{
public:
    void put(quint32 value, int count)
    {
        for (int bit = count - 1; bit >= 0; --bit) {
            m_byte = quint8(m_byte << 1 | ((value >> bit) & 1u));
            if (++m_count == 8)
                flush();
        }
    }
    /// `count` zero bits, whole bytes at once.
    void zeros(qint64 count)
    {
        for (; count > 0 && m_count > 0; --count)
            put(0, 1);
        m_bytes.append(QByteArray(count / 8, '\0'));
        put(0, int(count % 8));
    }
    /// The last byte filled with ones.
    QByteArray finished()
    {
        while (m_count > 0)
            put(1, 1);
        return std::move(m_bytes);
    }

private:
    void flush()
    {
        m_bytes.append(char(m_byte));
        if (m_byte == 0xFF)
            m_bytes.append('\0');
        m_byte = 0;
        m_count = 0;
    }

    QByteArray m_bytes;
    quint8 m_byte = 0;
    int m_count = 0;
};

QByteArray segment(uchar marker, const QByteArray& payload)
{
    QByteArray bytes("\xFF", 1);
    bytes.append(char(marker));
    QByteArray length(2, Qt::Uninitialized);
    qToBigEndian(quint16(payload.size() + 2), length.data());
    return bytes + length + payload;
}

QByteArray frame(QSize size, int components)
{
    QByteArray payload(5, Qt::Uninitialized);
    payload[0] = 8;
    qToBigEndian(quint16(size.height()), payload.data() + 1);
    qToBigEndian(quint16(size.width()), payload.data() + 3);
    payload.append(char(components));
    for (int index = 0; index < components; ++index)
        payload.append(char(index + 1)).append(char(0x11)).append('\0');
    return payload;
}

/// One table for the DC differences, whose only value, 0, is the code "0"; one for the AC
/// coefficients, whose values are the runs of empty blocks 1 << r (r from 0 to 14), each the code r
/// in four bits. A block of a sequential scan is "0" then "0000".
QByteArray tables()
{
    QByteArray quantisation(1, '\0');
    quantisation.append(QByteArray(64, '\1'));
    QByteArray dc("\x00\x01", 2);
    dc.append(QByteArray(15, '\0')).append('\0');
    QByteArray ac("\x10\x00\x00\x00\x0F", 5);
    ac.append(QByteArray(12, '\0'));
    for (int run = 0; run < 15; ++run)
        ac.append(char(run << 4));
    return segment(0xDB, quantisation) + segment(0xC4, dc) + segment(0xC4, ac);
}

QByteArray scanHeader(const QList<int>& components, int first, int last)
{
    QByteArray payload(1, char(components.size()));
    for (const int component : components)
        payload.append(char(component + 1)).append('\0');
    payload.append(char(first)).append(char(last)).append('\0');
    return segment(0xDA, payload);
}

/// A progressive scan of one component's AC band: runs of empty blocks over all of them.
QByteArray emptyBand(qint64 blocks)
{
    constexpr qint64 LongestRun = (1 << 15) - 1;
    ScanBits bits;
    for (qint64 left = blocks; left > 0;) {
        const qint64 run = std::min(left, LongestRun);
        int size = 0;
        while ((run >> (size + 1)) > 0)
            ++size;
        bits.put(quint32(size), 4);
        bits.put(quint32(run - (qint64(1) << size)), size);
        left -= run;
    }
    return bits.finished();
}

/// Blocks each coded in `bits` zero bits.
QByteArray zeroBlocks(qint64 blocks, int bits)
{
    ScanBits scan;
    scan.zeros(blocks * bits);
    return scan.finished();
}

QList<int> allOf(int components)
{
    QList<int> all;
    for (int index = 0; index < components; ++index)
        all.append(index);
    return all;
}

QByteArray progressiveScans(qint64 blocks, int components, int scans)
{
    QByteArray bytes = scanHeader(allOf(components), 0, 0) + zeroBlocks(blocks * components, 1);
    const int bands = scans - 1;
    for (int component = 0; component < components; ++component) {
        const int own = bands / components + (component < bands % components ? 1 : 0);
        for (int band = 0; band < own; ++band)
            bytes += scanHeader({ component }, 1 + 63 * band / own, 63 * (band + 1) / own) + emptyBand(blocks);
    }
    return bytes;
}

} // namespace

QByteArray withComment(const QByteArray& jpeg, qsizetype bytes)
{
    // A segment holds at most 65,533 bytes after its marker and length: as many as it takes.
    constexpr qsizetype Frame = 4;
    constexpr qsizetype Most = 65'533;
    QByteArray comments;
    for (qsizetype left = bytes - jpeg.size(); left > 0;) {
        const qsizetype payload = std::min(left - Frame, Most);
        // What would be left could not make a segment of its own: this one takes less.
        const qsizetype taken
            = left - Frame - payload > 0 && left - Frame - payload < Frame ? payload - Frame : payload;
        comments += segment(0xFE, QByteArray(taken, 'c'));
        left -= Frame + taken;
    }
    return jpeg.first(2) + comments + jpeg.sliced(2);
}

QByteArray oneColourJpeg(QSize size, int components, int scans)
{
    const qint64 blocks = qint64((size.width() + 7) / 8) * ((size.height() + 7) / 8);
    const bool progressive = scans > 1;
    QByteArray bytes("\xFF\xD8", 2);
    bytes += tables() + segment(progressive ? 0xC2 : 0xC0, frame(size, components));
    if (progressive) {
        bytes += progressiveScans(blocks, components, scans);
    } else {
        bytes += scanHeader(allOf(components), 0, 63) + zeroBlocks(blocks * components, 5);
    }
    return bytes + QByteArray("\xFF\xD9", 2);
}

} // namespace HostilePictures
