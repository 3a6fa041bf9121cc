#include "Persistence/LibrarySchema.h"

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
                     "  file_modified_at REAL\n"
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

// History rows of vanished titles are dropped; the others keep their ids.
StepResult attachHistoryToMedia(SQLiteDatabase& db)
{
    return db.execute(historyTable(QStringLiteral("history_v3"))
        + QStringLiteral("INSERT INTO history_v3 (id, media_id, file_id, played_at, position, duration, "
                         "event)\n"
                         "SELECT h.id, h.media_id, h.file_id, h.played_at, h.position, h.duration, "
                         "h.event\n"
                         "FROM history h JOIN media m ON m.id = h.media_id;\n"
                         "DROP TABLE history;\n"
                         "ALTER TABLE history_v3 RENAME TO history;\n")
        + HistoryIndex);
}

StepResult addDisliked(SQLiteDatabase& db)
{
    return addColumn(
        db, QStringLiteral("user_data"), QStringLiteral("disliked"), QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
}

// Marks written before accounts go to the empty account, which stands for "signed out".
StepResult giveUserDataAnAccount(SQLiteDatabase& db)
{
    StepResult created = db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS user_data_v5 (\n"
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
                                        "SELECT media_id, ?, favorite, disliked, rating, comment, updated_at FROM "
                                        "user_data;"),
        { SQLValue::text(QString()) });
    // Without the copy the old rows are the only ones left: never drop them then.
    if (!copied)
        return copied.error();
    return db.execute(QStringLiteral("DROP TABLE user_data;\n"
                                     "ALTER TABLE user_data_v5 RENAME TO user_data;\n"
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
};

} // namespace

Result<Done, SQLiteError> migrate(SQLiteDatabase& db)
{
    const int stored = db.userVersion();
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
            qCWarning(lcDatabase).noquote() << QStringLiteral("Migration du schéma en v%1 impossible : %2")
                                                   .arg(step.version)
                                                   .arg(applied.error().description());
            return applied;
        }
        qCInfo(lcDatabase).noquote() << step.logLine;
    }
    return Done {};
}

} // namespace LibrarySchema
