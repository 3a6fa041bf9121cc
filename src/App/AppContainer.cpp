// The composition root's creation steps and the callbacks they install.
#include "App/AppContainer.h"
#include "App/ActivityAnnouncer.h"

#include "App/AppState.h"
#include "App/LibraryDatabaseOpening.h"
#include "App/MetadataAddresses.h"
#include "App/ReleaseSourceClients.h"
#include "App/ServiceCallbacks.h"
#include "Design/AppTheme.h"
#include "Design/DockProgress.h"
#include "Persistence/AppSettings.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/BootClock.h"
#include "Platform/Clock.h"
#include "Platform/DesktopNotifier.h"
#include "Platform/LogCategories.h"
#include "Platform/LoginItem.h"
#include "Platform/OutsideReading.h"
#include "Platform/PrivateFolder.h"
#include "Platform/ScreenSaverInhibitor.h"
#include "Platform/UnityLauncherEntry.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/ActivityService.h"
#include "Services/Account/CrashReportService.h"
#include "Services/Account/DownloadRelay.h"
#include "Services/Account/SocialService.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Account/SyncService.h"
#include "Services/Account/UpdateService.h"
#include "Services/Account/WatchTogetherService.h"
#include "Services/Automation/Guetteur.h"
#include "Services/Automation/NetworkWatch.h"
#include "Services/Automation/StorageJanitor.h"
#include "Services/Download/BaseResolver.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/IndexerThrottle.h"
#include "Services/Download/MiroirsConnus.h"
#include "Services/Download/ReleaseAvailability.h"
#include "Services/Download/ReleaseRanking.h"
#include "Services/Download/ReleaseSearchEngine.h"
#include "Services/Download/SeedRescue.h"
#include "Services/Download/SeriesWatcher.h"
#include "Services/Download/SharedDownloadService.h"
#include "Services/Download/SourceReputation.h"
#include "Services/Library/FilenameParser.h"
#include "Services/Library/JournalRenommage.h"
#include "Services/Metadata/MetadataService.h"
#include "Services/Metadata/MissingEpisodesService.h"
#include "Services/Network/HTTPClient.h"
#include "Services/Network/ImageCache.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackConnections.h"
#include "Services/Playback/PlaybackCoordinator.h"
#include "Services/Playback/PlaybackLog.h"
#include "Services/Playback/WatchPlaybackTarget.h"
#include "Services/Remote/LibraryServer.h"
#include "Services/Subtitles/SubtitleService.h"
#include "Services/TV/GrandEcran.h"
#include "Store/LibraryStore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <array>

namespace {

struct CreationStep
{
    const char* name;
    void (AppContainer::*create)();
};

const QString PortTestsPreference = QStringLiteral("debug.portTests");

// The daemon's port test has an outside service connect back to it: the development runs and the
// tests of the whole program turn it off, through the environment or the preferences.
bool portTestsAllowed(const UserDefaults& defaults)
{
    if (const QByteArray value = qgetenv("VIMBO_PORT_TESTS"); !value.isEmpty())
        return value != "0";
    return !defaults.contains(PortTestsPreference) || defaults.boolValue(PortTestsPreference);
}

} // namespace

AppContainer::AppContainer(Options options)
    : m_options(std::move(options))
    , m_clock(m_options.clock ? *m_options.clock : Clock::system())
{
}

AppContainer::~AppContainer()
{
    stopWorkUnderWay();
    // Work handed to the thread pool (the library's loads and scans) holds plain references to the
    // services: it ends before they go.
    QThreadPool::globalInstance()->waitForDone();
    qCDebug(lcShell) << "Fermeture : le travail du programme est fini";
}

Result<std::unique_ptr<AppContainer>, QString> AppContainer::create(Options options)
{
    std::unique_ptr<AppContainer> container(new AppContainer(std::move(options)));
    if (Result<Done, QString> built = container->build(); !built)
        return built.error();
    return container;
}

