#pragma once

#include <QHashFunctions>
#include <QString>
#include <optional>

/// A TMDB film or series in a list (identification, catalogue feeds, discover), built by the
/// program from a summary. It does not carry its kind: whoever asked for the list knows it.
/// Identified by `id` in lists; equal only when every field is.
struct MetadataCandidate
{
    qint64 id = 0;
    QString title; ///< never absent, may be empty
    QString originalTitle; ///< never absent, may be empty
    std::optional<qint64> year;
    std::optional<QString> overview;
    std::optional<QString> posterURL; ///< full poster address at size "w500"
    std::optional<double> rating; ///< TMDB's vote average, 0 to 10

    bool operator==(const MetadataCandidate&) const = default;
};

[[nodiscard]] inline size_t qHash(const MetadataCandidate& candidate, size_t seed = 0)
{
    const auto optionalHash = [](const auto& value) -> size_t { return value ? qHash(*value) + 1 : 0; };
    return qHashMulti(seed, candidate.id, candidate.title, candidate.originalTitle, optionalHash(candidate.year),
        optionalHash(candidate.overview), optionalHash(candidate.posterURL), optionalHash(candidate.rating));
}
