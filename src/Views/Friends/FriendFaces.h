#pragma once

#include "Models/FriendFavorite.h"
#include "Models/VimboProfile.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

/// How the social screens show a profile: its names, its initial, the owner's badge. Its picture
/// comes from `SocialService::avatarSource`.
namespace FriendFaces {

/// The handle of the program's developer. The backend keeps it for the deployment's operator, so
/// that nobody else can wear the badge.
inline const QString OwnerHandle = QStringLiteral("vimbo");

/// Exactly the owner's handle: neither case, accents nor an "@" are forgiven.
[[nodiscard]] bool isOwner(const QString& handle);
/// The display name trimmed, or none when it is missing or blank.
[[nodiscard]] std::optional<QString> displayName(const VimboProfile& profile);
/// The trimmed display name, else "@handle".
[[nodiscard]] QString primaryName(const VimboProfile& profile);
/// The handle's first character (a whole grapheme) in upper case; "?" for no handle.
[[nodiscard]] QString initial(const QString& handle);
/// A favourite as the tiles take it: `id`, `handle`, `mediaKey`, `tmdbID` (0 for none), `kind`.
[[nodiscard]] QVariantMap favoriteMap(const FriendFavorite& favorite);
[[nodiscard]] QVariantList favoriteMaps(const QList<FriendFavorite>& favorites);

} // namespace FriendFaces
