/*
 * Renumbers a series' episode files against TMDB's season list and copies TMDB's details into
 * them. The two renumbering functions work from seasonPlan and change a file's season and episode
 * in place. fillEpisodes then looks episodes up by those numbers, so renumbering has to come first
 * for details to land on the right file. Specials in season 0 whose names give no number take a
 * separate path that matches titles instead. Nothing is kept between calls: results go into the
 * caller's list or the return value.
 */
#include "Services/Metadata/SeriesEpisodes.h"

#include "Models/Text.h"
#include "Models/TitleIdentity.h"
#include "Services/Library/EpisodeNumbering.h"
#include "Services/Library/FilenameParser.h"
#include "Services/Metadata/TMDBClient.h"

#include <QSet>
#include <algorithm>

namespace {

/// One season of the plan: its number and how many episodes it has.
struct PlannedSeason
{
    qint64 number = 0;
    qint64 episodeCount = 0;
};

/// The numbered seasons with episodes, in season order (TMDB's order among equal numbers).
QList<PlannedSeason> seasonPlan(const TMDBTVDetail& series)
{
    QList<PlannedSeason> plan;
    for (const TMDBSeasonSummary& season : series.seasons.value_or(QList<TMDBSeasonSummary>())) {
        // Season 0 holds the specials and must not take part in the count; an absent number or
        // count reads as 0 and is dropped too.
        if (season.seasonNumber.value_or(0) > 0 && season.episodeCount.value_or(0) > 0)
            plan.append({ *season.seasonNumber, *season.episodeCount });
    }
    // place subtracts the counts one after another, so the plan must run in season order whatever
    // order the record had.
    std::stable_sort(
        plan.begin(), plan.end(), [](const PlannedSeason& a, const PlannedSeason& b) { return a.number < b.number; });
    return plan;
}

bool onlyInFirstSeason(const QList<VideoFile>& files)
{
    // seasonsOf skips files without a season, so such files do not prevent a match; a list with no
    // seasons at all gives false.
    return SeriesEpisodes::seasonsOf(files) == QList<qint64> { 1 };
}

std::optional<qint64> highestEpisode(const QList<VideoFile>& files)
{
    // Stays none when no file has an episode number, which makes looksAbsolute answer false.
    std::optional<qint64> highest;
    for (const VideoFile& file : files) {
        if (file.episode && (!highest || *file.episode > *highest))
            highest = file.episode;
    }
    return highest;
}

qint64 totalEpisodes(const QList<PlannedSeason>& plan)
{
    qint64 total = 0;
    for (const PlannedSeason& season : plan)
        total += season.episodeCount;
    return total;
}

bool looksAbsolute(const QList<VideoFile>& files, const QList<PlannedSeason>& plan)
{
    // With fewer than two seasons there is nowhere to move a file to.
    if (!onlyInFirstSeason(files) || plan.size() < 2)
        return false;
    const std::optional<qint64> highest = highestEpisode(files);
    // With seasons of 12 and 13 episodes, a highest number of 20 passes (above 12, at most 27),
    // while 12 does not, since ordinary numbering explains it. Numbers 26 and 27 pass this test,
    // yet place leaves files with those numbers as they were.
    return highest && *highest > plan.first().episodeCount && *highest <= totalEpisodes(plan) + 2;
}

/// Walks the plan with an absolute number; a number beyond the plan leaves the file as it was.
void place(VideoFile& file, const QList<PlannedSeason>& plan)
{
    // The caller must have checked that the file has an episode number. With seasons of 12 and 13
    // episodes, 20 exceeds 12, becomes 8, and fits the second: season 2, episode 8.
    qint64 number = *file.episode;
    for (const PlannedSeason& season : plan) {
        if (number <= season.episodeCount) {
            // The season number comes from the plan rather than from the position in it, so a gap
            // in TMDB's numbering is respected.
            file.season = season.number;
            file.episode = number;
            return;
        }
        number -= season.episodeCount;
    }
}

std::optional<QString> stillAddress(const std::optional<QString>& path, const QString& imageBase)
{
    const std::optional<QUrl> url = TMDBClient::imageURL(path, QStringLiteral("w300"), imageBase);
    return url ? std::optional<QString>(url->toString(QUrl::FullyEncoded)) : std::nullopt;
}

void fillFile(
    VideoFile& file, const TMDBEpisode& episode, std::optional<qint64> seriesRuntime, const QString& imageBase)
{
    // A blank or missing title keeps the one the file already has; the fields below are
    // overwritten even when TMDB gives nothing for them.
    if (const std::optional<QString> title = episode.name ? Text::nilIfEmpty(*episode.name) : std::nullopt)
        file.episodeTitle = title;
    file.episodeOverview = episode.overview ? Text::nilIfEmpty(*episode.overview) : std::nullopt;
    file.episodeStill = stillAddress(episode.stillPath, imageBase);
    file.episodeAirDate = episode.airDate;
    file.episodeRating = episode.voteAverage;
    file.runtime = episode.runtime ? episode.runtime : seriesRuntime;
}

/// The catalogue's special a file whose name gives no number is: the one whose title its name spells,
/// whole or after its show's title ("Friends.The.Reunion", "Breaking Bad - Good Cop Bad Cop").
const TMDBEpisode* specialNamedBy(const VideoFile& file, const QList<TMDBEpisode>& episodes)
{
    const ParsedName parsed = FilenameParser::parse(file.filename);
    const QString stem = FilenameParser::withoutExtension(file.filename);
    // Several readings of one name are tried, because the parser may take the special's title for
    // part of the show's.
    QStringList readings { parsed.title, stem };
    // "Breaking Bad - Good Cop Bad Cop" adds "Good Cop Bad Cop"; a name without " - " adds
    // nothing.
    readings += stem.split(QStringLiteral(" - ")).mid(1);
    if (parsed.episodeTitle)
        readings.append(*parsed.episodeTitle);
    for (const TMDBEpisode& episode : episodes) {
        const QString name = episode.name.value_or(QString());
        // An entry without a number has none to give the file, and a title with an empty key
        // offers nothing to compare.
        if (!episode.episodeNumber || TitleIdentity::titleKey(name).isEmpty())
            continue;
        for (const QString& reading : std::as_const(readings)) {
            // The catalogue's order decides between several matches. The pointer aims into the
            // caller's list.
            if (TitleIdentity::spelledAlike(reading, name))
                return &episode;
        }
    }
    return nullptr;
}

/// A special or a show's film whose name gives no number takes a catalogue special's number and
/// details only where its name spells that special's title; a number an earlier reading gave it by
/// its place goes, with the details it brought.
void fillUnnumberedSpecial(
    VideoFile& file, const QList<TMDBEpisode>& episodes, std::optional<qint64> seriesRuntime, const QString& imageBase)
{
    if (const TMDBEpisode* named = specialNamedBy(file, episodes)) {
        file.episode = named->episodeNumber;
        fillFile(file, *named, seriesRuntime, imageBase);
        return;
    }
    // Without a number there was no earlier match to undo, so the file keeps what it has.
    if (!file.episode)
        return;
    // This lookup needs the old number, so it must run before the resets below.
    const auto took = std::find_if(episodes.cbegin(), episodes.cend(),
        [&file](const TMDBEpisode& episode) { return episode.episodeNumber == file.episode; });
    // The title goes only if it equals the one the catalogue gives for the old number; a title
    // that came from elsewhere stays.
    if (took != episodes.cend() && took->name && file.episodeTitle == Text::nilIfEmpty(*took->name))
        file.episodeTitle.reset();
    // The season is left at 0, so a later fill can try the name again.
    file.episode.reset();
    file.episodeOverview.reset();
    file.episodeStill.reset();
    file.episodeAirDate.reset();
    file.episodeRating.reset();
    file.runtime.reset();
}

} // namespace

