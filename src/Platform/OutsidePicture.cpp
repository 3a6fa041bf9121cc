#include "Platform/OutsidePicture.h"

#include "Platform/OutsideReading.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <array>
#include <zlib.h>

namespace OutsidePicture {

namespace {

// Bytes a pixel takes as Qt makes it: 16-bit samples come as 64-bit pixels.
constexpr qint64 PixelBytes = 4;
constexpr qint64 WidePixelBytes = 8;
// A block's 64 coefficients of 16 bits.
constexpr qint64 BlockBytes = 128;

qint64 pixelsOf(QSize size)
{
    return qint64(size.width()) * size.height();
}

bool within(const PictureParts::Parts& parts, const Bounds& bounds, int maxPixel)
{
    const QSize size = parts.size;
    return bounds.formats.testFlag(parts.format) && size.width() <= bounds.side && size.height() <= bounds.side
        && pixelsOf(size) <= bounds.pixels && parts.scans <= bounds.scans && memory(parts, maxPixel) <= bounds.memory;
}

/// The most a PNG's rows take once inflated: eight bytes a pixel (16-bit RGBA), a filter byte a row
/// and the rows of the interlaced passes.
qint64 mostPngData(QSize size)
{
    return qint64(size.height()) * (16 + 8 * qint64(size.width())) + 64;
}

/// Whether a PNG's data inflates to no more than its rows take. Qt's reader inflates whatever data
/// follows the rows to its end: a megabyte of zeros after one pixel costs it a gigabyte.
bool pngDataWithin(const PictureParts::Parts& parts)
{
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return false;
    const qint64 most = mostPngData(parts.size);
    std::array<Bytef, 64 * 1024> scratch {};
    qint64 inflated = 0;
    int status = Z_OK;
    for (const QByteArrayView chunk : parts.kept) {
        if (chunk.size() < 12 || chunk.sliced(4, 4) != "IDAT")
            continue;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data() + 8));
        stream.avail_in = uInt(chunk.size() - 12);
        while (status == Z_OK && stream.avail_in > 0 && inflated <= most) {
            stream.next_out = scratch.data();
            stream.avail_out = uInt(scratch.size());
            status = inflate(&stream, Z_NO_FLUSH);
            inflated += qint64(scratch.size() - stream.avail_out);
        }
    }
    inflateEnd(&stream);
    // A stream that does not decode is the reader's to refuse.
    return inflated <= most;
}

/// The size whose longer side is `maxPixel`, the other rounded to the nearest pixel.
QSize reducedSize(QSize size, int maxPixel)
{
    const qreal factor = qreal(maxPixel) / std::max(size.width(), size.height());
    return QSize(std::max(1, qRound(size.width() * factor)), std::max(1, qRound(size.height() * factor)));
}

bool exceeds(QSize size, int maxPixel)
{
    return maxPixel > 0 && std::max(size.width(), size.height()) > maxPixel;
}

} // namespace

qint64 memory(const PictureParts::Parts& parts, int maxPixel)
{
    const bool reduced = exceeds(parts.size, maxPixel);
    if (parts.format == Format::png) {
        const qint64 pixelBytes = parts.sampleBits > 8 ? WidePixelBytes : PixelBytes;
        const qint64 picture = pixelsOf(parts.size) * pixelBytes;
        if (!reduced)
            return picture;
        // Qt's smooth reduction works on a premultiplied copy of the whole picture, of as many bytes
        // a pixel, but for opaque colour, and makes the reduced one in that format.
        const qint64 copy = parts.opaqueColour ? 0 : picture;
        return picture + copy + pixelsOf(reducedSize(parts.size, maxPixel)) * pixelBytes;
    }
    const qint64 made = pixelsOf(reduced ? reducedSize(parts.size, maxPixel) : parts.size) * PixelBytes;
    // libjpeg reduces by a power of two, to less than twice the size asked across and down; Qt
    // reduces the rest.
    const qint64 onTheWay = reduced ? 4 * made : 0;
    const qint64 coefficients = parts.progressive || parts.scans > 1 ? parts.blocks * BlockBytes : 0;
    return made + onTheWay + coefficients;
}

Bounds asked(QSize size, int maxPixel, Bounds any)
{
    // The most a picture of that size takes: a CMYK JPEG (four components, each at every pixel)
    // read in several scans, or a PNG of 16-bit samples.
    constexpr int MostComponents = 4;
    const PictureParts::Parts jpeg { .format = Format::jpeg,
        .size = size,
        .scans = 2,
        .progressive = true,
        .blocks = MostComponents * qint64((size.width() + 7) / 8) * ((size.height() + 7) / 8) };
    const PictureParts::Parts png { .format = Format::png, .size = size, .sampleBits = 16 };
    any.side = std::min(any.side, std::max(size.width(), size.height()));
    any.pixels = std::min(any.pixels, pixelsOf(size));
    any.memory = std::min(any.memory, std::max(memory(jpeg, maxPixel), memory(png, maxPixel)));
    return any;
}

std::optional<QImage> decode(const QByteArray& bytes, const Bounds& bounds, int maxPixel)
{
    const std::optional<PictureParts::Parts> parts = PictureParts::read(bytes);
    if (!parts || !within(*parts, bounds, maxPixel) || (parts->format == Format::png && !pngDataWithin(*parts)))
        return std::nullopt;
    const std::optional<MemoryAllotment::Claim> room = OutsideReading::picturesMemory().claim(memory(*parts, maxPixel));
    if (!room)
        return std::nullopt;
    QByteArray kept = parts->joined();
    QBuffer buffer(&kept);
    buffer.open(QIODevice::ReadOnly);
    // Only the reader of the format the walk found: never one chosen from the bytes.
    QImageReader reader(&buffer, parts->format == Format::png ? "png" : "jpeg");
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    // A JPEG is reduced while decoding, at a fraction of the cost; Qt's PNG reader decodes the whole
    // picture anyway, then reduces it as below.
    if (parts->format == Format::jpeg && exceeds(parts->size, maxPixel))
        reader.setScaledSize(reducedSize(parts->size, maxPixel));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (!exceeds(image.size(), maxPixel))
        return image;
    // Qt's smooth reduction of a picture of one bit a pixel gives noise: it is reduced in full colour.
    if (image.depth() == 1)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return image.scaled(reducedSize(image.size(), maxPixel), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace OutsidePicture
