#include "Models/VideoFile.h"

#include "Models/Hashing.h"

QString VideoFile::displayTitle() const
{
    if (episodeTitle && !episodeTitle->isEmpty())
        return *episodeTitle;
    if (season && episode)
        return QString::asprintf("S%02lldE%02lld", static_cast<long long>(*season), static_cast<long long>(*episode));
    return filename;
}

size_t qHash(const VideoFile& f, size_t seed)
{
    seed = Hashing::combine(seed, f.id, f.mediaID, f.path, f.filename, f.size, f.season, f.episode, f.episodeTitle);
    return Hashing::combine(seed, f.episodeOverview, f.episodeStill, f.episodeAirDate, f.episodeRating, f.runtime,
        f.addedAt, f.fileModifiedAt);
}
