#pragma once

#include "Models/MediaKind.h"
#include "Models/TorznabSource.h"
#include "Platform/SharedOutcome.h"
#include "Services/Download/Availability.h"
#include "Services/Download/FrenchTrackerClient.h"
#include "Services/Download/NyaaClient.h"
#include "Services/Download/PirateBayClient.h"
#include "Services/Download/PublicIndexClient.h"
#include "Services/Download/ReleaseQuery.h"
#include "Services/Download/TorrentsCsvClient.h"
#include "Services/Download/TorznabIndex.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class IndexerThrottle;
class QNetworkAccessManager;
class ReleaseRanking;

/// The one way the program searches every configured release source: free-text searches, title
/// probes (cached per title, one search per title at a time) and the browse feeds. Keeps which
/// titles were found downloadable across runs in "availability.json" and the health of each
/// source, reported once per change to the registered reporter. Lives on the GUI thread, whose
/// event loop serialises its work; sources are asked side by side, and what they give is merged and
/// ranked on a pool thread.
class ReleaseAvailability : public QObject
{
    Q_OBJECT

public:
    using Releases = QList<ReleaseResult>;

    /// A free-text search's ranked releases and what became of each source asked.
    struct SearchOutcome
    {
        Releases releases;
        SourceTally sources;
    };

    /// Receives a source's name and whether it answers again (true) or has just failed (false).
    using HealthReporter = std::function<void(const QString& source, bool healthy)>;

    static constexpr std::chrono::seconds Freshness { 1800 };
    static constexpr std::chrono::seconds KnownFreshness { 86400 };
    static constexpr std::chrono::seconds BrowseFreshness { 900 };
    /// A probe round without a relevant release stops this long after it started.
    static constexpr std::chrono::seconds RoundLimit { 6 };
    /// The least similarity of a release name to the title that counts as the title.
    static constexpr double RelevanceFloor = 0.55;
    /// Releases asked of each French site for a browse feed.
    static constexpr int BrowseLimit = 12;

    /// Loads the known availability from `knownFilePath` when it is less than a day old.
    ReleaseAvailability(IndexerThrottle& throttle, QNetworkAccessManager& network, ReleaseRanking& ranking,
        Clock& clock, QString knownFilePath = defaultKnownFilePath(), QObject* parent = nullptr);
    ~ReleaseAvailability() override;

    ReleaseAvailability(const ReleaseAvailability&) = delete;
    ReleaseAvailability& operator=(const ReleaseAvailability&) = delete;

    /// "availability.json" in the support folder.
    [[nodiscard]] static QString defaultKnownFilePath();
    /// The normalised title, "|", then "series" or "movie"; year, season and episode take no part.
    [[nodiscard]] static QString titleKey(const ReleaseQuery& query);

    void setHealthReporter(HealthReporter reporter);

    // Source changes. Each empties the cache when the value really changed; only the indexer list
    // also forgets the known availability.
    void update(const QList<TorznabSource>& sources);
    void update(const std::optional<PublicIndexClient>& publicIndex);
    void update(const QList<FrenchTrackerClient>& frenchTrackers);
    void update(const std::optional<PirateBayClient>& pirateBay);
    void update(const std::optional<TorrentsCsvClient>& torrentsCsv);
    void update(const std::optional<NyaaClient>& nyaa);

    /// Whether any source at all is configured.
    [[nodiscard]] bool isConfigured() const;
    /// The probe outcome of the query's title while it is fresh; never searches.
    [[nodiscard]] std::optional<Availability> cached(const ReleaseQuery& query) const;
    /// Whether the last completed probe of the title found it; none when never probed.
    [[nodiscard]] std::optional<bool> knownDownloadable(const ReleaseQuery& query) const;
    [[nodiscard]] const QSet<QString>& failingSources() const { return m_failingSources; }

    /// Every source asked the text at once; `onPartial` receives the whole ranked list after each
    /// answer that brought releases. Never fails: a failing source adds nothing and is named in
    /// the outcome's tally.
    [[nodiscard]] QCoro::Task<SearchOutcome> freeSearch(
        QString text, MediaKind kind, std::function<void(const Releases&)> onPartial = {});
    /// Whether the title can be downloaded, and from which releases. Never fails. An outcome in
    /// which no source answered is not kept: the next probe asks again.
    [[nodiscard]] QCoro::Task<Availability> probe(ReleaseQuery query);
    /// What the indexers and French sites list now, most seeded first; cached 15 minutes per kind.
    /// Callers of a kind while its feed is being built share that one feed.
    [[nodiscard]] QCoro::Task<Releases> browse(MediaKind kind);

