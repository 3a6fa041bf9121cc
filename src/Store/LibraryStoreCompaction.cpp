// Compacting the database file while the interface goes on changing the library.
#include "Persistence/VimboDatabase.h"
#include "Platform/OneShot.h"
#include "Store/LibraryStore.h"

#include <QCoroFuture>
#include <QPointer>

QCoro::Task<Result<Done, SQLiteError>> LibraryStore::compactDatabase()
{
    if (m_heldWrites) {
        // One rewrite at a time: a second request is served by the one running.
        co_await untilWritable();
        co_return Done {};
    }
    m_heldWrites.emplace();
    m_compacted = std::make_shared<OneShot>();
    // SQLite lets one writer at a time: the interface's own writes would wait for the whole
    // rewrite, so they are held here and made once it is over.
    const VimboDatabase* database = &m_database;
    QFuture<Result<Done, SQLiteError>> compacting = onDatabase([database] { return database->compact(); });
    const QPointer self(this);
    Result<Done, SQLiteError> done = co_await compacting;
    if (!self)
        co_return done;
    const std::shared_ptr<OneShot> compacted = std::exchange(self->m_compacted, nullptr);
    const QList<std::function<void()>> held = *std::exchange(self->m_heldWrites, std::nullopt);
    for (const std::function<void()>& change : held)
        change();
    compacted->fire();
    co_return done;
}

void LibraryStore::whenWritable(std::function<void()> change)
{
    if (m_heldWrites)
        m_heldWrites->append(std::move(change));
    else
        change();
}

bool LibraryStore::savedOrHeld(const std::function<bool()>& change)
{
    if (!m_heldWrites)
        return change();
    m_heldWrites->append([change] { (void)change(); });
    return true;
}

QCoro::Task<> LibraryStore::untilWritable()
{
    // This compaction's own end: a next one may end before this wait resumes.
    const std::shared_ptr<OneShot> compacted = m_compacted;
    if (!compacted)
        co_return;
    auto ended = compacted->wait();
    co_await ended;
}
