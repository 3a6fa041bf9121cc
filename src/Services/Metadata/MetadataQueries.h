#pragma once

#include "Models/Media.h"
#include "Models/MetadataCandidate.h"
#include "Models/TitleMatcher.h"
#include "Services/Metadata/TMDBRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

/// How a library title is looked for on TMDB and how TMDB's list items become candidates. Pure:
/// no state, no network.
namespace MetadataQueries {

/// At most this many texts are searched for one title.
inline constexpr qsizetype MaxQueries = 5;

/// The texts to search for a title known by its scanned title and library key, best first: the
/// title, the title part of a "Title - Subtitle" file or folder name, then shorter forms of the
/// title (without a trailing number, its first three words, its first two). Blank texts, texts of
/// one character and repeats (ignoring case, not accents) are left out.
[[nodiscard]] QStringList searchQueries(const Media& media);

/// The series of the answers made in `country` (as a folder's name writes it: "US", "UK"), or all of
/// them when none is, or no country is given.
[[nodiscard]] QList<TMDBTVSummary> ofCountry(QList<TMDBTVSummary> summaries, const QString& country);

/// A search result as the title matcher weighs it.
[[nodiscard]] TitleMatcher::Candidate matcherCandidate(const TMDBMovieSummary& summary);
[[nodiscard]] TitleMatcher::Candidate matcherCandidate(const TMDBTVSummary& summary);

/// A list item as the screens show it, with its poster at size "w500" under `imageBase`.
[[nodiscard]] MetadataCandidate candidate(const TMDBMovieSummary& summary, const QString& imageBase);
[[nodiscard]] MetadataCandidate candidate(const TMDBTVSummary& summary, const QString& imageBase);

/// Every item of a list, in TMDB's order; the first `limit` only when `limit` is not negative.
template <typename Summary>
[[nodiscard]] QList<MetadataCandidate> candidates(
    const QList<Summary>& items, const QString& imageBase, qsizetype limit = -1)
{
    QList<MetadataCandidate> result;
    for (const Summary& item : items) {
        if (limit >= 0 && result.size() >= limit)
            break;
        result.append(candidate(item, imageBase));
    }
    return result;
}

} // namespace MetadataQueries
