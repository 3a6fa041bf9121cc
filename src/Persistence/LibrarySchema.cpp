#include "Persistence/LibrarySchema.h"

#include "Models/FrenchCount.h"
#include "Persistence/SQLiteDatabase.h"
#include "Platform/LogCategories.h"

#include <functional>

namespace LibrarySchema {
namespace {

using StepResult = Result<Done, SQLiteError>;

QString historyTable(const QString& name)
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\n"
                          "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                          "  media_id TEXT NOT NULL REFERENCES media(id) ON DELETE CASCADE,\n"
                          "  file_id TEXT,\n"
                          "  played_at REAL NOT NULL,\n"
                          "  position REAL NOT NULL DEFAULT 0,\n"
                          "  duration REAL NOT NULL DEFAULT 0,\n"
                          "  event TEXT NOT NULL\n"
                          ");\n")
        .arg(name);
}

const QString MediaTable = QStringLiteral("CREATE TABLE IF NOT EXISTS media (\n"
                                          "  id TEXT PRIMARY KEY,\n"
                                          "  kind TEXT NOT NULL,\n"
                                          "  library_key TEXT NOT NULL UNIQUE,\n"
                                          "  title TEXT NOT NULL,\n"
                                          "  original_title TEXT,\n"
                                          "  sort_title TEXT NOT NULL DEFAULT '',\n"
                                          "  year INTEGER,\n"
                                          "  overview TEXT,\n"
                                          "  tagline TEXT,\n"
                                          "  runtime INTEGER,\n"
                                          "  genres TEXT NOT NULL DEFAULT '[]',\n"
                                          "  directors TEXT NOT NULL DEFAULT '[]',\n"
                                          "  creators TEXT NOT NULL DEFAULT '[]',\n"
                                          "  cast_json TEXT NOT NULL DEFAULT '[]',\n"
                                          "  poster_url TEXT,\n"
                                          "  backdrop_url TEXT,\n"
                                          "  trailer_url TEXT,\n"
                                          "  tmdb_id INTEGER,\n"
                                          "  imdb_id TEXT,\n"
                                          "  tmdb_rating REAL,\n"
                                          "  tmdb_votes INTEGER,\n"
                                          "  imdb_rating REAL,\n"
                                          "  imdb_votes TEXT,\n"
                                          "  rt_score INTEGER,\n"
                                          "  metascore INTEGER,\n"
                                          "  certification TEXT,\n"
                                          "  status TEXT,\n"
                                          "  networks TEXT NOT NULL DEFAULT '[]',\n"
                                          "  production TEXT NOT NULL DEFAULT '[]',\n"
                                          "  language TEXT,\n"
                                          "  metadata_state TEXT NOT NULL DEFAULT 'pending',\n"
                                          "  metadata_error TEXT,\n"
                                          "  metadata_updated_at REAL,\n"
                                          "  manual_match INTEGER NOT NULL DEFAULT 0,\n"
                                          "  added_at REAL NOT NULL,\n"
                                          "  updated_at REAL NOT NULL\n"
                                          ");\n"
                                          "CREATE INDEX IF NOT EXISTS idx_media_kind ON media(kind);\n"
                                          "CREATE INDEX IF NOT EXISTS idx_media_sort ON media(sort_title);\n");

