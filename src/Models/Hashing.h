#pragma once

#include <QHashFunctions>
#include <QList>
#include <optional>

/// Hashing of record fields, consistent with the records' defaulted equality: records are kept in
/// QSet and QHash, so equal records must hash alike.
namespace Hashing {

template <typename T> size_t field(const T& value, size_t seed);
template <typename T> size_t field(const std::optional<T>& value, size_t seed);
template <typename T> size_t field(const QList<T>& values, size_t seed);

/// Order-sensitive mixing of one hash into another (the boost recipe).
inline size_t mix(size_t hash, size_t next)
{
    return hash ^ (next + 0x9e3779b9 + (hash << 6) + (hash >> 2));
}

template <typename T> size_t field(const T& value, size_t seed)
{
    return qHash(value, seed);
}

template <typename T> size_t field(const std::optional<T>& value, size_t seed)
{
    // An absent value must not hash like any present one that often occurs (0, the empty text).
    return value ? mix(1, field(*value, seed)) : seed;
}

template <typename T> size_t field(const QList<T>& values, size_t seed)
{
    size_t hash = mix(seed, static_cast<size_t>(values.size()));
    for (const T& value : values)
        hash = mix(hash, field(value, seed));
    return hash;
}

/// The hash of every given field, in order.
template <typename... Fields> size_t combine(size_t seed, const Fields&... fields)
{
    size_t hash = seed;
    ((hash = mix(hash, field(fields, seed))), ...);
    return hash;
}

} // namespace Hashing
