// The sync of collections and of the viewing history.
#include "Models/HistoryEntry.h"
#include "Persistence/SQLValue.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Background.h"
#include "Platform/Clock.h"
#include "Services/Account/SyncService.h"
#include "Services/Account/SyncUpload.h"
#include "Store/LibraryStore.h"

#include <QCoroFuture>
#include <QPointer>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString CollectionsTable = u"vimbo_collections"_s;
const QString CollectionItemsTable = u"vimbo_collection_items"_s;
const QString HistoryTable = u"vimbo_history"_s;
const SupabaseClient::Query EveryRow { { u"select"_s, u"*"_s } };
// The service went, or another account signed in, while the run waited: it ends there.
const AccountError Gone = AccountError::notSignedIn();
const QStringList HistoryIdentity { u"user_id"_s, u"media_key"_s, u"season"_s, u"episode"_s, u"played_at"_s,
    u"event"_s };
const QString InsertHistory
    = u"INSERT INTO history (media_id, file_id, played_at, position, duration, event, sync_season, sync_episode)\n"
      u"VALUES (?,?,?,?,?,?,?,?);"_s;

/// The place a local event travels under: the one it was written with; for an event an earlier
/// version wrote, a film's, or the place its file has now when the file held it then. None for an
/// episode of such an event whose file is gone or took another number since: it went up under the
/// one it had, or goes nowhere, never under another.
std::optional<SyncPlace::Place> eventPlace(const HistoryEntry& entry, const LibraryItem& item)
{
    if (entry.place)
        return entry.place;
    if (item.media.kind == MediaKind::movie)
        return SyncPlace::Place { 0, 0 };
    const auto file = std::find_if(item.files.cbegin(), item.files.cend(),
        [&entry](const VideoFile& candidate) { return entry.fileID && candidate.id == *entry.fileID; });
    if (file == item.files.cend())
        return std::nullopt;
    const SyncPlace::Place place = SyncMerge::placeOf(item, *file);
    return SyncMerge::heldItsPlaceAt(*file, place, entry.playedAt) ? std::optional(place) : std::nullopt;
}

/// A local event as the backend would hold it; none without a place.
std::optional<HistoryEventRow> rowOf(
    const HistoryEntry& entry, const SyncLibrary& library, const SyncKeys& keys, const QString& userID)
{
    const auto key = keys.keysByMediaID.constFind(entry.mediaID);
    const LibraryItem* item = library.item(entry.mediaID);
    const std::optional<SyncPlace::Place> place
        = key == keys.keysByMediaID.cend() || !item ? std::nullopt : eventPlace(entry, *item);
    if (!place)
        return std::nullopt;
    return HistoryEventRow { userID, *key, place->first, place->second, entry.playedAt, entry.position, entry.duration,
        rawValue(entry.event) };
}

QList<HistoryEntry> localHistory(VimboDatabase& database)
{
    auto read = database.history(SyncService::HistoryLimit);
    return read ? std::move(read).value() : QList<HistoryEntry>();
}

/// A title's event at a second, whatever its place.
QString momentOf(const HistoryEventRow& row)
{
    return SyncRows::key({ row.mediaKey, QString::number(row.playedAt.toSecsSinceEpoch()), row.event });
}

/// The events this side knows, their time taken both down and up to the second: the backend may
/// have kept the fraction or not. Beside them, the moments of events held without a place (an
/// earlier version's, whose episode is gone) and of days' events: a row of such a moment that
/// lands on no file here is that event again, as an earlier version sent it.
struct KnownEvents
{
    QSet<QString> events;
    QSet<QString> placeless;
    QSet<QString> days;

    void add(const HistoryEntry& entry, const SyncLibrary& library, const SyncKeys& keys)
    {
        const auto key = keys.keysByMediaID.constFind(entry.mediaID);
        const LibraryItem* item = library.item(entry.mediaID);
        if (key == keys.keysByMediaID.cend() || !item)
            return;
        const std::optional<SyncPlace::Place> place = eventPlace(entry, *item);
        const auto [season, episode] = place.value_or(SyncPlace::Place { 0, 0 });
        HistoryEventRow row { {}, *key, season, episode, {}, 0, 0, rawValue(entry.event) };
        const qint64 milliseconds = entry.playedAt.toMSecsSinceEpoch();
        for (const qint64 second : { milliseconds / 1000, (milliseconds + 999) / 1000 }) {
            row.playedAt = QDateTime::fromSecsSinceEpoch(second, Qt::UTC);
            if (!place) {
                placeless.insert(momentOf(row));
                continue;
            }
            events.insert(SyncRows::historyKey(row));
            if (SyncPlace::isDay(*place))
                days.insert(momentOf(row));
        }
    }
    /// Whether a row that lands on no file here is an event held here already.
    [[nodiscard]] bool heldElsewhere(const HistoryEventRow& row) const
    {
        return placeless.contains(momentOf(row))
            || (!SyncPlace::isDay({ row.season, row.episode }) && days.contains(momentOf(row)));
    }
};

