#pragma once

#include "Models/VideoFile.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

/// One episode TMDB lists for a season, as the missing-episodes comparison reports it.
struct MissingEpisode
{
    int season = 0;
    int episode = 0;
    std::optional<QString> title;
    std::optional<QString> airDate; ///< TMDB's text as received ("yyyy-MM-dd", possibly empty)
    std::optional<QString> stillPath; ///< absolute address of the still image
    std::optional<QString> overview;

    /// "1-5" for season 1 episode 5: the owned-episode key of the same episode.
    [[nodiscard]] QString id() const { return episodeKey(season, episode); }
    [[nodiscard]] static QString episodeKey(qint64 season, qint64 episode)
    {
        return QString::number(season) + QLatin1Char('-') + QString::number(episode);
    }

    bool operator==(const MissingEpisode&) const = default;
};

/// What one season lacks: `expected` aired episodes, `owned` of them on disk, the aired episodes
/// not on disk in TMDB's order.
struct SeasonGap
{
    int season = 0;
    int expected = 0;
    int owned = 0;
    QList<MissingEpisode> missing;

    bool operator==(const SeasonGap&) const = default;
};

/// The owned-episode keys of a series' files: one per file that has both a season and an episode
/// number; two files of one episode give one key.
[[nodiscard]] QSet<QString> ownedEpisodeKeys(const QList<VideoFile>& files);
