#pragma once

#include <QString>
#include <QStringList>
#include <optional>

/// What the name of a video file, a folder or a transfer says about its content.
struct ParsedName
{
    /// The cleaned title; empty only for an empty name or one made only of release words and a part
    /// marker ("CD1").
    QString title;
    /// The release year, 1920 to 2099.
    std::optional<int> year;
    /// Season and episode read from an explicit marker.
    std::optional<int> season;
    std::optional<int> episode;
    /// Title-like text after the episode marker, at least 2 characters.
    std::optional<QString> episodeTitle;
    /// At most 4 release tags, upper case, in order of first appearance.
    QStringList tags;
    bool isSample = false;
    /// An episode marker was found (and the full parse was asked for).
    bool hasExplicitEpisode = false;
    /// With no episode marker: the first bare number that may be an episode number.
    std::optional<int> looseNumber;
    /// Title-like text after the year, at least 2 characters.
    std::optional<QString> alternateTitle;
    /// With no episode marker: which part of a film stored as several files ("CD1", "CDB", "DVD 2",
    /// "1of2", "partie 3"), 1 to 99. The marker belongs to neither the title nor the alternate title.
    std::optional<int> part;

    bool operator==(const ParsedName&) const = default;
};