QList<SQLValue> historyValues(const LibraryItem& item, const std::optional<VideoFile>& file, const HistoryEventRow& row)
{
    const std::optional<HistoryEvent> event = historyEventFromRawValue(row.event);
    return { SQLValue::text(item.media.id), file ? SQLValue::text(file->id) : SQLValue::null(),
        SQLValue::real(double(row.playedAt.toMSecsSinceEpoch()) / 1000.0), SQLValue::real(row.position),
        SQLValue::real(row.duration), SQLValue::text(rawValue(event.value_or(HistoryEvent::progress))),
        SQLValue::integer(row.season), SQLValue::integer(row.episode) };
}

/// The local history's rows for the backend; reads the database.
QList<HistoryEventRow> historyRows(
    VimboDatabase& database, const SyncLibrary& library, const SyncKeys& keys, const QString& userID)
{
    QList<HistoryEventRow> rows;
    for (const HistoryEntry& entry : localHistory(database)) {
        if (std::optional<HistoryEventRow> row = rowOf(entry, library, keys, userID))
            rows.append(std::move(*row));
    }
    // On the second sent: two events a fraction apart would meet in one upsert, refused whole.
    return SyncRows::dedupliquer(
        rows, &SyncRows::historyKey, [](const HistoryEventRow&, const HistoryEventRow&) { return true; });
}

/// The local history rows of the events of `rows` that this side does not know yet, each with the
/// place it came under; reads the database.
QList<QList<SQLValue>> historyInserts(
    const QList<HistoryEventRow>& rows, VimboDatabase& database, const SyncLibrary& library, const SyncKeys& keys)
{
    KnownEvents known;
    for (const HistoryEntry& entry : localHistory(database))
        known.add(entry, library, keys);
    for (const HistoryEventRow& row : rows) {
        if (SyncPlace::isDay({ row.season, row.episode }))
            known.days.insert(momentOf(row));
    }
    QList<QList<SQLValue>> inserts;
    for (const HistoryEventRow& row : rows) {
        const LibraryItem* item = library.item(keys.mediaIDsByKey.value(row.mediaKey));
        const QString key = SyncRows::historyKey(row);
        if (!item || known.events.contains(key))
            continue;
        const std::optional<VideoFile> file = library.fileFor(*item, row.season, row.episode);
        // Another file's event, or this one's under the number it had, when it came before that number.
        if (file && !SyncMerge::heldItsPlaceAt(*file, { row.season, row.episode }, row.playedAt))
            continue;
        if (!file && known.heldElsewhere(row))
            continue;
        known.events.insert(key);
        inserts.append(historyValues(*item, file, row));
    }
    return inserts;
}

} // namespace

// Every collection goes up again, with the tombstones of those deleted here since the last run.
SyncService::Step SyncService::pushCollections(const Run& run)
{
    const QDateTime now = m_clock.now();
    const QString& userID = run.access.session.userID;
    QList<CollectionRow> rows;
    for (const MediaCollection& collection : m_store.collections()) {
        rows.append(CollectionRow { collection.id, userID, collection.name, collection.note, collection.sortIndex,
            collection.createdAt, now, false });
    }
    QSet<QString> buried;
    for (const QJsonValue waiting : deletions()) {
        const auto tombstone = StrictJson::decodeValue<CollectionRow>(waiting);
        if (tombstone && tombstone->userID == userID) {
            rows.append(*tombstone);
            rows.last().updatedAt = now;
            buried.insert(tombstone->id);
        }
    }
    const QPointer self(this);
    if (!rows.isEmpty()) {
        auto sending = run.access.client->upsert(rows, CollectionsTable, run.access.session);
        const Result<Done, AccountError> sent = co_await sending;
        if (!self || !current(run))
            co_return Gone;
        if (!sent)
            co_return sent.error();
    }
    forgetDeletions(buried);

    QList<CollectionItemRow> items;
    for (const MediaCollection& collection : m_store.collections()) {
        for (const QString& mediaID : collection.mediaIDs) {
            const auto key = run.keys.keysByMediaID.constFind(mediaID);
            if (key != run.keys.keysByMediaID.cend())
                items.append(CollectionItemRow { userID, collection.id, *key, now });
        }
    }
    items = SyncRows::dedupliquer(
        items,
        [](const CollectionItemRow& row) {
            return SyncRows::key({ row.collectionID, row.mediaKey });
        },
        [](const CollectionItemRow&, const CollectionItemRow&) { return true; });
    auto uploading = upload(run, std::move(items), CollectionItemsTable);
    co_return co_await uploading;
}

