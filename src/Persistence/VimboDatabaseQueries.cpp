/*
 * Turns the library's records into SQL writes and its rows back into records. The upsert
 * statements are assembled once from the column lists, which must therefore stay defined above
 * them; each write then binds the values `LibraryRows` makes of a record. Most reads pass a
 * statement and a row decoder to `records`, which gathers a list, or to `groups`, which hands over
 * one title's rows at a time. The clock is read once per read that needs it, so all rows of a
 * result are decoded against the same moment.
 */
#include "Persistence/LibraryRows.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Clock.h"

#include <iterator>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// "INSERT INTO table (a, b, …) VALUES (?, ?, …) ON CONFLICT(key) DO UPDATE SET c = excluded.c, …",
// every column but `kept` replaced, in column order; only where `condition` holds when one is given.
QString upsertStatement(const QString& table, const QStringList& columns, const QString& key, const QStringList& kept,
    const QString& condition = {})
{
    // With table t, columns id and name, and id as both key and kept column, the result is "INSERT
    // INTO t (id, name) VALUES (?,?) ON CONFLICT(id) DO UPDATE SET name = excluded.name;". At
    // least one column must be left out of `kept`, or SET would have nothing after it and the
    // statement would not parse.
    QStringList assignments;
    for (const QString& column : columns) {
        if (!kept.contains(column))
            assignments.append(u"%1 = excluded.%1"_s.arg(column));
    }
    QStringList placeholders(columns.size(), u"?"_s);
    const QString where = condition.isEmpty() ? QString() : u" WHERE "_s + condition;
    // The single `arg` call fills all six places at once, so text already inserted is not searched
    // again for place markers.
    return u"INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT(%4) DO UPDATE SET %5%6;"_s.arg(
        table, columns.join(u", "_s), placeholders.join(u","_s), key, assignments.join(u", "_s), where);
}

/// The stored row has no date yet, or an earlier one than the row arriving.
QString olderThanExcluded(const QString& table, const QString& column)
{
    // The comparison is strict: a stored 10:00 gives way to 10:01 but stays against another 10:00.
    // An arriving row without a date replaces only a stored one without a date, since comparing
    // with NULL is never true.
    return u"%1.%2 IS NULL OR %1.%2 < excluded.%2"_s.arg(table, column);
}

// The placeholders are bound by position, so this order must match the values
// `LibraryRows::parameters` gives for a title. Adding, removing or moving a column here means
// doing the same there, or values land in the wrong columns. The same holds for the lists below.
const QStringList MediaColumns = {
    u"id"_s,
    u"kind"_s,
    u"library_key"_s,
    u"title"_s,
    u"original_title"_s,
    u"sort_title"_s,
    u"year"_s,
    u"overview"_s,
    u"tagline"_s,
    u"runtime"_s,
    u"genres"_s,
    u"directors"_s,
    u"creators"_s,
    u"cast_json"_s,
    u"poster_url"_s,
    u"backdrop_url"_s,
    u"trailer_url"_s,
    u"tmdb_id"_s,
    u"imdb_id"_s,
    u"tmdb_rating"_s,
    u"tmdb_votes"_s,
    u"imdb_rating"_s,
    u"imdb_votes"_s,
    u"rt_score"_s,
    u"metascore"_s,
    u"certification"_s,
    u"status"_s,
    u"networks"_s,
    u"production"_s,
    u"language"_s,
    u"metadata_state"_s,
    u"metadata_error"_s,
    u"metadata_updated_at"_s,
    u"manual_match"_s,
    u"alternative_titles"_s,
    u"identified_as"_s,
    u"added_at"_s,
    u"updated_at"_s,
};

const QStringList FileColumns = {
    u"id"_s,
    u"media_id"_s,
    u"path"_s,
    u"filename"_s,
    u"size"_s,
    u"season"_s,
    u"episode"_s,
    u"episode_title"_s,
    u"episode_overview"_s,
    u"episode_still"_s,
    u"episode_air_date"_s,
    u"episode_rating"_s,
    u"runtime"_s,
    u"added_at"_s,
    u"file_modified_at"_s,
    u"name_kept"_s,
    u"part"_s,
    u"numbered_at"_s,
};

const QStringList ProgressColumns = {
    u"file_id"_s,
    u"media_id"_s,
    u"position"_s,
    u"duration"_s,
    u"watched"_s,
    u"play_count"_s,
    u"last_played_at"_s,
};

