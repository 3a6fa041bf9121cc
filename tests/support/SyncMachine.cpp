/*
 * Assembles a database, a store, an account service and a sync service into one working unit that
 * a test can fill and synchronise. User changes in the store reach the sync service through
 * callbacks, while session changes in the account service choose the account the store uses.
 * Asynchronous work is waited for with `QCoro::waitFor`, so loads and syncs have ended when the
 * helpers return.
 */
#include "SyncMachine.h"

#include "Store/LibraryStore.h"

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
    // The callbacks capture a plain pointer to the service, which does not keep it alive.
    store->setOnUserDataChanged([service](LibraryStore::UserDataChange change) { service->scheduleSync(change); });
    store->setOnProgressReset(
        [service](const LibraryItem& item, const ProgressReset& reset) { service->forgetProgress(item, reset); });
    store->setOnCollectionDeleted([service](const MediaCollection& collection) { service->rememberDeletion(collection); });
    const auto followAccount = [this] {
        const auto& session = account->session();
        (void)store->useAccount(session ? std::optional<QString>(session->userID) : std::nullopt);
    };
    // The signal reports later changes only, so a session that already exists is applied by hand
    // once.
    followAccount();
    // With the store as context object, the connection also ends when the store is destroyed.
    QObject::connect(account.get(), &AccountService::sessionChanged, store.get(), followAccount);
}

SyncMachine::~SyncMachine()
{
    // A load on the thread pool reads the database until it ends.
    QCoro::waitFor(store->waitForLoad());
    // Reverse order of construction: the sync service was given the other two. The database,
    // declared first in the class, is destroyed last.
    sync.reset();
    account.reset();
    store.reset();
}

// What a scan would have given the records, when the test left it out.
void SyncMachine::plant(const LibraryItem& item)
{
    const QDateTime added = QDateTime::currentDateTimeUtc().addDays(-1);
    Media media = item.media;
    // Settled before the files, whose paths are built from it: ID "media-Nuit" gives
    // "/bibliotheque/media-Nuit", and its file "f1" gets "/bibliotheque/media-Nuit/f1".
    if (media.libraryKey.isEmpty())
        media.libraryKey = QStringLiteral("/bibliotheque/") + media.id;
    if (media.sortTitle.isEmpty())
        media.sortTitle = Media::sortKey(media.title);
    media.addedAt = media.addedAt.isValid() ? media.addedAt : added;
    media.updatedAt = media.updatedAt.isValid() ? media.updatedAt : added;
    EXPECT_TRUE(database->upsert(media));
    for (VideoFile file : item.files) {
        // Replaces any path the test had set.
        file.path = media.libraryKey + QLatin1Char('/') + file.id;
        file.addedAt = file.addedAt.isValid() ? file.addedAt : added;
        EXPECT_TRUE(database->upsert(file));
    }
    for (const PlaybackProgress& progress : item.progress)
        EXPECT_TRUE(database->save(progress));
    // The rows went straight into the database, so the store shows them only after a reload.
    QCoro::waitFor(store->reloadFromDatabase());
}

LibraryItem SyncMachine::item(const QString& title) const
{
    // The first match wins when several titles share the name.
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
