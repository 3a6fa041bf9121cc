/*
 * Runs the store's renaming on real files in a sandbox. Each test adds titles and their files,
 * opens a store with a journal, awaits renameMatchedFiles() and then checks the disk, the stored
 * rows, the journal and the banner. The awaited number counts videos, while subtitles appear in
 * the banner alone. Titles added while the store is already open are followed by reload(), so that
 * the pass knows them. File times are set from the test clock, which the tests move by hand to
 * cross the five-minute quiet period.
 */
#include "LibraryStoreFilesFixture.h"
#include "Services/Library/JournalRenommage.h"
#include "TestWait.h"

#include <QFileInfo>
#include <sys/stat.h>

namespace {

class LibraryStoreRenamingTest : public LibraryStoreFilesFixture
{
protected:
    // The journal is handed over straight after open(), before a test asks for a rename, because a
    // store without one renames nothing. A test that opens a second store gives it this same
    // journal.
    LibraryStore& openWithJournal()
    {
        LibraryStore& library = open();
        library.setJournalRenommage(&journal);
        return library;
    }

    // The two library roots come through a callable, so films() and series() are read when the
    // journal calls it.
    JournalRenommage journal { clock,
        [this] {
            return QStringList { films(), series() };
        },
        sandbox.path(u"data/renommages.json"_s) };
};

TEST_F(LibraryStoreRenamingTest, looseFilmFollowedByItsRowItsKeyAndTheJournal)
{
    const QString oldPath = films() + u"/alien.1979.mkv"_s;
    // A loose film has its own file path as library key, so the rename must change the key along
    // with the file's row. A title kept in a folder has the folder as key, which stays.
    const Media film = addTitle(u"Alien"_s, MediaKind::movie, oldPath, 1979);
    const VideoFile file = addFileAt(film, oldPath);
    LibraryStore& library = openWithJournal();

    EXPECT_EQ(QCoro::waitFor(library.renameMatchedFiles(std::nullopt, LibraryStore::RenameReason::manual)), 1);

    // The new name is the title and the year in brackets, with the extension kept: Alien, 1979 and
    // .mkv give "Alien (1979).mkv".
    const QString newPath = films() + u"/Alien (1979).mkv"_s;
    EXPECT_TRUE(QFile::exists(newPath));
    EXPECT_EQ(storedFile(file.id)->path, newPath);
    EXPECT_EQ(storedFile(file.id)->filename, u"Alien (1979).mkv"_s);
    EXPECT_EQ(storedMedia(film.id)->libraryKey, newPath);
    // An exact match is possible because the test clock stands still until a test advances it.
    EXPECT_EQ(storedMedia(film.id)->updatedAt, clock.now());
    ASSERT_EQ(journal.entrees().size(), 1);
    EXPECT_EQ(journal.entrees()[0].avant, oldPath);
    EXPECT_EQ(journal.entrees()[0].titre, u"Alien"_s);
    EXPECT_EQ(library.banner()->text(), u"1 fichier renommé."_s);
    // The list held by the open store must follow too, without the test calling reload().
    EXPECT_EQ(library.items().first().files.first().path, newPath);
}

// Subtitle files named after a video take its new name with it, and the banner counts them.
TEST_F(LibraryStoreRenamingTest, subtitlesFollowTheirVideosAndTheBannerCountsThem)
{
    struct Film
    {
        QString file; ///< lying in the films folder
        QString title;
        qint64 year = 0;
    };
    // The steps run in turn on one store and one folder, so films renamed by an earlier step are
    // still there. They already bear their names and must not be counted again.
    const struct
    {
        QList<Film> films;
        QStringList subtitles; ///< beside them
        // What follows the video's base name is kept: "Heat.1995.1080p.forced.ass" loses
        // "Heat.1995.1080p" and becomes "Heat (1995)" plus ".forced.ass".
        QStringList renamed; ///< the subtitles' new names
        QString banner;
    } steps[] = {
        { { { u"The.Matrix.1999.1080p.BluRay.x264-GROUP.mkv"_s, u"Matrix"_s, 1999 } },
            { u"The.Matrix.1999.1080p.BluRay.x264-GROUP.srt"_s }, { u"Matrix (1999).srt"_s },
            u"1 fichier renommé, avec 1 sous‑titre."_s },
        { { { u"Parasite.2019.MULTi.1080p.WEB.H264-GROUP.mkv"_s, u"Parasite"_s, 2019 },
              { u"Heat.1995.1080p.mkv"_s, u"Heat"_s, 1995 } },
            { u"Parasite.2019.MULTi.1080p.WEB.H264-GROUP.fr.srt"_s,
                u"Parasite.2019.MULTi.1080p.WEB.H264-GROUP.en.srt"_s, u"Heat.1995.1080p.forced.ass"_s },
            { u"Parasite (2019).fr.srt"_s, u"Parasite (2019).en.srt"_s, u"Heat (1995).forced.ass"_s },
            u"2 fichiers renommés, avec 3 sous‑titres."_s },
        { { { u"Ran.1985.mkv"_s, u"Ran"_s, 1985 } }, {}, {}, u"1 fichier renommé."_s },
    };
    LibraryStore& library = openWithJournal();
    for (const auto& step : steps) {
        for (const Film& film : step.films) {
            const QString path = films() + u'/' + film.file;
            addFileAt(addTitle(film.title, MediaKind::movie, path, film.year), path);
        }
        for (const QString& subtitle : step.subtitles)
            placeFile(films() + u'/' + subtitle);
        // The store was opened before these rows were added, so it has to read them again before
        // the pass.
        reload();

        // Subtitles stay out of the returned number: the second step returns 2, though five files
        // change name.
        EXPECT_EQ(QCoro::waitFor(library.renameMatchedFiles(std::nullopt, LibraryStore::RenameReason::manual)),
            step.films.size());

        EXPECT_EQ(library.banner()->text().toStdString(), step.banner.toStdString());
        for (const QString& renamed : step.renamed)
            EXPECT_TRUE(QFile::exists(films() + u'/' + renamed)) << renamed.toStdString();
        for (const QString& subtitle : step.subtitles)
            EXPECT_FALSE(QFile::exists(films() + u'/' + subtitle)) << subtitle.toStdString();
    }
}

TEST_F(LibraryStoreRenamingTest, episodesAreRenamedInTheirFolderAndEveryOneCanBeUndone)
{
    const QString folder = series() + u"/Lost"_s;
    const Media show = addTitle(u"Lost"_s, MediaKind::series, folder, 2004);
    const QStringList oldNames { u"lost.s01e01.mkv"_s, u"lost.s01e02.mkv"_s, u"lost.s02e01.avi"_s };
    // Season 1, episode 1 and the title "Pilote" give "Lost - S1 - E1 - Pilote.mkv". The next
    // episode has no title, so its name ends after the episode number.
    addFileAt(show, folder + u"/"_s + oldNames[0], 1, 1, u"Pilote"_s);
    addFileAt(show, folder + u"/"_s + oldNames[1], 1, 2);
    // An episode in a season subfolder is renamed inside it, not moved up to the show's folder.
    addFileAt(show, folder + u"/Saison 2/"_s + oldNames[2], 2, 1);
    LibraryStore& library = openWithJournal();

    EXPECT_EQ(QCoro::waitFor(library.renameMatchedFiles(std::nullopt, LibraryStore::RenameReason::manual)), 3);

    EXPECT_EQ(library.banner()->text(), u"3 fichiers renommés."_s);
    EXPECT_EQ(storedMedia(show.id)->libraryKey, folder);
    EXPECT_TRUE(QFile::exists(folder + u"/Lost - S1 - E1 - Pilote.mkv"_s));
    EXPECT_TRUE(QFile::exists(folder + u"/Lost - S1 - E2.mkv"_s));
    EXPECT_TRUE(QFile::exists(folder + u"/Saison 2/Lost - S2 - E1.avi"_s));

    // The loop walks this separate list, so undoing an entry cannot disturb the iteration if the
    // journal's own list changes.
    const QList<JournalRenommage::Entree> offered = journal.annulables();
    ASSERT_EQ(offered.size(), 3);
    for (const JournalRenommage::Entree& entree : offered)
        EXPECT_TRUE(journal.annuler(entree));
    EXPECT_TRUE(QFile::exists(folder + u"/"_s + oldNames[0]));
    EXPECT_TRUE(QFile::exists(folder + u"/"_s + oldNames[1]));
    EXPECT_TRUE(QFile::exists(folder + u"/Saison 2/"_s + oldNames[2]));
}

TEST_F(LibraryStoreRenamingTest, fileHeldByADownloadIsLeftAloneAndSaidSo)
{
    const QString path = films() + u"/Alien/alien.mkv"_s;
    const Media film = addTitle(u"Alien"_s, MediaKind::movie, films() + u"/Alien"_s, 1979);
    addFileAt(film, path);
    LibraryStore& library = openWithJournal();
    // The path is captured by value, so the callable keeps its own copy for as long as the store
    // holds it.
    library.setHeldFilesProvider([path] { return HeldFiles { { path } }; });

    EXPECT_EQ(QCoro::waitFor(library.renameMatchedFiles(std::nullopt, LibraryStore::RenameReason::manual)), 0);

    EXPECT_TRUE(QFile::exists(path));
    // ASSERT rather than EXPECT, since the next check dereferences the banner and must not run
    // without one.
    ASSERT_TRUE(library.banner());
    EXPECT_EQ(
        library.banner()->text(), u"Aucun fichier renommé : 1 fichier en cours de téléchargement garde son nom."_s);
    EXPECT_TRUE(journal.entrees().isEmpty());
}

// Without its journal a rename could be neither undone nor finished after a crash.
TEST_F(LibraryStoreRenamingTest, aStoreWithoutItsJournalRenamesNothing)
{
    const QString path = films() + u"/alien.1979.mkv"_s;
    const Media film = addTitle(u"Alien"_s, MediaKind::movie, path, 1979);
    addFileAt(film, path);
    LibraryStore& library = open();

    EXPECT_EQ(QCoro::waitFor(library.renameMatchedFiles(std::nullopt, LibraryStore::RenameReason::manual)), 0);

    EXPECT_TRUE(QFile::exists(path));
    // Even a manual request posts no banner in this case.
    EXPECT_FALSE(library.banner());
}

// "Renommer" always says what it did, nothing included; the renaming after a scan says nothing then.
TEST_F(LibraryStoreRenamingTest, nothingToRenameIsSaidWhenTheUserAsked)
{
    const Media pending = addMedia(u"inconnu"_s);
    LibraryStore& library = openWithJournal();

    EXPECT_EQ(QCoro::waitFor(library.renameMatchedFiles(std::nullopt, LibraryStore::RenameReason::manual)), 0);
    ASSERT_TRUE(library.banner());
    EXPECT_EQ(library.banner()->text(), u"Aucun fichier à renommer : aucun titre n'est encore identifié."_s);
    // Cleared so that the check after the automatic pass cannot be answered by this older banner.
    library.clearBanner();

    const Media clean = addTitle(u"Alien"_s, MediaKind::movie, films() + u"/Alien"_s, 1979);
    addFileAt(clean, films() + u"/Alien/Alien (1979).mkv"_s);
    reload();
    EXPECT_EQ(QCoro::waitFor(library.renameMatchedFiles(std::nullopt, LibraryStore::RenameReason::automatic)), 0);
    EXPECT_FALSE(library.banner());
    EXPECT_EQ(QCoro::waitFor(library.renameMatchedFiles(std::nullopt, LibraryStore::RenameReason::manual)), 0);
    ASSERT_TRUE(library.banner());
    EXPECT_EQ(library.banner()->text(), u"Aucun fichier à renommer : chaque fichier identifié porte déjà son nom."_s);
    // Asking for a single title that is not identified also gives 0.
    EXPECT_EQ(QCoro::waitFor(library.renameMatchedFiles(itemOf(pending), LibraryStore::RenameReason::manual)), 0);
}

// A film in two parts: both are found, both are renamed as its parts, and the next scan finds the
// same title with the same two files under their new names.
TEST_F(LibraryStoreRenamingTest, aFilmInTwoPartsIsScannedRenamedAndFoundAgainWhole)
{
    const QString folder = films() + u"/Les Visiteurs (1993)"_s;
    for (const QString& name :
        { u"Les.Visiteurs.1993.FRENCH.DVDRip.CD1.avi"_s, u"Les.Visiteurs.1993.FRENCH.DVDRip.CD2.avi"_s }) {
        QDir().mkpath(folder);
        QFile disk(folder + u'/' + name);
        ASSERT_TRUE(disk.open(QIODevice::WriteOnly));
        disk.write("video");
        // Flushed before the time is set: buffered bytes written at close would otherwise stamp
        // the file with the real time again.
        disk.flush();
        // One hour before the test clock is well past five minutes, so neither part is held back
        // as recently written.
        ASSERT_TRUE(disk.setFileTime(clock.now().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    LibraryStore& library = openWithJournal();
    run(library.scan(LibraryStore::ScanReason::manual));
    ASSERT_EQ(library.items().size(), 1);
    LibraryItem found = library.items().first();
    ASSERT_EQ(found.files.size(), 2);
    // The title is marked as matched by hand, standing in for identification. Both the copy passed
    // to the rename and the stored row carry the new state.
    found.media.metadataState = MetadataState::matched;
    ASSERT_TRUE(database->upsert(found.media));

    EXPECT_EQ(QCoro::waitFor(library.renameMatchedFiles(found, LibraryStore::RenameReason::manual)), 2);
    run(library.scan(LibraryStore::ScanReason::manual));

    ASSERT_EQ(library.items().size(), 1);
    const LibraryItem again = library.items().first();
    EXPECT_EQ(again.media.id, found.media.id);
    QStringList names;
    for (const VideoFile& file : again.files) {
        names.append(file.filename);
        // Each file must keep the id it had before the rename. A scan that dropped the old paths
        // and added the new ones as fresh files would fail here.
        EXPECT_TRUE(std::any_of(found.files.cbegin(), found.files.cend(), [&file](const VideoFile& before) {
            return before.id == file.id;
        })) << file.filename.toStdString();
    }
    // The lists are compared in order, so CD1 must become part 1 and come first.
    EXPECT_EQ(
        names, QStringList({ u"Les Visiteurs (1993) - partie 1.avi"_s, u"Les Visiteurs (1993) - partie 2.avi"_s }));
    EXPECT_EQ(journal.annulables().size(), 2);
}

class RecentFiles : public LibraryStoreRenamingTest
{
protected:
    /// A loose film whose file was last written `age` before the test clock's now.
    Media placeFilm(const QString& name, const QString& title, qint64 year, std::chrono::seconds age)
    {
        const QString path = films() + u'/' + name;
        const Media film = addTitle(title, MediaKind::movie, path, year);
        addFileAt(film, path);
        // Dated last, because writing the file afterwards would change its modification time.
        date(path, age);
        return film;
    }

    // ReadWrite keeps the contents, where WriteOnly alone would truncate them. A failed ASSERT
    // leaves just this helper, and the calling test goes on.
    void date(const QString& path, std::chrono::seconds age)
    {
        QFile disk(path);
        ASSERT_TRUE(disk.open(QIODevice::ReadWrite));
        ASSERT_TRUE(disk.setFileTime(clock.now().addSecs(-age.count()), QFileDevice::FileModificationTime));
    }

    // Gives an empty string when there is no banner, so that a polling condition can call it at
    // any moment.
    QString bannerText(LibraryStore& library) { return library.banner() ? library.banner()->text() : QString(); }
};

// Files written to in the last five minutes are left and said so, then renamed by a pass of their
// own once they have been left alone that long, whoever asked for the first pass.
TEST_F(RecentFiles, areToldAndRenamedOnceQuiet)
{
    using Reason = LibraryStore::RenameReason;
    const struct
    {
        const char* name;
        Reason reason;
        bool recentSubtitle; ///< the film is old, its subtitle new
        QString told;
        QString later;
    } cases[] = {
        { "askedRecentFilm", Reason::manual, false,
            u"1 fichier renommé ; 1 fichier écrit il y a moins de 5 minutes sera renommé plus tard."_s,
            u"1 fichier renommé."_s },
        { "askedRecentSubtitle", Reason::manual, true,
            u"1 fichier renommé ; 1 fichier écrit il y a moins de 5 minutes sera renommé plus tard."_s,
            u"1 fichier renommé, avec 1 sous‑titre."_s },
        { "afterAScan", Reason::automatic, false,
            u"1 fichier renommé ; 1 fichier écrit il y a moins de 5 minutes sera renommé plus tard."_s,
            u"1 fichier renommé."_s },
    };
    // All cases share this store, and the round number in names and titles keeps their files
    // apart.
    LibraryStore& library = openWithJournal();
    settings->setRenameAfterMatch(true);
    int round = 0;
    for (const auto& c : cases) {
        ++round;
        // This film is an hour old and is renamed at once: it is the 1 returned by the first pass
        // in each case.
        placeFilm(u"ran.%1.mkv"_s.arg(round), u"Ran %1"_s.arg(round), 1985, std::chrono::hours(1));
        const QString fresh = films() + u"/heat.%1.mkv"_s.arg(round);
        // When the subtitle is the recent file, the film itself is an hour old, which shows that a
        // fresh subtitle is enough to hold its video back.
        placeFilm(QFileInfo(fresh).fileName(), u"Heat %1"_s.arg(round), 1995,
            c.recentSubtitle ? std::chrono::seconds(3600) : std::chrono::seconds(60));
        if (c.recentSubtitle) {
            placeFile(films() + u"/heat.%1.fr.srt"_s.arg(round));
            date(films() + u"/heat.%1.fr.srt"_s.arg(round), std::chrono::seconds(60));
        }
        reload();

        EXPECT_EQ(QCoro::waitFor(library.renameMatchedFiles(std::nullopt, c.reason)), 1) << c.name;
        EXPECT_EQ(bannerText(library).toStdString(), c.told.toStdString()) << c.name;
        // The fresh file was 60 s old, so it reaches 299 s here, one second short of the five
        // minutes.
        clock.advance(std::chrono::seconds(239));
        EXPECT_TRUE(QFile::exists(fresh)) << c.name << ": renamed before it was quiet";

        clock.advance(std::chrono::seconds(1));
        const QString renamed = films() + u"/Heat %1 (1995).mkv"_s.arg(round);
        // The later pass is started by the clock and gives the test nothing to await, hence the
        // polling. The banner is part of the condition because the file may have its new name
        // before the text is posted.
        EXPECT_TRUE(TestWait::until([&] { return QFile::exists(renamed) && bannerText(library) == c.later; }))
            << c.name << ": " << bannerText(library).toStdString();
        // No wait may be left over, or it could fire during the next round.
        EXPECT_EQ(clock.pendingSleepers(), 0u) << c.name;
    }
}

// A file written again before its pass waits again; a pass after a scan is dropped once renaming
// after a scan is turned off.
TEST_F(RecentFiles, aSecondWriteWaitsAgainAndATurnedOffSettingIsFollowed)
{
    const Media heat = placeFilm(u"heat.mkv"_s, u"Heat"_s, 1995, std::chrono::seconds(10));
    const QString still = films() + u"/drive.mkv"_s;
    placeFilm(u"drive.mkv"_s, u"Drive"_s, 2011, std::chrono::seconds(10));
    LibraryStore& library = openWithJournal();
    // Heat is left for later by a manual request, which turning the setting off must not cancel.
    EXPECT_EQ(QCoro::waitFor(library.renameMatchedFiles(itemOf(heat), LibraryStore::RenameReason::manual)), 0);
    settings->setRenameAfterMatch(true);
    EXPECT_EQ(QCoro::waitFor(library.renameMatchedFiles(std::nullopt, LibraryStore::RenameReason::automatic)), 0);
    // Both films are recent, but the banner counts one: heat was already left for later by the
    // request above.
    EXPECT_EQ(bannerText(library).toStdString(),
        "Aucun fichier renommé : 1 fichier écrit il y a moins de 5 minutes sera renommé plus tard.");

    clock.advance(std::chrono::seconds(200));
    date(films() + u"/heat.mkv"_s, std::chrono::seconds(0)); // written again
    settings->setRenameAfterMatch(false);
    // Drive is now 10 + 200 + 90 = 300 s old and would be due, but its pass came from a scan. Heat
    // counts from its second write and is 90 s old.
    clock.advance(std::chrono::seconds(90));
    EXPECT_TRUE(QFile::exists(films() + u"/heat.mkv"_s)) << "written 90 s ago";
    EXPECT_TRUE(QFile::exists(still)) << "left by a scan whose renaming is now off";

    // Heat reaches 90 + 210 = 300 s and is renamed, while drive keeps its name however old it
    // gets.
    clock.advance(std::chrono::seconds(210));
    EXPECT_TRUE(TestWait::until([&] { return QFile::exists(films() + u"/Heat (1995).mkv"_s); }));
    EXPECT_TRUE(QFile::exists(still));
    EXPECT_EQ(clock.pendingSleepers(), 0u);
}

// "Renamed later" outlives a quit: the titles left for later are written down, for the user's eyes
// alone, and the next run renames them once their files are quiet, though renaming after a scan
// is off; once done, nothing is left written down.
TEST_F(RecentFiles, arePromisedAcrossAQuitAndRenamedByTheNextRun)
{
    placeFilm(u"heat.mkv"_s, u"Heat"_s, 1995, std::chrono::seconds(60));
    placeFilm(u"drive.mkv"_s, u"Drive"_s, 2011, std::chrono::seconds(60));
    const QString promised = sandbox.path(u"data/renommages-a-venir.json"_s);
    LibraryStore& library = openWithJournal();
    // With the setting off, the renames in the next run can come from the written promise alone.
    ASSERT_FALSE(settings->renameAfterMatch());
    EXPECT_EQ(QCoro::waitFor(library.renameMatchedFiles(std::nullopt, LibraryStore::RenameReason::manual)), 0);
    EXPECT_EQ(bannerText(library).toStdString(),
        "Aucun fichier renommé : 2 fichiers écrits il y a moins de 5 minutes seront renommés plus tard.");

    // Destroys the store, so the reference held in library must not be used from here on.
    store.reset(); // quit at once
    ASSERT_TRUE(QFile::exists(promised));
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(promised).constData(), &status), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // This time passes with no store open. The files go from 60 to 160 s old, and the 140 s after
    // reopening bring them to 300, so the wait follows the file times and does not restart with
    // the new run.
    clock.advance(std::chrono::seconds(100));
    LibraryStore& next = openWithJournal();
    EXPECT_TRUE(QFile::exists(films() + u"/heat.mkv"_s)) << "not quiet yet";
    clock.advance(std::chrono::seconds(140));

    EXPECT_TRUE(TestWait::until([&] {
        return QFile::exists(films() + u"/Heat (1995).mkv"_s) && QFile::exists(films() + u"/Drive (2011).mkv"_s)
            && bannerText(next) == u"2 fichiers renommés."_s;
    })) << bannerText(next).toStdString();
    // Polled on its own, since the file may be removed after the banner is posted.
    EXPECT_TRUE(TestWait::until([&] { return !QFile::exists(promised); }));
    EXPECT_EQ(clock.pendingSleepers(), 0u);
}

} // namespace
