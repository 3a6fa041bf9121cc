#include "Persistence/LibraryReconciler.h"

#include "OldLibraryFiles.h"
#include "Persistence/PurgeGuard.h"
#include "Persistence/VimboDatabase.h"
#include "Services/Library/LibraryScanner.h"
#include "TestClock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

ScannedFile scannedFile(const QString& path, std::optional<int> season = {}, std::optional<int> episode = {})
{
    ScannedFile file;
    file.url = path;
    file.size = 1000;
    file.season = season;
    file.episode = episode;
    return file;
}

ScannedMedia film(const QString& key, const QString& title, QStringList paths = {})
{
    ScannedMedia media { MediaKind::movie, key, title, 2001 };
    if (paths.isEmpty())
        paths = { key + "/" + title + ".mkv" };
    for (const QString& path : paths)
        media.files.append(scannedFile(path));
    return media;
}

ScanReport report(QList<ScannedMedia> media, std::set<MediaKind> kinds = { MediaKind::movie, MediaKind::series })
{
    ScanReport result;
    result.media = std::move(media);
    result.scannedKinds = std::move(kinds);
    return result;
}

class LibraryReconcilerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto opened = VimboDatabase::open(dir.path() + "/vimbo.sqlite", clock);
        ASSERT_TRUE(opened.ok());
        database = std::move(opened).value();
    }

    LibraryReconciler::Outcome reconcile(const ScanReport& scan)
    {
        clock.advance(std::chrono::seconds(60));
        return LibraryReconciler(*database, clock, LibraryScanner::namesForReconciler()).reconcile(scan);
    }

    QList<Media> titles() { return database->allMedia().value(); }
    QList<VideoFile> files() { return database->allFiles().value(); }

    std::optional<Media> title(const QString& key)
    {
        for (const Media& media : titles()) {
            if (media.libraryKey == key)
                return media;
        }
        return std::nullopt;
    }

    QList<ScannedMedia> films(int count)
    {
        QList<ScannedMedia> result;
        for (int i = 0; i < count; ++i)
            result.append(film(QStringLiteral("/Films/F%1").arg(i), QStringLiteral("Film %1").arg(i)));
        return result;
    }

    QTemporaryDir dir;
    TestClock clock;
    std::unique_ptr<VimboDatabase> database;
};

} // namespace

TEST_F(LibraryReconcilerTest, FirstScanInsertsAndRescanKeepsIdentities)
{
    const ScanReport scan = report({ film("/Films/Dune", "Dune"), film("/Films/Heat", "Heat") });

    const auto first = reconcile(scan);
    EXPECT_EQ(first.added, 2);
    EXPECT_EQ(first.newMediaIDs.size(), 2);
    EXPECT_TRUE(first.errors.isEmpty());
    const QList<VideoFile> filesBefore = files();
    const std::optional<Media> dune = title("/Films/Dune");
    ASSERT_TRUE(dune);
    EXPECT_EQ(dune->metadataState, MetadataState::pending);
    EXPECT_EQ(dune->sortTitle, "dune");

    const auto second = reconcile(scan);
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(second.updated, 0) << "found again as they were";
    EXPECT_EQ(second.removed, 0);
    EXPECT_EQ(title("/Films/Dune")->id, dune->id);
    EXPECT_EQ(title("/Films/Dune")->addedAt, dune->addedAt);
    EXPECT_EQ(files().size(), filesBefore.size());
}

// A rescan counts as brought up to date only the titles whose row or files it changed.
TEST_F(LibraryReconcilerTest, OnlyTitlesThatChangedCountAsUpdated)
{
    const auto alien = [](QStringList paths) { return film("/Films/Alien", "Alien", std::move(paths)); };
    const QList<ScannedMedia> before { film("/Films/Dune", "Dune"), film("/Films/Heat", "Heat"),
        alien({ "/Films/Alien/a.mkv", "/Films/Alien/b.mkv" }) };
    ScannedMedia biggerHeat = film("/Films/Heat", "Heat");
    biggerHeat.files.first().size = 2000;
    ScannedMedia renamedDune = film("/Films/Dune", "Dune Part One", { "/Films/Dune/Dune.mkv" });
    const struct
    {
        const char* name;
        QList<ScannedMedia> after;
        int updated;
        int added;
        int removed;
    } cases[] = {
        { "nothing changed", before, 0, 0, 0 },
        { "a file of another size", { before[0], biggerHeat, before[2] }, 1, 0, 0 },
        { "a file gone", { before[0], before[1], alien({ "/Films/Alien/a.mkv" }) }, 1, 0, 0 },
        { "a file more",
            { before[0], before[1], alien({ "/Films/Alien/a.mkv", "/Films/Alien/b.mkv", "/Films/Alien/c.mkv" }) }, 1, 0,
            0 },
        { "a file to another title",
            { before[0], film("/Films/Heat", "Heat", { "/Films/Heat/Heat.mkv", "/Films/Alien/b.mkv" }),
                alien({ "/Films/Alien/a.mkv" }) },
            2, 0, 0 },
        { "a name read anew", { renamedDune, before[1], before[2] }, 1, 0, 0 },
        { "a title more, one less", { before[0], before[1], film("/Films/Ronin", "Ronin") }, 0, 1, 1 },
    };
    for (const auto& c : cases) {
        QTemporaryDir own;
        auto opened = VimboDatabase::open(own.path() + "/vimbo.sqlite", clock);
        ASSERT_TRUE(opened.ok());
        database = std::move(opened).value();
        reconcile(report(before));

        const auto outcome = reconcile(report(c.after));

        EXPECT_TRUE(outcome.errors.isEmpty()) << c.name;
        EXPECT_EQ(outcome.updated, c.updated) << c.name;
        EXPECT_EQ(outcome.added, c.added) << c.name;
        EXPECT_EQ(outcome.removed, c.removed) << c.name;
        database.reset();
    }
}

TEST_F(LibraryReconcilerTest, TitleGainsAndLosesFilesAndEmptyTitlesGo)
{
    reconcile(report({ film("/Films/Alien", "Alien", { "/Films/Alien/a.mkv", "/Films/Alien/b.mkv" }) }));

    reconcile(report({ film("/Films/Alien", "Alien", { "/Films/Alien/b.mkv", "/Films/Alien/c.mkv" }) }));

    QStringList paths;
    for (const VideoFile& file : files())
        paths.append(file.path);
    paths.sort();
    EXPECT_EQ(paths, QStringList({ "/Films/Alien/b.mkv", "/Films/Alien/c.mkv" }));
}

