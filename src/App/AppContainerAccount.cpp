// The composition root's account: the backend's client, the signed-in session, the sync, and the
// links of the backend's e-mails.
#include "App/AppContainer.h"
#include "App/AppVersion.h"
#include "Persistence/AppSettings.h"
#include "Persistence/LibraryStore.h"
#include "Platform/LogCategories.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/AuthLink.h"
#include "Services/Account/CrashReportService.h"
#include "Services/Account/SocialService.h"
#include "Services/Account/ReleaseSignature.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Account/SyncService.h"
#include "Services/Account/UpdateService.h"
#include "Services/Metadata/BackendRelay.h"
#include "Services/Playback/NativePlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

namespace {

std::optional<QString> userOf(const AccountService& account)
{
    return account.session() ? std::optional<QString>(account.session()->userID) : std::nullopt;
}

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
void AppContainer::createAccount()
{
    const BackendRelay backend = BackendRelay::current(*m_defaults, *m_settings);
    m_backend = std::make_unique<SupabaseClient>(backend.baseUrl, backend.publishableKey, m_clock);
    m_account = std::make_unique<AccountService>(*m_backend, m_clock);
    (void)m_store->useAccount(userOf(*m_account));
    connect(m_account.get(), &AccountService::sessionChanged, m_store.get(),
        [account = m_account.get(), store = m_store.get()] { (void)store->useAccount(userOf(*account)); });
}

// Library changes ask for a run; a reset of progress and a deleted collection reach the backend too.
void AppContainer::createSync()
{
    m_sync = std::make_unique<SyncService>(*m_account, *m_store, m_clock);
    const QPointer<SyncService> sync(m_sync.get());
    m_store->setOnUserDataChanged([sync] {
        if (sync)
            sync->scheduleSync();
    });
    m_store->setOnProgressReset([sync](const LibraryItem& item) {
        if (sync)
            sync->forgetProgress(item);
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

void AppContainer::openLink(const QUrl& link)
{
    if (const std::optional<AuthLink::Outcome> outcome = AuthLink::read(link.toString(QUrl::FullyEncoded)))
        m_account->apply(*outcome);
}

// The profile starts from its local copy: the launch does not wait for the backend to load it.
QCoro::Task<> AppContainer::renewSession()
{
    qCDebug(lcShell) << "Lancement : session du compte";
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
    // The new program is in place: quit by the usual rules; `main` starts it once everything closed.
    connect(m_updates.get(), &UpdateService::relaunchRequested, this, [this](const QString& path) {
        m_relaunchProgram = path;
        QCoreApplication::quit();
    });
}

QCoro::Task<> AppContainer::updateAndReportCrashes()
{
    QPointer<AppContainer> self(this);
    qCDebug(lcShell) << "Lancement : mise à jour et plantages";
    auto updating = m_updates->checkAndInstall();
    co_await updating;
    if (!self)
        co_return;
    auto reporting = m_crashReports->send();
    co_await reporting;
}
