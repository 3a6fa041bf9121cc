/*
 * Hashes the very fields equality compares, so equal records hash alike.
 */
#include "Models/UserData.h"

#include "Models/Hashing.h"

size_t qHash(const UserData& d, size_t seed)
{
    return Hashing::combine(seed, d.mediaID, d.favorite, d.disliked, d.rating, d.comment, d.updatedAt);
}
