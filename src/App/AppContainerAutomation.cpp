// The composition root's background services: the storage clean-up, the health watch, the
// network place, the seeding rescue and the followed series, with the events and launch steps that drive them.
#include "App/AppContainer.h"
#include "App/ServiceCallbacks.h"
#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/ActivityService.h"
#include "Services/Account/SyncService.h"
#include "Services/Automation/Guetteur.h"
#include "Services/Automation/NetworkWatch.h"
#include "Services/Automation/StorageJanitor.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/ReleaseAvailability.h"
#include "Services/Download/SeedRescue.h"
#include "Services/Download/SeriesWatcher.h"
#include "Services/Download/SharedDownloadService.h"
#include "Services/Metadata/MissingEpisodesService.h"
#include "Store/LibraryStore.h"

#include <QPointer>

using namespace std::chrono_literals;

namespace {

constexpr auto RescueDelay = 20s; // after the launch sequence

// The background services search the user's sources through release availability.
auto probeThrough(ReleaseAvailability& availability)
{
    return [availability = &availability](ReleaseQuery query) { return availability->probe(std::move(query)); };
}

// The aired episodes a followed series lacks, as TMDB lists them; none when they cannot be had.
QCoro::Task<std::optional<QList<SeriesWatcher::Missing>>> missingOf(
    MissingEpisodesService* service, qint64 tmdbID, QList<VideoFile> files)
{
    // A named task: g++ 12 can free temporaries made inside a co_await expression twice.
    auto asking = service->gaps(tmdbID, ownedEpisodeKeys(files));
    const Result<QList<SeasonGap>, MissingEpisodesService::Failure> gaps = co_await asking;
    if (!gaps)
        co_return std::nullopt;
    QList<SeriesWatcher::Missing> missing;
    for (const SeasonGap& gap : *gaps) {
        for (const MissingEpisode& episode : gap.missing)
            missing.append({ episode.season, episode.episode });
    }
    co_return missing;
}

} // namespace

void AppContainer::createStorageJanitor()
{
    m_janitor
        = std::make_unique<StorageJanitor>(*m_store, *m_settings, m_clock, ServiceCallbacks::heldFiles(*m_downloads));
}

void AppContainer::createHealthWatch()
{
    m_guetteur = std::make_unique<Guetteur>(*m_store, *m_settings, *m_downloads, backgroundClock());
    m_guetteur->demarrer();
}

void AppContainer::createNetworkWatch()
{
    m_networkWatch = std::make_unique<NetworkWatch>(m_clock);
}

// Every new ratio refusal (present, and other than the last one that started a pass) starts a pass.
void AppContainer::createSeedRescue()
{
    m_seedRescue = std::make_unique<SeedRescue>(
        *m_store, *m_downloads, probeThrough(*m_availability), *m_settings, backgroundClock());
    connect(m_downloads.get(), &DownloadEngine::trackerHealthChanged, this, [this] {
        const std::optional<RatioAlert> alert = m_downloads->ratioAlert();
        if (!alert || alert == m_lastRatioAlert)
            return;
        m_lastRatioAlert = alert;
        (void)m_seedRescue->run();
    });
}

// Every finished scan starts a pass. The missing episodes come from the missing-episodes service,
// which the watcher is given when it exists; until then a pass passes every series over.
void AppContainer::createSeriesWatcher()
{
    m_seriesWatcher = std::make_unique<SeriesWatcher>(
        *m_store, *m_downloads, probeThrough(*m_availability), *m_sourceReputation, *m_settings, backgroundClock());
    m_seriesWatcher->setMissingEpisodes([service = m_missingEpisodes.get()](qint64 tmdbID, QList<VideoFile> files) {
        return missingOf(service, tmdbID, std::move(files));
    });
    m_store->setOnScanFinished([watcher = QPointer<SeriesWatcher>(m_seriesWatcher.get())] {
        if (watcher)
            (void)watcher->check();
    });
}

// The clean-up reads the loaded library; the rescue pass follows on its own, later. A signed-in
// user's library is brought in step with the account before the followed series are looked at.
QCoro::Task<> AppContainer::startBackgroundWork()
{
    qCDebug(lcShell) << "Lancement : ménage et rattrapage du partage";
    m_sharedDownloads->start();
    QPointer<AppContainer> self(this);
    auto loading = m_store->waitForLoad();
    co_await loading;
    if (!self)
        co_return;
    (void)m_janitor->run(m_clock.now());
    auto updating = updateAndReportCrashes();
    co_await updating;
    if (!self)
        co_return;
    (void)rescueLater();
    if (m_account->isSignedIn()) {
        auto syncing = m_sync->sync();
        co_await syncing;
        if (!self)
            co_return;
        m_activity->startIfNeeded();
    }
    m_seriesWatcher->startPeriodicCheck();
}

QCoro::Task<> AppContainer::rescueLater()
{
    QPointer<SeedRescue> rescue(m_seedRescue.get());
    co_await backgroundClock().sleep(RescueDelay);
    if (!rescue)
        co_return;
    auto pass = rescue->run();
    (void)co_await pass;
}
