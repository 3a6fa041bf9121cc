#pragma once

#include "Models/Result.h"
#include "Services/Account/UserAccount.h"
#include "Services/Download/EngineRecords.h"
#include "Services/Download/ReleaseQuery.h"
#include "Services/Download/ReleaseResult.h"
#include "Services/Remote/LibraryServerSources.h"
#include "Services/Remote/ServerLimits.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

Q_MOC_INCLUDE("App/AppState.h")
Q_MOC_INCLUDE("Services/Account/AccountService.h")
Q_MOC_INCLUDE("App/ReleaseSourceClients.h")
Q_MOC_INCLUDE("Persistence/AppSettings.h")
Q_MOC_INCLUDE("Services/Network/ImageCache.h")
Q_MOC_INCLUDE("Store/LibraryStore.h")
Q_MOC_INCLUDE("Services/Automation/NetworkWatch.h")
Q_MOC_INCLUDE("Services/Download/DownloadEngine.h")
Q_MOC_INCLUDE("Services/Download/ReleaseSearchEngine.h")
Q_MOC_INCLUDE("Services/Download/SeedRescue.h")
Q_MOC_INCLUDE("Services/Download/SeriesWatcher.h")
Q_MOC_INCLUDE("Services/Download/SharedDownloadService.h")
Q_MOC_INCLUDE("Services/Playback/NativePlayer.h")
Q_MOC_INCLUDE("Services/Playback/PlaybackCoordinator.h")
Q_MOC_INCLUDE("Services/Account/ActivityService.h")
Q_MOC_INCLUDE("Services/Account/SocialService.h")
Q_MOC_INCLUDE("Services/Account/UpdateService.h")
Q_MOC_INCLUDE("Services/Subtitles/SubtitleService.h")
Q_MOC_INCLUDE("Services/TV/GrandEcran.h")
Q_MOC_INCLUDE("Services/Account/WatchTogetherService.h")

class AccountService;
class ActivityAnnouncer;
class ActivityService;
class DownloadRelay;
class AppSettings;
class AppState;
class BaseResolver;
class Clock;
class CrashReportService;
class DesktopNotifier;
class DockProgress;
class DownloadEngine;
class GrandEcran;
class Guetteur;
class HTTPClient;
class ImageCache;
class IndexerThrottle;
class JournalRenommage;
class KeepAwake;
class LauncherProgress;
class LibraryServer;
class LibraryStore;
class MissingEpisodesService;
class MiroirsConnus;
class NativePlayer;
class NetworkWatch;
class PlaybackCoordinator;
class PlaybackLog;
class QNetworkAccessManager;
class ReleaseAvailability;
class ReleaseRanking;
class ReleaseSourceClients;
class ReleaseSearchEngine;
class SeedRescue;
class SeriesWatcher;
class SharedDownloadService;
class SocialService;
class SourceReputation;
class StorageJanitor;
class SupabaseClient;
class SubtitleService;
class SyncService;
class UpdateService;
class NativeWatchTarget;
class WatchTogetherService;
class UserDefaults;
class VimboDatabase;

/// What tests change in the composition root; the program takes the defaults.
struct AppContainerOptions
{
    Clock* clock = nullptr; ///< the system clock when none
    QString fallbackFolder; ///< where a fallback database goes; PrivateFolder::temporary() when empty
    std::function<std::optional<QString>()> daemonLocator; ///< the engine's own search when empty
    ServerLimits server; ///< the phone server's address, port and limits
    /// The running program as read at launch (the path an installed update replaces and starts
    /// again); QCoreApplication::applicationFilePath() when empty.
    QString programPath;
    /// The signed-in account for the crash reports and the updates; the account service's when none.
    std::optional<UserAccount> account;
    /// Where crash records and reports are kept; CrashReporter::defaultFolder() when empty.
    QString crashFolder;
};

