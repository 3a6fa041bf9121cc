/*
 * Opens library files of several ages and conditions through VimboDatabase::open, then checks the
 * schema, the log lines, the rows and the errors that result. OldLibraryFiles writes the old
 * files, and some are altered through a raw SQLiteDatabase before the open under test. The
 * expected tables, references, indexes and log lines are written out by hand, so a new schema step
 * has to be entered in them too. Each database is declared after its temporary folder, and so
 * closes before the folder is removed.
 */
#include "Persistence/LibrarySchema.h"

#include "LogCapture.h"
#include "OldLibraryFiles.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Clock.h"
#include "SchemaInspection.h"
#include "TestSandbox.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace SchemaInspection;

namespace {

// Describes one expected column; the defaults stand for a nullable column with no default value
// and no part in the primary key. The default is SQL text: "''" is a default of the empty string,
// while "" means that none is declared. The last number is the rank in the primary key, counted
// from 1, so in user_data media_id has 1 and account 2.
ColumnInfo col(const char* name, const char* type, bool notNull = false, const char* defaultValue = "", int pk = 0)
{
    return { QString::fromLatin1(name), QString::fromLatin1(type), notNull, QString::fromLatin1(defaultValue), pk };
}

// The schema at version 10, column by column in table order.
const std::map<QString, QList<ColumnInfo>>& expectedTables()
{
    // Built at the first call and shared afterwards. The text ids are expected as nullable
    // although they are primary keys, because SQLite adds no NOT NULL to such a key by itself;
    // user_data and collection_items declare it, and so list it.
    static const std::map<QString, QList<ColumnInfo>> tables = {
        { QStringLiteral("media"),
            { col("id", "TEXT", false, "", 1), col("kind", "TEXT", true), col("library_key", "TEXT", true),
                col("title", "TEXT", true), col("original_title", "TEXT"), col("sort_title", "TEXT", true, "''"),
                col("year", "INTEGER"), col("overview", "TEXT"), col("tagline", "TEXT"), col("runtime", "INTEGER"),
                col("genres", "TEXT", true, "'[]'"), col("directors", "TEXT", true, "'[]'"),
                col("creators", "TEXT", true, "'[]'"), col("cast_json", "TEXT", true, "'[]'"),
                col("poster_url", "TEXT"), col("backdrop_url", "TEXT"), col("trailer_url", "TEXT"),
                col("tmdb_id", "INTEGER"), col("imdb_id", "TEXT"), col("tmdb_rating", "REAL"),
                col("tmdb_votes", "INTEGER"), col("imdb_rating", "REAL"), col("imdb_votes", "TEXT"),
                col("rt_score", "INTEGER"), col("metascore", "INTEGER"), col("certification", "TEXT"),
                col("status", "TEXT"), col("networks", "TEXT", true, "'[]'"), col("production", "TEXT", true, "'[]'"),
                col("language", "TEXT"), col("metadata_state", "TEXT", true, "'pending'"),
                col("metadata_error", "TEXT"), col("metadata_updated_at", "REAL"),
                col("manual_match", "INTEGER", true, "0"), col("added_at", "REAL", true),
                col("updated_at", "REAL", true), col("alternative_titles", "TEXT", true, "'[]'"),
                col("identified_as", "TEXT") } },
        { QStringLiteral("video_files"),
            { col("id", "TEXT", false, "", 1), col("media_id", "TEXT", true), col("path", "TEXT", true),
                col("filename", "TEXT", true), col("size", "INTEGER", true, "0"), col("season", "INTEGER"),
                col("episode", "INTEGER"), col("episode_title", "TEXT"), col("episode_overview", "TEXT"),
                col("episode_still", "TEXT"), col("episode_air_date", "TEXT"), col("episode_rating", "REAL"),
                col("runtime", "INTEGER"), col("added_at", "REAL", true), col("file_modified_at", "REAL"),
                col("name_kept", "INTEGER", true, "0"), col("part", "INTEGER"), col("numbered_at", "REAL") } },
        { QStringLiteral("progress"),
            { col("file_id", "TEXT", false, "", 1), col("media_id", "TEXT", true), col("position", "REAL", true, "0"),
                col("duration", "REAL", true, "0"), col("watched", "INTEGER", true, "0"),
                col("play_count", "INTEGER", true, "0"), col("last_played_at", "REAL") } },
        { QStringLiteral("user_data"),
            { col("media_id", "TEXT", true, "", 1), col("account", "TEXT", true, "''", 2),
                col("favorite", "INTEGER", true, "0"), col("disliked", "INTEGER", true, "0"), col("rating", "INTEGER"),
                col("comment", "TEXT"), col("updated_at", "REAL") } },
        { QStringLiteral("history"),
            { col("id", "INTEGER", false, "", 1), col("media_id", "TEXT", true), col("file_id", "TEXT"),
                col("played_at", "REAL", true), col("position", "REAL", true, "0"), col("duration", "REAL", true, "0"),
                col("event", "TEXT", true), col("sync_season", "INTEGER"), col("sync_episode", "INTEGER") } },
        { QStringLiteral("progress_resets"), { col("media_id", "TEXT", false, "", 1), col("reset_at", "REAL", true) } },
        { QStringLiteral("collections"),
            { col("id", "TEXT", false, "", 1), col("name", "TEXT", true), col("note", "TEXT"),
                col("created_at", "REAL", true), col("sort_index", "INTEGER", true, "0"),
                col("account", "TEXT", true, "''") } },
        { QStringLiteral("collection_items"),
            { col("collection_id", "TEXT", true, "", 1), col("media_id", "TEXT", true, "", 2),
                col("added_at", "REAL", true) } },
        { QStringLiteral("kv"), { col("key", "TEXT", false, "", 1), col("value", "TEXT", true) } },
    };
    return tables;
}

// Every expected reference cascades, so a reference created with another action fails the
// comparison.
ForeignKeyInfo ref(const char* from, const char* table, const char* to = "id")
{
    return { QString::fromLatin1(from), QString::fromLatin1(table), QString::fromLatin1(to),
        QStringLiteral("CASCADE") };
}

// A table without references is left out here, and expectCurrentSchema takes a missing entry as an
// empty list. In progress only file_id is a reference; media_id is a plain column there, as
// file_id is in history.
const std::map<QString, QList<ForeignKeyInfo>> ExpectedReferences = {
    { QStringLiteral("video_files"), { ref("media_id", "media") } },
    { QStringLiteral("progress"), { ref("file_id", "video_files") } },
    { QStringLiteral("user_data"), { ref("media_id", "media") } },
    { QStringLiteral("history"), { ref("media_id", "media") } },
    { QStringLiteral("progress_resets"), { ref("media_id", "media") } },
    { QStringLiteral("collection_items"), { ref("collection_id", "collections"), ref("media_id", "media") } },
};

// Compared as an ordered list, so a new index goes where indexes() returns it. The text covers the
// table, the column and the direction, as in "played_at DESC".
const QStringList ExpectedIndexes = {
    QStringLiteral("idx_collections_compte ON collections(account)"),
    QStringLiteral("idx_files_media ON video_files(media_id)"),
    QStringLiteral("idx_history_date ON history(played_at DESC)"),
    QStringLiteral("idx_media_kind ON media(kind)"),
    QStringLiteral("idx_media_sort ON media(sort_title)"),
    QStringLiteral("idx_progress_media ON progress(media_id)"),
    QStringLiteral("idx_user_data_compte ON user_data(account)"),
};

// Exact is for files that the current program created, Any for files that came from an older
// version.
enum class ColumnOrder { Exact, Any };

// Columns added by ALTER TABLE on older files land at the end of their table, so a migrated file
// may list them in another order.
void expectCurrentSchema(SQLiteDatabase& db, ColumnOrder order)
{
    QStringList names;
    for (const auto& [table, expected] : expectedTables()) {
        names.append(table);
        QList<ColumnInfo> actual = columns(db, table);
        QList<ColumnInfo> wanted = expected;
        // Both sides are sorted, so only the position is forgiven: a wrong type, default, NOT NULL
        // or key rank still makes the lists differ.
        if (order == ColumnOrder::Any) {
            std::sort(actual.begin(), actual.end());
            std::sort(wanted.begin(), wanted.end());
        }
        // A failed EXPECT lets the loop go on, so one run reports every table that differs, each
        // by its name.
        EXPECT_EQ(actual, wanted) << table.toStdString();
        // The count comes first because at() throws when the table has no entry.
        EXPECT_EQ(foreignKeys(db, table),
            ExpectedReferences.count(table) ? ExpectedReferences.at(table) : QList<ForeignKeyInfo> {})
            << table.toStdString();
    }
    names.sort();
    // The whole list has to match, so a working table left behind, such as history_v3, fails here
    // just as a missing table does.
    EXPECT_EQ(tables(db), names);
    EXPECT_EQ(indexes(db), ExpectedIndexes);
    EXPECT_EQ(db.userVersion(), LibrarySchema::CurrentVersion);
}

// The entry at index n is the line logged by the step to version n + 1. A file at version v should
// therefore log mid(v): for version 9 the first two entries of that remainder are the v10 and v11
// lines. The order of the entries is the order in which the steps run.
const QStringList MigrationLines = {
    QStringLiteral("Schéma initialisé (v1)"),
    QStringLiteral("Schéma migré en v2 (associations manuelles)"),
    QStringLiteral("Schéma migré en v3 (historique rattaché à l'œuvre)"),
    QStringLiteral("Schéma migré en v4 (titres écartés)"),
    QStringLiteral("Schéma migré en v5 (goûts par compte)"),
    QStringLiteral("Schéma migré en v6 (collections par compte)"),
    QStringLiteral("Schéma migré en v7 (noms rendus)"),
    QStringLiteral("Schéma migré en v8 (parties des films)"),
    QStringLiteral("Schéma migré en v9 (numéros des épisodes par leur place)"),
    QStringLiteral("Schéma migré en v10 (historique et réinitialisations entre ordinateurs)"),
    QStringLiteral("Schéma migré en v11 (autres titres des œuvres)"),
};

// Messages are read from this category alone, so lines logged elsewhere do not disturb the exact
// comparisons.
const QString DatabaseCategory = QStringLiteral("com.vimbo.app.database");

// Records a failure and returns null when the file does not open, so callers must check the
// pointer before they use it. It cannot use ASSERT itself, since that returns without a value. The
// error is read only when the check fails, because the streamed message is not evaluated
// otherwise.
std::unique_ptr<VimboDatabase> openOrFail(const QString& path)
{
    auto opened = VimboDatabase::open(path, Clock::system());
    EXPECT_TRUE(opened) << opened.error().description().toStdString();
    return opened ? std::move(*opened) : nullptr;
}

// A file that cannot be read gives an empty array, the same as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads one text per row from the column named t, which is why each query passed here ends its
// expression with "AS t". A null becomes "<absent>", and a query that fails gives an empty list,
// which then differs from the rows a test expects.
QStringList texts(SQLiteDatabase& db, const QString& sql)
{
    QStringList result;
    auto rows = db.query(sql);
    for (const Row& row : rows ? *rows : QList<Row> {})
        result.append(row.text(QStringLiteral("t")).value_or(QStringLiteral("<absent>")));
    return result;
}

} // namespace

