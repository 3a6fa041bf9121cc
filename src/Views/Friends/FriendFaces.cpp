/*
 * Derives the names, initial, badge and tile maps that the friends' pages share, from plain
 * profiles and favourites and without keeping any state.
 */
#include "FriendFaces.h"

#include "Models/Text.h"

#include <QTextBoundaryFinder>

namespace FriendFaces {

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
    // One visible character can take several UTF-16 units; cutting after the first could split a
    // surrogate pair or lose a combining accent.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, handle);
    const qsizetype end = graphemes.toNextBoundary();
    return handle.left(end > 0 ? end : 1).toUpper();
}

QVariantMap favoriteMap(const FriendFavorite& favorite)
{
    // A missing id becomes 0, which `FavoriteTitles::keyOf` rejects, so such a tile keeps its
    // placeholder and does not open.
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