/// The composition root: creates every long-lived service once, in a fixed order, hands each the
/// collaborators it needs, installs the callbacks through which they reach one another, and keeps
/// them all for the whole run. Also the screens' way to the services: one property per service.
/// Lives on the GUI thread.
class AppContainer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(AppSettings* settings READ settings CONSTANT FINAL)
    Q_PROPERTY(AppState* appState READ appState CONSTANT FINAL)
    /// The signed-in account, for the first run's steps and the new-password sheet.
    Q_PROPERTY(AccountService* account READ account CONSTANT FINAL)
    Q_PROPERTY(ImageCache* images READ images CONSTANT FINAL)
    Q_PROPERTY(LibraryStore* store READ store CONSTANT FINAL)
    Q_PROPERTY(PlaybackCoordinator* playback READ playback CONSTANT FINAL)
    Q_PROPERTY(NativePlayer* player READ player CONSTANT FINAL)
    Q_PROPERTY(DownloadEngine* downloads READ downloads CONSTANT FINAL)
    Q_PROPERTY(ReleaseSearchEngine* releaseSearch READ releaseSearch CONSTANT FINAL)
    Q_PROPERTY(ReleaseSourceClients* releaseSources READ releaseSources CONSTANT FINAL)
    Q_PROPERTY(SubtitleService* subtitles READ subtitles CONSTANT FINAL)
    Q_PROPERTY(SeedRescue* seedRescue READ seedRescue CONSTANT FINAL)
    Q_PROPERTY(NetworkWatch* networkWatch READ networkWatch CONSTANT FINAL)
    Q_PROPERTY(SeriesWatcher* seriesWatcher READ seriesWatcher CONSTANT FINAL)
    Q_PROPERTY(UpdateService* updates READ updates CONSTANT FINAL)
    Q_PROPERTY(SocialService* social READ social CONSTANT FINAL)
    Q_PROPERTY(ActivityService* activity READ activity CONSTANT FINAL)
    /// The TV-mode controller, shared by the TV screen, the questionnaire section and the phone.
    Q_PROPERTY(GrandEcran* grandEcran READ grandEcran CONSTANT FINAL)
    Q_PROPERTY(WatchTogetherService* watchTogether READ watchTogether CONSTANT FINAL)
    Q_PROPERTY(SharedDownloadService* sharedDownloads READ sharedDownloads CONSTANT FINAL)
    /// Why the program runs on a fallback database; empty when the normal file opened.
    Q_PROPERTY(QString fatalError READ fatalErrorText CONSTANT FINAL)
    /// TV mode as the phone remote switches it; the root gate keeps it equal to the navigation
    /// state's switch, which the menu sets.
    Q_PROPERTY(bool enGrandEcran READ enGrandEcran WRITE setEnGrandEcran NOTIFY enGrandEcranChanged FINAL)