// Each step uses only what the steps before it made: the settings before every service that reads
// them, the database before the store, the player before the links to it, the engine and the store
// before the callbacks between them.
Result<Done, QString> AppContainer::build()
{
    static constexpr std::array<CreationStep, 30> Steps { {
        { "réglages", &AppContainer::createSettings },
        { "navigation", &AppContainer::createNavigationState },
        { "images", &AppContainer::createImageCache },
        { "base de données", &AppContainer::openDatabase },
        { "médiathèque", &AppContainer::createStore },
        { "coordinateur de lecture", &AppContainer::createPlaybackCoordinator },
        { "lecteur", &AppContainer::createPlayer },
        { "grand écran", &AppContainer::createGrandEcran },
        { "moteur de téléchargement", &AppContainer::createDownloadEngine },
        { "ménage", &AppContainer::createStorageJanitor },
        { "rappels du moteur", &AppContainer::installEngineCallbacks },
        { "recherche de releases", &AppContainer::createReleaseSearch },
        { "disponibilité des releases", &AppContainer::createReleaseAvailability },
        { "sous-titres", &AppContainer::createSubtitles },
        { "épisodes manquants", &AppContainer::createMissingEpisodes },
        { "journal des renommages", &AppContainer::createRenameJournal },
        { "rappels de la médiathèque", &AppContainer::installStoreCallbacks },
        { "vigie", &AppContainer::createHealthWatch },
        { "réseau", &AppContainer::createNetworkWatch },
        { "rattrapage du partage", &AppContainer::createSeedRescue },
        { "séries suivies", &AppContainer::createSeriesWatcher },
        { "compte", &AppContainer::createAccount },
        { "synchronisation", &AppContainer::createSync },
        { "profil", &AppContainer::createSocial },
        { "activité", &AppContainer::createActivity },
        { "relais des téléchargements", &AppContainer::createDownloadRelay },
        { "regarder à deux", &AppContainer::createWatchTogether },
        { "serveur du téléphone", &AppContainer::createLocalServer },
        { "téléchargements à deux", &AppContainer::createSharedDownloads },
        { "plantages et mises à jour", &AppContainer::createCrashReportsAndUpdates },
    } };
    FilenameParser::useClock(m_clock);
    for (const CreationStep& step : Steps) {
        qCDebug(lcShell).noquote() << "Création :" << QString::fromUtf8(step.name);
        (this->*step.create)();
        if (m_noDatabase)
            return *m_noDatabase;
    }
    // Once every service is made: several read the database as they are made, and the load holds
    // it for as long as each of its reads lasts.
    (void)m_store->reloadFromDatabase(); // runs on its own; `waitForLoad()` tells when it is done
    return Done {};
}

void AppContainer::createSettings()
{
    m_defaults = std::make_unique<UserDefaults>();
    m_settings = std::make_unique<AppSettings>(*m_defaults);
    // The switch shows the login entry as it really is: a failed write turns it back off.
    connect(m_settings.get(), &AppSettings::launchAtLoginChanged, this, [settings = m_settings.get()] {
        settings->setLaunchAtLogin(LoginItem::set(settings->launchAtLogin(), QCoreApplication::applicationFilePath()));
    });
}

void AppContainer::createNavigationState()
{
    m_appState = std::make_unique<AppState>(*m_defaults);
}

void AppContainer::createImageCache()
{
    m_images = std::make_unique<ImageCache>();
}

void AppContainer::openDatabase()
{
    const QString folder = m_options.fallbackFolder.isEmpty() ? PrivateFolder::temporary() : m_options.fallbackFolder;
    auto opened = openLibraryDatabase(VimboDatabase::defaultURL(), folder, m_clock);
    if (!opened) {
        m_noDatabase = opened.error();
        return;
    }
    m_database = std::move(opened->database);
    m_fatalError = opened->failure;
}

void AppContainer::createStore()
{
    m_store = std::make_unique<LibraryStore>(*m_database, *m_settings, m_clock,
        MetadataAddresses::endpoints(*m_defaults, *m_settings), LibraryStore::FirstLoad::whenAsked);
}

void AppContainer::createPlaybackCoordinator()
{
    m_playback = std::make_unique<PlaybackCoordinator>(*m_settings, *m_images, m_clock);
}

// The player's reports reach the library and the coordinator through the playback connections.
void AppContainer::createPlayer()
{
    m_playbackLog = std::make_unique<PlaybackLog>();
    m_keepAwake = std::make_unique<ScreenSaverInhibitor>();
    m_player = std::make_unique<NativePlayer>(*m_playbackLog, *m_keepAwake, m_clock);
    connectPlayback(*m_player, *m_playback, *m_settings, *m_store);
    if (QDBusConnection bus = QDBusConnection::sessionBus(); bus.isConnected())
        m_player->publishNowPlayingOn(bus);
    // Once the launch's own work is under way: the engine is ready long before « Lire ».
    QMetaObject::invokeMethod(m_player.get(), &NativePlayer::prepareEngine, Qt::QueuedConnection);
}