// The account is a column of its own because it is passed beside the marks when they are saved.
const QStringList UserDataColumns = {
    u"media_id"_s,
    u"account"_s,
    u"favorite"_s,
    u"disliked"_s,
    u"rating"_s,
    u"comment"_s,
    u"updated_at"_s,
};

const QStringList CollectionColumns = {
    u"id"_s,
    u"name"_s,
    u"note"_s,
    u"created_at"_s,
    u"sort_index"_s,
    u"account"_s,
};

// Keeping `added_at` out of the assignments lets a rescanned title be saved again without losing
// the date it first came in.
const QString UpsertMedia = upsertStatement(u"media"_s, MediaColumns, u"id"_s, { u"id"_s, u"added_at"_s });
const QString UpsertFile = upsertStatement(u"video_files"_s, FileColumns, u"id"_s, { u"id"_s, u"added_at"_s });
// Progress is keyed by file alone, so `media_id` is among the replaced columns and follows the
// file if it now belongs to another title.
const QString UpsertProgress = upsertStatement(u"progress"_s, ProgressColumns, u"file_id"_s, { u"file_id"_s });
// The key is the pair, so two accounts can each hold marks on one title. SQLite accepts this
// conflict target only if a unique index or primary key covers exactly these two columns.
const QString UpsertUserData
    = upsertStatement(u"user_data"_s, UserDataColumns, u"media_id, account"_s, { u"media_id"_s, u"account"_s });
// When the condition fails, SQLite leaves the stored row alone and the statement still succeeds,
// so being too old is not reported as an error.
const QString UpsertOlderProgress = upsertStatement(u"progress"_s, ProgressColumns, u"file_id"_s, { u"file_id"_s },
    olderThanExcluded(u"progress"_s, u"last_played_at"_s));
const QString UpsertOlderUserData = upsertStatement(u"user_data"_s, UserDataColumns, u"media_id, account"_s,
    { u"media_id"_s, u"account"_s }, olderThanExcluded(u"user_data"_s, u"updated_at"_s));
// `account` is not kept: saving an existing collection hands it to the account given with the
// save.
const QString UpsertCollection
    = upsertStatement(u"collections"_s, CollectionColumns, u"id"_s, { u"id"_s, u"created_at"_s });

// Call it only on a successful outcome: the list is reached without a check, which is why the
// callers return their error first.
template <typename Record> std::optional<Record> first(VimboDatabase::Outcome<QList<Record>>&& records)
{
    return records->isEmpty() ? std::nullopt : std::optional<Record>(records->takeFirst());
}

// Drops the count of changed rows, so a conditional upsert that left the stored row in place ends
// in the same `Done` as one that wrote.
VimboDatabase::Outcome<Done> done(const VimboDatabase::Outcome<qint64>& changed)
{
    if (!changed)
        return changed.error();
    return Done {};
}

} // namespace

// Decodes rows as they are read. If the read fails partway, the records gathered so far are
// dropped and only the error comes back.
template <typename Record, typename Decode>
VimboDatabase::Outcome<QList<Record>> VimboDatabase::records(
    const QString& sql, const QList<SQLValue>& parameters, Decode decode, const QString& wholeTable)
{
    QList<Record> result;
    // A whole table is counted first (the count reads a small index): the list is made once at its
    // size instead of growing, and copying itself, row after row.
    if (!wholeTable.isEmpty()) {
        // The count is only a hint: if it fails, the list grows as usual and the read goes on. The
        // table name is put into the text because SQLite cannot bind one, so it must be a fixed
        // name from the code, never outside input.
        const auto counted = m_db->query(u"SELECT count(*) AS n FROM %1;"_s.arg(wholeTable));
        if (counted && !counted->isEmpty())
            result.reserve(counted->constFirst().int64(u"n"_s).value_or(0));
    }
    const Outcome<Done> done = m_db->forEachRow(sql, parameters, [&](const Row& row) {
        if (std::optional<Record> record = decode(row))
            result.append(std::move(*record));
    });
    if (!done)
        return done.error();
    return result;
}

