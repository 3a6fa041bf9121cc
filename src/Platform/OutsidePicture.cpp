#include "Platform/OutsidePicture.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

namespace OutsidePicture {

namespace {

bool within(const PictureParts::Parts& parts, const Bounds& bounds)
{
    const QSize size = parts.size;
    return bounds.formats.testFlag(parts.format) && size.width() <= bounds.side && size.height() <= bounds.side
        && qint64(size.width()) * size.height() <= bounds.pixels && parts.scans <= bounds.scans;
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

std::optional<QImage> decode(const QByteArray& bytes, const Bounds& bounds, int maxPixel)
{
    const std::optional<PictureParts::Parts> parts = PictureParts::read(bytes);
    if (!parts || !within(*parts, bounds))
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
