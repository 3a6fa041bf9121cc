#pragma once

#include "Models/Media.h"
#include "Services/Download/DiscoverFeed.h"

#include <QCoroTask>
#include <QList>
#include <functional>
#include <optional>

class LibraryStore;
class ReleaseAvailability;

/// Where the home screens get catalogue titles. Every answer is a list, empty on any failure. The
/// program's come from the library store's metadata service and from release availability; tests
/// give their own to decide what comes back and when.
struct HomeCatalogue
{
    using Candidates = QList<MetadataCandidate>;

    /// The latest film releases at the user's sources, grouped, the 14 newest titles identified.
    std::function<QCoro::Task<QList<DiscoverEntry>>()> latestFilms;
    /// TMDB's recommendations of a title, completed by similar titles.
    std::function<QCoro::Task<Candidates>(MediaKind, qint64)> recommendations;
    /// Fills the store's TMDB genres when empty.
    std::function<QCoro::Task<>()> loadGenres;
    /// Titles of the user's favourite genres.
    std::function<QCoro::Task<Candidates>(MediaKind, qint64)> forYou;
    /// This week's trending titles.
    std::function<QCoro::Task<Candidates>(MediaKind)> trending;
    /// A catalogue title's full record.
    std::function<QCoro::Task<std::optional<Media>>(MediaKind, qint64)> remoteDetail;

    /// The program's sources; `availability` may be absent (no latest releases then). Both must
    /// outlive every task started through the result.
    [[nodiscard]] static HomeCatalogue of(LibraryStore& store, ReleaseAvailability* availability);
};
