/*
 * Turns a video file into the pair of numbers its synced rows carry, trying film, then air date,
 * then season and episode.
 */
#include "Services/Library/SyncPlace.h"

#include "Services/Library/FilenameParser.h"

namespace SyncPlace {

namespace {

constexpr int SyncPlaceYearShift = 10000;
constexpr int SyncPlaceMonthShift = 100;

} // namespace

std::optional<QDate> dayOf(const VideoFile& file)
{
    // The date first: most names have none, and the full reading costs more.
    const std::optional<QDate> aired = FilenameParser::airDate(file.filename);
    // An explicit episode marker outranks a date in the same name, so such a file keeps its
    // numbered place.
    if (!aired || FilenameParser::parse(file.filename).hasExplicitEpisode)
        return std::nullopt;
    return aired;
}

Place of(MediaKind kind, const VideoFile& file)
{
    if (kind == MediaKind::movie)
        return { 0, 0 };
    if (const std::optional<QDate> day = dayOf(file))
        return ofDay(*day);
    return { file.season.value_or(0), file.episode.value_or(0) };
}

Place ofDay(const QDate& day)
{
    // 14 March 2024 gives 20240000 + 300 + 14 = 20240314.
    return { ByAirDate, qint64(day.year()) * SyncPlaceYearShift + day.month() * SyncPlaceMonthShift + day.day() };
}

} // namespace SyncPlace
