#include "Services/Account/AvatarImage.h"

#include <QBuffer>
#include <QImageReader>

namespace AvatarImage {

namespace {

// Four Base64 characters carry three bytes.
constexpr qsizetype MaximumText = (MaximumBytes + 2) / 3 * 4;

} // namespace

std::optional<QImage> decode(const QString& base64)
{
    if (base64.size() > MaximumText)
        return std::nullopt;
    const QByteArray::FromBase64Result bytes
        = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes || bytes.decoded.size() > MaximumBytes || !bytes.decoded.startsWith("\xFF\xD8\xFF"))
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes.decoded);
    QImageReader reader(&buffer, "jpeg");
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaximumSide || size.height() > MaximumSide)
        return std::nullopt;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    return image;
}

} // namespace AvatarImage
