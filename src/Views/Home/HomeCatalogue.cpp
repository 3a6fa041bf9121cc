/*
 * Binds the home screens' catalogue calls to the library store and to release availability. Four
 * of the callables hand on the store's own tasks, while the latest films and the trending titles
 * go through the coroutines here, which turn a missing source or a failed answer into an empty
 * list.
 */
#include "HomeCatalogue.h"

#include "HomeRules.h"
#include "Services/Download/ReleaseAvailability.h"
#include "Services/Metadata/MetadataService.h"
#include "Store/LibraryStore.h"

namespace {

// The pointers are parameters, so they are copied into the coroutine and outlast the lambda that
// started it; the objects behind them must outlive the task.
QCoro::Task<QList<DiscoverEntry>> fetchLatestFilms(LibraryStore* store, ReleaseAvailability* availability)
{
    if (!availability)
        co_return QList<DiscoverEntry> {};
    auto browsing = availability->browse(MediaKind::movie);
    const QList<ReleaseResult> releases = co_await browsing;
    if (releases.isEmpty())
        co_return QList<DiscoverEntry> {};
    // The cut comes before identification, so only the newest titles cost a metadata lookup.
    QList<DiscoverFeed::BrowsedTitle> titles
        = DiscoverFeed::group(releases, MediaKind::movie, DiscoverFeed::Order::newest).mid(0, HomeRules::NewsLimit);
    auto identifying = DiscoverFeed::identify(std::move(titles), MediaKind::movie, *store, HomeRules::NewsConcurrency);
    co_return co_await identifying;
}

QCoro::Task<QList<MetadataCandidate>> fetchTrending(LibraryStore* store, MediaKind kind)
{
    auto asking = store->metadata().trending(kind);
    MetadataService::Candidates answer = co_await asking;
    co_return answer ? std::move(answer).value() : QList<MetadataCandidate> {};
}

} // namespace

HomeCatalogue HomeCatalogue::of(LibraryStore& store, ReleaseAvailability* availability)
{
    LibraryStore* const shared = &store;
    // The order must follow the struct's fields: recommendations and forYou have the same
    // signature, so swapping them would still compile.
    return {
        [shared, availability] { return fetchLatestFilms(shared, availability); },
        [shared](MediaKind kind, qint64 tmdbID) { return shared->recommendations(kind, tmdbID); },
        [shared] { return shared->loadGenres(); },
        [shared](MediaKind kind, qint64 page) { return shared->forYou(kind, page); },
        [shared](MediaKind kind) { return fetchTrending(shared, kind); },
        [shared](MediaKind kind, qint64 tmdbID) { return shared->remoteDetail(kind, tmdbID); },
    };
}
