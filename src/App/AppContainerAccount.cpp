// The composition root's account: the backend's client, the signed-in session, the sync, and the
// links of the backend's e-mails.
#include "App/AppContainer.h"
#include "Persistence/LibraryStore.h"
#include "Platform/LogCategories.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/AuthLink.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Account/SyncService.h"
#include "Services/Metadata/BackendRelay.h"

#include <QPointer>

namespace {

std::optional<QString> userOf(const AccountService& account)
{
    return account.session() ? std::optional<QString>(account.session()->userID) : std::nullopt;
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

void AppContainer::openLink(const QUrl& link)
{
    if (const std::optional<AuthLink::Outcome> outcome = AuthLink::read(link.toString(QUrl::FullyEncoded)))
        m_account->apply(*outcome);
}

QCoro::Task<> AppContainer::renewSession()
{
    qCDebug(lcShell) << "Lancement : session du compte";
    auto renewing = m_account->keepAlive();
    co_await renewing;
}
