// The composition root's account: the backend's client, the signed-in session, the sync, and the
// links of the backend's e-mails.
#include "App/ActivityAnnouncer.h"
#include "App/AppContainer.h"
#include "App/AppState.h"
#include "App/AppVersion.h"
#include "App/WatchGuestStart.h"
#include "Persistence/AppSettings.h"
#include "Platform/DesktopNotifier.h"
#include "Platform/LogCategories.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/ActivityService.h"
#include "Services/Account/AuthLink.h"
#include "Services/Account/CrashReportService.h"
#include "Services/Account/DownloadRelay.h"
#include "Services/Account/ReleaseSignature.h"
#include "Services/Account/SocialService.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Account/SyncService.h"
#include "Services/Account/UpdateService.h"
#include "Services/Account/WatchTogetherService.h"
#include "Services/Automation/NetworkWatch.h"
#include "Services/Download/MagnetLink.h"
#include "Services/Download/SharedDownloadService.h"
#include "Services/Metadata/BackendRelay.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackCoordinator.h"
#include "Services/Playback/WatchPlaybackTarget.h"
#include "Store/LibraryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

namespace {

/// The account as the crash reports and the updates ask for it: a copy of a session with time left.
QCoro::Task<Result<AccountSession, AccountError>> sessionOf(QPointer<AccountService> account)
{
    if (!account)
        co_return AccountError::notSignedIn();
    auto authorizing = account->authorized();
    const Result<AccountAccess, AccountError> access = co_await authorizing;
    if (!access)
        co_return access.error();
    co_return AccountSession(access.value().session);
}

UserAccount userAccountOf(AccountService& account)
{
    const QPointer<AccountService> service(&account);
    return { [service] { return service && service->isSignedIn(); }, [service] { return sessionOf(service); } };
}

} // namespace

// The library shows the signed-in user's marks and collections, from the start and at every change.
// A change of account (a sign-out first) starts the window's navigation over: the last session's
// pages may show what only its user could see.
void AppContainer::createAccount()
{
    const BackendRelay backend = BackendRelay::current(*m_defaults, *m_settings);
    m_backend = std::make_unique<SupabaseClient>(backend.baseUrl, backend.publishableKey, m_clock);
    m_account = std::make_unique<AccountService>(*m_backend, m_clock);
    (void)m_store->useAccount(m_account->userID());
    connect(m_account.get(), &AccountService::sessionChanged, m_store.get(), [this] { (void)followAccount(); });
    connect(m_account.get(), &AccountService::sessionChanged, m_appState.get(),
        [account = m_account.get(), state = m_appState.get(), user = m_account->userID()]() mutable {
            std::optional<QString> now = account->userID();
            if (now == user)
                return;
            user = std::move(now);
            state->startOver();
        });
}

// Whatever signed in (the first run, the "Compte" page, a handle), the account's progress and
// marks come in as at a launch. Only once the library shows that account: a run started before
// would take the previous one's marks for its own.
QCoro::Task<> AppContainer::followAccount()
{
    const std::optional<QString> user = m_account->userID();
    const bool signingIn = user && *user != m_store->database().account();
    const QPointer<AppContainer> self(this);
    auto switching = m_store->useAccount(user);
    co_await switching;
    if (!self || !signingIn || m_account->userID() != user)
        co_return;
    auto syncing = m_sync->sync();
    co_await syncing;
}

// Library changes ask for a run; a reset of progress and a deleted collection reach the backend too.
void AppContainer::createSync()
{
    m_sync = std::make_unique<SyncService>(*m_account, *m_store, m_clock);
    const QPointer<SyncService> sync(m_sync.get());
    m_store->setOnUserDataChanged([sync](LibraryStore::UserDataChange change) {
        if (sync)
            sync->scheduleSync(change);
    });
    m_store->setOnProgressReset([sync](const LibraryItem& item, const ProgressReset& reset) {
        if (sync)
            sync->forgetProgress(item, reset);
    });
    m_store->setOnCollectionDeleted([sync](const MediaCollection& collection) {
        if (sync)
            sync->rememberDeletion(collection);
    });
}

void AppContainer::createSocial()
{
    m_social = std::make_unique<SocialService>(*m_account, *m_defaults, m_clock, AppVersion::number());
}

// Each change of what plays, once it has held, is told to friends or taken back; each call runs on
// its own. Switching sharing off takes the row back at once; switching it on starts the feed.
void AppContainer::createActivity()
{
    m_activity = std::make_unique<ActivityService>(*m_account, *m_settings, *m_social, backgroundClock());
    const QPointer<ActivityService> activity(m_activity.get());
    m_activityAnnouncer = std::make_unique<ActivityAnnouncer>(m_clock,
        ActivityAnnouncer::Calls {
            [activity](const NowPlaying& playing) {
                if (activity)
                    (void)activity->announce(QString(), playing.title, playing.posterURL, playing.subtitle);
            },
            [activity] {
                if (activity)
                    (void)activity->withdraw();
            } });
    connect(m_playback.get(), &PlaybackCoordinator::nowPlayingChanged, m_activityAnnouncer.get(),
        [announcer = m_activityAnnouncer.get(), playback = m_playback.get()] {
            announcer->observe(playback->nowPlaying());
        });
    m_activityAnnouncer->observe(m_playback->nowPlaying());
    // A sign-in after the launch starts the feed the launch could not.
    connect(m_account.get(), &AccountService::sessionChanged, m_activity.get(), [this] {
        if (m_account->isSignedIn())
            m_activity->startIfNeeded();
    });
    connect(m_settings.get(), &AppSettings::shareActivityChanged, m_activity.get(), [this] {
        if (m_settings->shareActivity())
            m_activity->startIfNeeded();
        else
            (void)m_activity->withdraw();
    });
}

