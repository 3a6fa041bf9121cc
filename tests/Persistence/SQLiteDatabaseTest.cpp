/*
 * Exercises the SQLite wrapper on real files: opening, typed values, errors, transactions, kept
 * statements, threads and a second, reading connection. The fixture opens a database in a
 * temporary folder with one table `t`, and most tests work through that connection. The
 * concurrency tests use atomic flags to bring threads to a known point before they compare what
 * each side sees. The JSON tests at the end check the text form of string lists and of the cast,
 * where a dedicated reader must agree with the general decoder.
 */
#include "Persistence/SQLiteDatabase.h"

#include "Persistence/JSONCoding.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

class SQLiteDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        auto opened = SQLiteDatabase::open(path());
        ASSERT_TRUE(opened) << opened.error().description().toStdString();
        m_db = std::move(*opened);
        // The columns have no declared type, so SQLite converts nothing on the way in and a value
        // keeps the storage class it was bound with.
        ASSERT_TRUE(m_db->execute(QStringLiteral("CREATE TABLE t (a, b);")));
    }

    QString path() const { return m_dir.filePath(QStringLiteral("test.sqlite")); }

    // Gives -1 when the query fails, so the caller's comparison fails instead of reading a missing
    // row. The table name is pasted into the text because SQL cannot bind an identifier.
    qint64 count(const QString& table = QStringLiteral("t"))
    {
        auto rows = m_db->query(QStringLiteral("SELECT COUNT(*) AS n FROM %1;").arg(table));
        return rows ? rows->constFirst().int64(QStringLiteral("n")).value_or(-1) : -1;
    }

    // Declared before the connection, so the connection is destroyed first and the folder is
    // removed after it.
    QTemporaryDir m_dir;
    std::unique_ptr<SQLiteDatabase> m_db;
};

} // namespace

TEST_F(SQLiteDatabaseTest, OpensInWalModeWithForeignKeysAndBusyTimeout)
{
    auto mode = m_db->query(QStringLiteral("PRAGMA journal_mode;"));
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->constFirst().text(QStringLiteral("journal_mode")), QStringLiteral("wal"));
    auto keys = m_db->query(QStringLiteral("PRAGMA foreign_keys;"));
    EXPECT_EQ(keys->constFirst().int64(QStringLiteral("foreign_keys")), 1);
    auto timeout = m_db->query(QStringLiteral("PRAGMA busy_timeout;"));
    EXPECT_EQ(timeout->constFirst().int64(QStringLiteral("timeout")), 5000);
    auto synchronous = m_db->query(QStringLiteral("PRAGMA synchronous;"));
    EXPECT_EQ(synchronous->constFirst().int64(QStringLiteral("synchronous")), 1); // NORMAL
}

TEST_F(SQLiteDatabaseTest, OpeningInAMissingFolderFailsWithoutStatement)
{
    // SQLite can create a missing file but not a missing folder, hence code 14, SQLITE_CANTOPEN.
    auto opened = SQLiteDatabase::open(m_dir.filePath(QStringLiteral("absent/test.sqlite")));
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().code, 14);
    // Opening fails before any SQL runs, so the error carries no statement and its description
    // stays on one line. Errors that have a statement add it on a second line.
    EXPECT_EQ(opened.error().sql, std::nullopt);
    EXPECT_FALSE(opened.error().description().contains(QLatin1Char('\n')));
    EXPECT_TRUE(opened.error().description().startsWith(QStringLiteral("SQLite 14: ")));
}

