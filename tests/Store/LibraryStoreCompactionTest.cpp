/*
 * Checks what becomes of changes made to the library store while compactDatabase rewrites its
 * file. Each test adds ballast to slow the rewrite, starts it, and waits until a second connection
 * finds the file locked. The changes are made in that window, and the tables are read once the
 * compaction has given its result. A compaction that ends too early fails the test, since nothing
 * would then have been held back.
 */
#include "DriveTask.h"
#include "LibraryStoreFixture.h"
#include "Persistence/SQLiteDatabase.h"
#include "TestWait.h"
#include "Models/UserData.h"
#include "Persistence/Row.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace {

class LibraryStoreCompaction : public LibraryStoreFixture
{
protected:
    /// 40 MB kept and as much freed: the rewrite takes long enough to be caught in the act.
    void fillWithBallast()
    {
        exec(u"CREATE TABLE ballast (id INTEGER PRIMARY KEY, payload BLOB);"_s);
        // 80,000 rows of 1,024 random bytes come to about 82 MB; deleting the even ids leaves
        // 40,000 of them.
        exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 80000) "
             "INSERT INTO ballast (payload) SELECT randomblob(1024) FROM n;"_s);
        exec(u"DELETE FROM ballast WHERE id % 2 = 0;"_s);
    }

    /// Whether a writer of its own, which never waits, finds the file held by another.
    bool fileHeld()
    {
        // The probe needs a connection of its own, since a lock held by the store's connection
        // would not show as a conflict on that same connection. It is opened on the first call and
        // kept for the later ones.
        if (!m_probe) {
            auto opened = SQLiteDatabase::open(database->fileURL());
            EXPECT_TRUE(opened);
            m_probe = std::move(opened).value();
            // With no timeout a locked file fails at once; a waiting probe could return only after
            // the compaction and report the file free.
            EXPECT_TRUE(m_probe->execute(u"PRAGMA busy_timeout = 0;"_s));
        }
        // BEGIN IMMEDIATE asks for the write lock without changing anything. When it is granted,
        // the rollback gives it back at once, or the probe itself would block the store's writes.
        if (!m_probe->execute(u"BEGIN IMMEDIATE;"_s))
            return true;
        (void)m_probe->execute(u"ROLLBACK;"_s);
        return false;
    }

    std::unique_ptr<SQLiteDatabase> m_probe;
};

TEST_F(LibraryStoreCompaction, AChangeDuringACompactionDoesNotWaitForIt)
{
    fillWithBallast();
    const Media film = addMedia(u"Film"_s);
    const VideoFile file = addFile(film, u"Film.mkv"_s);
    open();
    std::optional<Result<Done, SQLiteError>> compacted;
    auto compacting = TestTasks::store(store->compactDatabase(), compacted);
    // Either event ends the wait: a compaction too quick to be caught would otherwise just run
    // into the timeout. The assertion below tells the two apart.
    ASSERT_TRUE(TestWait::until([&] { return fileHeld() || compacted; }));
    ASSERT_FALSE(compacted) << "the compaction ended before it could be seen holding the file";

    QElapsedTimer toggle;
    toggle.start();
    store->toggleFavorite(itemOf(film));
    // The time is read before the probe runs, so the probe's cost is not counted. The probe then
    // shows that the lock outlived the toggle; without it, a short time could merely mean that the
    // compaction was over.
    const qint64 toggleMilliseconds = toggle.elapsed();
    const bool stillHeld = fileHeld();
    store->markPlaybackStart(itemOf(film), file);

    EXPECT_LT(toggleMilliseconds, 50) << "the interface waited for the compaction";
    EXPECT_TRUE(stillHeld) << "the toggle came back only once the compaction had let the file go";
    EXPECT_TRUE(itemOf(film).userData.favorite) << "shown at once";
    ASSERT_TRUE(TestWait::until([&] { return compacted.has_value(); }));
    EXPECT_TRUE(*compacted);
    // No further wait stands between the compaction's result and these reads, so the held writes
    // must be in the tables by the time the result is seen.
    ASSERT_EQ(database->allUserData()->size(), 1) << "saved once the compaction ended";
    EXPECT_TRUE(database->allUserData()->first().favorite);
    EXPECT_EQ(historyRows(u"started"_s), 1);
    EXPECT_EQ(store->history().size(), 1) << "read back after the held row was written";
    const auto freePages = database->db().query(u"PRAGMA freelist_count;"_s);
    ASSERT_TRUE(freePages && !freePages->isEmpty());
    // An empty free list shows that the rewrite gave back the pages the deleted ballast had left.
    EXPECT_EQ(freePages->first().int64(u"freelist_count"_s), 0);
}

