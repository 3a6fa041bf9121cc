#include "HeldPool.h"
#include "LibraryStoreFixture.h"
#include "Persistence/LibraryItemModel.h"
#include "Services/Library/FolderWatcher.h"
#include "Services/Metadata/MetadataService.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using LibraryStoreLoad = LibraryStoreFixture;

TEST_F(LibraryStoreLoad, EmptyDatabaseWithoutFoldersAsksForThem)
{
    LibraryStore& library = open();

    EXPECT_TRUE(library.items().isEmpty());
    EXPECT_TRUE(library.collections().isEmpty());
    EXPECT_TRUE(library.history().isEmpty());
    EXPECT_TRUE(library.wishlist().isEmpty());
    EXPECT_FALSE(library.lastScanDate());
    EXPECT_FALSE(library.banner());
    EXPECT_EQ(library.phase(), LibraryPhase::needsFolder());
    EXPECT_FALSE(library.isLoading());
}

// The composition root makes the store before the services that read the database as they are
// made: its first load waits to be asked.
TEST_F(LibraryStoreLoad, AStoreToldToWaitLoadsOnlyWhenAsked)
{
    addMedia(u"Amélie"_s);
    LibraryStore library(*database, *settings, clock, {}, LibraryStore::FirstLoad::whenAsked);
    EXPECT_FALSE(library.isLoading());
    QCoreApplication::processEvents();
    EXPECT_TRUE(library.items().isEmpty());

    run(library.reloadFromDatabase());

    EXPECT_EQ(library.items().size(), 1);
}

// Until the first load is published an empty list says nothing of the library. Whoever reacts to
// the first list already reads the library as loaded; later loads leave it so, and say nothing.
TEST_F(LibraryStoreLoad, TheFirstLoadIsToldOnceWhenPublished)
{
    for (const bool withTitle : { false, true }) {
        SCOPED_TRACE(withTitle ? "une œuvre" : "vide");
        if (withTitle)
            addMedia(u"Amélie"_s);
        LibraryStore library(*database, *settings, clock, {}, LibraryStore::FirstLoad::whenAsked);
        QSignalSpy told(&library, &LibraryStore::hasLoadedChanged);
        std::optional<bool> loadedWithTheList;
        QObject::connect(&library, &LibraryStore::itemsChanged, [&] { loadedWithTheList = library.hasLoaded(); });
        EXPECT_FALSE(library.hasLoaded());

        // Held, so that the read cannot end before the store is looked at: a read already done
        // when the load waits for it is taken at once.
        HeldPool held;
        QCoro::Task<> loading = library.reloadFromDatabase();
        EXPECT_TRUE(library.isLoading());
        EXPECT_FALSE(library.hasLoaded());
        held.release();
        run(std::move(loading));

        EXPECT_TRUE(library.hasLoaded());
        EXPECT_EQ(told.size(), 1);
        EXPECT_EQ(loadedWithTheList, withTitle ? std::optional(true) : std::nullopt);
        run(library.reloadFromDatabase());
        EXPECT_TRUE(library.hasLoaded());
        EXPECT_EQ(told.size(), 1);
    }
}

// The program quits, or a test ends, while a load reads on the pool: the store waits for its read,
// which holds the database, before the database goes after it.
TEST_F(LibraryStoreLoad, AStoreGoneWhileItReadsLetsTheReadEndBeforeTheDatabaseGoes)
{
    addFile(addMedia(u"Amélie"_s), u"Amelie.mkv"_s);
    LibraryStore& library = open();
    HeldPool held;
    QCoro::Task<> reloading = library.reloadFromDatabase(); // queued on the held pool
    std::atomic_bool leaving = false;
    std::thread releaser([&] {
        leaving.wait(false);
        held.release();
    });

    leaving = true;
    leaving.notify_one();
    store.reset();
    database.reset();
    releaser.join();

    SUCCEED() << "the read ended on a database still there";
}

TEST_F(LibraryStoreLoad, EmptyDatabaseWithAFolderIsIdle)
{
    QTemporaryDir films;
    settings->setMoviesFolder(QUrl::fromLocalFile(films.path()));

    EXPECT_EQ(open().phase(), LibraryPhase::idle());
}