TEST_F(SQLiteDatabaseTest, OpeningAFileThatIsNotADatabaseFailsAtTheFirstPragma)
{
    const QString garbage = m_dir.filePath(QStringLiteral("garbage.sqlite"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Eight thousand bytes without the SQLite header. SQLite does not read the file when it opens
    // it, so the fault appears at the first statement that does, as code 26, SQLITE_NOTADB.
    file.write(QByteArray(8192, 'x'));
    file.close();
    auto opened = SQLiteDatabase::open(garbage);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().code, 26);
    EXPECT_EQ(opened.error().sql, QStringLiteral("PRAGMA journal_mode = WAL;"));
}

TEST_F(SQLiteDatabaseTest, ValuesRoundTripByStorageClass)
{
    struct Case
    {
        const char* name;
        SQLValue written;
        SQLValue read;
    };
    // The integer lies close to the 64-bit minimum of about -9.22e18, so a narrower type on the
    // way would show. The text with a NUL has an explicit length of 3; code that relied on a
    // terminator would give back "a" alone.
    const Case cases[] = {
        { "integer", SQLValue::integer(-9'000'000'000'000'000'000), SQLValue::integer(-9'000'000'000'000'000'000) },
        { "real", SQLValue::real(2.5), SQLValue::real(2.5) },
        { "text", SQLValue::text(QStringLiteral("Amélie « ✨ »")), SQLValue::text(QStringLiteral("Amélie « ✨ »")) },
        { "text with NUL", SQLValue::text(QString::fromUtf8("a\0b", 3)), SQLValue::text(QString::fromUtf8("a\0b", 3)) },
        { "empty text", SQLValue::text(QString()), SQLValue::text(QString()) },
        { "blob", SQLValue::blob(QByteArray("\x00\x01\xff", 3)), SQLValue::blob(QByteArray("\x00\x01\xff", 3)) },
        // SQLite hands back no pointer for a zero-length blob.
        { "empty blob", SQLValue::blob(QByteArray()), SQLValue::null() },
        { "null", SQLValue::null(), SQLValue::null() },
    };
    for (const Case& c : cases) {
        // Leaves one row at a time, so `constFirst` is the value just written.
        ASSERT_TRUE(m_db->run(QStringLiteral("DELETE FROM t;")));
        ASSERT_TRUE(m_db->run(QStringLiteral("INSERT INTO t (a) VALUES (?);"), { c.written }));
        auto rows = m_db->query(QStringLiteral("SELECT a, typeof(a) AS type FROM t;"));
        ASSERT_TRUE(rows) << c.name;
        EXPECT_EQ(*rows->constFirst().value(QStringLiteral("a")), c.read) << c.name;
        // The value reads back as null, yet `typeof` shows that a blob was stored: the difference
        // arises on reading, not on writing.
        if (QByteArrayView(c.name) == "empty blob") {
            EXPECT_EQ(rows->constFirst().text(QStringLiteral("type")), QStringLiteral("blob"));
        }
    }
}

TEST_F(SQLiteDatabaseTest, TypedReadsFollowTheirConversionRules)
{
    // One row holds a column for each rule, so the values come straight from SQL literals and not
    // from bound parameters.
    auto rows = m_db->query(QStringLiteral("SELECT 2.9 AS up, -2.9 AS down, '12' AS digits, 3 AS three, "
                                           "1e300 AS huge, 0 AS zero, 1.0e9 AS date, NULL AS absent, 1 AS dup, "
                                           "2 AS dup;"));
    ASSERT_TRUE(rows);
    const Row& row = rows->constFirst();
    // Reals are cut towards zero, so 2.9 gives 2 and -2.9 gives -2. Text is not parsed even when
    // it is all digits, and 1e300 lies outside 64 bits, so both give no value, just like an
    // unknown column.
    EXPECT_EQ(row.int64(QStringLiteral("up")), 2);
    EXPECT_EQ(row.int64(QStringLiteral("down")), -2);
    EXPECT_EQ(row.int64(QStringLiteral("digits")), std::nullopt);
    EXPECT_EQ(row.int64(QStringLiteral("huge")), std::nullopt);
    EXPECT_EQ(row.int64(QStringLiteral("missing")), std::nullopt);
    // An integer widens to a real, but a number is not turned into text.
    EXPECT_EQ(row.real(QStringLiteral("three")), 3.0);
    EXPECT_EQ(row.text(QStringLiteral("three")), std::nullopt);
    EXPECT_FALSE(row.boolean(QStringLiteral("zero")));
    EXPECT_TRUE(row.boolean(QStringLiteral("three")));
    EXPECT_FALSE(row.boolean(QStringLiteral("absent")));
    // Dates are stored as seconds since 1970 and read as UTC; a real such as 1.0e9 is accepted.
    EXPECT_EQ(row.date(QStringLiteral("date")), QDateTime::fromSecsSinceEpoch(1'000'000'000, Qt::UTC));
    EXPECT_EQ(row.int64(QStringLiteral("dup")), 2); // the later column of a name wins
}

TEST_F(SQLiteDatabaseTest, AColumnPlaceFoundInOneRowReadsEveryRowOfItsStatement)
{
    ASSERT_TRUE(m_db->execute(QStringLiteral("INSERT INTO t (a, b) VALUES (1, 'un'), (2, 'deux'), (3, NULL);")));
    QList<std::optional<QString>> texts;
    std::optional<Row::Column> place;
    // `place` is looked up in the first row and then reused, which holds because the columns of a
    // statement keep their positions from row to row. NULL in the third row must still read as no
    // text.
    auto done = m_db->forEachRow(QStringLiteral("SELECT a, b, b AS c FROM t ORDER BY a;"), {}, [&](const Row& row) {
        if (!place)
            place = row.column(QStringLiteral("b"));
        texts.append(row.text(*place));
        // An unknown name yields a column that reads as nothing. Position 7 is past the three
        // columns and must also read as absent rather than reach outside the row.
        EXPECT_EQ(row.value(row.column(QStringLiteral("absent"))), nullptr);
        EXPECT_EQ(row.int64(Row::Column::none), std::nullopt);
        EXPECT_FALSE(row.boolean(Row::Column(7)));
    });
    ASSERT_TRUE(done);
    // Positions count from zero, so `b` in `a, b, c` is 1.
    EXPECT_EQ(place, Row::Column(1));
    EXPECT_EQ(texts, (QList<std::optional<QString>> { u"un"_s, u"deux"_s, std::nullopt }));
}

TEST_F(SQLiteDatabaseTest, RunCountsChangesAndAcceptsStatementsThatYieldRows)
{
    auto inserted = m_db->run(QStringLiteral("INSERT INTO t (a) VALUES (1), (2), (3);"));
    ASSERT_TRUE(inserted);
    EXPECT_EQ(*inserted, 3);
    // Values bind in the order of the question marks. The rows with 2 and 3 satisfy `a >= 2`, so
    // the count is 2.
    auto updated = m_db->run(QStringLiteral("UPDATE t SET b = ? WHERE a >= ?;"),
        { SQLValue::text(QStringLiteral("x")), SQLValue::integer(2) });
    EXPECT_EQ(*updated, 2);
    auto selected = m_db->run(QStringLiteral("SELECT * FROM t;"));
    ASSERT_TRUE(selected);
    EXPECT_EQ(*selected, 2); // the connection's last change count
}

TEST_F(SQLiteDatabaseTest, ParameterCountMismatches)
{
    auto tooMany
        = m_db->run(QStringLiteral("INSERT INTO t (a) VALUES (?);"), { SQLValue::integer(1), SQLValue::integer(2) });
    ASSERT_FALSE(tooMany);
    // SQLITE_RANGE: the second value has no placeholder to go to. The statement must not run, so
    // the table stays empty.
    EXPECT_EQ(tooMany.error().code, 25);
    EXPECT_EQ(tooMany.error().sql, QStringLiteral("INSERT INTO t (a) VALUES (?);"));
    EXPECT_EQ(count(), 0);

    // Too few values are accepted, and a placeholder left unbound is NULL in SQLite.
    ASSERT_TRUE(m_db->run(QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?);"), { SQLValue::integer(1) }));
    auto rows = m_db->query(QStringLiteral("SELECT b FROM t;"));
    EXPECT_TRUE(rows->constFirst().value(QStringLiteral("b"))->isNull());
}

TEST_F(SQLiteDatabaseTest, BoundTextIsNeverReadAsSql)
{
    // Pasted into the statement, this text would close the string and drop the table. Bound, it is
    // stored and found again character for character.
    const QString hostile = QStringLiteral("x'); DROP TABLE t; --");
    ASSERT_TRUE(m_db->run(QStringLiteral("INSERT INTO t (a) VALUES (?);"), { SQLValue::text(hostile) }));
    auto rows = m_db->query(QStringLiteral("SELECT a FROM t WHERE a = ?;"), { SQLValue::text(hostile) });
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->constFirst().text(QStringLiteral("a")), hostile);
}

TEST_F(SQLiteDatabaseTest, ExecuteStopsAtTheFirstFailingStatement)
{
    // The script opens no transaction, so the first insert stays although the second fails, and
    // the third does not run: one row remains.
    const QString script = QStringLiteral("INSERT INTO t (a) VALUES (1); INSERT INTO nowhere VALUES (2); "
                                          "INSERT INTO t (a) VALUES (3);");
    auto done = m_db->execute(script);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().code, 1);
    EXPECT_TRUE(done.error().message.contains(QStringLiteral("nowhere")));
    // The error carries the whole script, not just the statement that failed.
    EXPECT_EQ(done.error().sql, script);
    EXPECT_TRUE(done.error().description().endsWith(QStringLiteral("\nSQL: ") + script));
    EXPECT_EQ(count(), 1);
}

TEST_F(SQLiteDatabaseTest, QueryAndRunReportPreparationAndStepFailures)
{
    auto syntax = m_db->query(QStringLiteral("SELEKT 1;"));
    ASSERT_FALSE(syntax);
    // SQLITE_ERROR, raised while the text is compiled and before anything runs.
    EXPECT_EQ(syntax.error().code, 1);

    ASSERT_TRUE(m_db->execute(QStringLiteral("CREATE TABLE u (k TEXT PRIMARY KEY);")));
    ASSERT_TRUE(m_db->run(QStringLiteral("INSERT INTO u VALUES ('a');")));
    auto duplicate = m_db->run(QStringLiteral("INSERT INTO u VALUES ('a');"));
    ASSERT_FALSE(duplicate);
    // SQLITE_CONSTRAINT: this statement compiles and fails only when it is stepped, so the two
    // checks cover both places an error can come from.
    EXPECT_EQ(duplicate.error().code, 19);
    // The connection stays usable after a failure.
    EXPECT_TRUE(m_db->run(QStringLiteral("INSERT INTO u VALUES ('b');")));
}

TEST_F(SQLiteDatabaseTest, TransactionsCommitOrRollBackWhole)
{
    // The body's result decides: a value commits, an error rolls back and is handed to the caller.
    // The declared return type is needed because the two returns have different types.
    auto committed = m_db->transaction([&]() -> Result<Done, SQLiteError> {
        if (auto r = m_db->run(QStringLiteral("INSERT INTO t (a) VALUES (1);")); !r)
            return r.error();
        return Done {};
    });
    EXPECT_TRUE(committed);
    EXPECT_EQ(count(), 1);

    auto failed = m_db->transaction([&]() -> Result<qint64, SQLiteError> {
        (void)m_db->run(QStringLiteral("INSERT INTO t (a) VALUES (2);"));
        // The insert before this one succeeded, so the count can stay at 1 only if the whole body
        // is undone.
        return m_db->run(QStringLiteral("INSERT INTO nowhere VALUES (3);"));
    });
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().message.contains(QStringLiteral("nowhere")));
    EXPECT_EQ(count(), 1);
}

TEST_F(SQLiteDatabaseTest, AFailingCommitRollsBackAndReportsTheCommitError)
{
    // A deferred foreign key is checked at COMMIT, not at the insert. The body therefore succeeds
    // and the commit itself fails, a path that the test above does not reach.
    ASSERT_TRUE(m_db->execute(QStringLiteral("CREATE TABLE parent (id TEXT PRIMARY KEY);"
                                             "CREATE TABLE child (p TEXT REFERENCES parent(id) "
                                             "DEFERRABLE INITIALLY DEFERRED);")));
    auto failed = m_db->transaction([&]() -> Result<qint64, SQLiteError> {
        return m_db->run(QStringLiteral("INSERT INTO child VALUES ('orphan');"));
    });
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, 19);
    EXPECT_EQ(failed.error().sql, QStringLiteral("COMMIT;"));
    // SQLite leaves the transaction open when a deferred constraint stops the commit, so the rows
    // go away only through an explicit rollback.
    EXPECT_EQ(count(QStringLiteral("child")), 0);
}