    /// The releases whose names match the query's title or original title, without duplicates, best
    /// first; worked out on a pool thread.
    [[nodiscard]] QCoro::Task<Releases> relevant(Releases releases, ReleaseQuery query) const;
    /// Whether the release's name matches the query's title or original title.
    [[nodiscard]] static bool isRelevant(const ReleaseResult& release, const ReleaseQuery& query);

private:
    /// Set when the requests of a probe round are abandoned: their answers change nothing.
    using Cancel = std::shared_ptr<bool>;
    /// Where one search notes which sources answered; shared by its requests.
    using Tally = std::shared_ptr<SourceTally>;
    /// A probe in progress: every caller of its title waits for the one outcome.
    using InFlight = SharedOutcome<Availability>;
    /// A feed being built: the callers of its kind wait for it together.
    using BrowseFlight = SharedOutcome<Releases>;

    void loadKnown();
    void saveKnown() const;
    void emptyCache(bool alsoKnown);
    void note(const QString& source, const QString& text, qsizetype count) const;
    [[nodiscard]] bool isFresh(const Availability& outcome, std::chrono::seconds freshness) const;

    enum class Kept { all, relevant };
    /// The releases without duplicates, best first for `query`, worked out on a pool thread from a
    /// ranking made now; with `Kept::relevant`, only those whose names match the query's title.
    [[nodiscard]] QCoro::Task<Releases> ranked(Releases releases, ReleaseQuery query, Kept kept = Kept::all) const;
    /// Whether any of the releases' names matches the query's title, worked out on a pool thread.
    [[nodiscard]] static QCoro::Task<bool> namesTitle(Releases releases, ReleaseQuery query);

    /// Runs one named source's search for `text` with its health bookkeeping; an empty list on failure.
    [[nodiscard]] QCoro::Task<Releases> query(
        QString source, QString text, QCoro::Task<Result<Releases, QString>> search, Cancel cancel, Tally tally);
    void succeeded(const QString& source, const QString& text, qsizetype count);
    void failed(const QString& source, const QString& reason);

    [[nodiscard]] QCoro::Task<Releases> torznabResults(TorznabSource source, QString text, MediaKind kind, Tally tally);
    template <typename Client>
    [[nodiscard]] QCoro::Task<Releases> optionalResults(
        const std::optional<Client>& client, QString text, Cancel cancel, Tally tally);
    [[nodiscard]] QCoro::Task<Releases> publicResults(QString text, Cancel cancel, Tally tally);
    [[nodiscard]] QCoro::Task<Releases> frenchSiteResults(
        FrenchTrackerClient client, QString text, Cancel cancel, Tally tally);
    [[nodiscard]] QCoro::Task<Releases> frenchResults(QString text, Cancel cancel, Tally tally);
    [[nodiscard]] QCoro::Task<Releases> pirateBayResults(QString text, Cancel cancel, Tally tally);
    [[nodiscard]] QCoro::Task<Releases> torrentsCsvResults(QString text, Cancel cancel, Tally tally);
    [[nodiscard]] QCoro::Task<Releases> nyaaResults(QString text, Cancel cancel, Tally tally);

    [[nodiscard]] QCoro::Task<> runProbe(
        ReleaseQuery query, QList<TorznabSource> indexes, std::shared_ptr<InFlight> flight);
    [[nodiscard]] QCoro::Task<Availability> searchVariants(ReleaseQuery query, QList<TorznabSource> indexes);
    [[nodiscard]] QCoro::Task<Releases> round(
        QString text, ReleaseQuery query, QList<TorznabSource> indexes, Tally tally);
    [[nodiscard]] QCoro::Task<> buildFeed(MediaKind kind, QString key, std::shared_ptr<BrowseFlight> flight);
    [[nodiscard]] QCoro::Task<Releases> browseFrenchTrackers(MediaKind kind);

    IndexerThrottle& m_throttle;
    QNetworkAccessManager& m_network;
    ReleaseRanking& m_ranking;
    Clock& m_clock;
    const QString m_knownFilePath;

    QHash<QString, Availability> m_cache;
    QHash<QString, bool> m_known;
    QHash<QString, std::shared_ptr<InFlight>> m_inFlight;
    QHash<QString, std::shared_ptr<BrowseFlight>> m_browsing;
    QList<TorznabSource> m_sources;
    std::optional<PublicIndexClient> m_publicIndex;
    QList<FrenchTrackerClient> m_frenchTrackers;
    std::optional<PirateBayClient> m_pirateBay;
    std::optional<TorrentsCsvClient> m_torrentsCsv;
    std::optional<NyaaClient> m_nyaa;
    QSet<QString> m_failingSources;
    HealthReporter m_healthReporter;
};