TEST_F(LibraryStoreLoad, ItemsGatherFilesProgressAndMarksAndDropOrphans)
{
    const Media film = addMedia(u"Amélie"_s);
    const Media empty = addMedia(u"Sans fichier"_s);
    const VideoFile file = addFile(film, u"amelie.mkv"_s);
    addProgress({ file.id, film.id, 600, 7200, false, 1, clock.now() });
    ASSERT_TRUE(database->save(UserData { film.id, true, false, 8, u"Superbe"_s, clock.now() }));
    // Rows of a title that is gone: foreign keys are off for this one insert only.
    exec(u"PRAGMA foreign_keys = OFF;"_s);
    exec(u"INSERT INTO user_data (media_id, account, favorite, disliked) VALUES ('INCONNU', '', 1, 0);"_s);
    exec(u"PRAGMA foreign_keys = ON;"_s);

    LibraryStore& library = open();

    ASSERT_EQ(library.items().size(), 2);
    const LibraryItem amelie = itemOf(film);
    EXPECT_EQ(amelie.files, QList<VideoFile> { file });
    EXPECT_EQ(amelie.progress.value(file.id).position, 600);
    EXPECT_TRUE(amelie.userData.favorite);
    const LibraryItem bare = itemOf(empty);
    EXPECT_TRUE(bare.files.isEmpty());
    EXPECT_EQ(bare.userData, UserData { empty.id });
    EXPECT_EQ(library.itemModel()->rowCount(), 2);
}

// Two copies of a large library must not live side by side during a reload: what did not change
// is shared with the list already published, and only what changed takes new memory.
TEST_F(LibraryStoreLoad, AReloadSharesWhatDidNotChangeWithThePublishedList)
{
    const Media same = addMedia(u"Amélie"_s);
    const Media changed = addMedia(u"Brazil"_s);
    const VideoFile sameFile = addFile(same, u"amelie.mkv"_s);
    VideoFile changedFile = addFile(changed, u"brazil.mkv"_s);
    addProgress({ sameFile.id, same.id, 600, 7200, false, 1, clock.now() });
    addProgress({ changedFile.id, changed.id, 60, 7200, false, 1, clock.now() });
    open();
    const LibraryItem sameBefore = itemOf(same);
    const LibraryItem changedBefore = itemOf(changed);

    changedFile.size = 42;
    ASSERT_TRUE(database->upsert(changedFile));
    addProgress({ changedFile.id, changed.id, 90, 7200, false, 1, clock.now() });
    reload();

    const LibraryItem sameAfter = itemOf(same);
    EXPECT_TRUE(sameAfter.files.isSharedWith(sameBefore.files));
    EXPECT_TRUE(sameAfter.progress.isSharedWith(sameBefore.progress));
    EXPECT_EQ(sameAfter.media.title.constData(), sameBefore.media.title.constData());
    const LibraryItem changedAfter = itemOf(changed);
    EXPECT_EQ(changedAfter.files.first().size, 42);
    EXPECT_EQ(changedAfter.progress.value(changedFile.id).position, 90);
    EXPECT_FALSE(changedAfter.files.isSharedWith(changedBefore.files));
    // The title itself did not change: it is shared even though its files are new.
    EXPECT_EQ(changedAfter.media.title.constData(), changedBefore.media.title.constData());
}

// A file's progress holds the file's own id text rather than a copy of it, whatever order the
// progress rows were written in.
TEST_F(LibraryStoreLoad, ProgressRowsShareTheirFilesIDs)
{
    const Media show = addMedia(u"Kaamelott"_s, MediaKind::series);
    const QList<VideoFile> files = { addFile(show, u"S01E01.mkv"_s, 1, 1), addFile(show, u"S01E02.mkv"_s, 1, 2),
        addFile(show, u"S01E03.mkv"_s, 1, 3) };
    for (const qsizetype index : { 2, 0, 1 })
        addProgress({ files[index].id, show.id, 60, 1200, false, 1, clock.now() });

    open();

    const LibraryItem item = itemOf(show);
    ASSERT_EQ(item.progress.size(), 3);
    for (const VideoFile& file : item.files) {
        EXPECT_EQ(item.progress.value(file.id).fileID.constData(), file.id.constData()) << qPrintable(file.filename);
        EXPECT_EQ(item.progress.constFind(file.id).key().constData(), file.id.constData()) << qPrintable(file.filename);
    }
}

