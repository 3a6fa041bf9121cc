#include "ByteNames.h"
#include "HeldPool.h"
#include "LibraryStoreFixture.h"
#include "Services/Library/FolderWatcher.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// Large enough for the scanner (20 MiB and more), sparse so that it costs no disk.
constexpr qint64 VideoSize = 25 * 1024 * 1024;

class LibraryStoreScan : public LibraryStoreFixture
{
protected:
    void SetUp() override
    {
        films = tree.filePath(u"Films"_s);
        series = tree.filePath(u"Séries"_s);
        QDir().mkpath(films);
        QDir().mkpath(series);
    }

    void useFolders(bool withFilms = true, bool withSeries = true)
    {
        if (withFilms)
            settings->setMoviesFolder(QUrl::fromLocalFile(films));
        if (withSeries)
            settings->setSeriesFolder(QUrl::fromLocalFile(series));
    }

    void addFilm(const QString& folder) { addVideo(films + u"/"_s + folder + u"/"_s + folder + u".1080p.mkv"_s); }

    static void addVideo(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(VideoSize));
    }

    LibraryStore& openRecording()
    {
        LibraryStore& library = open();
        library.setOnScanFinished([this] { ++scansFinished; });
        QObject::connect(&library, &LibraryStore::phaseChanged, [this] { phases.append(store->phase()); });
        return library;
    }

    static LibraryPhase reading() { return LibraryPhase::scanning(u"Lecture des dossiers…"_s); }
    static LibraryPhase updating() { return LibraryPhase::scanning(u"Mise à jour de la médiathèque…"_s); }

    QTemporaryDir tree;
    QString films;
    QString series;
    QList<LibraryPhase> phases;
    int scansFinished = 0;
};

TEST_F(LibraryStoreScan, ManualScanWalksReconcilesReloadsAndReports)
{
    useFolders();
    addFilm(u"Heat (1995)"_s);
    addFilm(u"Drive (2011)"_s);
    addVideo(series + u"/Les Revenants/Saison 1/Les.Revenants.S01E01.mkv"_s);
    LibraryStore& library = openRecording();
    EXPECT_EQ(library.phase(), LibraryPhase::idle());

    run(library.scan(LibraryStore::ScanReason::manual));

    EXPECT_EQ(phases, (QList<LibraryPhase> { reading(), updating(), LibraryPhase::idle() }));
    EXPECT_EQ(library.items().size(), 3);
    EXPECT_EQ(library.series().size(), 1);
    EXPECT_EQ(library.banner()->text(), u"Médiathèque synchronisée — 3 ajouts."_s);
    EXPECT_EQ(library.banner()->kind(), BannerMessage::Kind::info);
    EXPECT_EQ(library.lastScanDate(), clock.now());
    const std::optional<QString> stored = database->value(u"lastScanDate"_s);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->toDouble(), clock.now().toSecsSinceEpoch());
    EXPECT_TRUE(stored->contains(u'.'));
    EXPECT_EQ(scansFinished, 1);
    EXPECT_TRUE(library.watcher().isWatching());
}

// A video whose name is no text is left out of the library: a rescan the user asked for says so,
// and never "aucun changement", the first time and each time after.
TEST_F(LibraryStoreScan, ASummaryNamesTheVideosLeftOutForTheirName)
{
    useFolders();
    addFilm(u"Heat (1995)"_s);
    ByteNames::file(QFile::encodeName(films) + "/Caf\xe9 de Flore (2011).mkv", VideoSize);
    LibraryStore& library = openRecording();

    for (const QString& expected : { u"Médiathèque synchronisée — 1 ajout, 1 vidéo au nom illisible laissée de côté "
                                     u"(voir Réglages › Dossiers)."_s,
             u"Médiathèque synchronisée — 1 vidéo au nom illisible laissée de côté (voir Réglages › Dossiers)."_s }) {
        run(library.scan(LibraryStore::ScanReason::manual));

        ASSERT_TRUE(library.banner());
        EXPECT_EQ(library.banner()->text().toStdString(), expected.toStdString());
        EXPECT_EQ(library.banner()->kind(), BannerMessage::Kind::warning);
        library.bannerSeen(library.banner()->id());
    }
    ByteNames::removeTree(films);
}

