/*
 * Forks a child that fills the kv table, one transaction per batch, and sends one byte up a pipe
 * for each event. The parent counts those bytes, kills the child, reopens the file and compares
 * the surviving rows with BatchSize. The fixture creates the file first, because the child creates
 * no table, and the expected totals assume that kv starts out empty.
 */
#include "Persistence/VimboDatabase.h"
#include "Platform/Clock.h"
#include "SchemaInspection.h"

#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

// A writer process killed with SIGKILL at any moment must leave a file that opens, passes SQLite's
// integrity check and holds each transaction whole or not at all.

namespace {

constexpr int BatchSize = 500;

enum class Signal : char { Committed = 'c', Inside = 'i', Failed = 'e' };

void tell(int pipe, Signal signal)
{
    const char byte = static_cast<char>(signal);
    (void)::write(pipe, &byte, 1);
}

bool writeBatch(SQLiteDatabase& db, int batch, int rows)
{
    for (int row = 0; row < rows; ++row) {
        // Batch and row make each key distinct, so every insert adds a row of its own.
        const QString key = QStringLiteral("batch %1 row %2").arg(batch).arg(row);
        if (!db.run(QStringLiteral("INSERT INTO kv (key, value) VALUES (?, ?);"),
                { SQLValue::text(key), SQLValue::text(QString(200, QLatin1Char('x'))) }))
            return false;
    }
    return true;
}

// The child's whole life: it never returns, and is expected to be killed.
[[noreturn]] void childWriter(const QString& path, int pipe, bool stopInsideSecondBatch)
{
    auto opened = SQLiteDatabase::open(path);
    if (!opened) {
        // _exit skips the exit handlers and static destructors inherited from the parent's test
        // process.
        tell(pipe, Signal::Failed);
        ::_exit(1);
    }
    SQLiteDatabase& db = **opened;
    for (int batch = 0;; ++batch) {
        auto written = db.transaction([&]() -> Result<Done, SQLiteError> {
            // Batch 0 commits its 500 rows; batch 1 stops after 250.
            const bool halfway = stopInsideSecondBatch && batch == 1;
            if (!writeBatch(db, batch, halfway ? BatchSize / 2 : BatchSize))
                return SQLiteError { 1, QStringLiteral("échec d'écriture"), std::nullopt };
            if (halfway) {
                // Sent while the 250 rows sit in an open transaction. The endless pause keeps the
                // lambda from returning, so it is neither committed nor rolled back before the
                // kill.
                tell(pipe, Signal::Inside);
                for (;;)
                    ::pause();
            }
            return Done {};
        });
        // Sent after transaction() returns, so the parent can count fewer commits than the file
        // holds, not more.
        tell(pipe, written ? Signal::Committed : Signal::Failed);
    }
}

class CrashSafety : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // This handle closes when SetUp ends, before the fork: an SQLite connection must not be
        // carried into a child process.
        auto created = VimboDatabase::open(path(), Clock::system());
        ASSERT_TRUE(created) << created.error().description().toStdString();
    }

    QString path() const { return m_dir.filePath(QStringLiteral("vimbo.sqlite")); }

    // Starts the writer, waits for `committed` commits (and, if asked, for it to be inside the
    // next transaction), then kills it with SIGKILL.
    void killWriterAfter(int committed, bool stopInsideSecondBatch)
    {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            childWriter(path(), fds[1], stopInsideSecondBatch);
        }
        ::close(fds[1]);
        int commits = 0;
        bool inside = !stopInsideSecondBatch;
        char byte = 0;
        // For (1, true) the bytes 'c' then 'i' end the loop. The parent has closed its write end,
        // so a child that dies early gives end of file instead of a blocked read.
        while ((commits < committed || !inside) && ::read(fds[0], &byte, 1) == 1) {
            ASSERT_NE(byte, static_cast<char>(Signal::Failed));
            commits += byte == static_cast<char>(Signal::Committed) ? 1 : 0;
            inside = inside || byte == static_cast<char>(Signal::Inside);
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ASSERT_GE(commits, committed);
    }

    // Opens the file the way the program does and checks it.
    qint64 rowsAfterRecovery()
    {
        auto reopened = VimboDatabase::open(path(), Clock::system());
        EXPECT_TRUE(reopened) << reopened.error().description().toStdString();
        // -1 satisfies neither test's row count.
        if (!reopened)
            return -1;
        auto check = (*reopened)->db().query(QStringLiteral("PRAGMA integrity_check;"));
        EXPECT_TRUE(check);
        EXPECT_EQ(check->constFirst().text(QStringLiteral("integrity_check")), QStringLiteral("ok"));
        return SchemaInspection::count((*reopened)->db(), QStringLiteral("kv"));
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(CrashSafety, AWriterKilledInsideATransactionLeavesNoneOfIt)
{
    killWriterAfter(1, true);
    EXPECT_EQ(rowsAfterRecovery(), BatchSize);
}

TEST_F(CrashSafety, AWriterKilledAtAnyMomentLeavesOnlyWholeTransactions)
{
    killWriterAfter(3, false);
    const qint64 rows = rowsAfterRecovery();
    // The child keeps writing until the signal lands, so 2000 rows are as valid as 1500, whereas
    // 1750 would leave a remainder of 250.
    EXPECT_GE(rows, 3 * BatchSize);
    EXPECT_EQ(rows % BatchSize, 0);
}
