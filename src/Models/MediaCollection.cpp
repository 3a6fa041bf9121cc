/*
 * Hashes a collection over the same fields its equality compares.
 */
#include "Models/MediaCollection.h"

#include "Models/Hashing.h"

size_t qHash(const MediaCollection& c, size_t seed)
{
    return Hashing::combine(seed, c.id, c.name, c.note, c.createdAt, c.sortIndex, c.mediaIDs);
}