TEST_F(LibraryStoreScan, RescanFollowsTheDiskAndOnlyManualScansSummarise)
{
    useFolders();
    for (const QString& film : { u"Heat (1995)"_s, u"Drive (2011)"_s, u"Alien (1979)"_s })
        addFilm(film);
    LibraryStore& library = openRecording();
    run(library.scan(LibraryStore::ScanReason::launch));
    EXPECT_FALSE(library.banner());

    QDir(films + u"/Drive (2011)"_s).removeRecursively();
    addFilm(u"Brazil (1985)"_s);
    addFilm(u"Casino (1995)"_s);
    clock.advance(1h);
    run(library.scan(LibraryStore::ScanReason::manual));

    EXPECT_EQ(library.items().size(), 4);
    // The titles found again as they were are not counted.
    EXPECT_EQ(
        library.banner()->text().toStdString(), u"Médiathèque synchronisée — 2 ajouts, 1 retiré."_s.toStdString());
    const QUuid shown = library.banner()->id();

    addFilm(u"Zodiac (2007)"_s);
    run(library.scan(LibraryStore::ScanReason::automatic));
    EXPECT_EQ(library.banner()->id(), shown);
    EXPECT_EQ(library.items().size(), 5);
    EXPECT_EQ(scansFinished, 3);
}

// The first run scans the films folder, then both once the series folder is chosen, behind its
// wizard: the summary shown when the library appears counts what both brought. One seen is told:
// the next counts its own changes only.
TEST_F(LibraryStoreScan, ASummaryNotYetSeenIsCountedInTheNext)
{
    for (const QString& film : { u"Heat (1995)"_s, u"Drive (2011)"_s, u"Alien (1979)"_s })
        addFilm(film);
    addVideo(series + u"/Dark/Saison 1/Dark.S01E01.mkv"_s);
    addVideo(series + u"/Les Revenants/Saison 1/Les.Revenants.S01E01.mkv"_s);
    useFolders(true, false);
    LibraryStore& library = openRecording();
    run(library.scan(LibraryStore::ScanReason::manual));
    ASSERT_EQ(library.banner()->text(), u"Médiathèque synchronisée — 3 ajouts."_s);
    const BannerMessage unseen = *library.banner();
    library.postBanner(BannerMessage(BannerMessage::Kind::warning, u"Relais indisponible."_s, u"Ouvrir les Réglages"_s,
        u"metadonnees"_s)); // posted between the two, as identification may

    useFolders(false, true);
    run(library.scan(LibraryStore::ScanReason::manual));

    EXPECT_EQ(library.items().size(), 5);
    EXPECT_EQ(library.banner()->text().toStdString(), u"Médiathèque synchronisée — 5 ajouts."_s.toStdString());
    library.bannerSeen(unseen.id()); // an older one seen tells nothing of the last
    library.bannerSeen(library.banner()->id());

    QDir(films + u"/Drive (2011)"_s).removeRecursively();
    run(library.scan(LibraryStore::ScanReason::manual));
    EXPECT_EQ(library.banner()->text().toStdString(), u"Médiathèque synchronisée — 1 retiré."_s.toStdString());
}

// A summary no one saw (the library behind TV mode) stays out of the next rescan of the same
// folders: each summary tells its own scan.
TEST_F(LibraryStoreScan, ARescanOfTheSameFoldersTellsOnlyItsOwnChanges)
{
    useFolders();
    for (const QString& film : { u"Heat (1995)"_s, u"Drive (2011)"_s, u"Alien (1979)"_s })
        addFilm(film);
    LibraryStore& library = openRecording();
    run(library.scan(LibraryStore::ScanReason::manual));
    ASSERT_EQ(library.banner()->text(), u"Médiathèque synchronisée — 3 ajouts."_s);

    const struct
    {
        const char* what;
        std::optional<QString> added;
        QString summary;
    } rescans[] = {
        { "nothing new", std::nullopt, u"Médiathèque synchronisée — aucun changement."_s },
        { "one film more", u"Zodiac (2007)"_s, u"Médiathèque synchronisée — 1 ajout."_s },
    };
    for (const auto& rescan : rescans) {
        if (rescan.added)
            addFilm(*rescan.added);
        run(library.scan(LibraryStore::ScanReason::manual));
        EXPECT_EQ(library.banner()->text().toStdString(), rescan.summary.toStdString()) << rescan.what;
    }
}

