/*
 * Runs the library's SQLite storage against a real database file and checks what comes back for
 * titles, video files, progress, marks, history, collections and key-values. The fixture opens a
 * new database in a temporary directory for each test and gives it a test clock, so dates the
 * database sets itself can be foretold. Tests write through the database's own calls and compare
 * whole records read back; rows those calls would not produce go in through raw SQL. The current
 * account is state held by the database and decides which marks and collections are listed, so the
 * order of steps around setAccount matters.
 */
#include "Persistence/VimboDatabase.h"

#include "LibraryRecords.h"
#include "SchemaInspection.h"
#include "TestClock.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace LibraryRecords;
using SchemaInspection::count;

namespace {

// Gives the error's text for an assertion message, or an empty text on success, since a successful
// result has no error to read.
template <typename T, typename E> std::string describe(const Result<T, E>& result)
{
    return result ? std::string() : result.error().description().toStdString();
}

class VimboDatabaseTest : public ::testing::Test
{
protected:
    // Runs before each test on a fixture object of its own, so no rows carry over; the test
    // expecting a history id of 1 relies on that. The result must be checked before it is
    // dereferenced to move the database out.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        auto opened = VimboDatabase::open(m_dir.filePath(QStringLiteral("vimbo.sqlite")), m_clock);
        ASSERT_TRUE(opened) << describe(opened);
        m_database = std::move(*opened);
    }

    VimboDatabase& database() { return *m_database; }
    SQLiteDatabase& db() { return m_database->db(); }

    // The upsert in the message runs only when the first one failed: it tries again to get the
    // error text. A failed assertion here leaves this helper only, and the test goes on.
    void insert(const Media& media) { ASSERT_TRUE(database().upsert(media)) << describe(database().upsert(media)); }
    void insert(const VideoFile& file) { ASSERT_TRUE(database().upsert(file)) << describe(database().upsert(file)); }

    void exec(const QString& sql, const QList<SQLValue>& parameters = {})
    {
        auto done = db().run(sql, parameters);
        ASSERT_TRUE(done) << describe(done);
    }

    // A title with one file, enough for the tables that reference both.
    void insertTitleWithFile(const QString& mediaID, const QString& fileID)
    {
        // The id doubles as the title, because two titles with the same name clash on a unique
        // key. The path holds both ids, so it stays unique as well.
        insert(bareMedia(mediaID, mediaID));
        insert(fullFile(fileID, mediaID, QStringLiteral("/films/%1/%2.mkv").arg(mediaID, fileID)));
    }

    // Writes the row by SQL so that the event can be any text, even one HistoryEvent has no value
    // for. The time is given in milliseconds and there is no file.
    void addHistory(const QString& mediaID, qint64 playedAtMs, const QString& event)
    {
        exec(QStringLiteral("INSERT INTO history (media_id, file_id, played_at, position, duration, event) "
                            "VALUES (?,?,?,?,?,?);"),
            { SQLValue::text(mediaID), SQLValue::null(), SQLValue::from(at(playedAtMs)), SQLValue::real(12.5),
                SQLValue::real(100), SQLValue::text(event) });
    }

    // Members are destroyed in reverse order, so the database closes before its clock and its
    // directory go. Keep it declared last.
    QTemporaryDir m_dir;
    TestClock m_clock { at(1'765'000'000'000) };
    std::unique_ptr<VimboDatabase> m_database;
};

} // namespace

TEST_F(VimboDatabaseTest, TitlesRoundTripWithEveryField)
{
    // Saved in the opposite order to the one expected, so the list can't pass by following
    // insertion. The leading "Le" doesn't count in sorting, else the comparison would be with "le
    // fabuleux…".
    const Media full = fullMedia(QStringLiteral("A"), QStringLiteral("Le Fabuleux Destin d'Amélie Poulain"));
    const Media bare = bareMedia(QStringLiteral("B"), QStringLiteral("Brazil"));
    insert(full);
    insert(bare);
    auto all = database().allMedia();
    ASSERT_TRUE(all) << describe(all);
    EXPECT_EQ(*all, QList<Media>({ bare, full })); // "brazil" sorts before "fabuleux…"
}

