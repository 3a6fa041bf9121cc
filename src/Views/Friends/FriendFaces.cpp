#include "FriendFaces.h"

#include "Models/Text.h"
#include "Services/Account/AvatarImage.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace FriendFaces {

namespace {

// Avatars are drawn at most 68 points wide; twice that covers a dense screen.
constexpr int AvatarSide = 136;

} // namespace

bool isOwner(const QString& handle)
{
    return handle == OwnerHandle;
}

std::optional<QString> displayName(const VimboProfile& profile)
{
    return profile.displayName ? Text::nilIfEmpty(*profile.displayName) : std::nullopt;
}

QString primaryName(const VimboProfile& profile)
{
    return displayName(profile).value_or(u'@' + profile.handle);
}

QString initial(const QString& handle)
{
    if (handle.isEmpty())
        return QStringLiteral("?");
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, handle);
    const qsizetype end = graphemes.toNextBoundary();
    return handle.left(end > 0 ? end : 1).toUpper();
}

QUrl avatarSource(const std::optional<QString>& avatar)
{
    const std::optional<QImage> image = avatar ? AvatarImage::decode(*avatar) : std::nullopt;
    if (!image)
        return {};
    // Only pixels the decoder made reach the image element: the centre square, cut as a disc.
    const int side = std::min({ image->width(), image->height(), AvatarSide });
    QImage disc(side, side, QImage::Format_ARGB32_Premultiplied);
    disc.fill(Qt::transparent);
    QPainter painter(&disc);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, side, side));
    painter.setClipPath(circle);
    const QImage square = image->scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawImage(QPointF((side - square.width()) / 2.0, (side - square.height()) / 2.0), square);
    painter.end();
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    disc.save(&png, "PNG");
    return QUrl(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.data().toBase64()));
}

QVariantMap favoriteMap(const FriendFavorite& favorite)
{
    return { { QStringLiteral("id"), favorite.id() }, { QStringLiteral("handle"), favorite.handle },
        { QStringLiteral("mediaKey"), favorite.mediaKey }, { QStringLiteral("tmdbID"), favorite.tmdbID.value_or(0) },
        { QStringLiteral("kind"), rawValue(favorite.kind) } };
}

QVariantList favoriteMaps(const QList<FriendFavorite>& favorites)
{
    QVariantList maps;
    maps.reserve(favorites.size());
    for (const FriendFavorite& favorite : favorites)
        maps.append(favoriteMap(favorite));
    return maps;
}

} // namespace FriendFaces