// Files and progress are read on connections of their own; when none can be opened (here the file
// is gone from its folder, though still open), the shared connection reads them instead.
TEST_F(LibraryStoreLoad, TitlesComeWithTheirFilesAndProgressWhenNoOtherConnectionOpens)
{
    const Media show = addMedia(u"Kaamelott"_s, MediaKind::series);
    const VideoFile first = addFile(show, u"S01E01.mkv"_s, 1, 1);
    const VideoFile second = addFile(show, u"S01E02.mkv"_s, 1, 2);
    addProgress({ second.id, show.id, 60, 1200, false, 1, clock.now() });
    ASSERT_TRUE(QFile::remove(database->fileURL()));
    ASSERT_FALSE(database->openReader());

    open();

    const LibraryItem item = itemOf(show);
    EXPECT_EQ(item.files, (QList<VideoFile> { first, second }));
    ASSERT_EQ(item.progress.size(), 1);
    EXPECT_EQ(item.progress.value(second.id).position, 60);
}

TEST_F(LibraryStoreLoad, ItemModelFollowsReloadsAndChangesInPlace)
{
    const Media first = addMedia(u"Brazil"_s);
    LibraryStore& library = open();
    LibraryItemModel& model = *library.itemModel();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    addMedia(u"Alien"_s);
    reload();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.index(0).data(LibraryItemModel::TitleRole), u"Alien"_s);

    library.toggleFavorite(itemOf(first));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.first().first().value<QModelIndex>().row(), 1);
    EXPECT_TRUE(model.index(1).data(LibraryItemModel::FavoriteRole).toBool());
    EXPECT_EQ(resets.count(), 1);
}

TEST_F(LibraryStoreLoad, LastScanDateReadsDecimalSecondsAndIgnoresWords)
{
    database->setValue(u"1765627200.25"_s, u"lastScanDate"_s);
    LibraryStore& library = open();
    ASSERT_TRUE(library.lastScanDate());
    EXPECT_EQ(library.lastScanDate()->toMSecsSinceEpoch(), 1'765'627'200'250);

    database->setValue(u"hier"_s, u"lastScanDate"_s);
    reload();
    EXPECT_EQ(library.lastScanDate()->toMSecsSinceEpoch(), 1'765'627'200'250);

    database->setValue(u"1765000000"_s, u"lastScanDate"_s);
    reload();
    EXPECT_EQ(library.lastScanDate()->toMSecsSinceEpoch(), 1'765'000'000'000);
}

TEST_F(LibraryStoreLoad, FailedCollectionReadKeepsNewItemsAndStaysFailedAfterARecovery)
{
    LibraryStore& library = open();
    addMedia(u"Arrivé après"_s);
    exec(u"ALTER TABLE collection_items RENAME TO collection_items_cachee;"_s);

    reload();

    EXPECT_EQ(titles(library.items()), QStringList { u"Arrivé après"_s });
    EXPECT_EQ(library.phase().kind(), LibraryPhase::Kind::failed);
    EXPECT_TRUE(library.phase().text().startsWith(u"Base de données illisible : "_s))
        << library.phase().text().toStdString();

    exec(u"ALTER TABLE collection_items_cachee RENAME TO collection_items;"_s);
    reload();
    EXPECT_EQ(library.phase().kind(), LibraryPhase::Kind::failed);
}

