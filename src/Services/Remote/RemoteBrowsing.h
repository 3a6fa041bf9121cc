#pragma once

#include "Models/MediaKind.h"
#include "Models/MetadataCandidate.h"
#include "Services/Download/DiscoverEntry.h"
#include "Services/Download/DiscoverFeed.h"
#include "Services/Metadata/TMDBClient.h"
#include "Services/Metadata/TMDBRecords.h"
#include "Services/Remote/RemoteDocuments.h"

#include <QList>
#include <QSet>

/// The catalogue pages the phone browses, made from the records of the library store, its
/// metadata service and the discover feed: which requests a page needs and what it answers.
/// `owned` is the set of TMDB ids the library holds, films and series alike.
namespace RemoteBrowsing {

inline constexpr qsizetype MostReviews = 6;
inline constexpr qsizetype MostSimilar = 18;
inline constexpr qsizetype MostFound = 20;
inline constexpr qsizetype MostRoles = 40;
inline constexpr qsizetype FirstSuggestions = 24;
inline constexpr qsizetype LaterSuggestions = 60;
inline constexpr qsizetype DiscoverPage = 20;
/// Past this page nothing is asked; a larger page counts as this one.
inline constexpr qint64 LastPage = 1000;

/// The page brought into 1…`LastPage`, before any arithmetic on it.
[[nodiscard]] qint64 page(qint64 asked);

[[nodiscard]] RemoteExtras::Voisin voisin(const MetadataCandidate& candidate, bool possede);
/// The first `limit` candidates, each owned when its id is in `owned`.
[[nodiscard]] QList<RemoteExtras::Voisin> voisins(
    const QList<MetadataCandidate>& candidates, const QSet<qint64>& owned, qsizetype limit);
[[nodiscard]] RemoteExtras::Avis avis(const TMDBReview& review);
/// The first reviews and similar titles, in the order received.
[[nodiscard]] RemoteExtras::Charge charge(
    const QList<TMDBReview>& reviews, const QList<MetadataCandidate>& similar, const QSet<qint64>& owned);

/// The person's credits, most recent first (a credit without a year last), then the title's
/// popularity; at most `MostRoles`.
[[nodiscard]] RemotePersonne::Fiche fiche(const TMDBClient::Filmography& person, const QSet<qint64>& owned);

/// One list a suggestion page reads: a catalogue page of one kind, or that kind's week's trending
/// titles when no page is given.
struct SuggestionSource
{
    MediaKind kind = MediaKind::movie;
    std::optional<qint64> cataloguePage;

    bool operator==(const SuggestionSource&) const = default;
};
/// The lists a suggestion page reads, in order: the first page the trending films then series; page
/// p the catalogue's films pages 2p − 3 and 2p − 2, then its series page p − 1.
[[nodiscard]] QList<SuggestionSource> suggestionSources(qint64 page);
/// The gathered candidates without the owned ones and those without a poster, best rated first
/// (no rating counts as 0, ties keep their order), at most 24 on the first page and 60 after.
[[nodiscard]] QList<RemoteExtras::Voisin> suggestions(
    const QList<MetadataCandidate>& gathered, const QSet<qint64>& owned, qint64 page);

/// "recent" orders by newest; any other text by popularity.
[[nodiscard]] DiscoverFeed::Order order(const QString& ordre);
/// The titles of the page, `DiscoverPage` a page; none past the last title.
[[nodiscard]] QList<DiscoverFeed::BrowsedTitle> discoverPage(
    const QList<DiscoverFeed::BrowsedTitle>& titles, qint64 page);
[[nodiscard]] RemoteDecouvrir::Entree entree(const DiscoverEntry& entry);

} // namespace RemoteBrowsing
