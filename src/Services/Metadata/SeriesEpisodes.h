#pragma once

#include "Models/VideoFile.h"
#include "Services/Metadata/TMDBRecords.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

/// How a series' episode files are numbered and filled from TMDB's seasons. Pure: no state, no
/// network.
namespace SeriesEpisodes {

/// The key of one season in the season cache: «1399-2» for season 2 of series 1399.
[[nodiscard]] QString seasonKey(qint64 seriesID, qint64 season);

/// Files numbered across the whole series (all in season 1, numbers beyond the first season's
/// count, within the series' total plus 2) are moved to the seasons TMDB lists, specials and
/// seasons without a count left out. Answers the note for the user, or none when the files were
/// left as they were.
[[nodiscard]] std::optional<QString> remapAbsoluteNumbering(QList<VideoFile>& files, const TMDBTVDetail& series);

/// Files whose bare number the scan read as a season and an episode ("Detective Conan - 998": 9x98)
/// when the series' record holds that many episodes in one season: they are that season's episode.
void countAcrossLongSeasons(QList<VideoFile>& files, const TMDBTVDetail& series);

/// Whether an episode file still waits for the details its series' record gives (it arrived after
/// the series was filled): none of its synopsis, still or air date is known.
[[nodiscard]] bool awaitsDetails(const VideoFile& file);
/// The numbers of the episodes that await their details, by season.
[[nodiscard]] QMap<qint64, QList<qint64>> awaitedEpisodes(const QList<VideoFile>& files);
/// Whether the season's answer lists each of the episodes.
[[nodiscard]] bool holdsEpisodes(const TMDBSeasonDetail& detail, const QList<qint64>& episodes);

/// The distinct seasons of the files, ascending; files without a season are left out.
[[nodiscard]] QList<qint64> seasonsOf(const QList<VideoFile>& files);

/// Each file of `season` whose episode TMDB lists takes the episode's title (unless it is blank),
/// synopsis, still (at size "w300" under `imageBase`), air date, rating and runtime, the series'
/// runtime standing in for a missing one. A special whose name gives no number takes the episode
/// whose title its name spells, else none: no number, none of the details a number once brought.
/// Other files are left as they are.
void fillEpisodes(QList<VideoFile>& files, qint64 season, const TMDBSeasonDetail& detail,
    std::optional<qint64> seriesRuntime, const QString& imageBase);

} // namespace SeriesEpisodes