// The statement must order its rows by `media_id`; otherwise one title would come out in several
// groups. Groups handed over before a failure are not taken back, so a caller that needs all or
// nothing must hold its own results until the outcome is known.
template <typename Record, typename Decode>
VimboDatabase::Outcome<Done> VimboDatabase::groups(
    const QString& sql, Decode decode, const std::function<void(QList<Record>&&)>& group)
{
    QList<Record> pending;
    // Each group is handed over at its exact size; `pending` keeps its room for the next one.
    const auto flush = [&] {
        group(QList<Record>(std::make_move_iterator(pending.begin()), std::make_move_iterator(pending.end())));
        pending.clear();
    };
    const Outcome<Done> done = m_db->forEachRow(sql, {}, [&](const Row& row) {
        std::optional<Record> record = decode(row);
        if (!record)
            return;
        // A change of title closes the group. For rows A1, A2, B1, the third one hands over [A1,
        // A2] before B1 is added, and the flush after the loop hands over [B1].
        if (!pending.isEmpty() && pending.constFirst().mediaID != record->mediaID)
            flush();
        // The rows of one title share its id text rather than each holding a copy.
        if (!pending.isEmpty())
            record->mediaID = pending.constFirst().mediaID;
        pending.append(std::move(*record));
    });
    // Checked before the last flush, so that a title cut short by a failure is not passed on as if
    // complete.
    if (!done)
        return done.error();
    // With no decoded rows, `group` is never called.
    if (!pending.isEmpty())
        flush();
    return Done {};
}

VimboDatabase::Outcome<QList<Media>> VimboDatabase::allMedia()
{
    const QDateTime now = m_clock.now();
    return records<Media>(
        u"SELECT * FROM media ORDER BY sort_title ASC;"_s, {}, LibraryRows::MediaReader(now), u"media"_s);
}

// Each title is moved into `visit` and not kept here. Titles visited before a failure have already
// been handed over, whatever the outcome says.
VimboDatabase::Outcome<Done> VimboDatabase::eachMedia(const std::function<void(Media&&)>& visit)
{
    const QDateTime now = m_clock.now();
    LibraryRows::MediaReader read(now);
    return m_db->forEachRow(u"SELECT * FROM media ORDER BY sort_title ASC;"_s, {}, [&](const Row& row) {
        if (std::optional<Media> media = read(row))
            visit(std::move(*media));
    });
}

VimboDatabase::Outcome<std::optional<Media>> VimboDatabase::mediaOwningPath(const QString& path)
{
    const QDateTime now = m_clock.now();
    // Only `m.*` is selected: both tables have columns such as `id`, `runtime` and `added_at`, and
    // the decoder looks columns up by name.
    auto found = records<Media>(u"SELECT m.* FROM media m\nJOIN video_files f ON f.media_id = m.id\n"
                                "WHERE f.path = ? LIMIT 1;"_s,
        { SQLValue::text(path) }, [&](const Row& row) { return LibraryRows::media(row, now); });
    if (!found)
        return found.error();
    return first(std::move(found));
}

VimboDatabase::Outcome<Done> VimboDatabase::upsert(const Media& media)
{
    return done(m_db->run(UpsertMedia, LibraryRows::parameters(media)));
}

VimboDatabase::Outcome<Done> VimboDatabase::deleteAllMedia()
{
    // An error returned from the lambda abandons the whole transaction. Files, progress and marks
    // have no statement of their own here, so their removal depends on the schema tying them to
    // `media`.
    return m_db->transaction([&]() -> Outcome<Done> {
        for (const QString& sql :
            { u"DELETE FROM history;"_s, u"DELETE FROM collection_items;"_s, u"DELETE FROM media;"_s }) {
            if (Outcome<qint64> deleted = m_db->run(sql); !deleted)
                return deleted.error();
        }
        return Done {};
    });
}

VimboDatabase::Outcome<QList<VideoFile>> VimboDatabase::allFiles()
{
    const QDateTime now = m_clock.now();
    // There is no ORDER BY, so callers must not rely on the order of the files.
    return records<VideoFile>(u"SELECT * FROM video_files;"_s, {}, LibraryRows::FileReader(now), u"video_files"_s);
}

VimboDatabase::Outcome<Done> VimboDatabase::fileGroups(const std::function<void(QList<VideoFile>&&)>& group)
{
    const QDateTime now = m_clock.now();
    // The title index gives the rows by title, and within a title in table order.
    return groups<VideoFile>(
        u"SELECT * FROM video_files ORDER BY media_id, rowid;"_s, LibraryRows::FileReader(now), group);
}

VimboDatabase::Outcome<QList<VideoFile>> VimboDatabase::filesForMedia(const QString& mediaID)
{
    const QDateTime now = m_clock.now();
    // No table name is given, as counting every file would reserve far more room than one title
    // needs.
    return records<VideoFile>(
        u"SELECT * FROM video_files WHERE media_id = ?;"_s, { SQLValue::text(mediaID) }, LibraryRows::FileReader(now));
}

