#pragma once

#include "Models/MediaKind.h"

#include <QString>
#include <optional>

/// One favourite title of a friend, named by its portable key. In lists it is identified by
/// `id()`: the handle, "|" and the key.
struct FriendFavorite
{
    QString handle;
    std::optional<QString> displayName;
    QString mediaKey;
    std::optional<qint64> tmdbID; ///< always set on what the social service publishes
    MediaKind kind = MediaKind::movie;

    /// The favourite a key names, when it names a TMDB title ("movie:tmdb:603"; pieces after the
    /// id are ignored); none for a key of another form ("movie:hash:…").
    [[nodiscard]] static std::optional<FriendFavorite> make(
        QString handle, std::optional<QString> displayName, QString mediaKey);

    [[nodiscard]] QString id() const;

    bool operator==(const FriendFavorite&) const = default;
};