TEST_F(LibraryReconcilerTest, FileMovingToAnotherTitleKeepsItsIdAndProgress)
{
    reconcile(report({ film("/Films/Pack", "Pack", { "/Films/Pack/heat.mkv", "/Films/Pack/ronin.mkv" }) }));
    const QString heatID = [&] {
        for (const VideoFile& f : files())
            if (f.path.endsWith("heat.mkv"))
                return f.id;
        return QString();
    }();
    PlaybackProgress progress;
    progress.fileID = heatID;
    progress.position = 600;
    progress.duration = 6000;
    ASSERT_TRUE(database->save(progress).ok());

    // The former title comes first in the report: its deletions must wait for the new title.
    const auto outcome = reconcile(report({ film("/Films/Pack", "Pack", { "/Films/Pack/ronin.mkv" }),
        film("/Films/Heat", "Heat", { "/Films/Pack/heat.mkv" }) }));

    EXPECT_TRUE(outcome.errors.isEmpty());
    const auto heat = database->fileAtPath("/Films/Pack/heat.mkv").value();
    ASSERT_TRUE(heat);
    EXPECT_EQ(heat->id, heatID);
    EXPECT_EQ(heat->mediaID, title("/Films/Heat")->id);
    const QList<PlaybackProgress> kept = database->allProgress().value();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().position, 600);
}