VimboDatabase::Outcome<std::optional<VideoFile>> VimboDatabase::fileAtPath(const QString& path)
{
    const QDateTime now = m_clock.now();
    auto found = records<VideoFile>(
        u"SELECT * FROM video_files WHERE path = ? LIMIT 1;"_s, { SQLValue::text(path) }, LibraryRows::FileReader(now));
    if (!found)
        return found.error();
    return first(std::move(found));
}

VimboDatabase::Outcome<std::optional<VideoFile>> VimboDatabase::file(const QString& id)
{
    const QDateTime now = m_clock.now();
    auto found = records<VideoFile>(
        u"SELECT * FROM video_files WHERE id = ? LIMIT 1;"_s, { SQLValue::text(id) }, LibraryRows::FileReader(now));
    if (!found)
        return found.error();
    return first(std::move(found));
}

VimboDatabase::Outcome<Done> VimboDatabase::upsert(const VideoFile& file)
{
    return done(m_db->run(UpsertFile, LibraryRows::parameters(file)));
}

VimboDatabase::Outcome<QList<PlaybackProgress>> VimboDatabase::allProgress()
{
    return records<PlaybackProgress>(u"SELECT * FROM progress;"_s, {}, LibraryRows::ProgressReader(), u"progress"_s);
}

VimboDatabase::Outcome<QList<PlaybackProgress>> VimboDatabase::progressOfFiles(const QStringList& fileIDs)
{
    QList<SQLValue> ids;
    ids.reserve(fileIDs.size());
    for (const QString& id : fileIDs)
        ids.append(SQLValue::text(id));
    // Three ids repeat to "?,?,?," and lose the last comma, giving "?,?,?". With no ids there is
    // nothing to cut, and SQLite takes the resulting "IN ()" as matching no row. Each id uses one
    // bound parameter, and SQLite limits how many a statement may have.
    const QString marks = u"?,"_s.repeated(fileIDs.size()).chopped(std::min<qsizetype>(1, fileIDs.size()));
    // A repeated id still yields its row once, and the rows do not follow the order of `fileIDs`.
    return records<PlaybackProgress>(
        u"SELECT * FROM progress WHERE file_id IN (%1);"_s.arg(marks), ids, LibraryRows::ProgressReader());
}

VimboDatabase::Outcome<Done> VimboDatabase::progressGroups(const std::function<void(QList<PlaybackProgress>&&)>& group)
{
    return groups<PlaybackProgress>(
        u"SELECT * FROM progress ORDER BY media_id, rowid;"_s, LibraryRows::ProgressReader(), group);
}

VimboDatabase::Outcome<Done> VimboDatabase::save(const PlaybackProgress& progress)
{
    return done(m_db->run(UpsertProgress, LibraryRows::parameters(progress)));
}

VimboDatabase::Outcome<Done> VimboDatabase::saveUnlessNewer(const PlaybackProgress& progress)
{
    return done(m_db->run(UpsertOlderProgress, LibraryRows::parameters(progress)));
}

VimboDatabase::Outcome<QList<UserData>> VimboDatabase::allUserData()
{
    return records<UserData>(
        u"SELECT * FROM user_data WHERE account = ?;"_s, { SQLValue::text(account()) }, LibraryRows::userData);
}

VimboDatabase::Outcome<Done> VimboDatabase::save(const UserData& data)
{
    // The account is read once, here, so a sign-in change after this point does not alter whose
    // marks are written.
    return save(data, account());
}

VimboDatabase::Outcome<Done> VimboDatabase::save(const UserData& data, const QString& account)
{
    return done(m_db->run(UpsertUserData, LibraryRows::parameters(data, account, m_clock.now())));
}

VimboDatabase::Outcome<Done> VimboDatabase::saveUnlessNewer(const UserData& data, const QString& account)
{
    // Marks without a change date are stamped with the current time before the comparison, so they
    // count as changed just now and win over earlier ones.
    return done(m_db->run(UpsertOlderUserData, LibraryRows::parameters(data, account, m_clock.now())));
}

VimboDatabase::Outcome<QList<HistoryEntry>> VimboDatabase::history(qint64 limit)
{
    const QDateTime now = m_clock.now();
    // The limit counts rows before decoding, so a row that does not decode shortens the list
    // instead of being made up for by an older one. Events are not filtered by account.
    return records<HistoryEntry>(u"SELECT * FROM history ORDER BY played_at DESC LIMIT ?;"_s,
        { SQLValue::integer(limit) }, [&](const Row& row) { return LibraryRows::history(row, now); });
}