// Erasing the history while the file is rewritten: nothing is said, nor hidden, before the delete
// has run, and its outcome is told then.
TEST_F(LibraryStoreCompaction, AHistoryErasedDuringACompactionIsSaidErasedOnceItIs)
{
    fillWithBallast();
    const Media film = addMedia(u"Film"_s);
    const VideoFile file = addFile(film, u"Film.mkv"_s);
    open();
    // Played before the compaction starts, so that there is one row to erase and its writing is
    // not itself held.
    store->markPlaybackStart(itemOf(film), file);
    ASSERT_EQ(store->history().size(), 1);
    std::optional<Result<Done, SQLiteError>> compacted;
    auto compacting = TestTasks::store(store->compactDatabase(), compacted);
    ASSERT_TRUE(TestWait::until([&] { return fileHeld() || compacted; }));
    ASSERT_FALSE(compacted) << "the compaction ended before it could be seen holding the file";

    store->clearHistory();

    // Checked straight after the call, while the delete is still held: the row is still listed and
    // no banner is up.
    EXPECT_FALSE(store->banner()) << "said before the delete ran";
    EXPECT_EQ(store->history().size(), 1);
    ASSERT_TRUE(TestWait::until([&] { return compacted.has_value(); }));
    EXPECT_EQ(historyRows(u"started"_s), 0);
    EXPECT_TRUE(store->history().isEmpty());
    ASSERT_TRUE(store->banner());
    EXPECT_EQ(store->banner()->text(), u"Historique effacé."_s);
}

// Changes held by a compaction belong to the account they were made under: a favourite, a pull's
// marks and a new collection, then a sign-out and a sign-in before the compaction ends. Another
// account signed in, they are dropped, never saved under it; the same account again keeps them.
TEST_F(LibraryStoreCompaction, WritesHeldAcrossAChangeOfAccountAreSavedForTheirOwnAccountOnly)
{
    fillWithBallast();
    const Media film = addMedia(u"Film"_s);
    const Media pulled = addMedia(u"Autre"_s);
    open();
    struct Case
    {
        const char* what;
        QString signsIn;
        QStringList marks; ///< "account media" of the rows saved
        QStringList collections; ///< "account name"
    };
    const Case cases[] {
        { "another account signs in", u"compte-b"_s, {}, {} },
        { "the same account signs in again", u"compte-a"_s,
            { u"compte-a "_s + pulled.id, u"compte-a "_s + film.id }, { u"compte-a Ma liste"_s } },
    };
    // Joins the rows as sorted "account value" pairs, so that one comparison covers both the
    // account and the content. A null account becomes an empty string, which keeps such a row
    // visible in the result.
    const auto saved = [&](const QString& sql) {
        QStringList found;
        const auto rows = database->db().query(sql);
        EXPECT_TRUE(rows.ok());
        for (const Row& row : rows.ok() ? *rows : QList<Row>())
            found.append(row.text(u"account"_s).value_or(QString()) + u" "_s + row.text(u"what"_s).value_or(QString()));
        found.sort();
        return found.join(u", "_s).toStdString();
    };
    for (const Case& c : cases) {
        // Both cases share one database, so the rows of the case before are removed. The ballast
        // stays, and gives the second compaction its 40 MB to copy again.
        exec(u"DELETE FROM user_data;"_s);
        exec(u"DELETE FROM collections;"_s);
        // Run to its end before the compaction starts, so that the three changes below are made
        // under compte-a.
        run(store->useAccount(u"compte-a"_s));
        std::optional<Result<Done, SQLiteError>> compacted;
        auto compacting = TestTasks::store(store->compactDatabase(), compacted);
        ASSERT_TRUE(TestWait::until([&] { return fileHeld() || compacted; })) << c.what;
        ASSERT_FALSE(compacted) << c.what << ": the compaction ended before it could be seen holding the file";

        store->toggleFavorite(itemOf(film));
        bool applied = false;
        auto applying = TestTasks::markDone(
            store->applyRemoteUserData(
                { UserData { .mediaID = pulled.id, .favorite = true, .updatedAt = clock.now() } }, std::nullopt),
            applied);
        (void)store->createCollection(u"Ma liste"_s, std::nullopt);
        bool signedOut = false;
        bool signedIn = false;
        // Sign-out and sign-in are started back to back, neither awaited: waiting here could let
        // the compaction end before the account had changed.
        auto signingOut = TestTasks::markDone(store->useAccount(std::nullopt), signedOut);
        auto signingIn = TestTasks::markDone(store->useAccount(c.signsIn), signedIn);
        ASSERT_FALSE(compacted) << c.what << ": the compaction ended before the change of account";
        ASSERT_TRUE(TestWait::until([&] { return compacted && applied && signedOut && signedIn; })) << c.what;

        // The media ids have no order known beforehand, so the expected marks are sorted as
        // `saved` sorts the rows. The collections need none, with one name at most.
        QStringList marks = c.marks;
        marks.sort();
        // The query has no filter on the account, so the empty expectation for compte-b rules out
        // rows saved under either account.
        EXPECT_EQ(saved(u"SELECT account, media_id AS what FROM user_data;"_s), marks.join(u", "_s).toStdString())
            << c.what;
        EXPECT_EQ(saved(u"SELECT account, name AS what FROM collections;"_s), c.collections.join(u", "_s).toStdString())
            << c.what;
    }
}

} // namespace