public:
    using Options = AppContainerOptions;

    /// Creates every service. Fails only when not even a fallback database can be opened: the
    /// program cannot run without one. The error is a French text for the user.
    [[nodiscard]] static Result<std::unique_ptr<AppContainer>, QString> create(Options options = {});
    ~AppContainer() override;

    AppContainer(const AppContainer&) = delete;
    AppContainer& operator=(const AppContainer&) = delete;

    [[nodiscard]] AppSettings* settings() const { return m_settings.get(); }
    /// The preferences file, for the screens that keep a value of their own (the player window's frame).
    [[nodiscard]] UserDefaults& defaults() const { return *m_defaults; }
    [[nodiscard]] AppState* appState() const { return m_appState.get(); }
    [[nodiscard]] ImageCache* images() const { return m_images.get(); }
    [[nodiscard]] VimboDatabase& database() const { return *m_database; }
    [[nodiscard]] LibraryStore* store() const { return m_store.get(); }
    [[nodiscard]] PlaybackCoordinator* playback() const { return m_playback.get(); }
    [[nodiscard]] NativePlayer* player() const { return m_player.get(); }
    /// The player's log, which holds the program's one libVLC instance.
    [[nodiscard]] PlaybackLog& playbackLog() const { return *m_playbackLog; }
    [[nodiscard]] DownloadEngine* downloads() const { return m_downloads.get(); }
    [[nodiscard]] ReleaseSearchEngine* releaseSearch() const { return m_releaseSearch.get(); }
    /// Shared by every search of the program: the spacing per indexer, the sources' recent
    /// failures and the ranking with the user's two preferences.
    [[nodiscard]] IndexerThrottle& indexerThrottle() const { return *m_indexerThrottle; }
    [[nodiscard]] SourceReputation& sourceReputation() const { return *m_sourceReputation; }
    [[nodiscard]] ReleaseRanking& releaseRanking() const { return *m_releaseRanking; }
    /// The network the release search's site and index clients share, and the French tracker sites'
    /// known and answering addresses with the resolver of their portal pages: the clients built
    /// from the settings are given these.
    [[nodiscard]] QNetworkAccessManager& releaseNetwork() const { return *m_releaseNetwork; }
    [[nodiscard]] MiroirsConnus& miroirsConnus() const { return *m_miroirsConnus; }
    [[nodiscard]] BaseResolver& baseResolver() const { return *m_baseResolver; }
    /// The site and index clients as the settings currently describe them, for release availability;
    /// the settings test a French tracker site through it.
    [[nodiscard]] ReleaseSourceClients* releaseSources() const { return m_releaseSources.get(); }
    /// Every release search of the program: free search, title probes and browse feeds.
    [[nodiscard]] ReleaseAvailability& availability() const { return *m_availability; }
    [[nodiscard]] SubtitleService* subtitles() const { return m_subtitles.get(); }
    /// What each series lacks of TMDB's aired episodes; reconfigured 1 s after the TMDB key or the
    /// metadata language last changed.
    [[nodiscard]] MissingEpisodesService& missingEpisodes() const { return *m_missingEpisodes; }
    [[nodiscard]] JournalRenommage& journalRenommage() const { return *m_journalRenommage; }
    /// Finished downloads watched long ago go to the Trash, once per launch.
    [[nodiscard]] StorageJanitor& janitor() const { return *m_janitor; }
    /// Missing library folders, folders refusing writes and a silent engine become banners.
    [[nodiscard]] Guetteur& guetteur() const { return *m_guetteur; }
    [[nodiscard]] SeedRescue* seedRescue() const { return m_seedRescue.get(); }
    [[nodiscard]] NetworkWatch* networkWatch() const { return m_networkWatch.get(); }
    [[nodiscard]] SeriesWatcher* seriesWatcher() const { return m_seriesWatcher.get(); }
    [[nodiscard]] GrandEcran* grandEcran() const { return m_grandEcran.get(); }
    /// Watching a title together with a friend, on the program's player.
    [[nodiscard]] WatchTogetherService* watchTogether() const { return m_watchTogether.get(); }
    /// Downloading a release with a friend at an agreed time; its loop starts with the launch's
    /// background work.
    [[nodiscard]] SharedDownloadService* sharedDownloads() const { return m_sharedDownloads.get(); }
    /// The one client of the hosted backend, at the address and with the key the preferences and
    /// the credentials file gave at launch; without an address it sends nothing.
    [[nodiscard]] SupabaseClient& backend() const { return *m_backend; }
    /// The signed-in account: every backend call made for the user takes its session from it.
    [[nodiscard]] AccountService* account() const { return m_account.get(); }
    [[nodiscard]] SyncService* sync() const { return m_sync.get(); }
    /// The own profile and handle, the friends and their favourites; follows the account.
    [[nodiscard]] SocialService* social() const { return m_social.get(); }
    /// What plays here, for friends, and what they play.
    [[nodiscard]] ActivityService* activity() const { return m_activity.get(); }
    /// A link of the program's scheme, read and applied to the account.
    void openLink(const QUrl& link);
    /// New releases: announced, and installed where this copy may replace itself.
    [[nodiscard]] UpdateService* updates() const { return m_updates.get(); }
    [[nodiscard]] CrashReportService& crashReports() const { return *m_crashReports; }
    /// The program to start again once the running one has quit: an update was put in its place.
    [[nodiscard]] const std::optional<QString>& relaunchProgram() const { return m_relaunchProgram; }
    /// The downloads' progress on the program's icon and launcher entry.
    [[nodiscard]] DockProgress& dockProgress() const { return *m_dockProgress; }
    /// The phone app's server on the local network, on while sharing is switched on.
    [[nodiscard]] LibraryServer* localServer() const { return m_localServer.get(); }
    [[nodiscard]] Clock& clock() const { return m_clock; }
    /// "Impossible d'ouvrir la base de données (<path>) : <reason>" when the normal file could not
    /// be opened; set once during creation.
    [[nodiscard]] const std::optional<QString>& fatalError() const { return m_fatalError; }

    [[nodiscard]] bool enGrandEcran() const { return m_enGrandEcran; }
    void setEnGrandEcran(bool on);

    /// The TV screen comes on screen: the rails are rebuilt from the library and leaving TV mode
    /// (Escape on the rails, the phone's "retour") turns the navigation state's switch off.
    Q_INVOKABLE void montrerLeGrandEcran();
    /// The main window's questionnaire section comes on screen: the rails' pool is rebuilt from
    /// the library, a chosen proposal opens the title's page in that section, and the
    /// questionnaire opens at its first question unless one is already open.
    Q_INVOKABLE void montrerLesEnvies();

    /// The handlers the phone server answers with; each holds the container weakly.
    [[nodiscard]] LibraryServerSources sourcesDuServeur();
    /// The account whose phone may open the library: the signed-in user's id, none when signed
    /// out. A repeat of the same id does nothing (a token renewal keeps the remembered answers).
    void definirProprietaireDuServeur(const std::optional<QString>& userID);

    // The phone's remote, through the server's handlers.
    /// Every file of the title watched, or all its progress removed; an unknown id does nothing.
    void marquerPourLeTelephone(const QString& mediaID, bool vu);
    void basculerFavoriPourLeTelephone(const QString& mediaID);
    /// The player's state as the phone shows it.
    [[nodiscard]] QByteArray lecturePourLeTelephone() const;
    /// The TV mode's focused title and rail as the phone shows them.
    [[nodiscard]] QByteArray grandEcranPourLeTelephone() const;
    // The phone's release search and catalogue pages; each answers JSON and never fails.
    /// Every source asked the text; the ranked releases are remembered under their identifiers until
    /// the next search, the first 30 answered as proposals.
    [[nodiscard]] QCoro::Task<QByteArray> chercherPourLeTelephone(QString texte, bool serie);
    /// Starts a release of the last search into the films or series folder; false when it cannot.
    [[nodiscard]] QCoro::Task<bool> lancerPourLeTelephone(QString identifiant);
    /// A library title's reviews and similar titles.
    [[nodiscard]] QCoro::Task<QByteArray> complementsPourLeTelephone(QString mediaID);
    [[nodiscard]] QCoro::Task<QByteArray> explorerPourLeTelephone(QString texte, bool serie);
    [[nodiscard]] QCoro::Task<QByteArray> personnePourLeTelephone(qint64 personID);
    [[nodiscard]] QCoro::Task<QByteArray> suggestionsPourLeTelephone(qint64 page);
    /// A page of the titles the indexers offer now; "recent" orders them by date, else by popularity.
    [[nodiscard]] QCoro::Task<QByteArray> decouvrirPourLeTelephone(bool serie, QString ordre, qint64 page);

    /// "haut", "bas", "gauche", "droite", "ok", "retour", "entrer", "sortir" or "envies"; other words do nothing.
    void commanderLeGrandEcran(const QString& commande);
    /// "pause", "lire", "arriere", "avant", "aller", "volume", "audio", "soustitre" or "stop", on a
    /// loaded file only; other words do nothing.
    void commanderLaLecture(const QString& commande, std::optional<double> valeur, const std::optional<QString>& piste);

    /// The launch sequence, run once the main window is up; a second call does nothing.
    [[nodiscard]] QCoro::Task<> bootstrap();
    /// The main window's launch task: announces `launching`, starts the launch sequence and returns
    /// at once; `launchFinished` follows when the sequence has run.
    Q_INVOKABLE void launch();
    /// The quit rule: the download daemon keeps running while a transfer is incomplete or seeding.
    /// The player's libVLC instance is left to the process's end. The work under way that the quit
    /// would otherwise wait for stops here, at the quit's start. The account's changes not yet sent
    /// go up, within `SyncService::QuitAllowance`.
    void shutdown();