VimboDatabase::Outcome<Done> VimboDatabase::applyReset(const ProgressReset& reset)
{
    return m_db->transaction([&]() -> Outcome<Done> {
        // The larger date wins, so resets may arrive in any order: with a reset at 12:00 stored,
        // one from 11:00 leaves 12:00 in place.
        auto kept = m_db->run(u"INSERT INTO progress_resets (media_id, reset_at) VALUES (?, ?)\n"
                              u"ON CONFLICT (media_id) DO UPDATE SET reset_at = max(reset_at, excluded.reset_at);"_s,
            { SQLValue::text(reset.mediaID), SQLValue::from(reset.at) });
        if (!kept)
            return kept.error();
        // The deletion uses the end of cover of the reset passed in, even when a later one is
        // already stored. Progress without a play date counts as covered, and a row played exactly
        // at that end stays. Should this fail, the reset recorded above is undone with it.
        return done(
            m_db->run(u"DELETE FROM progress WHERE media_id = ? AND (last_played_at IS NULL OR last_played_at < ?);"_s,
                { SQLValue::text(reset.mediaID), SQLValue::from(reset.endOfCover()) }));
    });
}

VimboDatabase::Outcome<QHash<QString, QDateTime>> VimboDatabase::progressResets()
{
    QHash<QString, QDateTime> resets;
    const Outcome<Done> read
        = m_db->forEachRow(u"SELECT media_id, reset_at FROM progress_resets;"_s, {}, [&resets](const Row& row) {
              const std::optional<QString> mediaID = row.text(u"media_id"_s);
              const std::optional<QDateTime> at = row.date(u"reset_at"_s);
              // A row lacking either value is skipped. The upsert in `applyReset` conflicts on
              // `media_id`, so a title has one row and nothing is overwritten here.
              if (mediaID && at)
                  resets.insert(*mediaID, *at);
          });
    if (!read)
        return read.error();
    return resets;
}

VimboDatabase::Outcome<QHash<QString, QStringList>> VimboDatabase::collectionEntries()
{
    const auto rows = m_db->query(u"SELECT * FROM collection_items ORDER BY added_at ASC;"_s);
    if (!rows)
        return rows.error();
    QHash<QString, QStringList> entries;
    // Appending in the order of `added_at` is what puts each collection's titles in order; the
    // hash itself keeps none between collections.
    for (const Row& row : *rows) {
        const std::optional<QString> collectionID = row.text(u"collection_id"_s);
        const std::optional<QString> mediaID = row.text(u"media_id"_s);
        if (collectionID && mediaID)
            entries[*collectionID].append(*mediaID);
    }
    return entries;
}

VimboDatabase::Outcome<QList<MediaCollection>> VimboDatabase::allCollections()
{
    const QDateTime now = m_clock.now();
    auto collections = records<MediaCollection>(
        u"SELECT * FROM collections WHERE account = ? ORDER BY sort_index ASC, created_at ASC;"_s,
        { SQLValue::text(account()) }, [&](const Row& row) { return LibraryRows::collection(row, now); });
    if (!collections)
        return collections;
    const auto entries = collectionEntries();
    if (!entries)
        return entries.error();
    // A collection without entries is absent from the hash, and `value` then gives it an empty
    // list. Entries of other accounts' collections are read too but match no id here.
    for (MediaCollection& collection : *collections)
        collection.mediaIDs = entries->value(collection.id);
    return collections;
}

VimboDatabase::Outcome<Done> VimboDatabase::save(const MediaCollection& collection)
{
    return save(collection, account());
}

VimboDatabase::Outcome<Done> VimboDatabase::save(const MediaCollection& collection, const QString& account)
{
    return done(m_db->run(UpsertCollection, LibraryRows::parameters(collection, account)));
}

VimboDatabase::Outcome<Done> VimboDatabase::addToCollection(const QString& collectionID, const QString& mediaID)
{
    // Adding a title twice keeps the first `added_at`, and with it the title's place in the
    // collection. This needs a unique key over the collection and the title, since OR IGNORE skips
    // a row only when it breaks a constraint.
    return done(m_db->run(u"INSERT OR IGNORE INTO collection_items (collection_id, media_id, added_at) "
                          "VALUES (?,?,?);"_s,
        { SQLValue::text(collectionID), SQLValue::text(mediaID), SQLValue::from(m_clock.now()) }));
}
