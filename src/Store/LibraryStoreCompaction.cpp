// Compacting the database file while the interface goes on changing the library.
#include "Persistence/VimboDatabase.h"
#include "Platform/LogCategories.h"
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
    const QList<HeldWrite> held = *std::exchange(self->m_heldWrites, std::nullopt);
    for (const HeldWrite& write : held) {
        // Signed out, or another account signed in, since it was asked: its rows are not this one's.
        if (write.account && *write.account != self->m_database.account()) {
            qCInfo(lcLibrary) << "Modification d'un compte déconnecté pendant le compactage abandonnée";
            continue;
        }
        write.change();
    }
    compacted->fire();
    co_return done;
}

void LibraryStore::holdOrRun(std::optional<QString> account, std::function<void()> change)
{
    if (m_heldWrites)
        m_heldWrites->append({ std::move(account), std::move(change) });
    else
        change();
}

void LibraryStore::whenWritable(std::function<void()> change)
{
    holdOrRun(std::nullopt, std::move(change));
}

void LibraryStore::whenWritableForAccount(std::function<void(const QString& account)> change)
{
    const QString account = m_database.account();
    holdOrRun(account, [change = std::move(change), account] { change(account); });
}

bool LibraryStore::savedOrHeld(const std::function<bool()>& change)
{
    if (!m_heldWrites)
        return change();
    m_heldWrites->append({ std::nullopt, [change] { (void)change(); } });
    return true;
}

bool LibraryStore::savedOrHeldForAccount(const std::function<bool(const QString& account)>& change)
{
    const QString account = m_database.account();
    if (!m_heldWrites)
        return change(account);
    m_heldWrites->append({ account, [change, account] { (void)change(account); } });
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
