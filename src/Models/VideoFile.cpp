/*
 * Builds the episode code and list title of a video file, and hashes the record over the same
 * fields its equality compares.
 */
#include "Models/VideoFile.h"

#include "Models/Hashing.h"

std::optional<QString> VideoFile::episodeCode() const
{
    if (!season || !episode)
        return std::nullopt;
    // %02lld pads to two digits but never cuts: season 1, episode 5 gives S01E05, episode 123
    // gives S01E123.
    return QString::asprintf("S%02lldE%02lld", static_cast<long long>(*season), static_cast<long long>(*episode));
}

QString VideoFile::displayTitle() const
{
    if (episodeTitle && !episodeTitle->isEmpty())
        return *episodeTitle;
    return episodeCode().value_or(filename);
}

size_t qHash(const VideoFile& f, size_t seed)
{
    seed = Hashing::combine(seed, f.id, f.mediaID, f.path, f.filename, f.size, f.season, f.episode, f.episodeTitle);
    return Hashing::combine(seed, f.episodeOverview, f.episodeStill, f.episodeAirDate, f.episodeRating, f.runtime,
        f.addedAt, f.fileModifiedAt, f.nameKept, f.part, f.numberedAt);
}