TEST_F(SQLiteDatabaseTest, UserVersionReadsZeroOnAFreshFileAndIsWritten)
{
    EXPECT_EQ(m_db->userVersion(), 0);
    m_db->setUserVersion(6);
    EXPECT_EQ(m_db->userVersion(), 6);
}

TEST_F(SQLiteDatabaseTest, ATransactionOnAnotherThreadKeepsOtherStatementsOut)
{
    // The other thread's statement must wait for the whole transaction, never land inside it.
    std::atomic<bool> inside = false;
    // `inside` tells the main thread that the transaction has begun; `release` holds it open until
    // the other statement has had its chance.
    std::atomic<bool> release = false;
    std::thread writer([&] {
        (void)m_db->transaction([&]() -> Result<Done, SQLiteError> {
            (void)m_db->run(QStringLiteral("INSERT INTO t (a) VALUES ('tx');"));
            inside = true;
            while (!release)
                std::this_thread::yield();
            // Ending with an error rolls 'tx' back. Had the other insert landed inside the
            // transaction, it would have vanished too, so a single remaining 'outside' row shows
            // that it ran afterwards.
            return SQLiteError { 1, QStringLiteral("abandon"), std::nullopt };
        });
    });
    while (!inside)
        std::this_thread::yield();
    std::atomic<bool> readerStarted = false;
    std::thread reader([&] {
        // Set before the call, since the call itself is expected to block. It shows only that the
        // thread is running, which is why a pause follows.
        readerStarted = true;
        (void)m_db->run(QStringLiteral("INSERT INTO t (a) VALUES ('outside');"));
    });
    while (!readerStarted)
        std::this_thread::yield();
    // Give the other statement every chance to slip in before the transaction ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    release = true;
    writer.join();
    reader.join();
    auto rows = m_db->query(QStringLiteral("SELECT a FROM t;"));
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->constFirst().text(QStringLiteral("a")), QStringLiteral("outside"));
}

