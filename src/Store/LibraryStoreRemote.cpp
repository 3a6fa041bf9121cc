// What sync brings from the account's other computers. None of it counts as a change of the user's
// own: nothing here asks for a sync.
#include "Persistence/VimboDatabase.h"
#include "Platform/LogCategories.h"
#include "Store/LibraryStore.h"

#include <QCoroFuture>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

/// Records saved per transaction: the interface's own writes wait for the connection at most this
/// long, not for a whole first sync's tens of thousands.
constexpr qsizetype RemoteSaveSlice = 500;

// Each record's save, a slice at a time; a record that does not save is passed over.
template <typename Record, typename Save>
void saveInSlices(VimboDatabase& database, const QList<Record>& records, const Save& save)
{
    for (qsizetype start = 0; start < records.size(); start += RemoteSaveSlice) {
        const auto written = database.db().transaction([&]() -> Result<Done, SQLiteError> {
            for (const Record& record : records.mid(start, RemoteSaveSlice)) {
                if (const auto saved = save(database, record); !saved)
                    qCWarning(lcLibrary).noquote()
                        << "Donnée synchronisée non enregistrée :" << saved.error().description();
            }
            return Done {};
        });
        if (!written)
            qCWarning(lcLibrary).noquote()
                << "Données synchronisées non enregistrées :" << written.error().description();
    }
}

QHash<QString, qsizetype> rowsOfTitles(const QList<LibraryItem>& items)
{
    QHash<QString, qsizetype> rows;
    rows.reserve(items.size());
    for (qsizetype row = items.size() - 1; row >= 0; --row)
        rows.insert(items.at(row).media.id, row); // the first title of an id wins
    return rows;
}

} // namespace

std::optional<PlaybackProgress> LibraryStore::currentProgress(const QString& mediaID, const QString& fileID) const
{
    const qsizetype row = indexOfMedia(mediaID);
    if (row < 0)
        return std::nullopt;
    if (const auto held = m_heldProgress.constFind(fileID); held != m_heldProgress.cend())
        return *held;
    return m_items.at(row).progressFor(fileID);
}

// The list is published once for all the records: a first sync can bring tens of thousands. They
// are saved on the thread pool, where a save never replaces a record played here since.
QCoro::Task<> LibraryStore::applyRemoteProgress(
    QList<PlaybackProgress> records, std::optional<QList<LibraryItem>> withRecords)
{
    if (records.isEmpty())
        co_return;
    for (const PlaybackProgress& record : std::as_const(records))
        m_heldProgress.remove(record.fileID); // older than the record, or it would not come
    publishItems(withRecords ? std::move(*withRecords) : withProgress(m_items, records));
    co_await untilWritable();
    VimboDatabase* database = &m_database;
    QFuture<void> saving = onDatabase([database, records] {
        saveInSlices(*database, records, [](VimboDatabase& into, const PlaybackProgress& record) {
            auto saved = into.saveUnlessNewer(record);
            if (saved && record.lastPlayedAt)
                into.setValue(
                    QString::number(record.lastPlayedAt->toMSecsSinceEpoch()), pulledProgressKey(record.fileID));
            return saved;
        });
    });
    co_await saving;
}

QString LibraryStore::pulledProgressKey(const QString& fileID)
{
    return u"progressPulled."_s + fileID;
}

// A record played here since it came carries a later time, and stays; so does a report not yet
// published. The marks of the former identification go either way.
void LibraryStore::dropPulledProgress(LibraryItem& item)
{
    for (const VideoFile& file : std::as_const(item.files)) {
        const QString key = pulledProgressKey(file.id);
        const std::optional<QString> pulledAt = m_database.value(key);
        if (!pulledAt)
            continue;
        const auto record = item.progress.constFind(file.id);
        const bool asPulled = record != item.progress.cend() && record->lastPlayedAt
            && std::abs(record->lastPlayedAt->toMSecsSinceEpoch() - pulledAt->toLongLong()) < 1000
            && !m_heldProgress.contains(file.id);
        if (asPulled)
            item.progress.remove(file.id);
        whenWritable([this, key, fileID = file.id, asPulled] {
            if (asPulled) {
                const auto deleted
                    = m_database.db().run(u"DELETE FROM progress WHERE file_id = ?;"_s, { SQLValue::text(fileID) });
                if (!deleted)
                    qCWarning(lcLibrary).noquote()
                        << "Progression synchronisée non retirée :" << deleted.error().description();
            }
            m_database.setValue(std::nullopt, key);
        });
    }
}

// Saved for the account signed in now, even should another sign in before the pool saves them;
// once another has signed in during a compaction, they are no longer its own, and are dropped.
QCoro::Task<> LibraryStore::applyRemoteUserData(QList<UserData> records, std::optional<QList<LibraryItem>> withRecords)
{
    if (records.isEmpty())
        co_return;
    publishItems(withRecords ? std::move(*withRecords) : withUserData(m_items, records));
    const QString account = m_database.account();
    co_await untilWritable();
    if (m_database.account() != account) {
        qCInfo(lcLibrary) << "Marques synchronisées d'un compte déconnecté pendant le compactage abandonnées";
        co_return;
    }
    VimboDatabase* database = &m_database;
    QFuture<void> saving = onDatabase([database, records, account] {
        saveInSlices(*database, records,
            [&account](VimboDatabase& into, const UserData& record) { return into.saveUnlessNewer(record, account); });
    });
    co_await saving;
}

QCoro::Task<> LibraryStore::applyRemoteResets(QList<ProgressReset> resets)
{
    if (resets.isEmpty())
        co_return;
    for (const ProgressReset& reset : std::as_const(resets)) {
        keepResets({ { reset.mediaID, reset.at } });
        forgetCovered(reset);
    }
    co_await untilWritable();
    VimboDatabase* database = &m_database;
    // A few at a time, each in a transaction of its own.
    QFuture<void> saving = onDatabase([database, resets] {
        for (const ProgressReset& reset : resets) {
            if (const auto stored = database->applyReset(reset); !stored)
                qCWarning(lcLibrary).noquote()
                    << "Réinitialisation synchronisée non enregistrée :" << stored.error().description();
        }
    });
    co_await saving;
}

QList<LibraryItem> LibraryStore::withProgress(QList<LibraryItem> items, const QList<PlaybackProgress>& records)
{
    const QHash<QString, qsizetype> rows = rowsOfTitles(items);
    for (const PlaybackProgress& record : records) {
        if (const auto row = rows.constFind(record.mediaID); row != rows.cend())
            items[*row].progress.insert(record.fileID, record);
    }
    return items;
}

QList<LibraryItem> LibraryStore::withUserData(QList<LibraryItem> items, const QList<UserData>& records)
{
    const QHash<QString, qsizetype> rows = rowsOfTitles(items);
    for (const UserData& record : records) {
        if (const auto row = rows.constFind(record.mediaID); row != rows.cend())
            items[*row].userData = record;
    }
    return items;
}

void LibraryStore::removeRemoteCollection(const QString& collectionID)
{
    if (std::none_of(m_collections.cbegin(), m_collections.cend(),
            [&collectionID](const MediaCollection& collection) { return collection.id == collectionID; }))
        return;
    whenWritable([this, collectionID] {
        (void)m_database.db().run(u"DELETE FROM collections WHERE id = ?;"_s, { SQLValue::text(collectionID) });
    });
    reloadCollections();
}