// Neither "a" nor "b" exists, so the open has to create both folders before SQLite can create the
// file. A new file goes through the same chain of steps as an old one, hence the full list of log
// lines.
TEST(LibrarySchema, ANewFileInAMissingFolderGetsTheWholeSchemaWithEightLogLines)
{
    QTemporaryDir dir;
    LogCapture log;
    const QString path = dir.filePath(QStringLiteral("a/b/vimbo.sqlite"));
    auto database = openOrFail(path);
    ASSERT_TRUE(database);
    expectCurrentSchema(database->db(), ColumnOrder::Exact);
    EXPECT_EQ(log.messages(DatabaseCategory), MigrationLines);
    EXPECT_EQ(database->fileURL(), path);
    EXPECT_EQ(database->account(), QString());
}

TEST(LibrarySchema, TheDefaultFileLivesInTheSupportFolder)
{
    TestSandbox sandbox;
    EXPECT_EQ(VimboDatabase::defaultURL(), sandbox.dataHome() + QStringLiteral("/Vimbo/vimbo.sqlite"));
}

TEST(LibrarySchema, ReopeningACurrentFileRunsNoStep)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vimbo.sqlite"));
    // The returned database is a temporary that is destroyed within this statement, so the file is
    // closed before it is opened again. The log capture starts only afterwards and does not see
    // the lines of the first open.
    ASSERT_TRUE(openOrFail(path));
    LogCapture log;
    auto reopened = openOrFail(path);
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(log.messages(DatabaseCategory).isEmpty());
    expectCurrentSchema(reopened->db(), ColumnOrder::Exact);
}

