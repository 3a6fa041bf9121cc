#pragma once

#include "Models/MediaKind.h"

#include <QString>
#include <optional>

/// The portable title key: names a title outside the local database (sync rows, friends' favourites,
/// activity, shared downloads, duplicates), so that two machines derive the same key for the same
/// title without talking to each other.
namespace MediaKey {

/// "movie:tmdb:603" for an identified title; otherwise the kind, ":hash:" and the first 16 hex
/// digits of the SHA-256 of the normalised title, "|" and the year (nothing when absent).
[[nodiscard]] QString make(MediaKind kind, std::optional<qint64> tmdbID, QStringView title, std::optional<qint64> year);

} // namespace MediaKey