void AppContainer::createDownloadEngine()
{
    DownloadEngineSettings engineSettings = DownloadEngineSettings::following(*m_settings);
    engineSettings.portTests = [defaults = m_defaults.get()] { return portTestsAllowed(*defaults); };
    m_downloads = std::make_unique<DownloadEngine>(std::move(engineSettings), m_clock);
    if (m_options.daemonLocator)
        m_downloads->setDaemonLocator(m_options.daemonLocator);
}

void AppContainer::installEngineCallbacks()
{
    m_downloads->setArtworkResolver(ServiceCallbacks::transferArtwork(*m_store));
    m_notifier = std::make_unique<DesktopNotifier>();
    m_downloads->setNotifier(
        [notifier = m_notifier.get()](const QString& title, const QString& body) { notifier->post(title, body); });
    m_downloads->setCompletionRecord(ServiceCallbacks::completionRecord(*m_database));
    // The files are recorded for the clean-up before the scan that the announcement may start.
    m_downloads->setOnCompletion([remember = ServiceCallbacks::rememberDownloads(*m_janitor),
                                     announce = ServiceCallbacks::downloadCompleted(
                                         *m_store, *m_settings, *m_downloads, *m_notifier)](const Torrent& torrent) {
        remember(torrent);
        announce(torrent);
    });
    m_launcher = std::make_unique<UnityLauncherEntry>();
    m_dockProgress = std::make_unique<DockProgress>(*m_launcher);
    connect(m_downloads.get(), &DownloadEngine::dockProgressChanged, this, &AppContainer::showDownloadProgress);
    // Queued: the new theme's icon is painted after the change is announced, and the bar goes
    // over that icon.
    connect(
        m_settings.get(), &AppSettings::themeChanged, this, &AppContainer::showDownloadProgress, Qt::QueuedConnection);
}

void AppContainer::showDownloadProgress()
{
    if (const std::optional<double> progress = m_downloads->dockProgress())
        m_dockProgress->show(*progress, AppThemes::accent(m_settings->theme()));
    else if (m_dockProgress->lastRendered() >= 0)
        m_dockProgress->clear();
}

// The ranking follows the settings for French releases and the minimum resolution from the start.
void AppContainer::createReleaseSearch()
{
    m_indexerThrottle = std::make_unique<IndexerThrottle>(m_clock);
    m_sourceReputation = std::make_unique<SourceReputation>(m_clock);
    m_releaseRanking = std::make_unique<ReleaseRanking>(*m_sourceReputation);
    m_downloads->setSourceReports(ServiceCallbacks::sourceReports(*m_sourceReputation));
    const auto applyPreferences = [settings = m_settings.get(), ranking = m_releaseRanking.get()] {
        ranking->setPreferFrench(settings->preferFrenchReleases());
        ranking->setPreferredResolution(settings->minimumResolution());
    };
    applyPreferences();
    connect(m_settings.get(), &AppSettings::preferFrenchReleasesChanged, this, applyPreferences);
    connect(m_settings.get(), &AppSettings::minimumResolutionChanged, this, applyPreferences);
    m_releaseNetwork = std::make_unique<QNetworkAccessManager>();
    m_miroirsConnus = std::make_unique<MiroirsConnus>();
    m_baseResolver = std::make_unique<BaseResolver>(*m_releaseNetwork);
    m_releaseSources = std::make_unique<ReleaseSourceClients>(
        *m_settings, *m_releaseNetwork, *m_miroirsConnus, *m_baseResolver, m_clock);
    m_releaseSearch = std::make_unique<ReleaseSearchEngine>(*m_defaults);
}

