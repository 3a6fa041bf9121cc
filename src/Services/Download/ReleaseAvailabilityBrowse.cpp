#include "Platform/Clock.h"
#include "Platform/Concurrently.h"
#include "Platform/OutsideReading.h"
#include "Services/Download/ReleaseAvailability.h"
#include "Services/Download/ReleaseSearchEngine.h"
#include "Services/Library/FilenameParser.h"

#include <QCoroFuture>
#include <QPointer>
#include <algorithm>

using Releases = ReleaseAvailability::Releases;

namespace {

/// A failing indexer or site adds nothing to a feed, silently.
QCoro::Task<Releases> orNothing(QCoro::Task<Result<Releases, TorznabError>> search)
{
    Result<Releases, TorznabError> answer = co_await search;
    co_return answer ? std::move(answer).value() : Releases {};
}

QCoro::Task<Releases> orNothing(QCoro::Task<Result<Releases, NetworkFailure>> search)
{
    Result<Releases, NetworkFailure> answer = co_await search;
    co_return answer ? std::move(answer).value() : Releases {};
}

Releases joined(const QList<Releases>& answers)
{
    Releases all;
    for (const Releases& answer : answers)
        all.append(answer);
    return all;
}

/// Without duplicates, most seeded first. A Torznab copy of a release comes first and so wins over
/// a French site's.
Releases feedOf(const Releases& listed)
{
    Releases feed = ReleaseSearchEngine::dedupe(listed);
    std::stable_sort(feed.begin(), feed.end(),
        [](const ReleaseResult& a, const ReleaseResult& b) { return a.seeders.value_or(0) > b.seeders.value_or(0); });
    return feed;
}

} // namespace

// Two feeds of a kind built at once asked every site the same pages at the same moment, and
// offline one of them at times waited out its whole time-out (12 to 20 s): a second caller joins
// the feed under way.
QCoro::Task<Releases> ReleaseAvailability::browse(MediaKind kind)
{
    const QString key = QStringLiteral("browse|") + rawValue(kind);
    if (const auto it = m_cache.constFind(key); it != m_cache.cend() && isFresh(*it, BrowseFreshness))
        co_return it->results;
    std::shared_ptr<BrowseFlight> flight = m_browsing.value(key);
    if (!flight) {
        flight = std::make_shared<BrowseFlight>();
        // Filled before any wait, so that a caller coming meanwhile joins this feed.
        m_browsing.insert(key, flight);
        (void)buildFeed(kind, key, flight);
    }
    co_return co_await flight->wait();
}

QCoro::Task<> ReleaseAvailability::buildFeed(MediaKind kind, QString key, std::shared_ptr<BrowseFlight> flight)
{
    auto french = browseFrenchTrackers(kind);
    const bool films = kind == MediaKind::movie;
    std::vector<QCoro::Task<Releases>> searches;
    for (const TorznabSource& source : m_sources) {
        const TorznabIndex index(source, m_throttle, m_network);
        searches.push_back(orNothing(
            index.search(QString(), films ? TorznabIndex::Category::movies : TorznabIndex::Category::series)));
        searches.push_back(orNothing(index.search(
            QString(), films ? TorznabIndex::Category::moviesOther : TorznabIndex::Category::seriesOther)));
    }
    const QPointer<ReleaseAvailability> self(this);
    auto indexers = Concurrently::inFinishingOrder(std::move(searches));
    Releases listed = joined(co_await indexers);
    listed.append(co_await french);
    QFuture<Releases> sorting
        = OutsideReading::aside([listed = std::move(listed)] { return feedOf(listed); }, OutsideReading::Lane::shared);
    Releases feed = co_await sorting;
    if (self) {
        m_browsing.remove(key);
        m_cache.insert(key, Availability { feed, {}, m_clock.now() });
    } else {
        feed.clear();
    }
    flight->set(std::move(feed));
}

QCoro::Task<Releases> ReleaseAvailability::browseFrenchTrackers(MediaKind kind)
{
    if (m_frenchTrackers.isEmpty())
        co_return Releases {};
    std::vector<QCoro::Task<Releases>> sites;
    for (const FrenchTrackerClient& client : m_frenchTrackers)
        sites.push_back(orNothing(client.browse(BrowseLimit)));
    auto all = Concurrently::inFinishingOrder(std::move(sites));
    const Releases listed = joined(co_await all);
    // Only the episode number tells a series release: a season pack counts as a film.
    const bool wantsEpisodes = kind == MediaKind::series;
    Releases kept;
    for (const ReleaseResult& release : listed) {
        if (FilenameParser::parse(release.title).episode.has_value() == wantsEpisodes)
            kept.append(release);
    }
    co_return kept;
}
