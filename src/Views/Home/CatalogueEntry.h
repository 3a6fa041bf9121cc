#pragma once

#include "Models/LibraryItem.h"
#include "Models/WishlistEntry.h"
#include "Services/Download/DiscoverFeed.h"

#include <QList>

/// A catalogue title as a card shows it: the entry and its own kind, so that a wished series or a
/// recommended series opens and wishes as a series whatever row it sits in.
struct CatalogueEntry
{
    DiscoverEntry entry;
    MediaKind kind = MediaKind::movie;

    bool operator==(const CatalogueEntry&) const = default;
};

namespace CatalogueEntries {

/// The media id of the first library title of `kind` with this TMDB id; none when none.
[[nodiscard]] std::optional<QString> localID(const QList<LibraryItem>& items, qint64 tmdbID, MediaKind kind);
/// The first `limit` candidates as entries of `kind` without releases, each with its library id.
[[nodiscard]] QList<CatalogueEntry> fromCandidates(
    const QList<MetadataCandidate>& candidates, MediaKind kind, const QList<LibraryItem>& items, qsizetype limit);
/// The same without library ids (titles the library cannot hold yet).
[[nodiscard]] QList<CatalogueEntry> unowned(
    const QList<MetadataCandidate>& candidates, MediaKind kind, qsizetype limit);
/// The wished titles as cards, each with the kind it was wished as, no release and no library id.
[[nodiscard]] QList<CatalogueEntry> fromWishlist(const QList<WishlistEntry>& wishlist);
/// Entries of `kind` as the discover feed identified them.
[[nodiscard]] QList<CatalogueEntry> ofKind(const QList<DiscoverEntry>& entries, MediaKind kind);

} // namespace CatalogueEntries