TEST_F(SQLiteDatabaseTest, ASecondConnectionWaitsForTheWriterInsteadOfFailing)
{
    // This connection is a separate object on the same file, so the two meet at SQLite's own file
    // lock. The busy timeout of 5000 ms covers the 300 ms during which the writer holds it.
    auto second = SQLiteDatabase::open(path());
    ASSERT_TRUE(second);
    std::atomic<bool> holding = false;
    std::thread writer([&] {
        (void)m_db->transaction([&]() -> Result<Done, SQLiteError> {
            (void)m_db->run(QStringLiteral("INSERT INTO t (a) VALUES (1);"));
            holding = true;
            // Long enough for the other connection to meet the lock, far below the busy timeout.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return Done {};
        });
    });
    // Starts the second write only when the first holds the lock; otherwise the two might never
    // meet.
    while (!holding)
        std::this_thread::yield();
    auto written = (*second)->transaction([&]() -> Result<qint64, SQLiteError> {
        return (*second)->run(QStringLiteral("INSERT INTO t (a) VALUES (2);"));
    });
    writer.join();
    EXPECT_TRUE(written) << written.error().description().toStdString();
    EXPECT_EQ(count(), 2);
}

// A kept statement must start every call as if freshly compiled: no parameter of the previous call,
// no half-read result holding a snapshot or a table lock.
TEST_F(SQLiteDatabaseTest, AKeptStatementStartsEachCallAfresh)
{
    const QString insert = QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?);");
    ASSERT_TRUE(m_db->run(insert, { SQLValue::integer(1), SQLValue::text(QStringLiteral("un")) }));
    // Binds one value of two. `b` must be NULL and not the 'un' left from the call before.
    ASSERT_TRUE(m_db->run(insert, { SQLValue::integer(2) }));
    auto second = m_db->query(QStringLiteral("SELECT b FROM t WHERE a = 2;"));
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->constFirst().value(QStringLiteral("b"))->isNull());

    // A statement whose step failed is used again as if nothing had happened.
    ASSERT_TRUE(m_db->execute(QStringLiteral("CREATE UNIQUE INDEX t_a ON t(a);")));
    // Repeats the value 1, which the new unique index refuses; the same statement must then accept
    // 3.
    EXPECT_FALSE(m_db->run(insert, { SQLValue::integer(1), SQLValue::null() }));
    EXPECT_TRUE(m_db->run(insert, { SQLValue::integer(3), SQLValue::null() }));

    // `run` stops a SELECT after its first row; the statement must not keep the table in use.
    ASSERT_TRUE(m_db->run(QStringLiteral("SELECT * FROM t;")));
    // SQLite refuses to drop a table that a statement is still reading, so success shows that the
    // SELECT was reset.
    EXPECT_TRUE(m_db->execute(QStringLiteral("DROP TABLE t;")));
    // The insert and the two SELECTs passed to `query` and `run`. The scripts given to `execute`
    // are not kept.
    EXPECT_EQ(m_db->cachedStatementCount(), 3);
}

