/*
 * Turns an avatar's Base64 text into an image, a round PNG in a data address, or a digest. The
 * disc is built from the decoded image, so a text refused by the decoding yields no disc either.
 * No state is kept between calls.
 */
#include "Services/Account/AvatarImage.h"

#include "Platform/OutsidePicture.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace AvatarImage {

namespace {

// With 256 a side the last bound is 65,536, multiplied in 64 bits.
constexpr OutsidePicture::Bounds Bounds { OutsidePicture::Format::jpeg, MaximumSide,
    qint64(MaximumSide) * MaximumSide };

// Avatars are drawn at most 68 points wide; twice that covers a dense screen.
constexpr int DiscSide = 136;

} // namespace

std::optional<QImage> decode(const QString& base64)
{
    // Checked first, so an overlong text is neither converted nor decoded.
    if (base64.size() > VimboProfile::MaximumAvatarText)
        return std::nullopt;
    // Aborting refuses a text with a stray character instead of skipping over it.
    const QByteArray::FromBase64Result bytes
        = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        return std::nullopt;
    return OutsidePicture::decode(bytes.decoded, Bounds);
}

std::optional<QUrl> disc(const QString& base64)
{
    const std::optional<QImage> image = decode(base64);
    if (!image)
        return std::nullopt;
    // Only pixels the decoder made reach the image element: the centre square, cut as a disc.
    const int side = std::min({ image->width(), image->height(), DiscSide });
    QImage cut(side, side, QImage::Format_ARGB32_Premultiplied);
    cut.fill(Qt::transparent);
    QPainter painter(&cut);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, side, side));
    painter.setClipPath(circle);
    // The image is scaled to cover the square and centred: 200 by 100 gives a side of 100 and is
    // drawn at x = -50, losing 50 pixels left and right.
    const QImage square = image->scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawImage(QPointF((side - square.width()) / 2.0, (side - square.height()) / 2.0), square);
    painter.end();
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    cut.save(&png, "PNG");
    return QUrl(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.data().toBase64()));
}

QByteArray digest(const QString& base64)
{
    // Hashes the UTF-16 units in place, two bytes per character, so the result differs from a hash
    // of the same text in ASCII.
    return QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(base64.utf16()), base64.size() * qsizetype(sizeof(char16_t))),
        QCryptographicHash::Sha256);
}

} // namespace AvatarImage