// Availability is handed every source as it stands, then each change: the indexer list and the
// site clients (which apply their own quiet periods). Health changes become banners.
void AppContainer::createReleaseAvailability()
{
    m_availability
        = std::make_unique<ReleaseAvailability>(*m_indexerThrottle, *m_releaseNetwork, *m_releaseRanking, m_clock);
    m_availability->setHealthReporter(ServiceCallbacks::sourceHealth(*m_store));
    ReleaseAvailability* availability = m_availability.get();
    ReleaseSourceClients* clients = m_releaseSources.get();
    ReleaseSearchEngine* registry = m_releaseSearch.get();
    const auto indexers = [availability, registry] { availability->update(registry->sources()); };
    const auto publicIndex = [availability, clients] { availability->update(clients->publicIndex()); };
    const auto frenchTrackers = [availability, clients] { availability->update(clients->frenchTrackers()); };
    const auto pirateBay = [availability, clients] { availability->update(clients->pirateBay()); };
    const auto torrentsCsv = [availability, clients] { availability->update(clients->torrentsCsv()); };
    const auto nyaa = [availability, clients] { availability->update(clients->nyaa()); };
    indexers();
    publicIndex();
    frenchTrackers();
    pirateBay();
    torrentsCsv();
    nyaa();
    connect(registry, &ReleaseSearchEngine::sourcesChanged, availability, indexers);
    connect(clients, &ReleaseSourceClients::publicIndexChanged, availability, publicIndex);
    connect(clients, &ReleaseSourceClients::frenchTrackersChanged, availability, frenchTrackers);
    connect(clients, &ReleaseSourceClients::pirateBayChanged, availability, pirateBay);
    connect(clients, &ReleaseSourceClients::torrentsCsvChanged, availability, torrentsCsv);
    connect(clients, &ReleaseSourceClients::nyaaChanged, availability, nyaa);
}

// The coordinator asks the subtitle service for the playing file's subtitles. The sweep's waits
// count the time the computer spends asleep, unless a test gives its own clock.
void AppContainer::createSubtitles()
{
    m_subtitleHttp = std::make_unique<HTTPClient>(Clock::system(), HTTPClient::DefaultMinimumInterval);
    SubtitleService::Options options;
    if (const auto local = MetadataAddresses::replacement(MetadataAddresses::OpenSubtitlesSearch, *m_defaults)) {
        options.searchRoot = *local + QStringLiteral("/search/");
        options.allowLoopbackHTTP = true; // the replacement serves its own downloads
    }
    m_subtitles
        = std::make_unique<SubtitleService>(*m_settings, *m_subtitleHttp, *m_playbackLog, backgroundClock(), options);
    m_playback->setSubtitles(m_subtitles.get());
}

void AppContainer::createMissingEpisodes()
{
    m_missingEpisodes = std::make_unique<MissingEpisodesService>(*m_subtitleHttp, m_clock,
        MetadataConfiguration { m_settings->tmdbKey(), m_settings->omdbKey(), m_settings->metadataLanguage() },
        m_store->metadata().endpoints());
    // Only the last change of a burst reconfigures (and empties the cache).
    auto* quiet = new QTimer(m_missingEpisodes.get());
    quiet->setSingleShot(true);
    quiet->setInterval(1000);
    connect(quiet, &QTimer::timeout, m_missingEpisodes.get(),
        [this] { m_missingEpisodes->reconfigure(m_settings->tmdbKey(), m_settings->metadataLanguage()); });
    for (const auto changed : { &AppSettings::tmdbKeyChanged, &AppSettings::metadataLanguageChanged })
        connect(m_settings.get(), changed, quiet, qOverload<>(&QTimer::start));
}

Clock& AppContainer::backgroundClock() const
{
    return m_options.clock ? *m_options.clock : BootClock::shared();
}

void AppContainer::createRenameJournal()
{
    m_journalRenommage
        = std::make_unique<JournalRenommage>(m_clock, [settings = QPointer<AppSettings>(m_settings.get())] {
              QStringList folders;
              if (!settings)
                  return folders;
              const AppSettings::LibraryFolders current = settings->resolveLibraryBookmarks();
              for (const std::optional<QString>& folder : { current.movies, current.series }) {
                  if (folder)
                      folders.append(*folder);
              }
              return folders;
          });
    m_store->setJournalRenommage(m_journalRenommage.get());
}

void AppContainer::installStoreCallbacks()
{
    m_downloads->setLibraryFilenames(ServiceCallbacks::libraryFilenames(*m_store));
    m_store->setHeldFilesProvider(ServiceCallbacks::heldFiles(*m_downloads));
}

void AppContainer::setEnGrandEcran(bool on)
{
    if (m_enGrandEcran == on)
        return;
    m_enGrandEcran = on;
    Q_EMIT enGrandEcranChanged();
}

void AppContainer::shutdown()
{
    stopWorkUnderWay();
    m_downloads->shutdownIfIdle();
    m_playbackLog->keepLibraryUntilExit();
    // Last: the player's last report and everything before it are in the library by now.
    if (m_sync)
        m_sync->sendBeforeQuit();
}

void AppContainer::stopWorkUnderWay()
{
    qCDebug(lcShell) << "Fermeture : arrêt du travail en cours";
    if (m_store)
        m_store->stopScanning();
    OutsideReading::stopUnderWay();
}