TEST_F(SQLiteDatabaseTest, AStatementUsedInsideItsOwnRowsGetsItsOwnCopy)
{
    ASSERT_TRUE(m_db->run(QStringLiteral("INSERT INTO t (a) VALUES (1), (2), (3);")));
    const QString select = QStringLiteral("SELECT a FROM t WHERE a >= ? ORDER BY a;");
    QStringList seen;
    // The inner query has the same text as the statement being stepped. Sharing it would rebind
    // and restart the outer one, and the walk over three rows would go wrong.
    auto outer = m_db->forEachRow(select, { SQLValue::integer(1) }, [&](const Row& row) {
        const qint64 a = row.int64(QStringLiteral("a")).value_or(-1);
        auto inner = m_db->query(select, { SQLValue::integer(a) });
        // Row 1 finds three values from 1 upwards, row 2 finds two and row 3 finds one, giving
        // "1:3", "2:2" and "3:1".
        seen.append(QStringLiteral("%1:%2").arg(a).arg(inner ? inner->size() : -1));
    });
    ASSERT_TRUE(outer);
    EXPECT_EQ(seen, QStringList({ QStringLiteral("1:3"), QStringLiteral("2:2"), QStringLiteral("3:1") }));
    // The insert and one SELECT: the extra copy is not kept beside the first.
    EXPECT_EQ(m_db->cachedStatementCount(), 2);
}