const QString FileAndProgressTables
    = QStringLiteral("CREATE TABLE IF NOT EXISTS video_files (\n"
                     "  id TEXT PRIMARY KEY,\n"
                     "  media_id TEXT NOT NULL REFERENCES media(id) ON DELETE CASCADE,\n"
                     "  path TEXT NOT NULL UNIQUE,\n"
                     "  filename TEXT NOT NULL,\n"
                     "  size INTEGER NOT NULL DEFAULT 0,\n"
                     "  season INTEGER,\n"
                     "  episode INTEGER,\n"
                     "  episode_title TEXT,\n"
                     "  episode_overview TEXT,\n"
                     "  episode_still TEXT,\n"
                     "  episode_air_date TEXT,\n"
                     "  episode_rating REAL,\n"
                     "  runtime INTEGER,\n"
                     "  added_at REAL NOT NULL,\n"
                     "  file_modified_at REAL,\n"
                     "  name_kept INTEGER NOT NULL DEFAULT 0,\n"
                     "  part INTEGER,\n"
                     "  numbered_at REAL\n"
                     ");\n"
                     "CREATE INDEX IF NOT EXISTS idx_files_media ON video_files(media_id);\n"
                     "CREATE TABLE IF NOT EXISTS progress (\n"
                     "  file_id TEXT PRIMARY KEY REFERENCES video_files(id) ON DELETE CASCADE,\n"
                     "  media_id TEXT NOT NULL,\n"
                     "  position REAL NOT NULL DEFAULT 0,\n"
                     "  duration REAL NOT NULL DEFAULT 0,\n"
                     "  watched INTEGER NOT NULL DEFAULT 0,\n"
                     "  play_count INTEGER NOT NULL DEFAULT 0,\n"
                     "  last_played_at REAL\n"
                     ");\n"
                     "CREATE INDEX IF NOT EXISTS idx_progress_media ON progress(media_id);\n");

// User data and collections as they were before accounts: steps 5 and 6 give them one.
const QString AccountlessTables = QStringLiteral("CREATE TABLE IF NOT EXISTS user_data (\n"
                                                 "  media_id TEXT PRIMARY KEY REFERENCES media(id) ON DELETE CASCADE,\n"
                                                 "  favorite INTEGER NOT NULL DEFAULT 0,\n"
                                                 "  disliked INTEGER NOT NULL DEFAULT 0,\n"
                                                 "  rating INTEGER,\n"
                                                 "  comment TEXT,\n"
                                                 "  updated_at REAL\n"
                                                 ");\n");

const QString CollectionTables
    = QStringLiteral("CREATE TABLE IF NOT EXISTS collections (\n"
                     "  id TEXT PRIMARY KEY,\n"
                     "  name TEXT NOT NULL,\n"
                     "  note TEXT,\n"
                     "  created_at REAL NOT NULL,\n"
                     "  sort_index INTEGER NOT NULL DEFAULT 0\n"
                     ");\n"
                     "CREATE TABLE IF NOT EXISTS collection_items (\n"
                     "  collection_id TEXT NOT NULL REFERENCES collections(id) ON DELETE CASCADE,\n"
                     "  media_id TEXT NOT NULL REFERENCES media(id) ON DELETE CASCADE,\n"
                     "  added_at REAL NOT NULL,\n"
                     "  PRIMARY KEY (collection_id, media_id)\n"
                     ");\n"
                     "CREATE TABLE IF NOT EXISTS kv (\n"
                     "  key TEXT PRIMARY KEY,\n"
                     "  value TEXT NOT NULL\n"
                     ");\n");

const QString HistoryIndex = QStringLiteral("CREATE INDEX IF NOT EXISTS idx_history_date ON history(played_at DESC);");

StepResult createTables(SQLiteDatabase& db)
{
    return db.execute(MediaTable + FileAndProgressTables + AccountlessTables + historyTable(QStringLiteral("history"))
        + HistoryIndex + CollectionTables);
}

[[nodiscard]] Result<bool, SQLiteError> hasColumn(SQLiteDatabase& db, const QString& table, const QString& column)
{
    auto rows = db.query(QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ?;"),
        { SQLValue::text(table), SQLValue::text(column) });
    if (!rows)
        return rows.error();
    return !rows->isEmpty();
}

// Older files may already have the column (a new file's creation script has it): only a real
// failure of the ALTER stops the migration.
StepResult addColumn(SQLiteDatabase& db, const QString& table, const QString& column, const QString& definition)
{
    const Result<bool, SQLiteError> present = hasColumn(db, table, column);
    if (!present)
        return present.error();
    if (*present)
        return Done {};
    return db.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3;").arg(table, column, definition));
}

