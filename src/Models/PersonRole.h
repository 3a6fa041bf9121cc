#pragma once

#include "Models/MediaKind.h"

#include <QString>
#include <optional>

/// One title of a person's filmography.
struct PersonRole
{
    qint64 tmdbID = 0; ///< TMDB identifier of the title
    MediaKind kind = MediaKind::movie;
    QString title;
    std::optional<QString> character; ///< when the credit names one
    std::optional<qint64> year;
    std::optional<QString> posterURL;
    double popularity = 0; ///< of the title

    /// "movie:603": two roles in the same title share it (a colon, unlike the wish list's hyphen).
    [[nodiscard]] QString id() const;

    bool operator==(const PersonRole&) const = default;
};

[[nodiscard]] size_t qHash(const PersonRole& role, size_t seed = 0);