namespace SeriesEpisodes {

QString seasonKey(qint64 seriesID, qint64 season)
{
    return QString::number(seriesID) + QLatin1Char('-') + QString::number(season);
}

std::optional<QString> remapAbsoluteNumbering(QList<VideoFile>& files, const TMDBTVDetail& series)
{
    const QList<PlannedSeason> plan = seasonPlan(series);
    if (!looksAbsolute(files, plan))
        return std::nullopt;
    for (VideoFile& file : files) {
        // A file without an episode number has no place in the series' count; this check is also
        // what lets place read the number.
        if (file.episode)
            place(file, plan);
    }
    return QStringLiteral("Numérotation absolue détectée : %1 épisodes répartis sur %2 saisons.")
        .arg(files.size())
        .arg(plan.size());
}

void countAcrossLongSeasons(QList<VideoFile>& files, const TMDBTVDetail& series)
{
    const QList<PlannedSeason> plan = seasonPlan(series);
    for (VideoFile& file : files) {
        const std::optional<int> number = FilenameParser::looseEpisodeNumber(file.filename);
        // Only a file still carrying the split of its bare number is changed: 998 must stand as
        // season 9, episode 98. A multiple of 100 is expected as episode 1, so 900 matches season
        // 9, episode 1.
        if (!number || *number < 100 || file.season != *number / 100 || file.episode != std::max(*number % 100, 1))
            continue;
        // The first season in order with enough episodes wins: 998 goes to a season of 1000
        // episodes as its episode 998. If none is that long, the file keeps its season and
        // episode.
        const auto holding = std::find_if(plan.cbegin(), plan.cend(),
            [number](const PlannedSeason& season) { return season.episodeCount >= *number; });
        if (holding != plan.cend()) {
            file.season = holding->number;
            file.episode = *number;
        }
    }
}

bool awaitsDetails(const VideoFile& file)
{
    return file.season && file.episode && !file.episodeOverview && !file.episodeStill && !file.episodeAirDate;
}

QMap<qint64, QList<qint64>> awaitedEpisodes(const QList<VideoFile>& files)
{
    QMap<qint64, QList<qint64>> awaited;
    for (const VideoFile& file : files) {
        // This test also guarantees that the season and episode read below are present. Two files
        // of one episode list its number twice.
        if (awaitsDetails(file))
            awaited[*file.season].append(*file.episode);
    }
    return awaited;
}

bool holdsEpisodes(const TMDBSeasonDetail& detail, const QList<qint64>& episodes)
{
    const QList<TMDBEpisode> listed = detail.episodes.value_or(QList<TMDBEpisode>());
    // An empty request is satisfied by any answer, even one without an episode list.
    return std::all_of(episodes.cbegin(), episodes.cend(), [&listed](qint64 number) {
        return std::any_of(listed.cbegin(), listed.cend(),
            [number](const TMDBEpisode& episode) { return episode.episodeNumber == number; });
    });
}

QList<qint64> seasonsOf(const QList<VideoFile>& files)
{
    QSet<qint64> seen;
    for (const VideoFile& file : files) {
        if (file.season)
            seen.insert(*file.season);
    }
    QList<qint64> seasons(seen.begin(), seen.end());
    // The set has no useful order; onlyInFirstSeason and other callers rely on the sorted list.
    std::sort(seasons.begin(), seasons.end());
    return seasons;
}

void fillEpisodes(QList<VideoFile>& files, qint64 season, const TMDBSeasonDetail& detail,
    std::optional<qint64> seriesRuntime, const QString& imageBase)
{
    const QList<TMDBEpisode> episodes = detail.episodes.value_or(QList<TMDBEpisode>());
    for (VideoFile& file : files) {
        // This comes before the episode check because such a special may have no number. The
        // continue keeps it out of the number lookup, which could give it the details of an
        // unrelated special.
        if (file.season == 0 && season == 0 && EpisodeNumbering::namedEpisode(file).isEmpty()) {
            fillUnnumberedSpecial(file, episodes, seriesRuntime, imageBase);
            continue;
        }
        if (file.season != season || !file.episode)
            continue;
        const auto match = std::find_if(episodes.begin(), episodes.end(),
            [&](const TMDBEpisode& episode) { return episode.episodeNumber == file.episode; });
        // An episode TMDB does not list leaves the file's existing details in place.
        if (match != episodes.end())
            fillFile(file, *match, seriesRuntime, imageBase);
    }
}

} // namespace SeriesEpisodes
