#pragma once

#include "Models/MediaKind.h"

#include <QString>
#include <QStringList>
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

    /// The search texts a title probe tries, in order: the title, the original title when it differs
    /// once normalised, then for a series season each of those followed by " S02".
    [[nodiscard]] QStringList variants() const;
};