// A film's progress goes to a new file of the film only when the file it was on leaves the library:
// a file that moves to another title keeps its own, and a copy beside a kept file takes none.
TEST_F(LibraryReconcilerTest, WhatWasSeenOfAFilmGoesToANewCopyOnlyWhenTheSeenFileLeaves)
{
    const ScannedMedia heat = film("/Films/Heat", "Heat", { "/Films/Heat/a.mkv" });
    const ScannedMedia copy = film("/Films/Heat", "Heat", { "/Films/Heat/b.mkv" });
    const ScannedMedia elsewhere = film("/Films/Autre", "Autre", { "/Films/Heat/a.mkv" });
    const struct
    {
        const char* name;
        QList<ScannedMedia> after;
        double onA; ///< the position a.mkv holds after; -1 when it is gone
        double onB; ///< the position b.mkv holds after; -1 when it has none
    } cases[] = {
        { "a copy in place of the seen file", { copy }, -1, 600 },
        { "the seen file to another title, a copy in its place", { copy, elsewhere }, 600, -1 },
        { "the same, the other title first", { elsewhere, copy }, 600, -1 },
        { "a copy beside the seen file", { film("/Films/Heat", "Heat", { "/Films/Heat/a.mkv", "/Films/Heat/b.mkv" }) },
            600, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir own;
        database = std::move(VimboDatabase::open(own.path() + "/vimbo.sqlite", clock)).value();
        reconcile(report({ heat }));
        const VideoFile seen = database->fileAtPath("/Films/Heat/a.mkv").value().value();
        ASSERT_TRUE(database->save(PlaybackProgress { seen.id, seen.mediaID, 600, 6000 }));

        EXPECT_TRUE(reconcile(report(c.after)).errors.isEmpty());

        const auto positionAt = [&](const QString& path) {
            const auto file = database->fileAtPath(path).value();
            const auto stored = file ? database->progressOfFiles({ file->id }).value() : QList<PlaybackProgress>();
            return stored.isEmpty() ? -1.0 : stored.first().position;
        };
        EXPECT_EQ(positionAt("/Films/Heat/a.mkv"), c.onA);
        EXPECT_EQ(positionAt("/Films/Heat/b.mkv"), c.onB);
    }
}

// An episode replaced by another copy of it (a larger one, a PROPER) keeps what was seen of it; a
// day that takes a watched day's place among a daily show's files, or another episode, takes nothing.
TEST_F(LibraryReconcilerTest, WhatWasSeenOfAnEpisodeGoesToTheCopyThatReplacesIt)
{
    const auto episode = [](const QString& name, int number, bool named) {
        ScannedFile file = scannedFile("/Series/Dark/" + name, 1, number);
        file.hasExplicitEpisode = named;
        file.placed = !named;
        return file;
    };
    const struct
    {
        const char* what;
        ScannedFile seen;
        ScannedFile arriving;
        bool watched; ///< whether the arriving file is watched after the pass
    } cases[] = {
        { "a larger copy of the episode", episode("Dark.S01E01.720p.mkv", 1, true),
            episode("Dark - S01E01 - Secrets WEBDL-1080p.mkv", 1, true), true },
        { "the next episode as the seen one leaves", episode("Dark.S01E01.720p.mkv", 1, true),
            episode("Dark.S01E02.720p.mkv", 2, true), false },
        { "a new day in the place of a watched one", episode("Quotidien.2024.03.18.mkv", 1, false),
            episode("Quotidien.2024.03.19.mkv", 1, false), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir own;
        database = std::move(VimboDatabase::open(own.path() + "/vimbo.sqlite", clock)).value();
        ScannedMedia show { MediaKind::series, "/Series/Dark", "Dark", {}, { c.seen } };
        reconcile(report({ show }));
        const VideoFile seen = database->fileAtPath(c.seen.url).value().value();
        ASSERT_TRUE(database->save(PlaybackProgress { seen.id, seen.mediaID, 2600, 2600, true, 1 }));

        show.files = { c.arriving };
        EXPECT_TRUE(reconcile(report({ show })).errors.isEmpty());

        const VideoFile arrived = database->fileAtPath(c.arriving.url).value().value();
        const QList<PlaybackProgress> progress = database->progressOfFiles({ arrived.id }).value();
        EXPECT_EQ(!progress.isEmpty() && progress.first().watched, c.watched);
    }
}

TEST_F(LibraryReconcilerTest, RepeatedLibraryKeyInOneScanIsMergedNotFatal)
{
    const auto outcome = reconcile(report({ film("/Series/bureau", "Bureau", { "/Series/bureau/1.mkv" }),
        film("/Series/bureau", "Bureau", { "/Series/bureau/2.mkv" }) }));

    EXPECT_TRUE(outcome.errors.isEmpty());
    EXPECT_EQ(outcome.added, 1);
    EXPECT_EQ(files().size(), 2);
}

TEST_F(LibraryReconcilerTest, IdentifiedTitleKeepsItsNameAndRenamedFolderIsFoundByPath)
{
    reconcile(report({ film("/Films/Dune", "Dune") }));
    Media matched = *title("/Films/Dune");
    matched.title = "Dune : Première partie";
    matched.metadataState = MetadataState::matched;
    matched.identifiedAs = "Dune";
    ASSERT_TRUE(database->upsert(matched).ok());

    // The program renamed the folder's key but the file path is known; the folder's name reads as the
    // title the identification searched.
    const auto outcome = reconcile(report({ film("/Films/Dune (2021)", "Dune", { "/Films/Dune/Dune.mkv" }) }));

    EXPECT_EQ(outcome.added, 0);
    EXPECT_EQ(outcome.updated, 1);
    EXPECT_EQ(outcome.removed, 0);
    const auto moved = title("/Films/Dune (2021)");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->id, matched.id);
    EXPECT_EQ(moved->title, "Dune : Première partie");
    EXPECT_EQ(titles().size(), 1);
}

// A film's parts are stored with its files as the scan read them, from the titles an earlier build
// recorded (one part alone, or each part a title of its own, its progress kept), and leave the file
// once the scan no longer reads it as a part.
TEST_F(LibraryReconcilerTest, AFilmsPartsFollowTheScan)
{
    const auto parts = [](ScannedMedia media) {
        for (qsizetype index = 0; index < media.files.size(); ++index)
            media.files[index].part = int(index) + 1;
        return media;
    };
    const auto storedParts = [this] {
        QStringList stored;
        for (const VideoFile& file : files())
            stored.append(file.path.section('/', -2) + '=' + QString::number(file.part.value_or(0)));
        stored.sort();
        return stored;
    };
    reconcile(report({ film("/Films/Cite", "La Cité de la peur", { "/Films/Cite/CD1/cite.avi" }),
        film("/Films/V1.avi", "Les Visiteurs", { "/Films/V1.avi" }),
        film("/Films/V2.avi", "Les Visiteurs", { "/Films/V2.avi" }) }));
    const auto secondPart = database->fileAtPath("/Films/V2.avi").value();
    ASSERT_TRUE(secondPart);
    PlaybackProgress progress;
    progress.fileID = secondPart->id;
    progress.position = 600;
    progress.duration = 6000;
    ASSERT_TRUE(database->save(progress).ok());

    const auto outcome = reconcile(report(
        { parts(film("/Films/Cite", "La Cité de la peur", { "/Films/Cite/CD1/cite.avi", "/Films/Cite/CD2/cite.avi" })),
            parts(film("/Films/V1.avi", "Les Visiteurs", { "/Films/V1.avi", "/Films/V2.avi" })) }));

    EXPECT_TRUE(outcome.errors.isEmpty());
    EXPECT_EQ(titles().size(), 2);
    EXPECT_EQ(storedParts(), QStringList({ "CD1/cite.avi=1", "CD2/cite.avi=2", "Films/V1.avi=1", "Films/V2.avi=2" }));
    EXPECT_EQ(database->fileAtPath("/Films/V2.avi").value()->mediaID, title("/Films/V1.avi")->id);
    EXPECT_EQ(database->allProgress().value().first().fileID, secondPart->id);

    reconcile(report({ film("/Films/Cite", "La Cité de la peur", { "/Films/Cite/CD1/cite.avi" }),
        parts(film("/Films/V1.avi", "Les Visiteurs", { "/Films/V1.avi", "/Films/V2.avi" })) }));
    EXPECT_EQ(storedParts(), QStringList({ "CD1/cite.avi=0", "Films/V1.avi=1", "Films/V2.avi=2" }));
}

TEST_F(LibraryReconcilerTest, StoredEpisodeNumbersAreNeverReplacedByARescan)
{
    const QString path = "/Series/Dark/Dark.mkv";
    const auto rescan = [&](std::optional<int> season, std::optional<int> episode, std::optional<QString> title) {
        ScannedMedia show { MediaKind::series, "/Series/Dark", "Dark" };
        show.files = { scannedFile(path, season, episode) };
        show.files.first().guessedEpisodeTitle = title;
        reconcile(report({ show }));
        return database->fileAtPath(path).value().value_or(VideoFile {});
    };
    // A file first read without numbers takes them from the next scan that has them.
    const VideoFile unnumbered = rescan(std::nullopt, std::nullopt, std::nullopt);
    ASSERT_FALSE(unnumbered.id.isEmpty());
    EXPECT_EQ(unnumbered.season, std::nullopt);
    rescan(2, 4, "Secrets");

    const struct
    {
        const char* label;
        std::optional<int> season;
        std::optional<int> episode;
        std::optional<QString> title;
    } rescans[] = {
        { "other numbers", 3, 5, "Autre titre" },
        { "no numbers", std::nullopt, std::nullopt, std::nullopt },
    };
    for (const auto& r : rescans) {
        const VideoFile kept = rescan(r.season, r.episode, r.title);
        EXPECT_EQ(kept.id, unnumbered.id) << r.label;
        EXPECT_EQ(kept.season, 2) << r.label;
        EXPECT_EQ(kept.episode, 4) << r.label;
        EXPECT_EQ(kept.episodeTitle, "Secrets") << r.label;
    }
}

// A bare number ("One.Piece.1000") reads as a season and an episode or as an episode alone, by the
// show's other files: the stored numbers follow the scan's reading at every pass, but those that
// enrichment renumbered stay.
TEST_F(LibraryReconcilerTest, NumbersReadFromABareNumberFollowTheScanUnlessRenumbered)
{
    using Slot = std::pair<int, int>;
    const struct
    {
        const char* label;
        Slot first; ///< the scan's first reading of the number 1000
        std::optional<Slot> enriched; ///< what enrichment then wrote, if anything
        Slot next; ///< the next scan's reading
        Slot stored;
    } cases[] = {
        { "read as season 10, then as episode 1000", { 10, 1 }, std::nullopt, { 1, 1000 }, { 1, 1000 } },
        { "read as episode 1000, then as season 10", { 1, 1000 }, std::nullopt, { 10, 1 }, { 10, 1 } },
        { "renumbered by enrichment", { 1, 1000 }, Slot { 21, 108 }, { 1, 1000 }, { 21, 108 } },
        { "renumbered by enrichment, read otherwise", { 1, 1000 }, Slot { 21, 108 }, { 10, 1 }, { 21, 108 } },
    };
    const QString path = "/Series/One Piece/One.Piece.1000.mkv";
    for (const auto& c : cases) {
        QTemporaryDir own;
        auto opened = VimboDatabase::open(own.path() + "/vimbo.sqlite", clock);
        ASSERT_TRUE(opened.ok());
        database = std::move(opened).value();
        const auto scan = [&](Slot slot) {
            ScannedMedia show { MediaKind::series, "/Series/One Piece", "One Piece" };
            show.files = { scannedFile(path, slot.first, slot.second) };
            show.files.first().looseNumber = 1000;
            reconcile(report({ show }));
        };
        scan(c.first);
        if (c.enriched) {
            VideoFile row = database->fileAtPath(path).value().value();
            row.season = c.enriched->first;
            row.episode = c.enriched->second;
            ASSERT_TRUE(database->upsert(row).ok());
        }

        scan(c.next);

        const VideoFile row = database->fileAtPath(path).value().value_or(VideoFile {});
        EXPECT_EQ(row.season, c.stored.first) << c.label;
        EXPECT_EQ(row.episode, c.stored.second) << c.label;
    }
}

// A film whose file gave way to another copy of it (a larger one in its place, keyed by its own path
// as a film lying in the film folder is) stays the title it was, found by the title and year the scan
// reads, or by its original title once identified; once, and only when the report has lost it.
TEST_F(LibraryReconcilerTest, AFilmReplacedByAnotherCopyStaysItsTitle)
{
    const ScannedMedia seen = film("/Films/Heat.720p.mkv", "Heat", { "/Films/Heat.720p.mkv" });
    const ScannedMedia copy = film("/Films/Heat.1080p.mkv", "Heat", { "/Films/Heat.1080p.mkv" });
    ScannedMedia otherYear = film("/Films/Heat.1986.mkv", "Heat", { "/Films/Heat.1986.mkv" });
    otherYear.year = 1986;
    const ScannedMedia secondCopy = film("/Films/Heat.2160p.mkv", "Heat", { "/Films/Heat.2160p.mkv" });
    ScannedMedia show = film("/Series/Heat", "Heat", { "/Series/Heat/Heat.S01E01.mkv" });
    show.kind = MediaKind::series;
    const struct
    {
        const char* what;
        bool identified; ///< the stored film bears another title, its original one the file's
        QList<ScannedMedia> after;
        QString holder; ///< the key of the title looked at after
        bool kept; ///< it is the stored film, its id and its record
        int added;
        int removed;
    } cases[] = {
        { "a copy in its place", false, { copy }, copy.libraryKey, true, 0, 0 },
        { "a copy in its place, the film identified", true, { copy }, copy.libraryKey, true, 0, 0 },
        { "a copy beside it", false, { seen, copy }, copy.libraryKey, false, 1, 0 },
        { "another year's film in its place", false, { otherYear }, otherYear.libraryKey, false, 1, 1 },
        { "two copies in its place", false, { copy, secondCopy }, copy.libraryKey, true, 1, 0 },
        { "a show of its name in its place", false, { show }, show.libraryKey, false, 1, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir own;
        database = std::move(VimboDatabase::open(own.path() + "/vimbo.sqlite", clock)).value();
        reconcile(report({ seen }));
        Media stored = *title(seen.libraryKey);
        if (c.identified) {
            stored.title = "Heat : la chaleur";
            stored.originalTitle = "Heat";
            stored.metadataState = MetadataState::matched;
            ASSERT_TRUE(database->upsert(stored).ok());
        }

        const LibraryReconciler::Outcome outcome = reconcile(report(c.after));

        EXPECT_EQ(outcome.added, c.added);
        EXPECT_EQ(outcome.removed, c.removed);
        const std::optional<Media> holder = title(c.holder);
        ASSERT_TRUE(holder);
        EXPECT_EQ(holder->id == stored.id, c.kept);
        EXPECT_EQ(holder->title, c.kept ? stored.title : "Heat");
        EXPECT_EQ(holder->addedAt == stored.addedAt, c.kept);
    }
}

// A record goes to one title of a pass: a shelf taken for a show, read as two shows at last, gives
// its record to the first that finds it through its files; the second, whose files it held too, is a
// title of its own that keeps those files' rows.
TEST_F(LibraryReconcilerTest, ARecordGoesToOneTitleOfAPass)
{
    const QString first = "/Séries/Vidéothèque/Engrenages/Saison 1/Engrenages - S01E01.mkv";
    const QString second = "/Séries/Vidéothèque/Lupin/Season 00/Lupin S00E01.mkv";
    const auto show = [](const QString& key, const QString& name, const QStringList& paths) {
        ScannedMedia media = film(key, name, paths);
        media.kind = MediaKind::series;
        return media;
    };
    reconcile(report({ show("/Séries/Vidéothèque", "Vidéothèque", { first, second }) }));
    const Media shelf = *title("/Séries/Vidéothèque");
    const QHash<QString, QString> fileIDs { { files().at(0).path, files().at(0).id },
        { files().at(1).path, files().at(1).id } };

    const auto outcome = reconcile(report({ show("/Séries/Vidéothèque/Engrenages", "Engrenages", { first }),
        show("/Séries/Vidéothèque/Lupin", "Lupin", { second }) }));

    EXPECT_EQ(outcome.added, 1);
    ASSERT_EQ(titles().size(), 2);
    const Media engrenages = *title("/Séries/Vidéothèque/Engrenages");
    const Media lupin = *title("/Séries/Vidéothèque/Lupin");
    EXPECT_EQ(engrenages.id, shelf.id);
    EXPECT_NE(lupin.id, shelf.id);
    for (const VideoFile& file : files()) {
        EXPECT_EQ(file.mediaID, file.path == first ? engrenages.id : lupin.id) << file.path.toStdString();
        EXPECT_EQ(file.id, fileIDs.value(file.path)) << file.path.toStdString();
    }
}

// A film whose files all gave way to a copy named otherwise keeps its record when any name the
// record knows reads as the copy's: its titles without their article, its original and alternative
// titles once identified, and the names of the files it had. The copy lies loose, or on a shelf.
TEST_F(LibraryReconcilerTest, AFilmFoundAgainUnderAnyOfItsNamesKeepsItsRecord)
{
    const struct
    {
        const char* what;
        QString storedKey; ///< the stored film's key, its only file's path when it ends in ".mkv"
        QString storedFile;
        QString storedTitle;
        qint64 storedYear;
        std::optional<QString> original;
        QStringList alternatives;
        QString newFile; ///< the copy, keyed by its path
        QString newTitle;
        qint64 newYear;
        bool kept;
    } cases[] = {
        { "its title without its article", "/Films/The.Matrix.1999.720p.mkv", "/Films/The.Matrix.1999.720p.mkv",
            "The Matrix", 1999, {}, {}, "/Films/Matrix.1999.1080p.mkv", "Matrix", 1999, true },
        { "on a shelf, without its article", "/Films/Polars/Le.Cercle.Rouge.1970.720p.mkv",
            "/Films/Polars/Le.Cercle.Rouge.1970.720p.mkv", "Le Cercle Rouge", 1970, {}, {},
            "/Films/Polars/Cercle.Rouge.1970.1080p.mkv", "Cercle Rouge", 1970, true },
        { "its original title", "/Films/Les.Evades.1994.mkv", "/Films/Les.Evades.1994.mkv", "Les Évadés", 1994,
            "The Shawshank Redemption", {}, "/Films/The.Shawshank.Redemption.1994.1080p.mkv",
            "The Shawshank Redemption", 1994, true },
        { "an alternative title", "/Films/Leon.1994.720p.mkv", "/Films/Leon.1994.720p.mkv", "Léon", 1994, "Léon",
            { "Leon: The Professional", "Le Professionnel" }, "/Films/Leon.The.Professional.1994.Extended.1080p.mkv",
            "Leon The Professional", 1994, true },
        { "the name of its former file, its own folder gone", "/Films/Amélie (2001)",
            "/Films/Amélie (2001)/Le.Fabuleux.Destin.d.Amelie.Poulain.2001.720p.mkv", "Amélie", 2001, {}, {},
            "/Films/Le.Fabuleux.Destin.d.Amelie.Poulain.2001.1080p.mkv", "Le Fabuleux Destin d Amelie Poulain", 2001,
            true },
        { "another year's film of its title", "/Films/Heat.1995.mkv", "/Films/Heat.1995.mkv", "Heat", 1995, {}, {},
            "/Films/Heat.1986.mkv", "Heat", 1986, false },
        { "a film whose title begins as its", "/Films/Alien.1979.mkv", "/Films/Alien.1979.mkv", "Alien", 1979, {}, {},
            "/Films/Alien.Covenant.1979.mkv", "Alien Covenant", 1979, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir own;
        database = std::move(VimboDatabase::open(own.path() + "/vimbo.sqlite", clock)).value();
        ScannedMedia before = film(c.storedKey, c.storedTitle, { c.storedFile });
        before.year = c.storedYear;
        reconcile(report({ before }));
        Media stored = *title(c.storedKey);
        stored.originalTitle = c.original;
        stored.alternativeTitles = c.alternatives;
        stored.metadataState = c.original ? MetadataState::matched : MetadataState::pending;
        ASSERT_TRUE(database->upsert(stored).ok());
        ScannedMedia copy = film(c.newFile, c.newTitle, { c.newFile });
        copy.year = c.newYear;

        const LibraryReconciler::Outcome outcome = reconcile(report({ copy }));

        const std::optional<Media> holder = title(c.newFile);
        ASSERT_TRUE(holder);
        EXPECT_EQ(holder->id == stored.id, c.kept);
        EXPECT_EQ(outcome.added, c.kept ? 0 : 1);
        EXPECT_EQ(outcome.removed, c.kept ? 0 : 1);
    }
}

// An automatic identification made for a reading the scan no longer gives (a folder's name taken
// for the film's) is made again for the new reading; a reading any title of the record spells, the
// one the identification searched included, keeps it; and a match the user chose always stays.
TEST_F(LibraryReconcilerTest, AnAutomaticIdentificationOfAnotherReadingIsMadeAgain)
{
    const struct
    {
        const char* what;
        MediaKind kind;
        QString storedTitle;
        std::optional<QString> identifiedAs;
        QStringList alternatives;
        bool manual;
        QString read;
        bool again;
    } cases[] = {
        { "a shelf's name taken for the film's", MediaKind::movie, "Enfants", "Enfants", {}, false, "Ratatouille",
            true },
        { "the reading it was identified by", MediaKind::movie, "Le Fabuleux Destin d'Amélie Poulain", "Amelie", {},
            false, "Amelie", false },
        { "the record's own title", MediaKind::movie, "Le Fabuleux Destin d'Amélie Poulain", "Amelie", {}, false,
            "Le.Fabuleux.Destin.d.Amelie.Poulain", false },
        { "one of its alternative titles", MediaKind::movie, "Léon", "Leon", { "Leon: The Professional" }, false,
            "Leon The Professional", false },
        { "the user's own match", MediaKind::movie, "Enfants", {}, {}, true, "Ratatouille", false },
        { "a show's country now read", MediaKind::series, "The Office", "The Office", {}, false, "The Office (US)",
            true },
        { "a show identified with its country", MediaKind::series, "The Office (US)", "The Office (US)", {}, false,
            "The Office (US)", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir own;
        database = std::move(VimboDatabase::open(own.path() + "/vimbo.sqlite", clock)).value();
        ScannedMedia scanned = film("/Bibliothèque/Titre", c.storedTitle, { "/Bibliothèque/Titre/titre.mkv" });
        scanned.kind = c.kind;
        reconcile(report({ scanned }));
        Media stored = *title(scanned.libraryKey);
        stored.tmdbID = 42;
        stored.metadataState = MetadataState::matched;
        stored.identifiedAs = c.identifiedAs;
        stored.alternativeTitles = c.alternatives;
        stored.manualMatch = c.manual;
        ASSERT_TRUE(database->upsert(stored).ok());
        scanned.title = c.read;

        reconcile(report({ scanned }));

        const Media after = *title(scanned.libraryKey);
        EXPECT_EQ(after.id, stored.id);
        EXPECT_EQ(after.metadataState, c.again ? MetadataState::pending : MetadataState::matched);
        EXPECT_EQ(after.tmdbID, c.again ? std::nullopt : std::optional<qint64>(42));
        EXPECT_EQ(after.title, c.again ? c.read : c.storedTitle);
        EXPECT_EQ(after.manualMatch, c.manual);
    }
}

// A library identified before the reading an identification searched was kept keeps its
// identifications at its first scan, whichever version wrote it: a reading not kept is not another
// reading. The scan's reading is kept from then on, and a reading that changes later is searched again.
TEST(LibraryReconcilerUpgrade, IdentificationsFromBeforeTheirReadingWasKeptStay)
{
    const auto scanned = [](const QString& path, const QString& title, int year) {
        ScannedMedia media = film(path, title, { path });
        media.year = year;
        return media;
    };
    for (int version = 1; version < 11; ++version) {
        SCOPED_TRACE(version);
        QTemporaryDir dir;
        const QString path = dir.path() + "/vimbo.sqlite";
        OldLibraryFiles::write(path, version);
        OldLibraryFiles::addIdentifiedFilms(path);
        TestClock clock;
        std::unique_ptr<VimboDatabase> database = VimboDatabase::open(path, clock).value();
        const auto reconcile = [&](const QList<ScannedMedia>& media) {
            return LibraryReconciler(*database, clock, LibraryScanner::namesForReconciler())
                .reconcile(report(media, { MediaKind::movie }));
        };
        const auto stored = [&database](const char* id) {
            const QList<Media> all = database->allMedia().value();
            const auto found = std::find_if(all.cbegin(), all.cend(), [id](const Media& m) { return m.id == id; });
            return found == all.cend() ? Media {} : *found;
        };
        const ScannedMedia hate = scanned("/films/Hate.1995.1080p.BluRay.mkv", "Hate", 1995);
        const ScannedMedia chihiro = scanned("/films/Spirited.Away.2001.1080p.mkv", "Spirited Away", 2001);

        (void)reconcile({ hate, chihiro, scanned("/films/Alpha.mkv", "Alpha", 2001) });

        for (const auto& [id, tmdbID, title] :
            { std::tuple("haine", 406, "La Haine"), std::tuple("chihiro", 129, "Le Voyage de Chihiro") }) {
            const Media media = stored(id);
            EXPECT_EQ(media.metadataState, MetadataState::matched) << id;
            EXPECT_EQ(media.tmdbID, tmdbID) << id;
            EXPECT_EQ(media.title, QString::fromUtf8(title)) << id;
        }
        ScannedMedia other = hate;
        other.title = "Heat";

        (void)reconcile({ other, chihiro, scanned("/films/Alpha.mkv", "Alpha", 2001) });

        EXPECT_EQ(stored("haine").metadataState, MetadataState::pending);
        EXPECT_EQ(stored("chihiro").metadataState, MetadataState::matched);
    }
}

// An episode's number given by its place among its show's files (its position, its air date) is
// stored as each scan gives it, whatever the row held; but what enrichment spread over an identified
// show's seasons stays.
TEST_F(LibraryReconcilerTest, NumbersGivenByAPlaceFollowEachScanUnlessRenumbered)
{
    using Slot = std::pair<int, int>;
    const struct
    {
        const char* what;
        bool identified;
        Slot stored;
        Slot next; ///< the next scan's placing
        Slot after;
    } cases[] = {
        { "a day before it came", false, { 1, 2 }, { 1, 3 }, { 1, 3 } },
        { "a day before it left", false, { 1, 3 }, { 1, 2 }, { 1, 2 } },
        { "a special, once in season 1", true, { 1, 3 }, { 0, 1 }, { 0, 1 } },
        { "spread over the seasons by enrichment", true, { 2, 3 }, { 1, 13 }, { 2, 3 } },
        { "in another season, never identified", false, { 2, 3 }, { 1, 13 }, { 1, 13 } },
    };
    const QString path = "/Series/Quotidien/Quotidien.2024.03.18.mkv";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir own;
        database = std::move(VimboDatabase::open(own.path() + "/vimbo.sqlite", clock)).value();
        const auto scan = [&](Slot slot) {
            ScannedMedia show { MediaKind::series, "/Series/Quotidien", "Quotidien" };
            show.files = { scannedFile(path, slot.first, slot.second) };
            show.files.first().placed = true;
            reconcile(report({ show }));
        };
        scan({ 1, 1 });
        VideoFile row = database->fileAtPath(path).value().value();
        std::tie(row.season, row.episode) = c.stored;
        ASSERT_TRUE(database->upsert(row).ok());
        if (c.identified) {
            Media show = *title("/Series/Quotidien");
            show.metadataState = MetadataState::matched;
            ASSERT_TRUE(database->upsert(show).ok());
        }

        scan(c.next);

        const VideoFile after = database->fileAtPath(path).value().value_or(VideoFile {});
        EXPECT_EQ(after.season, c.after.first);
        EXPECT_EQ(after.episode, c.after.second);
    }
}

// A special whose name gives no number, placed on the next free one by an earlier version's scan,
// loses that number, the catalogue's special's; the one identification gave it because its name
// spells that special's title stays.
TEST_F(LibraryReconcilerTest, AnUnnumberedSpecialKeepsNoNumberAScanPlacedItOn)
{
    const QString path = "/Series/Breaking Bad/El.Camino.A.Breaking.Bad.Movie.2019.1080p.NF.WEB-DL.mkv";
    for (const std::optional<QString>& identifiedTitle :
        { std::optional<QString>(), std::optional<QString>("El Camino") }) {
        SCOPED_TRACE(identifiedTitle.value_or("placed").toStdString());
        QTemporaryDir own;
        database = std::move(VimboDatabase::open(own.path() + "/vimbo.sqlite", clock)).value();
        ScannedMedia show { MediaKind::series, "/Series/Breaking Bad", "Breaking Bad" };
        show.files = { scannedFile(path, 0, std::nullopt) };
        reconcile(report({ show }));
        VideoFile row = database->fileAtPath(path).value().value();
        row.episode = 2;
        row.episodeTitle = identifiedTitle;
        ASSERT_TRUE(database->upsert(row).ok());

        reconcile(report({ show }));

        const VideoFile after = database->fileAtPath(path).value().value_or(VideoFile {});
        EXPECT_EQ(after.season, 0);
        EXPECT_EQ(after.episode, identifiedTitle ? std::optional<qint64>(2) : std::nullopt);
    }
}

// Sync names an episode by its season and number: a row written before a file took a number another
// file of its show held was that file's. The pass dates such a number; a number no other file held
// (a first scan, on a new computer too), one a name gives, and one a file keeps, keep their date.
TEST_F(LibraryReconcilerTest, APassDatesTheNumbersFilesTakeFromAnotherFile)
{
    const QString folder = "/Series/Quotidien/";
    const auto pass = [&](QList<std::tuple<const char*, int, bool>> files) {
        ScannedMedia show { MediaKind::series, "/Series/Quotidien", "Quotidien" };
        for (const auto& [name, episode, placed] : files) {
            show.files.append(scannedFile(folder + name, 1, episode));
            show.files.last().placed = placed;
            show.files.last().hasExplicitEpisode = !placed;
        }
        reconcile(report({ show }));
        return clock.now();
    };
    const auto numberedAt = [&](const char* name) {
        return database->fileAtPath(folder + name).value().value_or(VideoFile {}).numberedAt;
    };
    const char* const day14 = "Quotidien.2024.03.14.mkv";
    const char* const day15 = "Quotidien.2024.03.15.mkv";
    const char* const day18 = "Quotidien.2024.03.18.mkv";
    const char* const named = "Quotidien.S01E05.mkv";

    pass({ { day14, 1, true }, { day15, 2, true }, { named, 5, false } });
    EXPECT_EQ(numberedAt(day14), std::nullopt) << "no other file held it: rows of it were this file's";
    EXPECT_EQ(numberedAt(day15), std::nullopt);
    EXPECT_EQ(numberedAt(named), std::nullopt) << "a number a name gives is that episode's everywhere";

    // 03.14 seen and deleted, 03.18 come: 03.15 moves down, 03.18 takes the number 03.15 held.
    const QDateTime second = pass({ { day15, 1, true }, { day18, 2, true }, { named, 5, false } });
    EXPECT_EQ(numberedAt(day15), second);
    EXPECT_EQ(numberedAt(day18), second);
    EXPECT_EQ(numberedAt(named), std::nullopt);

    pass({ { day15, 1, true }, { day18, 2, true }, { named, 5, false } });
    EXPECT_EQ(numberedAt(day15), second) << "a number kept keeps its date";
    EXPECT_EQ(numberedAt(day18), second);
    EXPECT_EQ(numberedAt(named), std::nullopt);
}

// A bare number read as a season and an episode for want of signs ("Detective Conan - 998": 9x98) is
// the episode it is across the show once enrichment found the identified show's record holds it in
// one season: the files already there keep that, and the next ones to arrive take it.
TEST_F(LibraryReconcilerTest, AnIdentifiedShowCountedAcrossKeepsCountingSo)
{
    const auto conan = [](QList<int> numbers) {
        ScannedMedia show { MediaKind::series, "/Series/Detective Conan", "Detective Conan" };
        for (const int number : numbers) {
            ScannedFile file
                = scannedFile(QStringLiteral("/Series/Detective Conan/Detective Conan - %1.mkv").arg(number),
                    number / 100, number % 100);
            file.looseNumber = number;
            file.acrossReading = std::pair(1, number);
            show.files.append(file);
        }
        return report({ show });
    };
    const auto stored = [&](int number) {
        const QString path = QStringLiteral("/Series/Detective Conan/Detective Conan - %1.mkv").arg(number);
        const VideoFile row = database->fileAtPath(path).value().value_or(VideoFile {});
        return std::pair(row.season.value_or(-1), row.episode.value_or(-1));
    };
    for (const bool identified : { true, false }) {
        SCOPED_TRACE(identified ? "identified" : "not identified");
        QTemporaryDir own;
        database = std::move(VimboDatabase::open(own.path() + "/vimbo.sqlite", clock)).value();
        reconcile(conan({ 998 }));
        // What enrichment writes of a show whose record has a season of 1,100 episodes.
        VideoFile row = database->fileAtPath("/Series/Detective Conan/Detective Conan - 998.mkv").value().value();
        row.season = 1;
        row.episode = 998;
        ASSERT_TRUE(database->upsert(row).ok());
        Media show = *title("/Series/Detective Conan");
        show.metadataState = identified ? MetadataState::matched : MetadataState::pending;
        ASSERT_TRUE(database->upsert(show).ok());

        reconcile(conan({ 998, 999 }));

        using Slot = std::pair<qint64, qint64>;
        EXPECT_EQ(stored(998), identified ? Slot(1, 998) : Slot(9, 98));
        EXPECT_EQ(stored(999), identified ? Slot(1, 999) : Slot(9, 99));
    }
}

TEST_F(LibraryReconcilerTest, MassRemovalWaitsForASecondScanThatSeesTheSameLoss)
{
    reconcile(report(films(10)));
    const QString deferred = QStringLiteral("8 films semblent avoir disparu. Rien n'a été supprimé : si votre disque "
                                            "était simplement en veille, la prochaine analyse rétablira tout. Sinon, "
                                            "elle confirmera le retrait.");

    const auto first = reconcile(report(films(2)));
    EXPECT_EQ(first.removed, 0);
    EXPECT_EQ(first.errors, QStringList { deferred });
    EXPECT_EQ(database->value("pendingPurge.movie"), "8");
    EXPECT_EQ(titles().size(), 10);

    const auto again = reconcile(report(films(2)));
    EXPECT_EQ(again.removed, 8);
    EXPECT_EQ(database->value("pendingPurge.movie"), std::nullopt);
    EXPECT_EQ(titles().size(), 2);
}

TEST_F(LibraryReconcilerTest, UnreadFolderLosesNothingAndSeventyPercentGoesAtOnce)
{
    ScannedMedia show { MediaKind::series, "/Series/Dark", "Dark" };
    show.files = { scannedFile("/Series/Dark/Dark.S01E01.mkv", 1, 1) };
    QList<ScannedMedia> all = films(10);
    all.append(show);
    reconcile(report(all));

    const auto outcome = reconcile(report(films(3), { MediaKind::movie }));

    EXPECT_EQ(outcome.removed, 7);
    EXPECT_TRUE(outcome.errors.isEmpty());
    EXPECT_TRUE(title("/Series/Dark"));
    EXPECT_EQ(titles().size(), 4);
}

// A pass asked to stop (the program quits) stores nothing, wherever the request finds it: the
// titles it had written within its transaction go with it, and so does a mass removal it deferred.
TEST_F(LibraryReconcilerTest, AStoppedPassStoresNothingWhereverItStops)
{
    reconcile(report(films(10)));
    QList<ScannedMedia> next = films(2);
    next[0].title = QStringLiteral("Film 0, version longue");
    for (int i = 10; i < 14; ++i)
        next.append(film(QStringLiteral("/Films/F%1").arg(i), QStringLiteral("Film %1").arg(i)));
    const QList<Media> titlesBefore = titles();
    const QList<VideoFile> filesBefore = files();
    // At least one question before each of the six titles, one before the commit.
    const int asks = int(next.size()) + 1;

    for (const int answered : { 0, 3, asks - 1 }) {
        int asked = 0;
        clock.advance(std::chrono::seconds(60));
        const auto outcome
            = LibraryReconciler(*database, clock).reconcile(report(next), [&] { return ++asked > answered; });

        EXPECT_TRUE(outcome.stopped) << answered;
        EXPECT_EQ(outcome.added + outcome.updated + outcome.removed, 0) << answered;
        EXPECT_TRUE(outcome.errors.isEmpty()) << answered;
        EXPECT_EQ(titles(), titlesBefore) << answered;
        EXPECT_EQ(files(), filesBefore) << answered;
        EXPECT_EQ(database->value("pendingPurge.movie"), std::nullopt) << answered;
    }

    const auto unstopped = LibraryReconciler(*database, clock).reconcile(report(next), [] { return false; });
    EXPECT_FALSE(unstopped.stopped);
    EXPECT_EQ(unstopped.added, 4);
    EXPECT_EQ(database->value("pendingPurge.movie"), "8");
}

// A first scan of a large library: each title is counted once, whatever their number.
TEST_F(LibraryReconcilerTest, AHundredThousandNewTitlesAreReconciledInOnePass)
{
    const auto outcome = reconcile(report(films(100'000)));

    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.added, 100'000);
    EXPECT_EQ(outcome.updated, 0);
    EXPECT_EQ(outcome.newMediaIDs.size(), 100'000);
    EXPECT_TRUE(outcome.errors.isEmpty());
}

// The quit stops the pass at its next step even once its titles are committed: what is left
// (counting them) is no reason to keep the program.
TEST_F(LibraryReconcilerTest, AStopAskedOnceThePassIsCommittedEndsItAtOnce)
{
    auto reader = SQLiteDatabase::openReader(database->db().path());
    ASSERT_TRUE(reader.ok());
    const auto committed = [&] {
        auto rows = reader.value()->query(QStringLiteral("SELECT EXISTS (SELECT 1 FROM media) AS stored;"));
        return rows.ok() && rows->first().int64(QStringLiteral("stored")) == 1;
    };
    int asksAfterStop = -1;
    const auto stopOnceCommitted = [&] {
        if (asksAfterStop >= 0 || committed())
            ++asksAfterStop;
        return asksAfterStop >= 0;
    };

    const auto outcome = LibraryReconciler(*database, clock).reconcile(report(films(100'000)), stopOnceCommitted);

    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(asksAfterStop, 0) << "-1: never asked once committed; more: asked again after the stop";
    EXPECT_EQ(outcome.added, 100'000) << "the pass stays stored";
}

TEST(PurgeGuard, VerdictsAndStoredCounts)
{
    using PurgeGuard::Verdict;
    struct Case
    {
        int existing;
        int losing;
        std::optional<int> seen;
        Verdict expected;
    };
    const Case cases[] = {
        { 5, 5, std::nullopt, Verdict::allow },
        { 10, 7, std::nullopt, Verdict::allow },
        { 10, 0, 3, Verdict::allow },
        { 10, 8, std::nullopt, Verdict::defer },
        { 10, 8, 8, Verdict::confirm },
        { 10, 9, 8, Verdict::defer },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PurgeGuard::verdict(c.existing, c.losing, c.seen), c.expected) << c.existing << "/" << c.losing;

    EXPECT_EQ(PurgeGuard::parseCount(QStringLiteral("+8")), 8);
    EXPECT_EQ(PurgeGuard::parseCount(QStringLiteral("-2")), -2);
    EXPECT_EQ(PurgeGuard::parseCount(QStringLiteral("abc")), std::nullopt);
    EXPECT_EQ(PurgeGuard::parseCount(QStringLiteral("")), std::nullopt);
    EXPECT_EQ(PurgeGuard::parseCount(QStringLiteral("99999999999")), std::nullopt);
    EXPECT_EQ(PurgeGuard::parseCount(std::nullopt), std::nullopt);
}

namespace {

ScannedMedia show(const QString& key, const QString& title, const QStringList& paths)
{
    ScannedMedia media { MediaKind::series, key, title };
    for (qsizetype index = 0; index < paths.size(); ++index)
        media.files.append(scannedFile(paths.at(index), 1, int(index) + 1));
    return media;
}

/// A library, and what a scan of it read when part of it was out of reach.
struct OutOfReach
{
    const char* what;
    QList<ScannedMedia> library;
    QStringList unreached;
    QList<ScannedMedia> reached;
};

/// Each title and file of the database with what the user recorded of them, one a line.
QStringList recordsOf(VimboDatabase& database)
{
    QStringList records;
    const QList<Media> titles = database.allMedia().value();
    const QList<VideoFile> files = database.allFiles().value();
    const QList<UserData> marks = database.allUserData().value();
    const QList<PlaybackProgress> progresses = database.allProgress().value();
    for (const Media& media : titles)
        records.append(QStringLiteral("%1 %2 %3 %4 tmdb %5 added %6")
                           .arg(media.id, media.libraryKey, media.title, media.sortTitle)
                           .arg(media.tmdbID.value_or(0))
                           .arg(media.addedAt.toString(Qt::ISODateWithMs)));
    for (const VideoFile& file : files)
        records.append(QStringLiteral("%1 %2 of %3 added %4")
                           .arg(file.id, file.path, file.mediaID, file.addedAt.toString(Qt::ISODateWithMs)));
    for (const UserData& data : marks)
        records.append(QStringLiteral("marks of %1: %2 %3").arg(data.mediaID).arg(data.rating.value_or(0)).arg(*data.comment));
    for (const PlaybackProgress& progress : progresses)
        records.append(QStringLiteral("progress of %1: %2 %3").arg(progress.fileID).arg(progress.position).arg(progress.watched));
    records.sort();
    return records;
}

} // namespace

// A title whose folder the scan could not read whole (a disk unplugged, a folder not allowed, a link
// changed while read) stays as stored with the user's marks, its progress, its identification and its
// date added, whatever else the scan found; once the folder is back, it is the same title, nothing new.
TEST(LibraryReconcilerOutOfReach, WhatTheScanCouldNotReadStaysWithItsMarksAndComesBackWhole)
{
    QList<ScannedMedia> local;
    for (const QString& name : { u"Amélie"_s, u"Léon"_s, u"Nikita"_s, u"Subway"_s, u"Taxi"_s, u"La Haine"_s, u"Ran"_s })
        local.append(film(u"/Films/"_s + name, name));
    const QList<ScannedMedia> disk { film(u"/Films/Disque2/Heat (1995)"_s, u"Heat"_s),
        film(u"/Films/Disque2/Alien.1979.mkv"_s, u"Alien"_s, { u"/Films/Disque2/Alien.1979.mkv"_s }),
        film(u"/Films/Disque2/Dune (2021)"_s, u"Dune"_s) };
    const ScannedMedia lupin = show(u"/Series/Lupin"_s, u"Lupin"_s,
        { u"/Series/Lupin/Season 1/Lupin.S01E01.mkv"_s, u"/Series/Lupin/Season 2/Lupin.S02E01.mkv"_s });
    const ScannedMedia lupinHere
        = show(u"/Series/Lupin"_s, u"Lupin"_s, { u"/Series/Lupin/Season 1/Lupin.S01E01.mkv"_s });
    const ScannedMedia dark = show(u"/Series/Dark"_s, u"Dark"_s, { u"/Series/Dark/Dark.S01E01.mkv"_s });
    const ScannedMedia looseDark = show(u"/Series/dark"_s, u"Dark"_s, { u"/Series/VF/Dark.S01E01.mkv"_s });
    const OutOfReach cases[] = {
        { "three films on a linked disk unplugged, seven kept here", local + disk, { u"/Films/Disque2"_s }, local },
        { "a film's file linked into the film folder, its disk unplugged",
            local + QList { film(u"/Films/Heat.1995.mkv"_s, u"Heat"_s, { u"/Films/Heat.1995.mkv"_s }) },
            { u"/Films/Heat.1995.mkv"_s }, local },
        { "a film's folder that may not be entered", local + disk, { u"/Films/Disque2/Heat (1995)"_s },
            local + disk.mid(1) },
        { "a linked show unplugged", QList { dark, lupin }, { u"/Series/Dark"_s }, QList { lupin } },
        { "a show's linked season unplugged", QList { dark, lupin }, { u"/Series/Lupin/Season 2"_s },
            QList { dark, lupinHere } },
        { "a shelf's loose episodes out of reach", QList { looseDark, lupin }, { u"/Series/VF"_s }, QList { lupin } },
        { "everything out of reach", local + disk, { u"/Films"_s }, {} },
    };
    for (const OutOfReach& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        TestClock clock;
        auto opened = VimboDatabase::open(dir.path() + "/vimbo.sqlite", clock);
        ASSERT_TRUE(opened.ok());
        VimboDatabase& database = *opened.value();
        const auto pass = [&](const ScanReport& scan) {
            clock.advance(std::chrono::seconds(60));
            return LibraryReconciler(database, clock).reconcile(scan);
        };
        pass(report(c.library));
        const QList<Media> stored = database.allMedia().value();
        for (Media media : stored) {
            media.metadataState = MetadataState::matched;
            media.tmdbID = 1000 + media.title.size();
            ASSERT_TRUE(database.upsert(media).ok());
            ASSERT_TRUE(database.save(UserData { media.id, true, false, 7, u"Revu avec plaisir"_s }).ok());
        }
        const QList<VideoFile> storedFiles = database.allFiles().value();
        for (const VideoFile& file : storedFiles)
            ASSERT_TRUE(database.save(PlaybackProgress { file.id, file.mediaID, 600, 6000, true, 1 }).ok());
        const QStringList before = recordsOf(database);

        ScanReport away = report(c.reached);
        away.unreachedFolders = c.unreached;
        const auto outcome = pass(away);

        EXPECT_EQ(outcome.removed, 0);
        EXPECT_TRUE(outcome.errors.isEmpty()) << outcome.errors.join(u'\n').toStdString();
        EXPECT_EQ(recordsOf(database), before);
        const auto back = pass(report(c.library));
        EXPECT_EQ(back.added, 0);
        EXPECT_EQ(back.removed, 0);
        EXPECT_EQ(recordsOf(database), before);
    }
}

// Only a folder read whole loses what it no longer holds: beside a folder out of reach, a title gone
// from a folder read whole goes.
TEST_F(LibraryReconcilerTest, ATitleGoneFromAFolderReadWholeGoesBesideOneOutOfReach)
{
    const QList<ScannedMedia> all = films(10);
    reconcile(report(all));

    ScanReport scan = report(all.mid(0, 8));
    scan.unreachedFolders = { u"/Films/F8"_s };
    const auto outcome = reconcile(scan);

    EXPECT_EQ(outcome.removed, 1);
    EXPECT_TRUE(title(u"/Films/F8"_s));
    EXPECT_FALSE(title(u"/Films/F9"_s));
}