// A tombstone removes the collection here; any other row creates or completes it.
SyncService::Step SyncService::pullCollections(const Run& run)
{
    const QPointer self(this);
    auto selecting = run.access.client->select<CollectionRow>(CollectionsTable, EveryRow, run.access.session);
    const Result<QList<CollectionRow>, AccountError> collections = co_await selecting;
    if (!self || !current(run))
        co_return Gone;
    if (!collections)
        co_return collections.error();
    auto selectingItems
        = run.access.client->select<CollectionItemRow>(CollectionItemsTable, EveryRow, run.access.session);
    const Result<QList<CollectionItemRow>, AccountError> items = co_await selectingItems;
    if (!self || !current(run))
        co_return Gone;
    if (!items)
        co_return items.error();
    QHash<QString, QStringList> keysByCollection;
    for (const CollectionItemRow& item : *items)
        keysByCollection[item.collectionID].append(item.mediaKey);
    for (const CollectionRow& row : *collections) {
        if (row.deleted) {
            m_store.removeRemoteCollection(row.id);
            continue;
        }
        QStringList mediaIDs;
        for (const QString& key : keysByCollection.value(row.id)) {
            if (const auto mediaID = run.keys.mediaIDsByKey.constFind(key); mediaID != run.keys.mediaIDsByKey.cend())
                mediaIDs.append(*mediaID);
        }
        m_store.applyRemoteCollection(
            MediaCollection { row.id, row.name, row.note, row.createdAt, row.sortIndex, mediaIDs });
    }
    co_return Done {};
}

SyncService::Step SyncService::pushHistory(const Run& run)
{
    const QPointer self(this);
    QFuture<QList<HistoryEventRow>> building = Background::run(
        [database = &m_store.database(), items = m_store.items(), keys = run.keys, userID = run.access.session.userID] {
            return historyRows(*database, SyncLibrary(items), keys, userID);
        });
    QList<HistoryEventRow> rows = co_await building;
    if (!self)
        co_return Gone;
    auto uploading = upload(run, std::move(rows), HistoryTable, HistoryIdentity);
    co_return co_await uploading;
}

// Events this side does not know yet go into the database only; the run's reload shows them.
SyncService::Step SyncService::pullHistory(const Run& run)
{
    const SupabaseClient::Query recent { { u"user_id"_s, u"eq."_s + run.access.session.userID },
        { u"order"_s, u"played_at.desc"_s }, { u"limit"_s, QString::number(HistoryLimit) } };
    const QPointer self(this);
    auto selecting = run.access.client->selectAnswer(HistoryTable, recent, run.access.session);
    const Result<QByteArray, AccountError> answer = co_await selecting;
    if (!self || !current(run))
        co_return Gone;
    if (!answer)
        co_return answer.error();
    // The answer is read apart from the database: a reading of outside data is never waited for
    // at quit, and the database does not outlive the quit.
    QFuture<std::optional<Result<QList<HistoryEventRow>, AccountError>>> reading
        = OutsideReading::run([answer = *answer] { return SupabaseClient::rowsOf<HistoryEventRow>(answer); },
            OutsideReading::Lane::shared, PullAllowance);
    const std::optional<Result<QList<HistoryEventRow>, AccountError>> read = co_await reading;
    if (!self || !current(run))
        co_return Gone;
    if (!read)
        co_return AccountError::overBudget();
    if (!*read)
        co_return read->error();
    if ((*read)->isEmpty())
        co_return Done {};
    auto inserting = insertHistory(run, std::move(*read).value());
    co_return co_await inserting;
}

// Events this side does not know yet go into the database only; the run's reload shows them.
SyncService::Step SyncService::insertHistory(const Run& run, QList<HistoryEventRow> rows)
{
    const QPointer self(this);
    VimboDatabase* database = &m_store.database();
    QFuture<QList<QList<SQLValue>>> sorting
        = Background::run([rows = std::move(rows), database, items = m_store.items(), keys = run.keys] {
              return historyInserts(rows, *database, SyncLibrary(items), keys);
          });
    const QList<QList<SQLValue>> inserts = co_await sorting;
    if (!self || !current(run))
        co_return Gone;
    if (inserts.isEmpty())
        co_return Done {};
    auto writable = m_store.untilWritable();
    co_await writable;
    QFuture<void> inserting = Background::run([database, inserts] {
        (void)database->db().transaction([database, &inserts]() -> Result<Done, SQLiteError> {
            for (const QList<SQLValue>& values : inserts)
                (void)database->db().run(InsertHistory, values); // a refused event is passed over
            return Done {};
        });
    });
    co_await inserting;
    co_return Done {};
}
