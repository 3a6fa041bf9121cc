// What sync brings from the account's other computers. None of it counts as a change of the user's
// own: nothing here asks for a sync.
#include "Persistence/LibraryStore.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/LogCategories.h"

using namespace Qt::StringLiterals;

namespace {

// Each record's save in one transaction; a record that does not save is passed over.
template <typename Record> void saveAll(VimboDatabase& database, const QList<Record>& records)
{
    const auto written = database.db().transaction([&database, &records]() -> Result<Done, SQLiteError> {
        for (const Record& record : records) {
            if (const auto saved = database.save(record); !saved)
                qCWarning(lcLibrary).noquote()
                    << "Donnée synchronisée non enregistrée :" << saved.error().description();
        }
        return Done {};
    });
    if (!written)
        qCWarning(lcLibrary).noquote() << "Données synchronisées non enregistrées :" << written.error().description();
}

QHash<QString, qsizetype> placesOf(const QList<LibraryItem>& items)
{
    QHash<QString, qsizetype> places;
    for (qsizetype index = items.size() - 1; index >= 0; --index)
        places.insert(items.at(index).media.id, index); // the first title of an id wins
    return places;
}

} // namespace

// The list is published once for all the records: a first sync can bring tens of thousands.
void LibraryStore::applyRemoteProgress(const QList<PlaybackProgress>& records)
{
    if (records.isEmpty())
        return;
    whenWritable([this, records] { saveAll(m_database, records); });
    const QHash<QString, qsizetype> places = placesOf(m_items);
    QList<LibraryItem> items = m_items;
    for (const PlaybackProgress& record : records) {
        if (const auto place = places.constFind(record.mediaID); place != places.cend())
            items[*place].progress.insert(record.fileID, record);
    }
    publishItems(std::move(items));
}

void LibraryStore::applyRemoteUserData(const QList<UserData>& records)
{
    if (records.isEmpty())
        return;
    whenWritable([this, records] { saveAll(m_database, records); });
    const QHash<QString, qsizetype> places = placesOf(m_items);
    QList<LibraryItem> items = m_items;
    for (const UserData& record : records) {
        if (const auto place = places.constFind(record.mediaID); place != places.cend())
            items[*place].userData = record;
    }
    publishItems(std::move(items));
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
