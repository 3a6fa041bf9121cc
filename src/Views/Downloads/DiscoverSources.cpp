/*
 * Binds the discover screen's four source functions to the library store and the release
 * availability service. Browsing and probing go to availability, identification goes through
 * DiscoverFeed with the store, and pages come from the store's metadata service.
 */
#include "DiscoverSources.h"

#include "Services/Download/ReleaseAvailability.h"
#include "Services/Metadata/MetadataService.h"
#include "Store/LibraryStore.h"

namespace {

QCoro::Task<MetadataService::Candidates> ask(MetadataService& metadata, DiscoverSources::Page page)
{
    using List = DiscoverSources::List;
    // Only the search reads the text and only the genre list reads the genre id. The popular list
    // leaves the switch for the plain catalogue call below.
    switch (page.list) {
    case List::search:
        return metadata.searchCandidates(page.kind, page.text, page.page);
    case List::genre:
        return metadata.catalogue(page.kind, page.page, page.genreID);
    case List::topRated:
        return metadata.topRated(page.kind, page.page);
    case List::popular:
        break;
    }
    return metadata.catalogue(page.kind, page.page);
}

QCoro::Task<DiscoverSources::Candidates> readPage(LibraryStore* store, DiscoverSources::Page page)
{
    auto asking = ask(store->metadata(), std::move(page));
    MetadataService::Candidates answer = co_await asking;
    // A failed answer becomes an empty list, which the model takes as the end of the catalogue.
    co_return answer ? std::move(answer).value() : DiscoverSources::Candidates {};
}

} // namespace

DiscoverSources DiscoverSources::of(LibraryStore& store, ReleaseAvailability& availability)
{
    // The functions outlive this call, so they capture plain pointers by value; they own neither
    // service.
    LibraryStore* const shared = &store;
    ReleaseAvailability* const sources = &availability;
    return {
        [sources](MediaKind kind) { return sources->browse(kind); },
        [shared](QList<DiscoverFeed::BrowsedTitle> titles, MediaKind kind, int concurrency, Report report,
            Cancelled cancelled) {
            return DiscoverFeed::identify(
                std::move(titles), kind, *shared, concurrency, std::move(report), std::move(cancelled));
        },
        [shared](Page page) { return readPage(shared, std::move(page)); },
        [sources](ReleaseQuery query) { return sources->probe(std::move(query)); },
    };
}