TEST_F(LibraryStoreScan, WithoutFoldersItAsksForThemAndTouchesNothingElse)
{
    LibraryStore& library = openRecording();
    database->setValue(u"1765000000.0"_s, u"lastScanDate"_s);
    reload();
    library.postBanner(BannerMessage::Kind::success, u"Avant"_s);

    run(library.scan(LibraryStore::ScanReason::manual));

    EXPECT_EQ(library.phase(), LibraryPhase::needsFolder());
    EXPECT_EQ(library.banner()->text(), u"Avant"_s);
    EXPECT_EQ(library.lastScanDate()->toSecsSinceEpoch(), 1'765'000'000);
    EXPECT_EQ(scansFinished, 0);
}

TEST_F(LibraryStoreScan, OnlyTheSeriesFolderIsEnough)
{
    useFolders(false, true);
    addVideo(series + u"/Dark/Saison 1/Dark.S01E01.mkv"_s);
    addVideo(series + u"/Dark/Saison 1/Dark.S01E02.mkv"_s);
    LibraryStore& library = openRecording();

    run(library.scan(LibraryStore::ScanReason::manual));

    ASSERT_EQ(library.items().size(), 1);
    EXPECT_EQ(library.items().first().files.size(), 2);
    EXPECT_EQ(library.phase(), LibraryPhase::idle());
}

TEST_F(LibraryStoreScan, AFailedWalkShowsItsReasonAndChangesNothing)
{
    settings->setMoviesFolder(QUrl::fromLocalFile(films));
    settings->setSeriesFolder(QUrl::fromLocalFile(films + u"/Séries"_s));
    QDir().mkpath(films + u"/Séries"_s);
    LibraryStore& library = openRecording();

    run(library.scan(LibraryStore::ScanReason::manual));

    EXPECT_EQ(library.phase().kind(), LibraryPhase::Kind::failed);
    EXPECT_EQ(library.banner()->kind(), BannerMessage::Kind::error);
    EXPECT_EQ(library.banner()->text(), library.phase().text());
    EXPECT_EQ(phases.size(), 2);
    EXPECT_FALSE(library.lastScanDate());
    EXPECT_EQ(scansFinished, 0);
}

TEST_F(LibraryStoreScan, ADeferredMassRemovalIsShownAfterTheSummary)
{
    useFolders(true, false);
    const QStringList titles { u"Alien (1979)"_s, u"Brazil (1985)"_s, u"Casino (1995)"_s, u"Drive (2011)"_s,
        u"Heat (1995)"_s, u"Fargo (1996)"_s };
    for (const QString& film : titles)
        addFilm(film);
    LibraryStore& library = openRecording();
    run(library.scan(LibraryStore::ScanReason::manual));
    ASSERT_EQ(library.items().size(), 6);

    for (const QString& film : titles)
        QDir(films + u"/"_s + film).removeRecursively();
    addFilm(u"Zodiac (2007)"_s);
    run(library.scan(LibraryStore::ScanReason::manual));

    EXPECT_EQ(library.items().size(), 7);
    EXPECT_EQ(library.banner()->kind(), BannerMessage::Kind::error);
    EXPECT_TRUE(library.banner()->text().startsWith(u"6 films semblent avoir disparu."_s));
    EXPECT_EQ(library.scanWarnings().last(), library.banner()->text());
    EXPECT_EQ(library.phase(), LibraryPhase::idle());
}

TEST_F(LibraryStoreScan, ScansNeverOverlapAndLaterRequestsJoinTheWaitingOne)
{
    useFolders();
    addFilm(u"Heat (1995)"_s);
    LibraryStore& library = openRecording();

    // Held, so that the first walk cannot end before the later requests are made: a walk already
    // done when the scan waits for it is taken at once.
    HeldPool held;
    auto running = library.scan(LibraryStore::ScanReason::launch);
    auto waiting = library.scan(LibraryStore::ScanReason::automatic);
    auto joining = library.scan(LibraryStore::ScanReason::manual);
    held.release();
    run(std::move(running));
    EXPECT_EQ(scansFinished, 1);
    run(std::move(waiting));
    run(std::move(joining));

    EXPECT_EQ(scansFinished, 2);
    EXPECT_EQ(phases,
        (QList<LibraryPhase> {
            reading(), updating(), LibraryPhase::idle(), reading(), updating(), LibraryPhase::idle() }));
    // The manual request made the waiting scan a manual one: it reports what it found.
    ASSERT_TRUE(library.banner());
    EXPECT_EQ(library.banner()->text().toStdString(), u"Médiathèque synchronisée — aucun changement."_s.toStdString());
}

// The quit stops the scan under way, at the walk or while it writes: nothing of what it found is
// stored or shown, the library reads as it was, and the scan ends idle without a word; a scan
// asked for later stops likewise.
TEST_F(LibraryStoreScan, AStoppedScanChangesNothingWhereverItStops)
{
    for (const bool whileWriting : { false, true }) {
        SCOPED_TRACE(whileWriting ? "while writing" : "while walking");
        QDir(films).removeRecursively();
        addFilm(u"Heat (1995)"_s);
        addFilm(u"Drive (2011)"_s);
        useFolders(true, false);
        LibraryStore& library = openRecording();
        run(library.scan(LibraryStore::ScanReason::manual));
        ASSERT_EQ(library.items().size(), 2);
        const QList<LibraryItem> before = library.items();
        const std::optional<QDateTime> scanned = library.lastScanDate();
        const QUuid summary = library.banner()->id();
        QDir(films + u"/Drive (2011)"_s).removeRecursively();
        addFilm(u"Brazil (1985)"_s);
        clock.advance(1h);
        const LibraryPhase stopAt = whileWriting ? updating() : reading();
        QObject::connect(&library, &LibraryStore::phaseChanged, &library, [&library, stopAt] {
            if (library.phase() == stopAt)
                library.stopScanning();
        });
        phases.clear();

        run(library.scan(LibraryStore::ScanReason::manual));
        reload();

        EXPECT_EQ(phases.last(), LibraryPhase::idle());
        EXPECT_EQ(phases.contains(updating()), whileWriting);
        EXPECT_EQ(library.items(), before);
        EXPECT_EQ(database->allMedia()->size(), 2);
        EXPECT_EQ(library.lastScanDate(), scanned);
        EXPECT_EQ(library.banner()->id(), summary);
        EXPECT_EQ(scansFinished, 1);
        run(library.scan(LibraryStore::ScanReason::manual));
        EXPECT_EQ(database->allMedia()->size(), 2) << "a scan after the stop";
        scansFinished = 0;
    }
}

// A file that lands while a scan writes the library, the first at launch or a later one, is listed by a
// scan after it, and so is a film added to a disk linked into the film folder: no change seen while a
// scan runs, nor before the watcher restarts at its end, is dropped.
TEST_F(LibraryStoreScan, AFileLandedWhileAScanWritesIsListedAfterIt)
{
    const QString disk = tree.filePath(u"disque"_s);
    ASSERT_TRUE(QDir().mkpath(disk));
    ASSERT_TRUE(QFile::link(disk, films + u"/Disque2"_s));
    useFolders();
    addFilm(u"Heat (1995)"_s);
    LibraryStore& library = openRecording();
    library.watcher().setDebounceInterval(50ms);
    QStringList landing { films + u"/Drive (2011)/Drive.2011.1080p.mkv"_s, series + u"/Dark/Dark.S01E01.mkv"_s };
    QObject::connect(&library, &LibraryStore::phaseChanged, &library, [&] {
        if (library.phase() == updating() && !landing.isEmpty())
            addVideo(landing.takeFirst());
    });
    // A safety net, not a measure: each wait ends with the scan that lists the file.
    const auto listed = [&](qsizetype count) {
        return QTest::qWaitFor([&] { return library.items().size() == count; }, 20000);
    };

    run(library.scan(LibraryStore::ScanReason::launch));

    EXPECT_TRUE(listed(2)) << "landed while the launch scan wrote";
    EXPECT_TRUE(listed(3)) << "landed while the next scan wrote";
    addVideo(disk + u"/Alien (1979)/Alien.1979.1080p.mkv"_s);
    EXPECT_TRUE(listed(4)) << "landed on the linked disk";
}

TEST_F(LibraryStoreScan, AFolderChangeStartsAnAutomaticScan)
{
    useFolders();
    LibraryStore& library = openRecording();
    library.watcher().setDebounceInterval(50ms);
    run(library.scan(LibraryStore::ScanReason::launch));
    ASSERT_TRUE(library.watcher().isWatching());

    addFilm(u"Heat (1995)"_s);
    QEventLoop loop;
    QTimer::singleShot(20s, &loop, &QEventLoop::quit); // a safety net, not a measure
    library.setOnScanFinished([&] {
        ++scansFinished;
        loop.quit();
    });
    loop.exec();

    EXPECT_EQ(scansFinished, 2);
    EXPECT_EQ(library.items().size(), 1);
    EXPECT_FALSE(library.banner());
}

} // namespace