TEST_F(VimboDatabaseTest, FilesAndProgressRoundTrip)
{
    insert(bareMedia(QStringLiteral("M"), QStringLiteral("Série")));
    // Only the required fields are set, so the optional ones must come back absent rather than as
    // zero or empty text.
    VideoFile bare { .id = QStringLiteral("F2"),
        .mediaID = QStringLiteral("M"),
        .path = QStringLiteral("/séries/b.mkv"),
        .filename = QStringLiteral("b.mkv"),
        .addedAt = at(5) };
    const VideoFile full = fullFile(QStringLiteral("F1"), QStringLiteral("M"), QStringLiteral("/séries/a.mkv"));
    insert(full);
    insert(bare);
    // There are two layers: the arrow goes through the Result, which fails on a database error,
    // and value() through the optional, which is empty when no row matches. An unknown id or path
    // is therefore a success without a value.
    EXPECT_EQ(database().file(QStringLiteral("F1"))->value(), full);
    EXPECT_EQ(database().fileAtPath(QStringLiteral("/séries/b.mkv"))->value(), bare);
    EXPECT_EQ(database().file(QStringLiteral("nope"))->has_value(), false);
    EXPECT_EQ(database().filesForMedia(QStringLiteral("M"))->size(), 2);
    EXPECT_EQ(database().allFiles()->size(), 2);
    EXPECT_EQ(database().mediaOwningPath(QStringLiteral("/séries/a.mkv"))->value().id, QStringLiteral("M"));
    EXPECT_FALSE(database().mediaOwningPath(QStringLiteral("/ailleurs.mkv"))->has_value());

    // The second save must replace the row of the same file, not add one. It also clears the last
    // played date, which has to overwrite the stored date, and the half second in 5400.5 must
    // survive.
    PlaybackProgress played = progress(QStringLiteral("F1"), QStringLiteral("M"), 61.5);
    ASSERT_TRUE(database().save(played));
    played.watched = true;
    played.position = 5400.5;
    played.lastPlayedAt = std::nullopt;
    ASSERT_TRUE(database().save(played));
    EXPECT_EQ(*database().allProgress(), QList<PlaybackProgress> { played });
}

TEST_F(VimboDatabaseTest, UpsertReplacesEverythingButTheFirstAddedDate)
{
    const Media first = bareMedia(QStringLiteral("A"), QStringLiteral("Alien"));
    insert(first);
    // Same id, but another title, kind and added date. Everything is taken from the new record
    // except addedAt, which stays that of the first insertion.
    Media changed = fullMedia(QStringLiteral("A"), QStringLiteral("Aliens"), MediaKind::series);
    changed.addedAt = at(1'800'000'000'000);
    insert(changed);
    Media expected = changed;
    expected.addedAt = first.addedAt;
    EXPECT_EQ(*database().allMedia(), QList<Media> { expected });

    const VideoFile file = fullFile(QStringLiteral("F"), QStringLiteral("A"), QStringLiteral("/a.mkv"));
    insert(file);
    VideoFile moved = file;
    moved.path = QStringLiteral("/b.mkv");
    moved.filename = QStringLiteral("b.mkv");
    // An absent season must be written as absent, not leave the stored one in place.
    moved.season = std::nullopt;
    moved.addedAt = at(1'800'000'000'000);
    insert(moved);
    moved.addedAt = file.addedAt;
    EXPECT_EQ(*database().allFiles(), QList<VideoFile> { moved });
}

TEST_F(VimboDatabaseTest, UniqueKeysOfOtherRowsAreNotTakenOver)
{
    insert(bareMedia(QStringLiteral("A"), QStringLiteral("Alien")));
    // Another id with the same name is refused rather than merged into the existing row. Code 19
    // is SQLite's result for a broken constraint; the taken path and the progress of an unknown
    // file below give it too.
    auto clash = database().upsert(bareMedia(QStringLiteral("B"), QStringLiteral("Alien")));
    ASSERT_FALSE(clash);
    EXPECT_EQ(clash.error().code, 19);
    EXPECT_EQ(database().allMedia()->size(), 1);

    insert(fullFile(QStringLiteral("F1"), QStringLiteral("A"), QStringLiteral("/a.mkv")));
    auto samePath = database().upsert(fullFile(QStringLiteral("F2"), QStringLiteral("A"), QStringLiteral("/a.mkv")));
    ASSERT_FALSE(samePath);
    EXPECT_EQ(samePath.error().code, 19);

    auto orphanProgress = database().save(progress(QStringLiteral("nope"), QStringLiteral("A"), 1));
    ASSERT_FALSE(orphanProgress);
    EXPECT_EQ(orphanProgress.error().code, 19);
}