TEST_F(SQLiteDatabaseTest, KeptStatementsAreBounded)
{
    // Every index makes a different text, so three times as many statements pass through as may be
    // kept. The count ends exactly at the capacity, and each query still returns its own number.
    for (int index = 0; index < 3 * SQLiteDatabase::StatementCacheCapacity; ++index) {
        auto rows = m_db->query(QStringLiteral("SELECT %1 AS n;").arg(index));
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->constFirst().int64(QStringLiteral("n")), index);
    }
    EXPECT_EQ(m_db->cachedStatementCount(), SQLiteDatabase::StatementCacheCapacity);
}

TEST_F(SQLiteDatabaseTest, ThreadsShareKeptStatementsUnderTheConnectionLock)
{
    constexpr int RowsPerThread = 500;
    const QString insert = QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?);");
    // Atomic because both threads add to it. The assertions wait until the threads have been
    // joined.
    std::atomic<int> failures = 0;
    const auto writer = [&](int thread) {
        for (int row = 0; row < RowsPerThread; ++row) {
            if (!m_db->run(insert, { SQLValue::integer(thread), SQLValue::integer(row) }))
                ++failures;
            // The pair of thread and row is unique, so exactly one row must match. Values mixed up
            // between threads on the shared statement would give none or more than one.
            auto read = m_db->query(QStringLiteral("SELECT b FROM t WHERE a = ? AND b = ?;"),
                { SQLValue::integer(thread), SQLValue::integer(row) });
            if (!read || read->size() != 1)
                ++failures;
        }
    };
    std::thread first(writer, 1);
    std::thread second(writer, 2);
    first.join();
    second.join();
    EXPECT_EQ(failures, 0);
    // Two threads with 500 rows each leave 1000.
    EXPECT_EQ(count(), 2 * RowsPerThread);
}

