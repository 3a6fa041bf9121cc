/*
 * Picks what resembles a title from two sources. For the library, titles are filtered by kind and
 * shared genre, scored, sorted and cut to the limit. For the catalogue, candidates lose the
 * excluded and disliked ids before being turned into cards. Nothing is kept between calls, so a
 * caller must ask again when the library or the taste profile changes.
 */
#include "SimilarTitles.h"

#include <QSet>
#include <algorithm>

namespace SimilarTitles {

namespace {

QSet<QString> lowered(const QStringList& genres)
{
    QSet<QString> set;
    for (const QString& genre : genres)
        set.insert(genre.toLower());
    return set;
}

bool sharesGenre(const LibraryItem& item, const QSet<QString>& genres)
{
    return std::any_of(item.media.genres.cbegin(), item.media.genres.cend(),
        [&](const QString& genre) { return genres.contains(genre.toLower()); });
}

} // namespace

QList<LibraryItem> fromLibrary(const QList<LibraryItem>& items, const TasteProfile& taste, MediaKind kind,
    const QStringList& genres, const std::optional<QString>& localID)
{
    if (genres.isEmpty())
        return {};
    const QSet<QString> wanted = lowered(genres);
    struct Scored
    {
        double score;
        LibraryItem item;
    };
    QList<Scored> kept;
    for (const LibraryItem& item : items) {
        if ((localID && *localID == item.media.id) || item.userData.disliked || item.media.kind != kind
            || item.media.genres.isEmpty() || !sharesGenre(item, wanted))
            continue;
        // A TMDB rating of 8.0 adds 0.4 and a missing one adds 0, so an unrated title can still
        // rank on affinity alone.
        kept.append({ taste.affinity(item.media.genres) + item.media.tmdbRating.value_or(0) / 20, item });
    }
    // The sort must be stable: titles equal in both score and name keep their library order only
    // through it.
    std::stable_sort(kept.begin(), kept.end(), [](const Scored& a, const Scored& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.item.media.title < b.item.media.title;
    });
    QList<LibraryItem> result;
    for (const Scored& scored : kept.mid(0, Limit))
        result.append(scored.item);
    return result;
}

std::optional<QString> sharedGenresLabel(const QStringList& genres)
{
    if (genres.isEmpty())
        return std::nullopt;
    return genres.mid(0, 3).join(QStringLiteral(" · "));
}

QList<CatalogueEntry> catalogue(const QList<MetadataCandidate>& candidates, const QList<LibraryItem>& items,
    MediaKind kind, std::optional<qint64> excluding)
{
    QSet<qint64> disliked;
    for (const LibraryItem& item : items) {
        if (item.userData.disliked && item.media.tmdbID)
            disliked.insert(*item.media.tmdbID);
    }
    QList<MetadataCandidate> kept;
    // An empty `excluding` differs from every id, so it removes nothing.
    std::copy_if(candidates.cbegin(), candidates.cend(), std::back_inserter(kept),
        [&](const MetadataCandidate& c) { return c.id != excluding && !disliked.contains(c.id); });
    // The limit applies after the filter, so removed candidates do not use up places in the row.
    return CatalogueEntries::fromCandidates(kept, kind, items, Limit);
}

} // namespace SimilarTitles
