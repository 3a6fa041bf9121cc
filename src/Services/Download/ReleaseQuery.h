#pragma once

#include "Models/MediaKind.h"

#include <QString>
#include <optional>

/// What to look for: a film, a series, a season or an episode.
struct ReleaseQuery
{
    QString title;
    std::optional<QString> originalTitle;
    std::optional<int> year;
    std::optional<int> season;
    std::optional<int> episode;
    MediaKind kind = MediaKind::movie;

    bool operator==(const ReleaseQuery&) const = default;

    /// "Titre S01E05" for an episode, "Titre (2020)" with a year, else the title alone.
    [[nodiscard]] QString label() const;
};
