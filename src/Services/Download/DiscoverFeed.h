#pragma once

#include "Models/MediaKind.h"
#include "Services/Download/DiscoverEntry.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class LibraryStore;

/// Turns a flat list of releases into the titles the discovery screens offer: grouped by the title
/// their names carry, then identified against TMDB.
namespace DiscoverFeed {

enum class Order { popularity, newest, topRated };

/// One title of the feed.
struct BrowsedTitle
{
    QString title; ///< as the first release of the group gives it, trimmed
    std::optional<int> year; ///< the first year any of its releases carried
    QList<ReleaseResult> releases; ///< in input order; never empty

    /// The normalised title: the grouping key.
    [[nodiscard]] QString id() const;
    /// The latest date among its releases; none when none is dated.
    [[nodiscard]] std::optional<QDateTime> mostRecent() const;
    /// The highest known seeder count; 0 when none is known.
    [[nodiscard]] int bestSeeders() const;
};

/// Groups the releases by title, titles in the order asked (ties in first-seen order). Pure.
[[nodiscard]] QList<BrowsedTitle> group(const QList<ReleaseResult>& releases, MediaKind kind, Order order);

/// Identifies the titles through the store's metadata service, at most `concurrency` at a time,
/// one entry per TMDB id, in the order identifications finish; `onEach` hears of each entry as it
/// is made. Titles TMDB does not know are left out. Once `cancelled` answers true, no lookup
/// starts and nothing more is reported. Runs on the GUI thread.
[[nodiscard]] QCoro::Task<QList<DiscoverEntry>> identify(QList<BrowsedTitle> titles, MediaKind kind,
    LibraryStore& store, int concurrency, std::function<void(const DiscoverEntry&)> onEach = {},
    std::function<bool()> cancelled = {});

} // namespace DiscoverFeed