// An older program would misread a later schema's rows, and its deletes would cascade through rows
// it does not know: the file is refused before any step, byte for byte as it was.
TEST(LibrarySchema, AFileFromALaterVersionIsRefusedUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vimbo.sqlite"));
    const int later = LibrarySchema::CurrentVersion + 1;
    {
        // The inner block closes the database before its bytes are read, so the copy in "before"
        // is of a file at rest. The extra table stands for content this program does not know.
        auto current = openOrFail(path);
        ASSERT_TRUE(current);
        ASSERT_TRUE(current->db().execute(QStringLiteral("CREATE TABLE future (x); INSERT INTO future VALUES (1);")));
        current->db().setUserVersion(later);
    }
    const QByteArray before = fileBytes(path);
    LogCapture log;

    auto opened = VimboDatabase::open(path, Clock::system());

    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().kind, DatabaseError::Kind::newer);
    // The error carries the version found in the file, not the one this program supports.
    EXPECT_EQ(opened.error().version, later);
    EXPECT_EQ(opened.error().description(),
        QStringLiteral("La bibliothèque « %1 » a été écrite par une version plus récente de Vimbo (schéma %2) : "
                       "mettez Vimbo à jour pour l'ouvrir. Vos données sont intactes : rien n'a été effacé.")
            .arg(path)
            .arg(later));
    EXPECT_FALSE(log.contains(QStringLiteral("Schéma migré")));
    EXPECT_EQ(fileBytes(path), before);
}

