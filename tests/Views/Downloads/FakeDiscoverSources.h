#pragma once

#include "Downloads/DiscoverSources.h"
#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"

#include <QHash>
#include <QSet>
#include <chrono>
#include <memory>
#include <vector>

/// Discover sources whose answers come after delays on the test clock: a feed per kind, a TMDB
/// identity per feed title, catalogue pages from a function, and releases per probed title. Every
/// call is recorded, and the lookups and probes running at once are counted.
class FakeDiscoverSources
{
public:
    explicit FakeDiscoverSources(Clock& clock)
        : m_clock(clock)
    {
    }

    QHash<MediaKind, QList<ReleaseResult>> feed;
    /// Feed title → the TMDB title it identifies as; titles absent here are not identified.
    QHash<QString, MetadataCandidate> identities;
    std::function<QList<MetadataCandidate>(const DiscoverSources::Page&)> pages
        = [](const DiscoverSources::Page&) { return QList<MetadataCandidate> {}; };
    /// Probed title → releases found.
    QHash<QString, QList<ReleaseResult>> releases;
    std::chrono::milliseconds delay { 1000 };
    /// Probed title → its own delay, to decide the order in which probes end.
    QHash<QString, std::chrono::milliseconds> probeDelays;

    int browseCalls = 0;
    QList<DiscoverSources::Page> pagesAsked;
    QStringList lookedUp;
    QList<ReleaseQuery> probes;
    int lookupsRunning = 0;
    int mostLookupsAtOnce = 0;
    int probesRunning = 0;
    int mostProbesAtOnce = 0;

    DiscoverSources sources()
    {
        return {
            [this](MediaKind kind) {
                ++browseCalls;
                return after(delay, feed.value(kind));
            },
            [this](QList<DiscoverFeed::BrowsedTitle> titles, MediaKind, int concurrency, DiscoverSources::Report report,
                DiscoverSources::Cancelled cancelled) {
                return identify(std::move(titles), concurrency, std::move(report), std::move(cancelled));
            },
            [this](DiscoverSources::Page page) {
                pagesAsked.append(page);
                return after(delay, pages(page));
            },
            [this](ReleaseQuery query) { return probe(std::move(query)); },
        };
    }

private:
    template <typename T> QCoro::Task<T> after(std::chrono::milliseconds wait, T value)
    {
        auto waiting = m_clock.sleep(wait);
        co_await waiting;
        co_return value;
    }

    // Like the feed's identification: a few lookups at once, one report per TMDB id, nothing
    // started or reported once cancelled.
    QCoro::Task<QList<DiscoverEntry>> identify(QList<DiscoverFeed::BrowsedTitle> titles, int concurrency,
        DiscoverSources::Report report, DiscoverSources::Cancelled cancelled)
    {
        auto shared = std::make_shared<Batch>(Batch { std::move(titles), 0, {}, {} });
        std::vector<QCoro::Task<>> workers;
        for (int worker = 0; worker < concurrency; ++worker)
            workers.push_back(lookUp(shared, report, cancelled));
        for (QCoro::Task<>& worker : workers)
            co_await worker;
        co_return shared->entries;
    }

    struct Batch
    {
        QList<DiscoverFeed::BrowsedTitle> titles;
        qsizetype next = 0;
        QSet<qint64> reported;
        QList<DiscoverEntry> entries;
    };

    QCoro::Task<> lookUp(
        std::shared_ptr<Batch> batch, DiscoverSources::Report report, DiscoverSources::Cancelled cancelled)
    {
        while (batch->next < batch->titles.size() && !cancelled()) {
            const DiscoverFeed::BrowsedTitle title = batch->titles.at(batch->next++);
            lookedUp.append(title.title);
            mostLookupsAtOnce = std::max(mostLookupsAtOnce, ++lookupsRunning);
            auto waiting = m_clock.sleep(delay);
            co_await waiting;
            --lookupsRunning;
            const auto found = identities.constFind(title.title);
            if (cancelled() || found == identities.cend() || batch->reported.contains(found->id))
                continue;
            batch->reported.insert(found->id);
            batch->entries.append({ *found, title.releases, std::nullopt });
            report(batch->entries.last());
        }
    }

    QCoro::Task<Availability> probe(ReleaseQuery query)
    {
        probes.append(query);
        mostProbesAtOnce = std::max(mostProbesAtOnce, ++probesRunning);
        auto waiting = m_clock.sleep(probeDelays.value(query.title, delay));
        co_await waiting;
        --probesRunning;
        Availability found;
        found.results = releases.value(query.title);
        co_return found;
    }

    Clock& m_clock;
};

/// Settings whose only release sources are the given French sites (none: no source at all).
inline void onlyFrenchSites(AppSettings& settings, const QList<FrenchTrackerSource>& sites)
{
    for (auto setter : { &AppSettings::setPirateBayURL, &AppSettings::setPublicIndexURL,
             &AppSettings::setTorrentsCsvURL, &AppSettings::setNyaaURL })
        (settings.*setter)(QString());
    settings.setFrenchTrackers(sites);
}

/// One enabled French site, on a closed local port.
inline QList<FrenchTrackerSource> oneFrenchSite()
{
    return { FrenchTrackerSource::make(QStringLiteral("Site"), QStringLiteral("http://127.0.0.1:1")) };
}
