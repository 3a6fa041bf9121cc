#include "Platform/PictureParts.h"

#include <QByteArrayView>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <limits>

namespace PictureParts {

namespace {

// JPEG markers (ITU T.81, table B.1).
constexpr uchar JpegMark = 0xFF;
constexpr uchar EndOfImage = 0xD9;
constexpr uchar StartOfScan = 0xDA;
constexpr uchar Jfif = 0xE0;
constexpr uchar Exif = 0xE1;
constexpr uchar Adobe = 0xEE; // how the colours were transformed
constexpr uchar Progressive = 0xC2;

constexpr QByteArrayView JpegStart("\xFF\xD8", 2);
constexpr QByteArrayView JpegEnd("\xFF\xD9", 2);
constexpr QByteArrayView PngSignature("\x89PNG\r\n\x1a\n", 8);
constexpr qsizetype PngChunkFrame = 12; // length, type and check around the data
constexpr uchar PngTruecolour = 2; // colour type of RGB samples, without alpha

uchar byteAt(const QByteArray& bytes, qsizetype index)
{
    return uchar(bytes.at(index));
}

// The frames taken: baseline, extended and progressive, Huffman coded.
bool isDecodedFrame(uchar marker)
{
    return marker == 0xC0 || marker == 0xC1 || marker == Progressive;
}

// Lossless and hierarchical frames, which Qt's reader does not decode, and arithmetic coded ones,
// which it does but no image server writes nor browser shows: a picture of one colour so coded
// declares a whole picture's blocks in a few bytes.
bool isOtherFrame(uchar marker)
{
    return marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC
        && !isDecodedFrame(marker);
}

// Markers without a length: restarts and the arithmetic coder's temporary one.
bool isStandalone(uchar marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// The tables the decoder needs: quantisation, Huffman, restart interval.
bool isTable(uchar marker)
{
    return marker == 0xDB || marker == 0xC4 || marker == 0xDD;
}

/// A frame's size and the blocks of 8 × 8 samples its components make.
struct Frame
{
    QSize size;
    qint64 blocks = 0;
};

/// A component's sampling factors, across then down.
using Sampling = std::array<int, 2>;

/// A component's blocks along one side, rounded up to its sampling as libjpeg keeps them for a
/// picture read in several scans.
qint64 blocksAlong(qint64 samples, int factor, int largest)
{
    const qint64 blocks = (samples * factor + 8 * largest - 1) / (8 * largest);
    return (blocks + factor - 1) / factor * factor;
}

/// None for a zero side (whose height a later segment would give), another number of components
/// than grey, colour or CMYK, or a sampling factor past 4.
std::optional<Frame> frameOf(QByteArrayView payload)
{
    if (payload.size() < 6)
        return std::nullopt;
    const int height = qFromBigEndian<quint16>(payload.data() + 1);
    const int width = qFromBigEndian<quint16>(payload.data() + 3);
    const int components = uchar(payload.at(5));
    if (width == 0 || height == 0 || (components != 1 && components != 3 && components != 4)
        || payload.size() < 6 + 3 * components)
        return std::nullopt;
    std::array<Sampling, 4> sampling {};
    Sampling most { 1, 1 };
    for (int index = 0; index < components; ++index) {
        const uchar factors = uchar(payload.at(6 + 3 * index + 1));
        sampling[index] = { factors >> 4, factors & 0x0F };
        for (int axis = 0; axis < 2; ++axis) {
            if (sampling[index][axis] < 1 || sampling[index][axis] > 4)
                return std::nullopt;
            most[axis] = std::max(most[axis], sampling[index][axis]);
        }
    }
    Frame frame { QSize(width, height) };
    for (int index = 0; index < components; ++index)
        frame.blocks
            += blocksAlong(width, sampling[index][0], most[0]) * blocksAlong(height, sampling[index][1], most[1]);
    return frame;
}

/// One walk over a JPEG's segments, each kept, passed over or refused.
class JpegWalk
{
public:
    explicit JpegWalk(const QByteArray& bytes)
        : m_bytes(bytes)
    {
        m_parts.kept.append(JpegStart);
    }

    std::optional<Parts> parts()
    {
        qsizetype at = JpegStart.size();
        // Anything but a marker where one should start ends the picture, as the end marker does.
        while (at + 1 < m_bytes.size() && byteAt(m_bytes, at) == JpegMark && byteAt(m_bytes, at + 1) != EndOfImage) {
            at = byteAt(m_bytes, at + 1) == JpegMark ? at + 1 : segment(at);
            if (at < 0)
                return std::nullopt;
        }
        if (m_parts.scans == 0)
            return std::nullopt;
        m_parts.kept.append(JpegEnd);
        return std::move(m_parts);
    }

private:
    /// The segment at `at` kept or passed over: where the next one starts, or -1 to refuse.
    qsizetype segment(qsizetype at)
    {
        const uchar marker = byteAt(m_bytes, at + 1);
        if (isStandalone(marker))
            return at + 2;
        if (at + 4 > m_bytes.size() || isOtherFrame(marker))
            return -1;
        const qsizetype length = qFromBigEndian<quint16>(m_bytes.constData() + at + 2);
        qsizetype end = at + 2 + length;
        if (length < 2 || end > m_bytes.size())
            return -1;
        const QByteArrayView payload(m_bytes.constData() + at + 4, length - 2);
        if (isDecodedFrame(marker)) {
            if (!frame(marker, payload))
                return -1;
        } else if (marker == StartOfScan) {
            if (!m_parts.size.isValid())
                return -1;
            ++m_parts.scans;
            end = scanDataEnd(end);
        } else if (!kept(marker, payload)) {
            return end;
        }
        m_parts.kept.append(QByteArrayView(m_bytes).sliced(at, end - at));
        return end;
    }

    /// The picture's one frame read; false for a second one or one not taken.
    bool frame(uchar marker, QByteArrayView payload)
    {
        const std::optional<Frame> frame = frameOf(payload);
        if (m_parts.size.isValid() || !frame)
            return false;
        m_parts.size = frame->size;
        m_parts.blocks = frame->blocks;
        m_parts.progressive = marker == Progressive;
        return true;
    }

    /// Where a scan's coded data ends: at the first marker that is not a restart. In the data a byte
    /// 0xFF is followed by 0x00, and fill bytes 0xFF may come before a marker, as libjpeg reads them.
    qsizetype scanDataEnd(qsizetype from) const
    {
        for (qsizetype mark = m_bytes.indexOf(char(JpegMark), from); mark >= 0;
             mark = m_bytes.indexOf(char(JpegMark), from)) {
            qsizetype next = mark + 1;
            while (next < m_bytes.size() && byteAt(m_bytes, next) == JpegMark)
                ++next;
            if (next == m_bytes.size())
                break;
            const uchar code = byteAt(m_bytes, next);
            if (code != 0x00 && (code < 0xD0 || code > 0xD7))
                return next - 1;
            from = next + 1;
        }
        return m_bytes.size();
    }

    /// The tables, the JFIF and Adobe blocks (how the colours were coded) and the first Exif block
    /// (the orientation) reach the decoder; comments, colour profiles and the rest do not.
    bool kept(uchar marker, QByteArrayView payload)
    {
        if (isTable(marker) || marker == Jfif || marker == Adobe)
            return true;
        if (marker != Exif || m_exifKept || !payload.startsWith(QByteArrayView("Exif\0\0", 6)))
            return false;
        m_exifKept = true;
        return true;
    }

    const QByteArray& m_bytes;
    Parts m_parts;
    bool m_exifKept = false;
};

/// The size a PNG's header declares; none (invalid) for a header of another length or a zero side.
QSize pngSize(QByteArrayView header)
{
    if (header.size() != 13)
        return {};
    const quint32 width = qFromBigEndian<quint32>(header.data());
    const quint32 height = qFromBigEndian<quint32>(header.data() + 4);
    constexpr quint32 Largest = std::numeric_limits<qint32>::max(); // the format's own bound
    if (width == 0 || height == 0 || width > Largest || height > Largest)
        return {};
    return QSize(int(width), int(height));
}

// The chunks that make the pixels: the header, the palette, the transparency, the data, the end.
bool isPixelChunk(QByteArrayView type)
{
    return type == "IHDR" || type == "PLTE" || type == "tRNS" || type == "IDAT" || type == "IEND";
}

std::optional<Parts> pngParts(const QByteArray& bytes)
{
    Parts parts { .format = Format::png, .kept = { PngSignature } };
    for (qsizetype at = PngSignature.size(); at + PngChunkFrame <= bytes.size();) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        if (length > quint64(bytes.size() - at - PngChunkFrame))
            return std::nullopt;
        const QByteArrayView type(bytes.constData() + at + 4, 4);
        const bool header = type == "IHDR";
        if (header != (at == PngSignature.size()))
            return std::nullopt;
        if (header && !(parts.size = pngSize(QByteArrayView(bytes.constData() + at + 8, length))).isValid())
            return std::nullopt;
        if (header) {
            parts.sampleBits = uchar(bytes.at(at + 8 + 8));
            parts.opaqueColour = uchar(bytes.at(at + 8 + 9)) == PngTruecolour;
        }
        if (type == "tRNS")
            parts.opaqueColour = false;
        if (isPixelChunk(type))
            parts.kept.append(QByteArrayView(bytes).sliced(at, PngChunkFrame + length));
        at += PngChunkFrame + qsizetype(length);
        if (type == "IEND")
            return parts;
    }
    return std::nullopt;
}

} // namespace

QByteArray Parts::joined() const
{
    qsizetype size = 0;
    for (const QByteArrayView part : kept)
        size += part.size();
    QByteArray bytes;
    bytes.reserve(size);
    for (const QByteArrayView part : kept)
        bytes += part;
    return bytes;
}

std::optional<Parts> read(const QByteArray& bytes)
{
    if (bytes.startsWith(JpegStart))
        return JpegWalk(bytes).parts();
    if (bytes.startsWith(PngSignature))
        return pngParts(bytes);
    return std::nullopt;
}

} // namespace PictureParts