TEST_F(SQLiteDatabaseTest, AReaderSeesCommittedRowsWhileTheWriterHoldsATransaction)
{
    ASSERT_TRUE(m_db->run(QStringLiteral("INSERT INTO t (a, b) VALUES (1, 'un');")));
    auto reader = SQLiteDatabase::openReader(path());
    ASSERT_TRUE(reader) << reader.error().description().toStdString();
    std::optional<qint64> seen;
    // The reading thread is joined inside the body, so the commit cannot happen before the read
    // has finished. A reader that waited for the writer would get its answer too late.
    auto written = m_db->transaction([&]() -> Result<Done, SQLiteError> {
        if (auto added = m_db->run(QStringLiteral("INSERT INTO t (a, b) VALUES (2, 'deux');")); !added)
            return added.error();
        // Another thread, as a launch reads: WAL gives it the last committed state, without waiting.
        std::thread([&] {
            auto rows = (*reader)->query(QStringLiteral("SELECT COUNT(*) AS n FROM t;"));
            seen = rows ? rows->constFirst().int64(QStringLiteral("n")) : std::nullopt;
        }).join();
        return Done {};
    });
    ASSERT_TRUE(written);
    // The insert of row 2 was not yet committed, so the reader counted only row 1.
    EXPECT_EQ(seen, 1);
    // After the commit the same reader sees both rows, so its first query left no old snapshot
    // open.
    EXPECT_EQ((*reader)->query(QStringLiteral("SELECT a FROM t;"))->size(), 2);
}

TEST_F(SQLiteDatabaseTest, AReaderNeedsAnExistingFileOfItsOwn)
{
    // The first two names mean memory databases, which have no file to share with a writer. The
    // third is a plain path to a file that does not exist.
    for (const QString& name : { QStringLiteral(":memory:"), QStringLiteral("file:t?mode=memory"),
             m_dir.filePath(QStringLiteral("absent.sqlite")) }) {
        EXPECT_FALSE(SQLiteDatabase::openReader(name)) << name.toStdString();
    }
    // Refusing is not enough: the attempt must not create an empty file either, as an ordinary
    // open would.
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("absent.sqlite"))));
}