TEST_F(VimboDatabaseTest, TitlesComeInBytewiseSortKeyOrder)
{
    // Compared by bytes, the empty key comes first, then "Zorro" since capital Z (0x5A) is below
    // small a (0x61), then "amelie" and "zorro": ids 4, 2, 3, 1. A comparison ignoring case would
    // put "amelie" before both spellings of "zorro".
    for (const auto& [id, sortKey] : { std::pair { "1", "zorro" }, { "2", "Zorro" }, { "3", "amelie" }, { "4", "" } }) {
        Media media = bareMedia(QString::fromLatin1(id), QString::fromLatin1(id));
        media.sortTitle = QString::fromLatin1(sortKey);
        insert(media);
    }
    const auto all = database().allMedia();
    ASSERT_TRUE(all);
    QStringList ids;
    for (const Media& media : *all)
        ids.append(media.id);
    EXPECT_EQ(ids, QStringList({ QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1") }));
}

TEST_F(VimboDatabaseTest, MarksBelongToTheCurrentAccount)
{
    insert(bareMedia(QStringLiteral("A"), QStringLiteral("Alien")));
    // No account is set yet, so this mark belongs to the signed-out state, the one setAccount with
    // an empty text returns to at the end.
    const UserData signedOut { .mediaID = QStringLiteral("A"), .favorite = true, .updatedAt = at(1'000) };
    ASSERT_TRUE(database().save(signedOut));

    database().setAccount(QStringLiteral("user-1"));
    EXPECT_TRUE(database().allUserData()->isEmpty());
    const UserData mine {
        .mediaID = QStringLiteral("A"), .disliked = true, .rating = 7, .comment = QStringLiteral("Bof")
    };
    ASSERT_TRUE(database().save(mine));
    UserData stamped = mine;
    stamped.updatedAt = m_clock.now(); // marks without a change date take the time of saving
    EXPECT_EQ(*database().allUserData(), QList<UserData> { stamped });
    // Counts the rows of the table whatever their account: the same title keeps one row for the
    // signed-out state and one for user-1.
    EXPECT_EQ(count(db(), QStringLiteral("user_data")), 2);

    database().setAccount(QString());
    EXPECT_EQ(*database().allUserData(), QList<UserData> { signedOut });
}

// Records from another computer are saved on the thread pool, after the interface's own saves.
TEST_F(VimboDatabaseTest, ALateRecordNeverReplacesOnePlayedOrMarkedSince)
{
    insertTitleWithFile(QStringLiteral("A"), QStringLiteral("F"));
    // Three versions of the same progress, played at 1'000, 2'000 and 3'000 seconds. Only the date
    // decides between them: newer wins over here although its position, 600, is behind 1200.
    PlaybackProgress here = progress(QStringLiteral("F"), QStringLiteral("A"), 1200);
    here.lastPlayedAt = at(2'000'000);
    PlaybackProgress late = here;
    late.position = 600;
    late.lastPlayedAt = at(1'000'000);
    PlaybackProgress newer = late;
    newer.lastPlayedAt = at(3'000'000);
    ASSERT_TRUE(database().saveUnlessNewer(late)); // nothing stored yet
    ASSERT_TRUE(database().save(here));
    // Keeping the stored row is a success too, so the result doesn't tell whether anything was
    // written; only reading back does.
    ASSERT_TRUE(database().saveUnlessNewer(late));
    EXPECT_EQ(*database().allProgress(), QList<PlaybackProgress> { here });
    ASSERT_TRUE(database().saveUnlessNewer(newer));
    EXPECT_EQ(*database().allProgress(), QList<PlaybackProgress> { newer });

    const UserData marked { .mediaID = QStringLiteral("A"), .disliked = true, .updatedAt = at(2'000'000) };
    UserData pulled { .mediaID = QStringLiteral("A"), .favorite = true, .rating = 9, .updatedAt = at(2'000'000) };
    // Written for user-1 while nobody is signed in. The plain save that follows replaces it even
    // though both carry the same time, whereas saveUnlessNewer at that time changes nothing.
    ASSERT_TRUE(database().saveUnlessNewer(pulled, QStringLiteral("user-1")));
    database().setAccount(QStringLiteral("user-1"));
    ASSERT_TRUE(database().save(marked));
    ASSERT_TRUE(database().saveUnlessNewer(pulled, QStringLiteral("user-1"))); // the same time: not newer
    EXPECT_EQ(*database().allUserData(), QList<UserData> { marked });
    // One second later than the stored mark, which is enough to replace it.
    pulled.updatedAt = at(2'001'000);
    database().setAccount(QStringLiteral("user-2")); // saved for the account given, not the current one
    ASSERT_TRUE(database().saveUnlessNewer(pulled, QStringLiteral("user-1")));
    EXPECT_TRUE(database().allUserData()->isEmpty());
    database().setAccount(QStringLiteral("user-1"));
    EXPECT_EQ(*database().allUserData(), QList<UserData> { pulled });
}

TEST_F(VimboDatabaseTest, HistoryComesNewestFirstWithinItsLimit)
{
    insert(bareMedia(QStringLiteral("A"), QStringLiteral("Alien")));
    // Inserted out of time order, so that ids 1, 2, 3 differ from the expected order by date:
    // 3'000, 2'000, 1'000.
    addHistory(QStringLiteral("A"), 1'000, QStringLiteral("started"));
    addHistory(QStringLiteral("A"), 3'000, QStringLiteral("finished"));
    addHistory(QStringLiteral("A"), 2'000, QStringLiteral("rewound")); // unknown to this program

    // A limit of -1 means no limit, while 0 is a real limit and gives an empty list.
    auto all = database().history(-1);
    ASSERT_TRUE(all) << describe(all);
    ASSERT_EQ(all->size(), 3);
    EXPECT_EQ(all->at(0).event, HistoryEvent::finished);
    // The unknown "rewound" row is kept and read as progress, instead of being dropped or failing
    // the list.
    EXPECT_EQ(all->at(1).event, HistoryEvent::progress);
    EXPECT_EQ(all->at(2),
        (HistoryEntry { .id = 1,
            .mediaID = QStringLiteral("A"),
            .fileID = std::nullopt,
            .playedAt = at(1'000),
            .position = 12.5,
            .duration = 100,
            .event = HistoryEvent::started }));
    EXPECT_EQ(database().history(2)->size(), 2);
    EXPECT_TRUE(database().history(0)->isEmpty());
}

TEST_F(VimboDatabaseTest, CollectionsBelongToTheCurrentAccountAndKeepTheirTitlesInOrder)
{
    insert(bareMedia(QStringLiteral("A"), QStringLiteral("Alien")));
    insert(bareMedia(QStringLiteral("B"), QStringLiteral("Brazil")));
    // The sort index outranks the creation date: the empty collection is the oldest, at 1'000, but
    // its index of 1 puts it last. The other two come by date, 2'000 before 3'000.
    MediaCollection later { .id = QStringLiteral("C2"), .name = QStringLiteral("Plus tard"), .createdAt = at(2'000) };
    MediaCollection weekend { .id = QStringLiteral("C1"), .name = QStringLiteral("Week-end"), .createdAt = at(3'000) };
    MediaCollection empty {
        .id = QStringLiteral("C3"), .name = QStringLiteral("Vide"), .createdAt = at(1'000), .sortIndex = 1
    };
    for (const MediaCollection& collection : { later, weekend, empty })
        ASSERT_TRUE(database().save(collection));
    ASSERT_TRUE(database().addToCollection(QStringLiteral("C1"), QStringLiteral("B")));
    // Keeps the two additions from sharing a time. B was added first, so the expected order B, A
    // can come neither from the ids nor from the titles.
    m_clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(database().addToCollection(QStringLiteral("C1"), QStringLiteral("A")));
    ASSERT_TRUE(database().addToCollection(QStringLiteral("C1"), QStringLiteral("B"))); // already there: kept first

    weekend.mediaIDs = { QStringLiteral("B"), QStringLiteral("A") };
    EXPECT_EQ(*database().allCollections(), QList<MediaCollection>({ later, weekend, empty }));

    auto unknown = database().addToCollection(QStringLiteral("nope"), QStringLiteral("A"));
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().code, 19);

    // Saving again under another account moves the collection there with its date and titles.
    database().setAccount(QStringLiteral("user-1"));
    EXPECT_TRUE(database().allCollections()->isEmpty());
    // The new name is taken but the new date is not: createdAt stays at 3'000, not 9'000.
    MediaCollection renamed = weekend;
    renamed.name = QStringLiteral("Dimanche");
    renamed.createdAt = at(9'000);
    ASSERT_TRUE(database().save(renamed));
    renamed.createdAt = weekend.createdAt;
    EXPECT_EQ(*database().allCollections(), QList<MediaCollection> { renamed });
    database().setAccount(QString());
    // The signed-out state keeps the two collections that were not saved again, so the third was
    // moved and not copied.
    EXPECT_EQ(database().allCollections()->size(), 2);
}

TEST_F(VimboDatabaseTest, DeletingAllTitlesTakesTheirRowsAndKeepsCollectionsAndSettings)
{
    insertTitleWithFile(QStringLiteral("A"), QStringLiteral("F"));
    ASSERT_TRUE(database().save(progress(QStringLiteral("F"), QStringLiteral("A"), 10)));
    ASSERT_TRUE(database().save(UserData { .mediaID = QStringLiteral("A"), .favorite = true }));
    addHistory(QStringLiteral("A"), 1'000, QStringLiteral("started"));
    ASSERT_TRUE(database().save(
        MediaCollection { .id = QStringLiteral("C"), .name = QStringLiteral("N"), .createdAt = at(1'000) }));
    ASSERT_TRUE(database().addToCollection(QStringLiteral("C"), QStringLiteral("A")));
    database().setValue(QStringLiteral("[]"), QStringLiteral("wishlist"));

    ASSERT_TRUE(database().deleteAllMedia());
    // Each of these tables holds one row before the deletion. The collection itself stays, emptied
    // of its titles, and so does the stored value.
    for (const char* table : { "media", "video_files", "progress", "user_data", "history", "collection_items" })
        EXPECT_EQ(count(db(), QString::fromLatin1(table)), 0) << table;
    EXPECT_EQ(count(db(), QStringLiteral("collections")), 1);
    EXPECT_EQ(database().value(QStringLiteral("wishlist")), QStringLiteral("[]"));
}

TEST_F(VimboDatabaseTest, DeletingAllTitlesIsAllOrNothing)
{
    insert(bareMedia(QStringLiteral("A"), QStringLiteral("Alien")));
    addHistory(QStringLiteral("A"), 1'000, QStringLiteral("started"));
    // Makes the deletion of titles fail inside SQLite. ABORT undoes only the failing statement, so
    // rows removed by an earlier one come back only if the whole operation is rolled back, which
    // the history count checks.
    ASSERT_TRUE(db().execute(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON media "
                                            "BEGIN SELECT RAISE(ABORT, 'refusé'); END;")));
    auto deleted = database().deleteAllMedia();
    ASSERT_FALSE(deleted);
    EXPECT_EQ(deleted.error().sql, QStringLiteral("DELETE FROM media;"));
    EXPECT_EQ(count(db(), QStringLiteral("history")), 1);
    EXPECT_EQ(count(db(), QStringLiteral("media")), 1);
}

TEST_F(VimboDatabaseTest, KeyValuesAreStoredReplacedAndRemoved)
{
    const QString key = QStringLiteral("lastScanDate");
    EXPECT_EQ(database().value(key), std::nullopt);
    database().setValue(std::nullopt, key); // removing a missing key is no error
    database().setValue(QStringLiteral("1"), key);
    database().setValue(QString(), key); // an empty text is a value
    // Compares an optional with a text, so a missing key would not pass for the empty text.
    EXPECT_EQ(database().value(key), QString());
    database().setValue(std::nullopt, key);
    EXPECT_EQ(database().value(key), std::nullopt);

    // Without its table, neither writing nor reading can work: setValue reports nothing and value
    // answers as if the key were missing.
    ASSERT_TRUE(db().execute(QStringLiteral("DROP TABLE kv;")));
    database().setValue(QStringLiteral("x"), key);
    EXPECT_EQ(database().value(key), std::nullopt);
}

// The latest writes sit in the write-ahead log: the size counts it and its index with the file.
TEST_F(VimboDatabaseTest, TheSizeCountsTheFileItsLogAndTheLogsIndex)
{
    const QString path = database().fileURL();
    database().setValue(QString(4000, u'x'), QStringLiteral("grand"));
    const qint64 log = QFileInfo(path + QStringLiteral("-wal")).size();
    // If the log were empty, the sum below would hold even for a size that ignored it.
    ASSERT_GT(log, 0) << "the write is still in the log";

    EXPECT_EQ(
        database().databaseSize(), QFileInfo(path).size() + log + QFileInfo(path + QStringLiteral("-shm")).size());
    // The database is still open here; on Linux its files can be removed all the same. Files that
    // are missing count as zero.
    for (const QString& suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") })
        QFile::remove(path + suffix);
    EXPECT_EQ(database().databaseSize(), 0);
}

// Rows written by hand or by another program: what cannot be read is left out or defaulted,
// never a failure of the whole list. Text columns turn numbers into text, so blobs stand for
// values that are not text.
TEST_F(VimboDatabaseTest, UnreadableTitleRowsAreSkippedOrDefaulted)
{
    // The first two rows lack a readable kind or title and are skipped. The last two have both, so
    // they stay and their bad fields are replaced one by one.
    ASSERT_TRUE(db().execute(QStringLiteral(
        "INSERT INTO media (id, kind, library_key, title, sort_title, genres, cast_json, metadata_state, "
        "added_at, updated_at) VALUES "
        "('bad-kind', 'film', '/a', 'A', 'a', '[]', '[]', 'matched', 1, 1),"
        "('blob-title', 'movie', '/b', X'42', 'b', '[]', '[]', 'matched', 1, 1),"
        "('odd', 'series', '/c', 'Le Cercle', X'37', 'not json', '[{\"name\":\"sans id\"}]', 'weird', 'hier', 2.5),"
        "('empty-sort', 'movie', '/d', 'Dune', '', '[\"SF\", 3]', '{}', 'failed', 1, 1);")));
    auto all = database().allMedia();
    ASSERT_TRUE(all) << describe(all);
    ASSERT_EQ(all->size(), 2);
    // Picks the two rows by id, so the test doesn't depend on which of them is listed first.
    const Media& odd = all->at(1).id == QStringLiteral("odd") ? all->at(1) : all->at(0);
    const Media& emptySort = all->at(1).id == QStringLiteral("odd") ? all->at(0) : all->at(1);
    EXPECT_EQ(odd.sortTitle, QStringLiteral("cercle")); // not a text: computed again
    EXPECT_TRUE(odd.genres.isEmpty());
    EXPECT_TRUE(odd.cast.isEmpty());
    EXPECT_EQ(odd.metadataState, MetadataState::pending);
    // The text 'hier' is not a number, so the clock's time stands in. Numbers are seconds: 2.5 is
    // read as 2'500 milliseconds.
    EXPECT_EQ(odd.addedAt, m_clock.now());
    EXPECT_EQ(odd.updatedAt, at(2'500));
    // An empty sort key is still text, so it is kept and not computed again from "Dune". In the
    // genres, the single number empties the whole list, "SF" included.
    EXPECT_EQ(emptySort.sortTitle, QString());
    EXPECT_TRUE(emptySort.genres.isEmpty());
    EXPECT_EQ(emptySort.metadataState, MetadataState::failed);
}

TEST_F(VimboDatabaseTest, UnreadableRowsOfTheOtherTablesAreSkipped)
{
    insertTitleWithFile(QStringLiteral("A"), QStringLiteral("F"));
    exec(QStringLiteral("INSERT INTO video_files (id, media_id, path, filename, added_at) "
                        "VALUES ('G', 'A', ?, 'g.mkv', 1);"),
        { SQLValue::blob("/g.mkv") });
    ASSERT_TRUE(database().save(progress(QStringLiteral("F"), QStringLiteral("A"), 1)));
    // Text columns turn numbers into text, so blobs stand for values that are not text.
    exec(QStringLiteral("UPDATE progress SET media_id = X'35';"));
    ASSERT_TRUE(db().execute(QStringLiteral("PRAGMA foreign_keys = OFF;")));
    // The empty account is the current one, so this row is missing from the list because its id is
    // unreadable, not because it belongs to someone else.
    exec(QStringLiteral("INSERT INTO user_data (media_id, account) VALUES (?, '');"), { SQLValue::blob("A") });
    exec(QStringLiteral("INSERT INTO history (media_id, played_at, event) VALUES (?, 1, 'started');"),
        { SQLValue::blob("A") });
    ASSERT_TRUE(db().execute(QStringLiteral("PRAGMA foreign_keys = ON;")));
    ASSERT_TRUE(database().save(
        MediaCollection { .id = QStringLiteral("C"), .name = QStringLiteral("N"), .createdAt = at(1'000) }));
    exec(QStringLiteral("UPDATE collections SET name = X'33';"));

    EXPECT_EQ(database().allFiles()->size(), 1);
    EXPECT_TRUE(database().allProgress()->isEmpty());
    EXPECT_TRUE(database().allUserData()->isEmpty());
    EXPECT_TRUE(database().history(-1)->isEmpty());
    EXPECT_TRUE(database().allCollections()->isEmpty());
}