StepResult addManualMatch(SQLiteDatabase& db)
{
    return addColumn(
        db, QStringLiteral("media"), QStringLiteral("manual_match"), QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
}

[[nodiscard]] Result<bool, SQLiteError> hasTable(SQLiteDatabase& db, const QString& table)
{
    auto rows = db.query(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?;"), { SQLValue::text(table) });
    if (!rows)
        return rows.error();
    return !rows->isEmpty();
}

// A rebuild that an older version ran without a transaction may have stopped halfway, leaving its
// new table behind. While the old table exists it still holds every row and the leftover goes;
// once the old table was dropped, the leftover holds the rows and takes its place.
StepResult clearLeftover(SQLiteDatabase& db, const QString& table, const QString& leftover)
{
    const Result<bool, SQLiteError> present = hasTable(db, table);
    if (!present)
        return present.error();
    if (*present)
        return db.execute(QStringLiteral("DROP TABLE IF EXISTS %1;").arg(leftover));
    const Result<bool, SQLiteError> left = hasTable(db, leftover);
    if (!left)
        return left.error();
    if (!*left)
        return Done {};
    qCWarning(lcDatabase).noquote()
        << QStringLiteral("Migration interrompue reprise : « %1 » redevient « %2 »").arg(leftover, table);
    return db.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2;").arg(leftover, table));
}

// A name for `table` set aside that no table has yet.
Result<QString, SQLiteError> asideName(SQLiteDatabase& db, const QString& table)
{
    const QString base = table + QStringLiteral("_non_repris");
    for (int attempt = 1;; ++attempt) {
        const QString name = attempt == 1 ? base : base + QStringLiteral("_%1").arg(attempt);
        const Result<bool, SQLiteError> taken = hasTable(db, name);
        if (!taken)
            return taken.error();
        if (!*taken)
            return name;
    }
}

/// An old table whose rows have been copied into its replacement.
struct Rebuild
{
    QString table;
    QString replacement;
    QString key; ///< the column that tells a row of the old table in the replacement
    QString kept; ///< SQL condition on the old row (alias `o`): rows it excludes are meant to go
};

// Rows the copy skipped because they broke a constraint of the new table are the user's data all the
// same: when there are any, the old table is renamed aside holding just them; otherwise it goes.
StepResult retire(SQLiteDatabase& db, const Rebuild& rebuild)
{
    const QString leftBehind = QStringLiteral("(%1) AND NOT EXISTS (SELECT 1 FROM %2 r WHERE r.%3 IS o.%3)")
                                   .arg(rebuild.kept, rebuild.replacement, rebuild.key);
    auto left = db.query(QStringLiteral("SELECT count(*) AS n FROM %1 o WHERE %2;").arg(rebuild.table, leftBehind));
    if (!left)
        return left.error();
    const qint64 count = left->isEmpty() ? 0 : left->constFirst().int64(QStringLiteral("n")).value_or(0);
    if (count == 0)
        return db.execute(QStringLiteral("DROP TABLE %1;").arg(rebuild.table));
    const Result<QString, SQLiteError> aside = asideName(db, rebuild.table);
    if (!aside)
        return aside.error();
    StepResult moved = db.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2;\n"
                                                 "DELETE FROM %2 AS o WHERE NOT (%3);")
                                      .arg(rebuild.table, *aside, leftBehind));
    if (moved)
        qCWarning(lcDatabase).noquote() << QStringLiteral(
            "%1 de « %2 » impossible%3 à reprendre, conservée%3 dans « %4 »")
                                               .arg(FrenchCount::counted(count, u"ligne"), rebuild.table,
                                                   FrenchCount::pluralS(count), *aside);
    return moved;
}

