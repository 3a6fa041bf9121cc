#include "SyncMachine.h"

#include "Persistence/LibraryStore.h"

#include <QCoroTask>
#include <gtest/gtest.h>

namespace {

/// Nothing listens there: the store's metadata service never reaches a real host from a test.
MetadataEndpoints nowhere()
{
    const QString address = QStringLiteral("http://127.0.0.1:9");
    MetadataEndpoints endpoints;
    endpoints.tmdbApiBase = address;
    endpoints.tmdbImageBase = address;
    endpoints.omdbApiBase = address;
    endpoints.relay.baseUrl = address;
    return endpoints;
}

} // namespace

SyncMachine::SyncMachine(const QString& databasePath, SupabaseClient& client, Clock& clock, AppSettings& settings)
{
    auto opened = VimboDatabase::open(databasePath, clock);
    EXPECT_TRUE(opened) << (opened ? std::string() : opened.error().description().toStdString());
    database = std::move(*opened);
    store = std::make_unique<LibraryStore>(*database, settings, clock, nowhere());
    QCoro::waitFor(store->waitForLoad());
    account = std::make_unique<AccountService>(client, clock);
    sync = std::make_unique<SyncService>(*account, *store, clock);
    SyncService* service = sync.get();
    store->setOnUserDataChanged([service] { service->scheduleSync(); });
    store->setOnProgressReset([service](const LibraryItem& item) { service->forgetProgress(item); });
    store->setOnCollectionDeleted([service](const MediaCollection& collection) { service->rememberDeletion(collection); });
    QObject::connect(account.get(), &AccountService::sessionChanged, store.get(), [this] {
        const auto& session = account->session();
        (void)store->useAccount(session ? std::optional<QString>(session->userID) : std::nullopt);
    });
}

SyncMachine::~SyncMachine()
{
    sync.reset();
    account.reset();
    store.reset();
}

void SyncMachine::plant(const LibraryItem& item)
{
    EXPECT_TRUE(database->upsert(item.media));
    for (const VideoFile& file : item.files)
        EXPECT_TRUE(database->upsert(file));
    for (const PlaybackProgress& progress : item.progress)
        EXPECT_TRUE(database->save(progress));
    QCoro::waitFor(store->reloadFromDatabase());
}

LibraryItem SyncMachine::item(const QString& title) const
{
    for (const LibraryItem& candidate : store->items()) {
        if (candidate.media.title == title)
            return candidate;
    }
    ADD_FAILURE() << "pas de titre " << title.toStdString();
    return {};
}

void SyncMachine::syncNow()
{
    QCoro::waitFor(sync->sync());
}
