#pragma once

#include "Services/Download/Availability.h"
#include "Services/Download/DiscoverFeed.h"

#include <QCoroTask>
#include <QList>
#include <functional>

class LibraryStore;
class ReleaseAvailability;

/// Where the discover screen gets its titles and their releases. Every answer is a list or an
/// availability, empty on any failure. The program's come from release availability and the
/// library store's metadata service; tests give their own to decide what comes back and when.
struct DiscoverSources
{
    using Candidates = QList<MetadataCandidate>;
    using Report = std::function<void(const DiscoverEntry&)>;
    using Cancelled = std::function<bool()>;

    /// Which list of the catalogue a page is read from.
    enum class List { search, genre, topRated, popular };

    /// One page of one catalogue list; `text` is read by the search, `genreID` by the genre list.
    struct Page
    {
        MediaKind kind = MediaKind::movie;
        List list = List::popular;
        qint64 page = 1;
        QString text;
        qint64 genreID = 0;

        bool operator==(const Page&) const = default;
    };

    /// What the indexers and French sites list now for the kind.
    std::function<QCoro::Task<QList<ReleaseResult>>(MediaKind)> browse;
    /// The feed titles identified against TMDB, each reported as it is found (see
    /// `DiscoverFeed::identify`).
    std::function<QCoro::Task<QList<DiscoverEntry>>(
        QList<DiscoverFeed::BrowsedTitle>, MediaKind, int, Report, Cancelled)>
        identify;
    std::function<QCoro::Task<Candidates>(Page)> page;
    /// The releases the sources offer for one title.
    std::function<QCoro::Task<Availability>(ReleaseQuery)> probe;

    /// The program's sources. Both services must outlive every task started through the result.
    [[nodiscard]] static DiscoverSources of(LibraryStore& store, ReleaseAvailability& availability);
};
