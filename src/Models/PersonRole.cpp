/*
 * Builds a role's identifier from its kind and number, and hashes every compared field.
 */
#include "Models/PersonRole.h"

#include "Models/Hashing.h"

QString PersonRole::id() const
{
    return rawValue(kind) + u':' + QString::number(tmdbID);
}

size_t qHash(const PersonRole& r, size_t seed)
{
    return Hashing::combine(seed, r.tmdbID, r.kind, r.title, r.character, r.year, r.posterURL, r.popularity);
}
