/*
 * Hashes a playback record over the same fields its equality compares.
 */
#include "Models/PlaybackProgress.h"

#include "Models/Hashing.h"

size_t qHash(const PlaybackProgress& p, size_t seed)
{
    return Hashing::combine(seed, p.fileID, p.mediaID, p.position, p.duration, p.watched, p.playCount, p.lastPlayedAt);
}