TEST(JSONCoding, StringListsDecodeOrFallBackToEmpty)
{
    struct Case
    {
        std::optional<QString> text;
        QStringList expected;
    };
    // Absent text, empty text and invalid JSON all give an empty list. A list with one element of
    // the wrong type is refused as a whole: `["a", 2]` does not give "a".
    const Case cases[] = {
        { std::nullopt, {} },
        { QString(), {} },
        { QStringLiteral("not json"), {} },
        { QStringLiteral("{\"a\":1}"), {} },
        { QStringLiteral("[\"a\", 2]"), {} },
        { QStringLiteral("[\"Drame\",\"Comédie\"]"), { QStringLiteral("Drame"), QStringLiteral("Comédie") } },
        // Beyond the compact form: blanks, escapes, characters outside the basic plane.
        { QStringLiteral(" [ \"a\" , \"b\" ] "), { QStringLiteral("a"), QStringLiteral("b") } },
        { QStringLiteral("[\"l\\u00e9\\\"t\\\\\"]"), { QStringLiteral("lé\"t\\") } },
        { QStringLiteral("[\"\U0001F3AC S\u00e9ance\"]"), { QStringLiteral("\U0001F3AC Séance") } },
        { QStringLiteral("[\"\"]"), { QString() } },
        // Refused whole: a trailing comma or text, an element of another type, an unfinished text.
        { QStringLiteral("[\"a\",]"), {} },
        { QStringLiteral("[\"a\"]x"), {} },
        { QStringLiteral("[\"a\",null]"), {} },
        { QStringLiteral("[\"a]"), {} },
        { QStringLiteral("[\"a\"\"b\"]"), {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(JSONCoding::decodeStrings(c.text), c.expected)
            << c.text.value_or(QStringLiteral("nil")).toStdString();
    // An empty list is written as `[]`, not as empty text.
    EXPECT_EQ(JSONCoding::encodeStrings({}), QStringLiteral("[]"));
    const QStringList awkward { QStringLiteral("a \"b\"\\"), QStringLiteral("\t\n"), QStringLiteral("\U0001F600 é") };
    EXPECT_EQ(JSONCoding::decodeStrings(JSONCoding::encodeStrings(awkward)), awkward);
    // Shows the compact form, with no blank after the comma and the quotes escaped.
    EXPECT_EQ(JSONCoding::encodeStrings({ QStringLiteral("a b"), QStringLiteral("\"c\"") }),
        QStringLiteral("[\"a b\",\"\\\"c\\\"\"]"));
}

// The cast column's own reader against the general one: the same answer for every text.
TEST(JSONCoding, CastReadsAsTheGeneralDecoderDoes)
{
    // Between them the two members have each optional field once present and once absent, and one
    // id is negative.
    const CastMember lead { .id = 12,
        .name = QStringLiteral("Camille Durand"),
        .character = QStringLiteral("Amélie"),
        .profilePath = std::nullopt,
        .order = 0 };
    const QString written = JSONCoding::encodeList(QList<CastMember> { lead,
        { .id = -3,
            .name = QStringLiteral("Mathieu"),
            .character = std::nullopt,
            .profilePath = QStringLiteral("/p.jpg"),
            .order = 1 } });
    // The rows vary key order, blanks, number forms, unknown and repeated keys, and broken
    // endings. 9007199254740993 is 2^53 + 1, which a double cannot hold, so it tells whether both
    // readers treat large ids alike.
    const QString cases[] = {
        written,
        u"[]"_s,
        uR"([{"id":1,"name":"A","order":0}])"_s,
        uR"([{"order":2,"name":"A","id":1,"character":"B","profilePath":"/c"}])"_s,
        uR"([ {"id": 1, "name": "A", "order": 0} ])"_s,
        uR"([{"id":1,"name":"lé "A"","order":0}])"_s,
        uR"([{"id":1,"name":"🎬","order":0}])"_s,
        uR"([{"id":7.0,"name":"A","order":0}])"_s,
        uR"([{"id":1e3,"name":"A","order":0}])"_s,
        uR"([{"id":123456789012345,"name":"A","order":0}])"_s,
        uR"([{"id":9007199254740993,"name":"A","order":0}])"_s,
        uR"([{"id":-0,"name":"A","order":0}])"_s,
        uR"([{"id":01,"name":"A","order":0}])"_s,
        uR"([{"id":1,"name":"A","order":0,"character":null}])"_s,
        uR"([{"id":1,"name":"A","order":0,"popularity":3.5,"known":["x"]}])"_s,
        uR"([{"id":1,"name":"A","name":"B","order":0}])"_s,
        uR"([{"id":12.5,"name":"A","order":0}])"_s,
        uR"([{"id":1,"name":"A"}])"_s,
        uR"([{"id":"1","name":"A","order":0}])"_s,
        uR"([{"id":1,"name":"A","order":0},])"_s,
        uR"([{"id":1,"name":"A","order":0}] )"_s,
        uR"([{"id":1,"name":"A","order":0}]])"_s,
        uR"([{}])"_s,
        uR"({"id":1,"name":"A","order":0})"_s,
        u"[\"A\"]"_s,
        QString(),
    };
    // Compares the two readers with each other and not with fixed answers, so a change in either
    // one shows here.
    for (const QString& text : cases)
        EXPECT_EQ(JSONCoding::decodeCast(text), JSONCoding::decodeList<CastMember>(text)) << text.toStdString();
    // Agreement alone would also hold if both readers failed, so a few results are pinned down:
    // the first member as written, an unknown key that does not cost the entry, and no list for
    // absent text.
    EXPECT_EQ(JSONCoding::decodeCast(written)->constFirst(), lead);
    EXPECT_EQ(JSONCoding::decodeCast(uR"([{"id":1,"name":"A","order":0,"popularity":3.5}])"_s)->size(), 1);
    EXPECT_EQ(JSONCoding::decodeCast(std::nullopt), std::nullopt);
}