// History rows of vanished titles are dropped; the others keep their ids.
StepResult attachHistoryToMedia(SQLiteDatabase& db)
{
    if (StepResult cleared = clearLeftover(db, QStringLiteral("history"), QStringLiteral("history_v3")); !cleared)
        return cleared;
    StepResult copied = db.execute(historyTable(QStringLiteral("history_v3"))
        + QStringLiteral("INSERT OR IGNORE INTO history_v3 (id, media_id, file_id, played_at, position, duration, "
                         "event)\n"
                         "SELECT h.id, h.media_id, h.file_id, h.played_at, h.position, h.duration, "
                         "h.event\n"
                         "FROM history h JOIN media m ON m.id = h.media_id;"));
    if (!copied)
        return copied;
    const Rebuild rebuild { QStringLiteral("history"), QStringLiteral("history_v3"), QStringLiteral("id"),
        QStringLiteral("EXISTS (SELECT 1 FROM media m WHERE m.id = o.media_id)") };
    if (StepResult retired = retire(db, rebuild); !retired)
        return retired;
    // The index went with the old table, or moved aside with it under the same name.
    return db.execute(QStringLiteral("ALTER TABLE history_v3 RENAME TO history;\n"
                                     "DROP INDEX IF EXISTS idx_history_date;\n")
        + HistoryIndex);
}

