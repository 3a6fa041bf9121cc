// Loading the whole library from the database, off the GUI thread.
#include "Platform/LogCategories.h"
#include "Store/LibrarySnapshot.h"
#include "Store/LibraryStore.h"

#include <QCoroFuture>
#include <QPointer>
#include <utility>

namespace {

/// Reads that saw an item change published meanwhile are read again, at most this many times in a
/// row, so that a stream of changes cannot hold the library back forever.
constexpr int MaxStaleReads = 3;

} // namespace

QCoro::Task<> LibraryStore::reloadFromDatabase()
{
    ++m_loadRequests;
    if (m_loadSession) {
        QFuture<void> running = m_loadSession->future();
        co_await running;
        co_return;
    }
    auto session = std::make_shared<QPromise<void>>();
    session->start();
    m_loadSession = session;
    Q_EMIT loadingChanged();
    const QPointer self(this);
    co_await runLoads();
    session->finish();
    if (self) {
        m_loadSession.reset();
        Q_EMIT loadingChanged();
    }
}

QCoro::Task<> LibraryStore::waitForLoad()
{
    if (!m_loadSession)
        co_return;
    QFuture<void> running = m_loadSession->future();
    co_await running;
}

QCoro::Task<> LibraryStore::runLoads()
{
    const QPointer self(this);
    int staleReads = 0;
    while (m_loadsServed < m_loadRequests) {
        const quint64 serving = m_loadRequests;
        const quint64 patchesBefore = m_itemPatches;
        VimboDatabase* database = &m_database;
        // The published list goes along (shared, not copied) so that what did not change is kept
        // once in memory.
        QFuture<LibrarySnapshot> read = onDatabase(
            [database, previous = m_items] { return LibrarySnapshot::read(*database, HistoryLimit, previous); });
        // Named future: g++ 12 destroys temporaries of a co_await expression twice.
        LibrarySnapshot snapshot = co_await read;
        if (!self)
            co_return;
        // An item changed in place while reading may be older in the snapshot than on screen.
        if (m_itemPatches != patchesBefore && ++staleReads <= MaxStaleReads)
            continue;
        staleReads = 0;
        apply(std::move(snapshot));
        m_loadsServed = serving;
    }
}

void LibraryStore::apply(LibrarySnapshot&& snapshot)
{
    // Set first: whoever reacts to the first list already reads the library as loaded.
    const bool first = !std::exchange(m_hasLoaded, true);
    if (snapshot.items)
        publishItems(std::move(*snapshot.items));
    if (snapshot.collections)
        setCollections(*snapshot.collections);
    if (snapshot.wishlist)
        setWishlist(*snapshot.wishlist);
    if (snapshot.history)
        setHistory(*snapshot.history);
    if (snapshot.progressResets)
        keepResets(*snapshot.progressResets);
    if (snapshot.lastScanDate)
        setLastScanDate(snapshot.lastScanDate);
    if (snapshot.failure) {
        const QString description = snapshot.failure->description();
        qCWarning(lcLibrary).noquote() << "Chargement impossible:" << description;
        setPhase(LibraryPhase::failed(QStringLiteral("Base de données illisible : ") + description));
    }
    if (first) {
        Q_EMIT hasLoadedChanged();
        renameOnceQuietWhenLoaded(); // titles an earlier run left for later
    }
}