void AppContainer::createDownloadRelay()
{
    m_downloadRelay = std::make_unique<DownloadRelay>(*m_account, *m_downloads, backgroundClock());
    m_downloadRelay->demarrer();
}

// What this account publishes of itself in a séance is the own profile's names. A guest whose
// séance the host ended learns why in the main window's banner.
void AppContainer::createWatchTogether()
{
    m_watchTarget = std::make_unique<NativeWatchTarget>(*m_player);
    m_watchTogether = std::make_unique<WatchTogetherService>(*m_account, m_clock);
    m_watchTogether->setTarget(m_watchTarget.get());
    m_watchTogether->setOwnName([social = QPointer<SocialService>(m_social.get())] {
        if (!social || !social->profile())
            return OwnName {};
        const VimboProfile& profile = *social->profile();
        return OwnName { profile.displayName.value_or(QString()), profile.handle };
    });
    m_watchTogether->setOnGuestShouldPlay(
        [store = QPointer<LibraryStore>(m_store.get()), playback = QPointer<PlaybackCoordinator>(m_playback.get()),
            state = QPointer<AppState>(m_appState.get())](const WatchSession& session) {
            // Started once the join has returned, as a gesture's play would be.
            QTimer::singleShot(0, store, [store, playback, state, session] {
                if (store && playback && state)
                    startGuestCopy(session, *store, *playback, *state);
            });
        });
    connect(m_watchTogether.get(), &WatchTogetherService::endedByHost, m_store.get(),
        [store = m_store.get()](const QString& notice) { store->postBanner(BannerMessage::Kind::info, notice); });
}

void AppContainer::createSharedDownloads()
{
    m_sharedDownloads = std::make_unique<SharedDownloadService>(
        *m_account, *m_social, *m_downloads, *m_settings, *m_networkWatch, *m_defaults, backgroundClock(),
        MagnetLink::trackers());
    m_sharedDownloads->setNotifier([notifier = QPointer<DesktopNotifier>(m_notifier.get())](
                                       const QString& title, const QString& body) {
        if (notifier)
            notifier->post(title, body);
    });
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, m_sharedDownloads.get(),
            [shared = m_sharedDownloads.get()](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    shared->windowCameForward();
                else
                    shared->windowWentBack();
            });
    }
}

void AppContainer::openLink(const QUrl& link)
{
    if (const std::optional<AuthLink::Outcome> outcome = AuthLink::read(link.toString(QUrl::FullyEncoded)))
        m_account->apply(*outcome);
}

// The profile starts from its local copy: the launch does not wait for the backend to load it.
QCoro::Task<> AppContainer::renewSession()
{
    qCDebug(lcShell) << "Lancement : session du compte";
    QPointer<AppContainer> self(this);
    auto renewing = m_account->keepAlive();
    co_await renewing;
    if (self && m_account->isSignedIn())
        (void)m_social->refresh();
}

void AppContainer::createCrashReportsAndUpdates()
{
    const UserAccount account = m_options.account ? *m_options.account : userAccountOf(*m_account);
    m_crashReports = std::make_unique<CrashReportService>(*m_backend, account, *m_settings, *m_defaults,
        m_clock, CrashReportService::Options { m_options.crashFolder, CrashReportFiles::System::current() });

    const QString program
        = m_options.programPath.isEmpty() ? QCoreApplication::applicationFilePath() : m_options.programPath;
    const QByteArray key = ReleaseSignature::publicKey(AppVersion::releasePublicKey()).value_or(QByteArray());
    UpdateService::Options options;
    options.place = UpdatePlace::of(program, QDir::homePath(), !key.isEmpty());
    options.publicKey = key;
    options.runningVersion = AppVersion::number();
    options.isNewer = AppVersion::isNewer;
    m_updates = std::make_unique<UpdateService>(*m_backend, account, std::move(options));
    m_updates->setInopportune([player = m_player.get()] { return !player->fileID().isEmpty(); });
    connect(m_account.get(), &AccountService::sessionChanged, m_updates.get(), &UpdateService::accountChanged);
    // The new program is in place: quit by the usual rules; `main` starts it once everything closed.
    connect(m_updates.get(), &UpdateService::relaunchRequested, this, [this](const QString& path) {
        m_relaunchProgram = path;
        QCoreApplication::quit();
    });
}

QCoro::Task<> AppContainer::updateAndReportCrashes()
{
    QPointer<AppContainer> self(this);
    qCDebug(lcShell) << "Lancement : mise à jour et plantages";
    auto updating = m_updates->checkAndInstall();
    co_await updating;
    if (!self)
        co_return;
    auto reporting = m_crashReports->send();
    co_await reporting;
}
