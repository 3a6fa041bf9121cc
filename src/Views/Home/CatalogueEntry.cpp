/*
 * Turns candidates, wishes and discover entries into one card type that carries its own kind. The
 * functions keep no state and preserve the order of their input; only fromCandidates consults the
 * library, adding ids to what unowned built.
 */
#include "CatalogueEntry.h"

namespace CatalogueEntries {

std::optional<QString> localID(const QList<LibraryItem>& items, qint64 tmdbID, MediaKind kind)
{
    for (const LibraryItem& item : items) {
        // The kind is part of the match because TMDB numbers films and series separately, so one
        // number can name both.
        if (item.media.kind == kind && item.media.tmdbID == tmdbID)
            return item.media.id;
    }
    return std::nullopt;
}

QList<CatalogueEntry> fromCandidates(
    const QList<MetadataCandidate>& candidates, MediaKind kind, const QList<LibraryItem>& items, qsizetype limit)
{
    QList<CatalogueEntry> entries = unowned(candidates, kind, limit);
    // Each entry scans the library anew: 20 entries against 1000 titles make up to 20,000
    // comparisons, so `limit` bounds the work.
    for (CatalogueEntry& entry : entries)
        entry.entry.localID = localID(items, entry.entry.candidate.id, kind);
    return entries;
}

QList<CatalogueEntry> unowned(const QList<MetadataCandidate>& candidates, MediaKind kind, qsizetype limit)
{
    QList<CatalogueEntry> entries;
    // A limit beyond the list's size simply takes every candidate.
    for (const MetadataCandidate& candidate : candidates.mid(0, limit))
        entries.append({ { candidate, {}, std::nullopt }, kind });
    return entries;
}

QList<CatalogueEntry> fromWishlist(const QList<WishlistEntry>& wishlist)
{
    QList<CatalogueEntry> entries;
    entries.reserve(wishlist.size());
    for (const WishlistEntry& wished : wishlist) {
        const MetadataCandidate candidate { .id = wished.tmdbID,
            .title = wished.title,
            .originalTitle = wished.originalTitle.value_or(QString()),
            .year = wished.year,
            .posterURL = wished.posterURL };
        entries.append({ { candidate, {}, std::nullopt }, wished.kind });
    }
    return entries;
}

QList<CatalogueEntry> ofKind(const QList<DiscoverEntry>& entries, MediaKind kind)
{
    QList<CatalogueEntry> result;
    result.reserve(entries.size());
    for (const DiscoverEntry& entry : entries)
        result.append({ entry, kind });
    return result;
}

} // namespace CatalogueEntries
