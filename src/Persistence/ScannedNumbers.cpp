#include "Persistence/ScannedNumbers.h"

#include <algorithm>

namespace ScannedNumbers {

namespace {

// A bare number ("One.Piece.1000") reads as an episode or as a season and an episode depending on
// the show's other files: the stored reading follows the scan's, but for one that enrichment
// renumbered (neither of the scan's readings of that number).
bool readsLooseNumberAgain(const VideoFile& row, const ScannedFile& scanned)
{
    const int number = *scanned.looseNumber;
    const bool episodeRead = row.episode == number;
    const bool seasonRead = row.season == number / 100 && row.episode == std::max(number % 100, 1);
    return episodeRead || seasonRead;
}

// Enrichment spreads a show counted across its first season over the seasons its record lists: a
// file the scan places in season 1 and its row in a later one was renumbered so.
bool placedAgain(const VideoFile& row, const ScannedFile& scanned, bool identified)
{
    return !(identified && scanned.season == 1 && row.season.value_or(1) > 1);
}

} // namespace

bool takenByTheRow(const VideoFile& row, const ScannedFile& scanned, bool identified)
{
    // A special whose name gives no number takes none: a number an earlier scan placed it on goes;
    // one identification gave it, with the title of the special its name spells, stays.
    if (!scanned.episode && scanned.season == 0 && !scanned.hasExplicitEpisode)
        return row.episode && !row.episodeTitle;
    if (!scanned.episode || scanned.hasExplicitEpisode)
        return false;
    if (!row.episode)
        return true;
    if (scanned.looseNumber)
        return readsLooseNumberAgain(row, scanned);
    return scanned.placed && placedAgain(row, scanned, identified);
}

HeldNumbers heldNumbers(const QStringList& paths, const QHash<QString, VideoFile>& stored)
{
    HeldNumbers held;
    for (const QString& path : paths) {
        const auto file = stored.constFind(path);
        if (file != stored.cend() && file->episode)
            held[{ file->season.value_or(0), *file->episode }].append(path);
    }
    return held;
}

bool takesAnothersNumber(
    const std::optional<VideoFile>& before, const VideoFile& after, const ScannedFile& scanned, const HeldNumbers& held)
{
    if (!after.episode)
        return false;
    const bool renumbered = before && (before->season != after.season || before->episode != after.episode);
    if (!scanned.placed && !renumbered)
        return false;
    const QStringList holders = held.value({ after.season.value_or(0), *after.episode });
    return std::any_of(holders.cbegin(), holders.cend(), [&after](const QString& path) { return path != after.path; });
}

QList<ScannedFile> countedAsStored(const QList<ScannedFile>& files, const QHash<QString, VideoFile>& stored)
{
    const auto storedAcross = std::find_if(files.cbegin(), files.cend(), [&stored](const ScannedFile& file) {
        const auto row = stored.constFind(file.url);
        return file.acrossReading && row != stored.cend() && row->episode == file.looseNumber;
    });
    if (storedAcross == files.cend())
        return files;
    const qint64 season = stored.value(storedAcross->url).season.value_or(storedAcross->acrossReading->first);
    QList<ScannedFile> counted = files;
    for (ScannedFile& file : counted) {
        if (file.acrossReading) {
            file.season = int(season);
            file.episode = file.acrossReading->second;
        }
    }
    return counted;
}

} // namespace ScannedNumbers
