// The settings pages' view models over a real store, database and settings.
#include "FakeHttpServer.h"
#include "HeldPool.h"
#include "LibraryStoreFixture.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Metadata/RelaySwitch.h"
#include "Services/Network/ImageCache.h"
#include "Settings/AppearanceSettings.h"
#include "Settings/LibrarySettings.h"
#include "Settings/MetadataSettings.h"
#include "Settings/StorageSettings.h"
#include "TestPaths.h"
#include "TestWait.h"
#include "Welcome/FolderPicker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Uses EXPECT_TRUE because ASSERT_TRUE cannot stand in a function that returns a value. A file
// that cannot be opened is reported as a failure and gives empty bytes.
QByteArray fixture(const QString& name)
{
    QFile file(TestPaths::fixture(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

void touch(const QString& path)
{
    // QFile creates the file but not its folders, so the path is made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content is not empty, so that a folder holding this file measures more than zero bytes.
    file.write(QByteArray(4096, 'x'));
}

using SettingsPagesTest = LibraryStoreFixture;

TEST_F(SettingsPagesTest, FolderRowsCountTitlesAndAnEmptyLibraryCountsNothing)
{
    settings->setMoviesFolderPath(u"/media/Films"_s);
    addMedia(u"Drive"_s);
    const Media series = addMedia(u"Les Simpson"_s, MediaKind::series);
    // The 24 episodes belong to one series: the storage page must count them as 24 files but as a
    // single work, which makes two works with the film.
    for (int episode = 1; episode <= 24; ++episode)
        addFile(series, u"Les Simpson S01E%1.mkv"_s.arg(episode), 1, episode);
    open();
    LibrarySettings library;
    library.setSettings(settings.get());
    library.setStore(store.get());
    StorageSettings storage;
    storage.setStore(store.get());

    EXPECT_TRUE(library.hasMoviesFolder());
    EXPECT_FALSE(library.hasSeriesFolder());
    EXPECT_EQ(library.moviesHelp(), u"/media/Films · 1 titre"_s);
    // A "%2" in a folder's name must come out untouched. If the path and the count were filled in
    // by successive arg() calls, the count would also replace the "%2" brought in by the path. The
    // text also follows the settings without the page being told again.
    settings->setMoviesFolderPath(u"/media/100%2 Films"_s);
    EXPECT_EQ(library.moviesHelp(), u"/media/100%2 Films · 1 titre"_s);
    EXPECT_EQ(library.seriesHelp(), u"Aucun dossier choisi"_s);
    EXPECT_EQ(library.lastScanText(), u"Jamais analysé."_s);
    EXPECT_EQ(storage.works(), u"2"_s);
    EXPECT_EQ(storage.videoFiles(), u"24"_s);
    // The page shows the path with the platform's separators, while the database gives it with
    // Qt's slashes.
    EXPECT_EQ(storage.databasePath(), QDir::toNativeSeparators(database->fileURL()));
}

// "Entretien" gives the database's whole weight on disk: its write-ahead log holds the latest
// writes, often more than the main file.
TEST_F(SettingsPagesTest, TheDatabaseSizeCountsItsWriteAheadLog)
{
    for (int film = 0; film < 50; ++film)
        addMedia(u"Film %1"_s.arg(film));
    open();
    StorageSettings storage;
    storage.setStore(store.get());
    const QString path = database->fileURL();
    // Makes sure that the log holds something; with an empty log, a size that left it out could
    // still pass.
    ASSERT_GT(QFileInfo(path + u"-wal"_s).size(), 0);

    // The shared-memory file counts too. QFileInfo gives 0 for a file that does not exist, so the
    // sum needs no special case.
    const qint64 onDisk
        = QFileInfo(path).size() + QFileInfo(path + u"-wal"_s).size() + QFileInfo(path + u"-shm"_s).size();
    EXPECT_EQ(storage.databaseSize(), DownloadEngine::frenchFileSize(onDisk));
}

TEST_F(SettingsPagesTest, RemovingAFolderDuringAScanQueuesOneScanBehindIt)
{
    // Forty films give the scan enough work to be still running when the folder is removed. One
    // arg() call replaces both "%1", and the year runs from 2010 to 2019: film 12 gives "Film 12
    // (2012)/Film 12.mkv".
    for (int film = 0; film < 40; ++film)
        touch(sandbox.path(u"Films/Film %1 (20%2)/Film %1.mkv"_s.arg(film).arg(10 + film % 10)));
    touch(sandbox.path(u"Series/Dark/Saison 1/Dark S01E01.mkv"_s));
    settings->setMoviesFolder(QUrl::fromLocalFile(sandbox.path(u"Films"_s)));
    settings->setSeriesFolder(QUrl::fromLocalFile(sandbox.path(u"Series"_s)));
    open();
    int scans = 0;
    store->setOnScanFinished([&] { ++scans; });
    LibrarySettings library;
    library.setSettings(settings.get());
    library.setStore(store.get());

    FolderPicker folders;
    folders.setSettings(settings.get());
    folders.setStore(store.get());

    library.scan();
    ASSERT_TRUE(library.busy());
    // Nothing turns this thread's event loop between the start of the scan and this call, so the
    // removal comes while the page is busy.
    folders.clearMovies();

    EXPECT_FALSE(library.hasMoviesFolder());
    EXPECT_TRUE(library.busy()) << "a running scan is never reported idle";
    // Waits for the second scan and for the idle state together: between the two scans, a count or
    // a state alone would not show that the queue is empty.
    ASSERT_TRUE(TestWait::until([&] { return scans == 2 && !library.busy(); }));
    // The wait above stops at the second scan; this delay leaves time for an unwanted third one to
    // be counted.
    QTest::qWait(50);
    EXPECT_EQ(scans, 2);
}

TEST_F(SettingsPagesTest, CompactionRunsOffTheInterfaceThreadAndShrinksALargeDatabase)
{
    exec(u"CREATE TABLE ballast (id INTEGER PRIMARY KEY, payload BLOB);"_s);
    // About 40 MB of rows. With SQLite's default pages of 4096 bytes, three rows of a little over
    // 1024 bytes fit in a page, so some 13,300 pages are filled.
    exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
         "INSERT INTO ballast (payload) SELECT randomblob(1024) FROM n;"_s);
    // SQLite keeps the emptied pages in the file, on its free list, instead of giving them back to
    // the disk by default. They are what the compaction has to remove.
    exec(u"DELETE FROM ballast;"_s);
    open();
    // A failed query gives -1, which cannot be taken for the 0 expected after the compaction.
    const auto freePages = [&] {
        const auto rows = database->db().query(u"PRAGMA freelist_count;"_s, {});
        return rows && !rows->isEmpty() ? rows->first().int64(u"freelist_count"_s).value_or(-1) : -1;
    };
    ASSERT_GT(freePages(), 10000);
    StorageSettings storage;
    storage.setStore(store.get());
    int ticks = 0;
    QTimer ticker;
    // The timer fires only when this thread's event loop turns, so the count shows whether the
    // interface stays alive during the work.
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(1);

    storage.compact();
    EXPECT_TRUE(storage.isCompacting());
    storage.compact(); // a second press while it runs does nothing
    // Taken after compact() has returned, so that only the ticks delivered during the wait are
    // counted.
    const int ticksAtStart = ticks;
    ASSERT_TRUE(TestWait::until([&] { return !storage.isCompacting(); }));

    EXPECT_GT(ticks, ticksAtStart) << "the event loop kept turning";
    EXPECT_EQ(storage.compactionError(), QString());
    EXPECT_EQ(freePages(), 0);
}

TEST_F(SettingsPagesTest, AFailedCompactionIsShown)
{
    open();
    StorageSettings storage;
    storage.setStore(store.get());
    exec(u"BEGIN IMMEDIATE;"_s); // another writer holds the file past the compaction's patience

    storage.compact();
    ASSERT_TRUE(TestWait::until([&] { return !storage.isCompacting(); }));
    // Released only once the compaction has ended; freed earlier, the lock could let it succeed.
    exec(u"ROLLBACK;"_s);

    // Only the page's own words are compared, not the cause given after the colon.
    EXPECT_TRUE(storage.compactionError().startsWith(u"La base n'a pas pu être compactée : "_s))
        << storage.compactionError().toStdString();
}

TEST_F(SettingsPagesTest, EmptyingThePosterCacheShowsItsWorkThenTheNewSize)
{
    open();
    const QString folder = sandbox.path(u"Affiches"_s);
    touch(folder + u"/aa/affiche.jpg"_s);
    ImageCache images(folder);
    StorageSettings storage;
    storage.setImages(&images);
    // The size is measured asynchronously, so it is awaited before being read.
    run(storage.runMeasure());
    EXPECT_NE(storage.imageCacheSize(), u"0 octet"_s);

    // Held, so that the removal cannot end before the page is looked at: a removal already done
    // when the clearing waits for it is taken at once.
    HeldPool held;
    storage.clearImageCache();
    EXPECT_TRUE(storage.isClearing());
    held.release();
    ASSERT_TRUE(TestWait::until([&] { return !storage.isClearing(); }));
    // The test does not measure again: clearing must refresh the size by itself before it reports
    // its end.
    EXPECT_EQ(storage.imageCacheSize(), u"0 octet"_s);
}

TEST_F(SettingsPagesTest, AppearanceChoicesGoToTheSettings)
{
    AppearanceSettings appearance;
    appearance.setSettings(settings.get());
    EXPECT_EQ(appearance.densityIndex(), 1);
    EXPECT_EQ(appearance.sortIndex(), 0);
    EXPECT_EQ(appearance.themeIndex(), 0);

    // Indexes are positions in the lists of choices: density 2 is the last of three, sort 7 the
    // last of eight. Reordering a list would change what a given index stores.
    appearance.setDensityIndex(2);
    appearance.setSortIndex(7);
    appearance.setThemeIndex(4);
    appearance.setSortIndex(8); // out of range: nothing changes
    EXPECT_EQ(settings->posterDensity(), AppSettings::PosterDensity::large);
    EXPECT_EQ(settings->defaultSort(), AppSettings::LibrarySort::runtimeDescending);
    EXPECT_EQ(settings->theme(), AppTheme::emeraude);
}

// Builds its own store instead of calling open(), so that requests about keys go to two fake
// servers: one that judges the key, and a relay that answers everything.
class MetadataKeyTest : public LibraryStoreFixture
{
protected:
    MetadataKeyTest()
    {
        tmdb.route("GET", u"/3/configuration"_s, [this](const RecordedRequest& request) {
            const bool known = request.queryValue(u"api_key"_s) == u"cle-tmdb-valide"_s;
            return known ? FakeResponse::json(fixture(u"tmdb/client/configuration.json"_s))
                         : FakeResponse::json(fixture(u"tmdb/client/refused.json"_s), 401);
        });
        // Any path gets an answer here, and the server records it, so a key test that went through
        // the relay would show in its requests.
        relay.fallback([](const RecordedRequest&) { return FakeResponse::json("{}"); });
        MetadataEndpoints endpoints;
        endpoints.tmdbApiBase = tmdb.baseUrl().toString();
        endpoints.tmdbImageBase = tmdb.baseUrl().toString();
        // OMDb shares TMDB's fake server, so its address does not lead to the real service either.
        endpoints.omdbApiBase = tmdb.baseUrl().toString();
        endpoints.relay.baseUrl = relay.baseUrl().toString();
        // Given by address, so that a test can turn the relay on after the store is built.
        endpoints.tmdbRelaySwitch = &tmdbSwitch;
        endpoints.omdbRelaySwitch = &omdbSwitch;
        store = std::make_unique<LibraryStore>(*database, *settings, clock, endpoints);
        // The page receives the store only once its loading has ended.
        run(store->waitForLoad());
        page.setSettings(settings.get());
        page.setStore(store.get());
    }

    FakeHttpServer tmdb;
    FakeHttpServer relay;
    RelaySwitch tmdbSwitch;
    RelaySwitch omdbSwitch;
    MetadataSettings page;
};

// A test's verdict is the tested key's: the user who replaces a refused key no longer reads that it
// is refused, even when the answer about the old one comes after the change; the old key back,
// its verdict is back.
TEST_F(MetadataKeyTest, AVerdictGoesWithTheKeyItWasAbout)
{
    // The hyphen in "Vérifiez‑la" is the non-breaking one, U+2011; a plain hyphen would not
    // compare equal.
    const QString refused = u"Clé d'API refusée. Vérifiez‑la dans les Réglages."_s;
    page.saveTmdbKey(u"cle-inventee"_s);
    page.testTmdb();
    ASSERT_TRUE(TestWait::until([&] { return !page.isChecking(); }));
    ASSERT_EQ(page.tmdbStatus(), refused);

    // Created after the first verdict, so it counts only what the changes of key announce.
    QSignalSpy told(&page, &MetadataSettings::statusChanged);
    page.saveTmdbKey(u"cle-tmdb-valide"_s);
    EXPECT_EQ(page.tmdbStatus(), QString());
    EXPECT_GE(told.count(), 1);
    // The leading blank is dropped on saving, so this is the refused key again and its verdict
    // returns without a new test.
    page.saveTmdbKey(u" cle-inventee"_s);
    EXPECT_EQ(page.tmdbStatus(), refused);

    page.testTmdb();
    page.saveTmdbKey(u"cle-tmdb-valide"_s); // before the answer about the refused one
    EXPECT_EQ(page.tmdbStatus(), QString());
    // The answer about the old key ends the check but must leave the status of the new key empty.
    ASSERT_TRUE(TestWait::until([&] { return !page.isChecking(); }));
    EXPECT_EQ(page.tmdbStatus(), QString());
    EXPECT_EQ(page.omdbStatus(), QString());
}

TEST_F(MetadataKeyTest, KeysAreSavedWithoutTheirSurroundingBlanks)
{
    EXPECT_FALSE(page.canTestTmdb());
    // Blanks alone amount to no key, so there is nothing to test.
    page.saveTmdbKey(u"   "_s);
    EXPECT_FALSE(page.canTestTmdb());
    page.saveTmdbKey(u"  cle-tmdb-valide\n"_s);
    EXPECT_EQ(settings->tmdbKey(), u"cle-tmdb-valide"_s);
    EXPECT_TRUE(page.canTestTmdb());
}

// The keys' footnote tells the truth: optional with the backend's relay, needed without it.
TEST_F(MetadataKeyTest, TheFootnoteSaysTheTMDBKeyIsNeededWithoutARelay)
{
    EXPECT_TRUE(page.keysFootnote().startsWith(u"Facultatif."_s));

    // The relay's address is left unset, which is what makes the footnote ask for a key.
    MetadataEndpoints alone;
    alone.tmdbApiBase = tmdb.baseUrl().toString();
    LibraryStore unrelayed(*database, *settings, clock, alone);
    run(unrelayed.waitForLoad());
    QSignalSpy changed(&page, &MetadataSettings::sourcesChanged);
    page.setStore(&unrelayed);

    EXPECT_EQ(changed.count(), 1);
    const QString footnote = page.keysFootnote();
    EXPECT_TRUE(footnote.startsWith(u"Clé TMDB nécessaire : aucun serveur n'est configuré"_s))
        << footnote.toStdString();
    EXPECT_TRUE(footnote.contains(u"themoviedb.org"_s));
    EXPECT_FALSE(footnote.contains(u"tout fonctionne"_s));
    // The page outlives the local store, so it must be given the fixture's store back before that
    // one is destroyed.
    page.setStore(store.get());
}

struct KeyCase
{
    const char* name;
    QString key;
    // Turns TMDB's relay switch on before the test, to check that the key is still put to TMDB
    // directly.
    bool relayForced;
    QString status;
};

// The fixture does not derive from TestWithParam, so the parameter is brought in through
// GoogleTest's separate interface.
class MetadataKeyVerdictTest : public MetadataKeyTest, public testing::WithParamInterface<KeyCase>
{
};

TEST_P(MetadataKeyVerdictTest, TheTypedKeyIsAskedOfTMDBItself)
{
    const KeyCase& c = GetParam();
    // Set directly in the settings rather than through saveTmdbKey(), so that a key surrounded by
    // blanks must still reach the server trimmed.
    settings->setTmdbKey(c.key);
    if (c.relayForced)
        tmdbSwitch.turnOn();

    page.testTmdb();
    EXPECT_TRUE(page.isChecking());
    EXPECT_FALSE(page.canTestOmdb());
    EXPECT_EQ(page.tmdbStatus(), u"Vérification…"_s);
    ASSERT_TRUE(TestWait::until([&] { return !page.isChecking(); }));

    EXPECT_EQ(page.tmdbStatus(), c.status);
    EXPECT_EQ(page.omdbStatus(), QString());
    // Exactly one request is expected: loading the store sends none here, and one press asks once.
    ASSERT_EQ(tmdb.requests().size(), 1);
    EXPECT_EQ(tmdb.requests().first().queryValue(u"api_key"_s), c.key.trimmed());
    EXPECT_TRUE(relay.requests().isEmpty()) << "the relay's answer says nothing of the key";
}

// The forced relay is tried with a good and a bad key. The relay answers both alike, so only
// TMDB's own answer can tell them apart.
INSTANTIATE_TEST_SUITE_P(Cases, MetadataKeyVerdictTest,
    testing::Values(KeyCase { "accepted", u"cle-tmdb-valide"_s, false, u"Valide ✓"_s },
        KeyCase { "acceptedRelayForced", u"cle-tmdb-valide"_s, true, u"Valide ✓"_s },
        KeyCase { "storedWithBlanks", u" cle-tmdb-valide "_s, false, u"Valide ✓"_s },
        KeyCase {
            "refusedRelayForced", u"cle-inventee"_s, true, u"Clé d'API refusée. Vérifiez‑la dans les Réglages."_s }),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

} // namespace