Q_SIGNALS:
    void enGrandEcranChanged();
    /// Before any launch step runs.
    void launching();
    void launchFinished();

private:
    explicit AppContainer(Options options);

    [[nodiscard]] Result<Done, QString> build();
    [[nodiscard]] QString fatalErrorText() const { return m_fatalError.value_or(QString()); }
    /// Stops, each at its next step, what would hold the quit: the library's scan, which stores
    /// nothing until its end, and the readings of outside data, whose values no one will take.
    void stopWorkUnderWay();

    // Creation steps, in this order.
    void createSettings();
    void createNavigationState();
    void createImageCache();
    void openDatabase();
    void createStore();
    void createPlaybackCoordinator();
    void createPlayer();
    /// After the store and the playback coordinator, which its play action uses.
    void createGrandEcran();
    void createDownloadEngine();
    void createStorageJanitor();
    void installEngineCallbacks();
    /// Shows the engine's progress over the icon in the theme's accent, or takes the bar away.
    void showDownloadProgress();
    void createReleaseSearch();
    void createReleaseAvailability();
    void createSubtitles();
    void createMissingEpisodes();
    void createRenameJournal();
    void installStoreCallbacks();
    void createHealthWatch();
    void createNetworkWatch();
    void createSeedRescue();
    void createSeriesWatcher();
    /// The backend's client and the account; the library follows the signed-in user.
    void createAccount();
    /// The library switched to the account now signed in, or to none; a sign-in then syncs.
    [[nodiscard]] QCoro::Task<> followAccount();
    /// After the account and the store, whose changes it follows.
    void createSync();
    /// After the account, which it follows.
    void createSocial();
    /// After the social service, whose name it signs with, and the playback coordinator it follows.
    void createActivity();
    /// After the account and the engine, whose queue it publishes; started at once.
    void createDownloadRelay();
    void createLocalServer();
    /// Starts the phone server with fresh handlers, or stops it, as the sharing switch says.
    void appliquerLePartage();
    /// After the account, which both use.
    void createCrashReportsAndUpdates();
    /// After the account and the player; a guest's joined title starts from the library.
    void createWatchTogether();
    /// After the account, the social service, the engine and the network watch it reads; follows
    /// the window in front or behind.
    void createSharedDownloads();
    /// Waits of background work: a clock that counts suspended time, unless a test gives its own.
    [[nodiscard]] Clock& backgroundClock() const;

    /// The TMDB ids of the library's films and series.
    [[nodiscard]] QSet<qint64> tmdbIDsDeLaBibliotheque() const;
    /// Whether any release source is set, enabled or not.
    [[nodiscard]] bool aDesSourcesDePublications() const;

    [[nodiscard]] QCoro::Task<> runLaunch();

    // Launch steps, in this order.
    /// Renews the stored session when it is about to run out, then starts reloading the profile.
    [[nodiscard]] QCoro::Task<> renewSession();
    [[nodiscard]] QCoro::Task<> startDownloadEngine();
    [[nodiscard]] QCoro::Task<> openLibrary();
    [[nodiscard]] QCoro::Task<> startBackgroundWork();
    /// The launch's update check (and installation, unless something plays), then the crash reports.
    [[nodiscard]] QCoro::Task<> updateAndReportCrashes();
    /// The launch's seeding-rescue pass, some time after the launch.
    [[nodiscard]] QCoro::Task<> rescueLater();

    Options m_options;
    Clock& m_clock;
    bool m_bootstrapped = false;
    bool m_enGrandEcran = false;
    std::optional<QString> m_fatalError;
    std::optional<QString> m_noDatabase; ///< why not even a fallback opened; ends the creation

    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<AppState> m_appState;
    std::unique_ptr<ImageCache> m_images;
    std::unique_ptr<VimboDatabase> m_database;
    // Before the store, which keeps a plain pointer to it.
    std::unique_ptr<JournalRenommage> m_journalRenommage;
    std::unique_ptr<LibraryStore> m_store;
    std::unique_ptr<PlaybackCoordinator> m_playback;
    std::unique_ptr<PlaybackLog> m_playbackLog;
    std::unique_ptr<KeepAwake> m_keepAwake;
    std::unique_ptr<NativePlayer> m_player;
    std::unique_ptr<GrandEcran> m_grandEcran;
    // Before the engine, whose last reports they show.
    std::unique_ptr<LauncherProgress> m_launcher;
    std::unique_ptr<DesktopNotifier> m_notifier;
    std::unique_ptr<DockProgress> m_dockProgress;
    std::unique_ptr<DownloadEngine> m_downloads;
    std::unique_ptr<StorageJanitor> m_janitor;
    std::unique_ptr<IndexerThrottle> m_indexerThrottle;
    // Before the ranking, which reads it.
    std::unique_ptr<SourceReputation> m_sourceReputation;
    std::unique_ptr<ReleaseRanking> m_releaseRanking;
    std::unique_ptr<QNetworkAccessManager> m_releaseNetwork;
    std::unique_ptr<MiroirsConnus> m_miroirsConnus;
    std::unique_ptr<BaseResolver> m_baseResolver;
    std::unique_ptr<ReleaseSourceClients> m_releaseSources;
    std::unique_ptr<ReleaseSearchEngine> m_releaseSearch;
    std::unique_ptr<ReleaseAvailability> m_availability;
    /// Spaced requests (60 ms), shared by the subtitle service and the missing episodes.
    std::unique_ptr<HTTPClient> m_subtitleHttp;
    std::unique_ptr<SubtitleService> m_subtitles;
    std::unique_ptr<MissingEpisodesService> m_missingEpisodes;
    std::unique_ptr<Guetteur> m_guetteur;
    std::unique_ptr<NetworkWatch> m_networkWatch;
    std::unique_ptr<SeedRescue> m_seedRescue;
    std::unique_ptr<SeriesWatcher> m_seriesWatcher;
    std::unique_ptr<SupabaseClient> m_backend;
    std::unique_ptr<AccountService> m_account;
    std::unique_ptr<SyncService> m_sync;
    std::unique_ptr<SocialService> m_social;
    std::unique_ptr<ActivityService> m_activity;
    std::unique_ptr<ActivityAnnouncer> m_activityAnnouncer;
    std::unique_ptr<DownloadRelay> m_downloadRelay;
    std::unique_ptr<LibraryServer> m_localServer;
    std::optional<bool> m_sharingApplied;
    bool m_serverOwnerApplied = false;
    std::unique_ptr<CrashReportService> m_crashReports;
    std::unique_ptr<UpdateService> m_updates;
    std::unique_ptr<NativeWatchTarget> m_watchTarget;
    std::unique_ptr<WatchTogetherService> m_watchTogether;
    std::unique_ptr<SharedDownloadService> m_sharedDownloads;
    std::optional<QString> m_relaunchProgram;
    /// The releases the phone was sent at its last search, by identifier, and what it looked for.
    QHash<QString, ReleaseResult> m_propositions;
    std::optional<ReleaseQuery> m_derniereRequete;
    std::optional<RatioAlert> m_lastRatioAlert; ///< the last ratio refusal that started a rescue pass
};