StepResult addDisliked(SQLiteDatabase& db)
{
    return addColumn(
        db, QStringLiteral("user_data"), QStringLiteral("disliked"), QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
}

// Marks written before accounts go to the empty account, which stands for "signed out". Marks of a
// title that no longer exists cannot follow (the new table's reference is enforced): they are kept
// aside.
StepResult giveUserDataAnAccount(SQLiteDatabase& db)
{
    if (StepResult cleared = clearLeftover(db, QStringLiteral("user_data"), QStringLiteral("user_data_v5")); !cleared)
        return cleared;
    StepResult created = db.execute(QStringLiteral("CREATE TABLE user_data_v5 (\n"
                                                   "  media_id TEXT NOT NULL REFERENCES media(id) ON DELETE CASCADE,\n"
                                                   "  account TEXT NOT NULL DEFAULT '',\n"
                                                   "  favorite INTEGER NOT NULL DEFAULT 0,\n"
                                                   "  disliked INTEGER NOT NULL DEFAULT 0,\n"
                                                   "  rating INTEGER,\n"
                                                   "  comment TEXT,\n"
                                                   "  updated_at REAL,\n"
                                                   "  PRIMARY KEY (media_id, account)\n"
                                                   ");"));
    if (!created)
        return created;
    auto copied = db.run(QStringLiteral("INSERT OR IGNORE INTO user_data_v5\n"
                                        "(media_id, account, favorite, disliked, rating, comment, updated_at)\n"
                                        "SELECT u.media_id, ?, u.favorite, u.disliked, u.rating, u.comment, "
                                        "u.updated_at FROM user_data u\n"
                                        "WHERE EXISTS (SELECT 1 FROM media m WHERE m.id = u.media_id);"),
        { SQLValue::text(QString()) });
    // Without the copy the old rows are the only ones left: never drop them then.
    if (!copied)
        return copied.error();
    const Rebuild rebuild { QStringLiteral("user_data"), QStringLiteral("user_data_v5"), QStringLiteral("media_id"),
        QStringLiteral("1") };
    if (StepResult retired = retire(db, rebuild); !retired)
        return retired;
    return db.execute(QStringLiteral("ALTER TABLE user_data_v5 RENAME TO user_data;\n"
                                     "CREATE INDEX IF NOT EXISTS idx_user_data_compte ON user_data(account);"));
}

StepResult giveCollectionsAnAccount(SQLiteDatabase& db)
{
    StepResult added = addColumn(
        db, QStringLiteral("collections"), QStringLiteral("account"), QStringLiteral("TEXT NOT NULL DEFAULT ''"));
    if (!added)
        return added;
    return db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_collections_compte ON collections(account);"));
}

// Files whose former name the user gave back, which the renaming after a scan leaves alone.
StepResult addNameKept(SQLiteDatabase& db)
{
    return addColumn(
        db, QStringLiteral("video_files"), QStringLiteral("name_kept"), QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
}

// The part of a film stored as several files, read by the scan in the file's name and folders: what
// the file's name alone cannot tell ("CD1/film.avi") orders and renames the parts.
StepResult addPart(SQLiteDatabase& db)
{
    return addColumn(db, QStringLiteral("video_files"), QStringLiteral("part"), QStringLiteral("INTEGER"));
}

// When a file took the number its scan gave it by its place: sync leaves the rows written before
// to the file that held that number then.
StepResult addNumberedAt(SQLiteDatabase& db)
{
    return addColumn(db, QStringLiteral("video_files"), QStringLiteral("numbered_at"), QStringLiteral("REAL"));
}

// Each history event keeps the place its file had in the account's rows when it happened, so that
// it travels under that place once the file is gone or renumbered; events of earlier versions have
// none. A title's last progress reset, which sync carries to the account's other computers.
StepResult addSyncPlacesAndResets(SQLiteDatabase& db)
{
    for (const QString& column : { QStringLiteral("sync_season"), QStringLiteral("sync_episode") }) {
        if (StepResult added = addColumn(db, QStringLiteral("history"), column, QStringLiteral("INTEGER")); !added)
            return added;
    }
    return db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS progress_resets (\n"
                                     "  media_id TEXT PRIMARY KEY REFERENCES media(id) ON DELETE CASCADE,\n"
                                     "  reset_at REAL NOT NULL\n"
                                     ");"));
}

// The other titles the catalogue knows a title by, and the reading an automatic identification
// searched: a copy named otherwise is the title found again, a reading that changes is searched again.
StepResult addTitleNames(SQLiteDatabase& db)
{
    const StepResult alternatives = addColumn(db, QStringLiteral("media"), QStringLiteral("alternative_titles"),
        QStringLiteral("TEXT NOT NULL DEFAULT '[]'"));
    if (!alternatives)
        return alternatives;
    return addColumn(db, QStringLiteral("media"), QStringLiteral("identified_as"), QStringLiteral("TEXT"));
}

struct Step
{
    int version;
    std::function<StepResult(SQLiteDatabase&)> apply;
    QString logLine;
};

const Step Steps[] = {
    { 1, createTables, QStringLiteral("Schéma initialisé (v1)") },
    { 2, addManualMatch, QStringLiteral("Schéma migré en v2 (associations manuelles)") },
    { 3, attachHistoryToMedia, QStringLiteral("Schéma migré en v3 (historique rattaché à l'œuvre)") },
    { 4, addDisliked, QStringLiteral("Schéma migré en v4 (titres écartés)") },
    { 5, giveUserDataAnAccount, QStringLiteral("Schéma migré en v5 (goûts par compte)") },
    { 6, giveCollectionsAnAccount, QStringLiteral("Schéma migré en v6 (collections par compte)") },
    { 7, addNameKept, QStringLiteral("Schéma migré en v7 (noms rendus)") },
    { 8, addPart, QStringLiteral("Schéma migré en v8 (parties des films)") },
    { 9, addNumberedAt, QStringLiteral("Schéma migré en v9 (numéros des épisodes par leur place)") },
    { 10, addSyncPlacesAndResets,
        QStringLiteral("Schéma migré en v10 (historique et réinitialisations entre ordinateurs)") },
    { 11, addTitleNames, QStringLiteral("Schéma migré en v11 (autres titres des œuvres)") },
};
static_assert(sizeof(Steps) / sizeof(Steps[0]) == CurrentVersion, "each version has its step");

} // namespace

Result<Done, DatabaseError> migrate(SQLiteDatabase& db)
{
    const int stored = db.userVersion();
    if (stored > CurrentVersion)
        return DatabaseError::tooNew(db.path(), stored);
    for (const Step& step : Steps) {
        if (stored >= step.version)
            continue;
        StepResult applied = db.transaction([&]() -> StepResult {
            StepResult done = step.apply(db);
            if (done)
                db.setUserVersion(step.version);
            return done;
        });
        if (!applied) {
            qCWarning(lcDatabase).noquote() << QStringLiteral("Migration du schéma en v%1 impossible : %2")
                                                   .arg(step.version)
                                                   .arg(applied.error().description());
            return DatabaseError::migrating(db.path(), step.version, applied.error());
        }
        qCInfo(lcDatabase).noquote() << step.logLine;
    }
    return Done {};
}

} // namespace LibrarySchema