TEST(LibrarySchema, AFileThatIsNotADatabaseIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vimbo.sqlite"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content matters: SQLite accepts an empty file as a new database, whereas these bytes
    // lack the header it looks for.
    file.write(QByteArray(4096, 'z'));
    file.close();
    LogCapture log;
    auto opened = VimboDatabase::open(path, Clock::system());
    ASSERT_FALSE(opened);
    // 26 is SQLite's result code for a file that is not a database; the kind and the French text
    // are derived on top of it.
    EXPECT_EQ(opened.error().cause.code, 26);
    EXPECT_EQ(opened.error().kind, DatabaseError::Kind::damaged);
    EXPECT_EQ(opened.error().description(),
        QStringLiteral("La bibliothèque « %1 » est endommagée ou n'est pas une base Vimbo. Vos données sont "
                       "intactes : rien n'a été effacé.")
            .arg(path));
    EXPECT_EQ(log.messages(DatabaseCategory).size(), 1); // the failure, and no migration step
}

TEST(LibrarySchema, AFolderThatCannotBeMadeIsReported)
{
    QTemporaryDir dir;
    // A plain file stands where the folder should be, so creating the folder fails whatever rights
    // the user running the tests has.
    QFile blocker(dir.filePath(QStringLiteral("plain-file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto opened = VimboDatabase::open(dir.filePath(QStringLiteral("plain-file/vimbo.sqlite")), Clock::system());
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().kind, DatabaseError::Kind::folder);
    // 14 is the code SQLite gives for a file it cannot open, expected here although it is the
    // folder that fails.
    EXPECT_EQ(opened.error().cause.code, 14);
    EXPECT_TRUE(opened.error().description().startsWith(QStringLiteral("Le dossier de la bibliothèque")));
    EXPECT_TRUE(opened.error().description().contains(QStringLiteral("plain-file")));
}

// Holds no state; the parameter is the schema version at which the old file is written.
class LibraryMigration : public ::testing::TestWithParam<int>
{
};

TEST_P(LibraryMigration, BringsTheFileToTheCurrentVersionKeepingItsRows)
{
    const int version = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vimbo.sqlite"));
    OldLibraryFiles::write(path, version);
    // Starts after the old file is written, so that only the lines of the migration are captured.
    LogCapture log;
    auto database = openOrFail(path);
    ASSERT_TRUE(database);
    SQLiteDatabase& db = database->db();

    expectCurrentSchema(db, ColumnOrder::Any);
    // A version 4 file should log the lines from v5 onward and none before them.
    EXPECT_EQ(log.messages(DatabaseCategory), MigrationLines.mid(version));
    EXPECT_EQ(texts(db, QStringLiteral("SELECT id || ':' || manual_match AS t FROM media ORDER BY id;")),
        QStringList({ QStringLiteral("m1:0"), QStringLiteral("m2:0") }));
    // ifnull is needed because joining a null with || makes the whole text null, and the row would
    // then read "<absent>". The dashes show that the migration invents neither a part nor a
    // numbering date for existing files.
    EXPECT_EQ(
        texts(db,
            QStringLiteral(
                "SELECT id || ':' || name_kept || ':' || ifnull(part, '-') || ':' || ifnull(numbered_at, '-') AS t "
                "FROM video_files ORDER BY id;")),
        QStringList({ QStringLiteral("f1:0:-:-"), QStringLiteral("f2:0:-:-") }));
    EXPECT_EQ(texts(db, QStringLiteral("SELECT file_id || ' ' || position || ' ' || play_count AS t FROM progress;")),
        QStringList { QStringLiteral("f1 120.5 1") });
    // Marks written before accounts belong to the empty account; a dislike exists from version 4.
    const QString dislikedBeta = version >= 4 ? QStringLiteral("1") : QStringLiteral("0");
    // The fields are title, account, favorite and disliked side by side, rating and comment. In
    // "m1||10|-|Superbe" the account is empty, favorite is 1, disliked is 0 and there is no
    // rating. For m2 a version 3 file gives "m2||00|7|-" and a version 4 file "m2||01|7|-".
    EXPECT_EQ(texts(db,
                  QStringLiteral("SELECT media_id || '|' || account || '|' || favorite || disliked || '|' || "
                                 "ifnull(rating, '-') || '|' || ifnull(comment, '-') AS t FROM user_data "
                                 "ORDER BY media_id;")),
        QStringList({ QStringLiteral("m1||10|-|Superbe"), QStringLiteral("m2||0%1|7|-").arg(dislikedBeta) }));
    // History of a vanished title goes; the rest keeps its ids.
    EXPECT_EQ(texts(db, QStringLiteral("SELECT id || ' ' || media_id || ' ' || event AS t FROM history ORDER BY id;")),
        QStringList({ QStringLiteral("1 m1 started"), QStringLiteral("2 m2 finished") }));
    EXPECT_EQ(texts(db, QStringLiteral("SELECT id || '|' || account || '|' || name AS t FROM collections;")),
        QStringList { QStringLiteral("c1||Week-end") });
    EXPECT_EQ(count(db, QStringLiteral("collection_items")), 2);
    EXPECT_EQ(texts(db, QStringLiteral("SELECT key AS t FROM kv;")), QStringList { QStringLiteral("wishlist") });
    auto integrity = db.query(QStringLiteral("PRAGMA foreign_key_check;"));
    ASSERT_TRUE(integrity);
    EXPECT_TRUE(integrity->isEmpty());
}

// Range leaves out its end, so the cases run from version 1 to the one just before the current.
// Raising CurrentVersion adds a case by itself, and OldLibraryFiles must then be able to write
// that version. The suffix turns parameter 4 into "Version4".
INSTANTIATE_TEST_SUITE_P(FromEachOlderVersion, LibraryMigration, ::testing::Range(1, LibrarySchema::CurrentVersion),
    [](const ::testing::TestParamInfo<int>& info) { return "Version" + std::to_string(info.param); });

// The last step run again over its own outcome, as on a file whose version an older copy of the
// program wrote back: it changes nothing, and the events and resets the file held stay as they were.
TEST(LibrarySchema, TheLastStepRunTwiceChangesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vimbo.sqlite"));
    OldLibraryFiles::write(path, LibrarySchema::CurrentVersion - 1);
    {
        auto database = openOrFail(path);
        ASSERT_TRUE(database);
        // The reset goes in through the database's own method while the file is at the current
        // version, so the rows to be preserved are ones the program really writes.
        ASSERT_TRUE(database->applyReset({ QStringLiteral("m1"), QDateTime::fromSecsSinceEpoch(3500, Qt::UTC) }));
        // Event 2 gets values while event 1 keeps its nulls, so a second run that cleared or
        // filled these columns would show in one row or the other.
        ASSERT_TRUE(database->db().run(QStringLiteral("UPDATE history SET sync_season = -1, sync_episode = 20240314 "
                                                      "WHERE id = 2;")));
        // Only the version number goes back by one; the tables keep their current form. The block
        // then closes the file, and the next open finds a step to run over its own result.
        database->db().setUserVersion(LibrarySchema::CurrentVersion - 1);
    }
    LogCapture log;

    auto database = openOrFail(path);
    ASSERT_TRUE(database);
    SQLiteDatabase& db = database->db();
    // The single line proves that the step did run again, without which the checks below would
    // show nothing.
    EXPECT_EQ(log.messages(DatabaseCategory), MigrationLines.mid(LibrarySchema::CurrentVersion - 1));
    expectCurrentSchema(db, ColumnOrder::Any);
    EXPECT_EQ(
        texts(db,
            QStringLiteral("SELECT id || ' ' || ifnull(sync_season, '-') || ' ' || ifnull(sync_episode, '-') AS t "
                           "FROM history ORDER BY id;")),
        QStringList({ QStringLiteral("1 - -"), QStringLiteral("2 -1 20240314") }));
    // The date is stored as REAL, so 3500 seconds reads back as "3500.0".
    EXPECT_EQ(texts(db, QStringLiteral("SELECT media_id || ' ' || reset_at AS t FROM progress_resets;")),
        QStringList { QStringLiteral("m1 3500.0") });
    EXPECT_EQ(count(db, QStringLiteral("progress")), 0) << "the reset took the progress played before it";
}

TEST(LibrarySchema, MarksMovedToTheEmptyAccountLeaveRoomForOneRowPerAccount)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vimbo.sqlite"));
    // Version 4 is the last one before marks are kept per account, so this file goes through the
    // step that rebuilds user_data.
    OldLibraryFiles::write(path, 4);
    auto database = openOrFail(path);
    ASSERT_TRUE(database);
    SQLiteDatabase& db = database->db();
    const QString insert = QStringLiteral("INSERT INTO user_data (media_id, account) VALUES (?, ?);");
    // m1 already has its mark under the empty account, so this row fits only if the primary key
    // covers the title and the account together.
    EXPECT_TRUE(db.run(insert, { SQLValue::text(QStringLiteral("m1")), SQLValue::text(QStringLiteral("u1")) }));
    auto twice = db.run(insert, { SQLValue::text(QStringLiteral("m1")), SQLValue::text(QStringLiteral("u1")) });
    ASSERT_FALSE(twice);
    // 19 is SQLite's code for a broken constraint, here the second row for the same title and
    // account.
    EXPECT_EQ(twice.error().code, 19);
}

namespace {

// One alteration of an old file: the name for the failure trace, the version to write first and
// the SQL to run on it. The pointers are borrowed, so a script built in a std::string must outlive
// the entry.
struct Tamper
{
    const char* name;
    int version;
    const char* script; ///< run on the old file with references off
};

// Works on a raw SQLiteDatabase, since opening through VimboDatabase would migrate the file first.
// With references off, a script can insert orphans, and dropping a table does not cascade into
// others. The setting belongs to this connection and ends with it. A failed ASSERT leaves only
// this helper, not the test that called it.
void tamper(const QString& path, const Tamper& change)
{
    auto raw = SQLiteDatabase::open(path);
    ASSERT_TRUE(raw);
    auto done = (*raw)->execute(QStringLiteral("PRAGMA foreign_keys = OFF;") + QString::fromUtf8(change.script));
    ASSERT_TRUE(done) << done.error().description().toStdString();
}

// The columns follow the order of the version 2 history table, because the scripts below copy rows
// by position with SELECT *.
const char* const HistoryCopyTable = "CREATE TABLE history_v3 (id INTEGER PRIMARY KEY AUTOINCREMENT, media_id TEXT NOT "
                                     "NULL, file_id TEXT, played_at REAL NOT NULL, position REAL NOT NULL DEFAULT 0, "
                                     "duration REAL NOT NULL DEFAULT 0, event TEXT NOT NULL);";

} // namespace

// An upgrade that an older version ran without transactions and that stopped halfway must never
// lock the user out: what it left is cleared inside the step, and nothing the user had is lost.
TEST(LibrarySchema, LeftoversOfAnInterruptedUpgradeAreCleared)
{
    // A std::string allows the scripts to be joined with +. The four strings live until the end of
    // the test, as the cases keep only their c_str() pointers.
    const std::string copyTable = HistoryCopyTable;
    const std::string filled = copyTable + "INSERT INTO history_v3 SELECT * FROM history;";
    // The trigger aborts every insert into the leftover copy. A step that reused the table would
    // fail, so the case passes only if the table is replaced, which removes its trigger as well.
    const std::string refusing = copyTable
        + "CREATE TRIGGER refuse BEFORE INSERT ON history_v3 BEGIN SELECT RAISE(ABORT, 'disque plein'); END;";
    // Here the copy holds the only remaining history, so clearing it like the other leftovers
    // would lose the user's events. The join has already left out the event whose title is gone.
    const std::string renameMissed = copyTable
        + "INSERT INTO history_v3 SELECT h.* FROM history h JOIN media m ON m.id = h.media_id; DROP TABLE history;";
    // Each file is at the version just before the step that was interrupted: 2 for the history
    // copy made on the way to v3, 4 for the user_data copy made on the way to v5.
    const Tamper cases[] = {
        { "filledHistoryCopy", 2, filled.c_str() },
        { "historyCopyThatRefusesRows", 2, refusing.c_str() },
        { "historyDroppedBeforeItsCopyWasRenamed", 2, renameMissed.c_str() },
        { "filledUserDataCopy", 4,
            "CREATE TABLE user_data_v5 (media_id TEXT NOT NULL, account TEXT NOT NULL DEFAULT '', favorite INTEGER NOT "
            "NULL DEFAULT 0, disliked INTEGER NOT NULL DEFAULT 0, rating INTEGER, comment TEXT, updated_at REAL, "
            "PRIMARY KEY (media_id, account));"
            "INSERT INTO user_data_v5 SELECT media_id, '', favorite, disliked, rating, comment, updated_at FROM "
            "user_data;" },
    };
    for (const Tamper& change : cases) {
        // Adds the case's name to any failure below, since the cases share the same checks.
        SCOPED_TRACE(change.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vimbo.sqlite"));
        OldLibraryFiles::write(path, change.version);
        tamper(path, change);

        auto database = openOrFail(path);
        ASSERT_TRUE(database);
        SQLiteDatabase& db = database->db();
        // The list of tables is compared in full, so this also proves that the working copies are
        // gone.
        expectCurrentSchema(db, ColumnOrder::Any);
        // The same two events are expected in every case, whether they came from the original
        // table or from the copy that had replaced it.
        EXPECT_EQ(texts(db, QStringLiteral("SELECT id || ' ' || media_id AS t FROM history ORDER BY id;")),
            QStringList({ QStringLiteral("1 m1"), QStringLiteral("2 m2") }));
        EXPECT_EQ(texts(db, QStringLiteral("SELECT media_id || '|' || account AS t FROM user_data ORDER BY media_id;")),
            QStringList({ QStringLiteral("m1|"), QStringLiteral("m2|") }));
    }
}

// Rows a rebuilt table refuses (a mark of a title that no longer exists, an event without its kind)
// are kept in the old table, renamed aside, and logged; the file still reaches version 6.
TEST(LibrarySchema, RowsTheNewTablesRefuseAreKeptAside)
{
    // The first script adds a mark for a title with no media row. The second rebuilds history with
    // a nullable event and puts in four rows: 1 and 2 are sound, 4 has no event and is to be set
    // aside, and 5 belongs to a vanished title and is to be dropped.
    const Tamper cases[] = {
        { "orphanedMark", 4, "INSERT INTO user_data (media_id, favorite) VALUES ('gone', 1);" },
        { "eventWithoutKind", 2,
            "DROP TABLE history; CREATE TABLE history (id INTEGER PRIMARY KEY AUTOINCREMENT, media_id TEXT NOT NULL, "
            "file_id TEXT, played_at REAL NOT NULL, position REAL NOT NULL DEFAULT 0, duration REAL NOT NULL DEFAULT "
            "0, event TEXT);"
            "INSERT INTO history (id, media_id, played_at, event) VALUES (1, 'm1', 3000, 'started'), "
            "(2, 'm2', 3100, 'finished'), (4, 'm1', 3300, NULL), (5, 'gone', 3400, 'started');" },
    };
    // Matched with the cases by position, so the two lists must keep the same order and length.
    const QStringList asideTables { QStringLiteral("user_data_non_repris"), QStringLiteral("history_non_repris") };
    for (qsizetype index = 0; index < qsizetype(std::size(cases)); ++index) {
        SCOPED_TRACE(cases[index].name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vimbo.sqlite"));
        OldLibraryFiles::write(path, cases[index].version);
        tamper(path, cases[index]);
        LogCapture log;

        auto database = openOrFail(path);
        ASSERT_TRUE(database);
        SQLiteDatabase& db = database->db();
        // expectCurrentSchema is not used here, because the table kept aside is one more than its
        // exact list allows.
        EXPECT_EQ(db.userVersion(), LibrarySchema::CurrentVersion);
        const QString aside = asideTables.at(index);
        EXPECT_TRUE(tables(db).contains(aside));
        EXPECT_EQ(count(db, aside), 1); // only the row left behind; history of a vanished title goes
        // section() keeps what precedes the suffix: "user_data_non_repris" gives "user_data", the
        // table named first in the message.
        EXPECT_TRUE(log.contains(QStringLiteral("1 ligne de « %1 » impossible à reprendre, conservée dans « %2 »")
                                     .arg(aside.section(QStringLiteral("_non_repris"), 0, 0), aside)));
        // The two original marks are there in both cases, and the orphan is not among them.
        EXPECT_EQ(count(db, QStringLiteral("user_data")), 2);
        EXPECT_EQ(texts(db, QStringLiteral("SELECT CAST(id AS TEXT) AS t FROM history ORDER BY id;")),
            QStringList({ QStringLiteral("1"), QStringLiteral("2") }));
        // SQLite moves a table's indexes along with it when the table is renamed, and index names
        // are unique in a file. This checks that they ended up on the new tables and not on the
        // one set aside.
        EXPECT_EQ(indexes(db), ExpectedIndexes);
    }
}

// A step that truly cannot run stops the migration before it, keeps the file as it was, and says so
// in French for the user.
TEST(LibrarySchema, AStepThatCannotRunKeepsTheFileAndSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vimbo.sqlite"));
    OldLibraryFiles::write(path, 2);
    // A view holds the name the step needs for its copy. DROP TABLE refuses to remove a view, so
    // unlike the leftover tables above it cannot be cleared that way.
    tamper(path, { "viewInTheWay", 2, "CREATE VIEW history_v3 AS SELECT 1 AS x;" });
    LogCapture log;

    auto opened = VimboDatabase::open(path, Clock::system());
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().kind, DatabaseError::Kind::migration);
    // This is the version the failed step was to reach, not the version of the file, which stays
    // at 2.
    EXPECT_EQ(opened.error().version, 3);
    // Only the start is compared, as the cause of the failure follows the colon.
    EXPECT_TRUE(opened.error().description().startsWith(
        QStringLiteral("La bibliothèque « %1 » n'a pas pu être mise à jour (version 3) : ").arg(path)));
    EXPECT_TRUE(log.contains(QStringLiteral("Migration du schéma en v3 impossible")));

    // Opened raw so that looking at the file does not start the migration again.
    auto raw = SQLiteDatabase::open(path);
    ASSERT_TRUE(raw);
    EXPECT_EQ((*raw)->userVersion(), 2);
    // Three events, where a migrated file keeps two: the one of the vanished title is still there,
    // so nothing the step did to this table remained.
    EXPECT_EQ(count(**raw, QStringLiteral("history")), 3);
    EXPECT_EQ(count(**raw, QStringLiteral("user_data")), 2);
}