TEST_F(LibraryStoreLoad, AccountSwitchReloadsOnceWithTheNewAccountsMarks)
{
    const Media film = addMedia(u"Heat"_s);
    database->setAccount(u"alice"_s);
    ASSERT_TRUE(database->save(UserData { film.id, true }));
    database->setAccount(QString());
    LibraryStore& library = open();
    QSignalSpy loads(&library, &LibraryStore::loadingChanged);

    run(library.useAccount(std::nullopt));
    EXPECT_EQ(loads.count(), 0);
    EXPECT_FALSE(itemOf(film).userData.favorite);

    run(library.useAccount(u"alice"_s));
    EXPECT_EQ(loads.count(), 2); // one load: started, then finished
    EXPECT_TRUE(itemOf(film).userData.favorite);
}

// A user signed in on an earlier run is known before the first load is asked for: that load reads
// the account's marks, and the library is read once.
TEST_F(LibraryStoreLoad, AnAccountKnownBeforeTheFirstLoadIsReadByIt)
{
    const Media film = addMedia(u"Heat"_s);
    database->setAccount(u"alice"_s);
    ASSERT_TRUE(database->save(UserData { film.id, true }));
    database->setAccount(QString());
    LibraryStore library(*database, *settings, clock, {}, LibraryStore::FirstLoad::whenAsked);
    QSignalSpy loads(&library, &LibraryStore::loadingChanged);

    run(library.useAccount(u"alice"_s));
    EXPECT_EQ(loads.count(), 0);
    EXPECT_TRUE(library.items().isEmpty());

    run(library.reloadFromDatabase());
    EXPECT_EQ(loads.count(), 2); // one load: started, then finished
    ASSERT_EQ(library.items().size(), 1);
    EXPECT_TRUE(library.items().first().userData.favorite);
}

TEST_F(LibraryStoreLoad, ReloadRequestsDuringALoadAreServedByOneMoreRead)
{
    LibraryStore& library = open();
    addMedia(u"Premier"_s);
    auto first = library.reloadFromDatabase();
    addMedia(u"Second"_s); // written after the first read may have begun
    auto second = library.reloadFromDatabase();
    auto third = library.reloadFromDatabase();

    run(std::move(first));
    run(std::move(second));
    run(std::move(third));

    EXPECT_EQ(library.items().size(), 2);
    EXPECT_FALSE(library.isLoading());
}

TEST_F(LibraryStoreLoad, WatchSettingStopsAndRestartsTheWatcherOnExistingFolders)
{
    QTemporaryDir films;
    settings->setMoviesFolder(QUrl::fromLocalFile(films.path()));
    settings->setSeriesFolder(QUrl::fromLocalFile(films.path() + u"/absent"_s));
    LibraryStore& library = open();
    EXPECT_TRUE(library.watcher().isWatching());

    settings->setWatchForChanges(false);
    EXPECT_FALSE(library.watcher().isWatching());

    settings->setWatchForChanges(true);
    EXPECT_TRUE(library.watcher().isWatching());
}

TEST_F(LibraryStoreLoad, MetadataSettingsSettleForOneSecondBeforeTheServiceIsReconfigured)
{
    LibraryStore& library = open();
    for (const QString& key : { u"cle-1"_s, u"cle-2"_s, u"cle-3"_s }) {
        settings->setTmdbKey(key);
        clock.advance(400ms);
    }
    settings->setMetadataLanguage(u"en-US"_s);
    clock.advance(999ms);
    EXPECT_EQ(library.metadata().configuration(), (MetadataConfiguration { QString(), QString(), u"fr-FR"_s }));

    clock.advance(1ms);
    EXPECT_EQ(library.metadata().configuration(), (MetadataConfiguration { u"cle-3"_s, QString(), u"en-US"_s }));
}

TEST_F(LibraryStoreLoad, EveryBannerIsANewMessage)
{
    LibraryStore& library = open();
    QSignalSpy changed(&library, &LibraryStore::bannerChanged);

    library.postBanner(BannerMessage::Kind::info, u"Bonjour"_s);
    const BannerMessage first = *library.banner();
    library.postBanner(BannerMessage::Kind::info, u"Bonjour"_s);

    EXPECT_NE(*library.banner(), first);
    EXPECT_EQ(library.banner()->text(), first.text());
    EXPECT_EQ(changed.count(), 2);
    library.clearBanner();
    EXPECT_FALSE(library.banner());
}

} // namespace
