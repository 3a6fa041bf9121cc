/*
 * Kills a process in the middle of a rename or an undo, then opens the library again and holds the
 * disk, the database rows and the journal to one another. The parent prepares the titles, lets go
 * of the store and forks; the child works through DurableRename with its own connection and
 * journal, and sends itself SIGKILL from the step callback. The two processes then meet only
 * through the files on disk. The parent must wait for the child's end before it reads the journal
 * and opens the store anew. One test needs no child: it edits the journal into the state a crash
 * would leave.
 */
#include "DriveTask.h"
#include "LibraryStoreFilesFixture.h"
#include "Services/Library/CompanionCache.h"
#include "Services/Library/DurableRename.h"
#include "Services/Library/JournalRenommage.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// A renaming process killed with SIGKILL at any of its durable steps must leave, once the next
// launch has concluded what it found, every file with its row where the file is (so it keeps its id
// and progress at the next scan), an undo entry for every file that moved, and a film's subtitle
// file where the film is, given back with it.

namespace {

using Step = DurableRename::Step;

// One point of death. The callback counts only the calls for `step`, so `moved` with occurrence 2
// lets the first move pass and dies at the second.
struct Kill
{
    const char* name;
    MediaKind kind;
    Step step;
    int occurrence; ///< which time the step is reached
    int movedFiles; ///< how many files had moved when the process died
};

std::ostream& operator<<(std::ostream& out, const Kill& kill)
{
    return out << kill.name;
}

class RenameCrash : public LibraryStoreFilesFixture, public ::testing::WithParamInterface<Kill>
{
protected:
    // A file as it was stored before the rename, its `path` being the old name, with the name the
    // rename should give it.
    struct Placed
    {
        VideoFile file;
        QString cleanPath;
    };

    // googletest sets the parameter before it builds the fixture, so GetParam() may be read here.
    // The loose film has its own file path as library key, which a rename must carry along; the
    // series has its folder, which stays put while its episodes are renamed.
    RenameCrash()
    {
        if (GetParam().kind == MediaKind::movie) {
            const QString path = films() + u"/alien.1979.mkv"_s;
            title = addTitle(u"Alien"_s, MediaKind::movie, path, 1979);
            place(path, films() + u"/Alien (1979).mkv"_s);
            // Not added to `files`: the subtitle has no row or progress to check, and is not
            // counted in `movedFiles`.
            placeFile(subtitle);
        } else {
            const QString folder = series() + u"/Lost"_s;
            title = addTitle(u"Lost"_s, MediaKind::series, folder, 2004);
            place(folder + u"/lost.s01e01.mkv"_s, folder + u"/Lost - S1 - E1.mkv"_s, 1);
            place(folder + u"/lost.s01e02.mkv"_s, folder + u"/Lost - S1 - E2.mkv"_s, 2);
        }
    }

    // An episode number brings season 1 with it; a film gets neither. The position of 600 is the
    // mark by which the progress is recognised after the crash.
    void place(const QString& path, const QString& cleanPath, std::optional<qint64> episode = {})
    {
        const VideoFile file = addFileAt(title, path, episode ? std::optional<qint64>(1) : std::nullopt, episode);
        addProgress({ .fileID = file.id, .mediaID = title.id, .position = 600, .duration = 2400, .playCount = 1 });
        files.append({ file, cleanPath });
    }

    // Child and parent name the same file, which is how the parent's journal learns what the dead
    // child had begun.
    QString journalPath() const { return sandbox.path(u"data/renommages.json"_s); }

    // The child renames with its own connection and journal, and is killed at the chosen step.
    [[noreturn]] void renameUntilKilled(const LibraryItem& item)
    {
        // A database connection must not be carried across a fork, so the child takes only the
        // address of the parent's and opens one for itself.
        auto db = VimboDatabase::open(database->fileURL(), clock);
        // `_exit` rather than `exit` or a return: the child is a copy of the whole test program,
        // and must not run its cleanup or flush its buffered output a second time.
        if (!db)
            ::_exit(2);
        JournalRenommage journal(clock, {}, journalPath());
        int reached = 0;
        const Kill kill = GetParam();
        (void)DurableRename::apply(**db, journal, item, {}, clock.now(), [&](Step step) {
            // The count rises only when the step matches, as `&&` stops at the first false side.
            // SIGKILL cannot be caught, so no destructor or flush tidies up after it.
            if (step == kill.step && ++reached == kill.occurrence)
                ::kill(::getpid(), SIGKILL);
        });
        ::_exit(3); // the step never came
    }

    void runChild()
    {
        // Taken before the store is let go; the child finds this copy in its own memory after the
        // fork.
        const LibraryItem item = itemOf(title);
        store.reset(); // the child has the library to itself, as a launch would
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The call never returns. If it did, the child would go on through the rest of the test
        // beside its parent.
        if (child == 0)
            renameUntilKilled(item);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Accepts only death by SIGKILL. In the message, 2 means the child could not open the
        // database, 3 that the step was never reached, and -1 that another signal ended it.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }

    Media title;
    QList<Placed> files;
    const QString subtitle = films() + u"/alien.1979.fr.srt"_s;
    const QString cleanSubtitle = films() + u"/Alien (1979).fr.srt"_s;
};

TEST_P(RenameCrash, theNextLaunchKeepsEveryFilesIdentityAndItsUndo)
{
    open();
    runChild();

    // The next launch: the store and its journal, which concludes what the crash left open.
    JournalRenommage journal(
        clock,
        [this] {
            return QStringList { films(), series() };
        },
        journalPath());
    LibraryStore& library = open();
    library.setJournalRenommage(&journal);
    run(library.waitForLoad());

    int moved = 0;
    QStringList undoable;
    // The former names that can still be given back, gathered once and compared below with what
    // the disk shows.
    for (const JournalRenommage::Entree& entree : journal.annulables())
        undoable.append(entree.avant);
    for (const Placed& placed : std::as_const(files)) {
        // The disk decides: a file found under its clean name has moved, and the row, the progress
        // and the undo entry must all agree with that.
        const bool wasMoved = QFile::exists(placed.cleanPath);
        moved += wasMoved ? 1 : 0;
        const QString where = wasMoved ? placed.cleanPath : placed.file.path;
        EXPECT_TRUE(QFile::exists(where));
        EXPECT_EQ(storedFile(placed.file.id)->path, where);
        EXPECT_EQ(storedProgress(placed.file.id)->position, 600);
        EXPECT_EQ(undoable.contains(placed.file.path), wasMoved) << where.toStdString();
    }
    EXPECT_EQ(moved, GetParam().movedFiles);
    EXPECT_TRUE(journal.enCours().isEmpty());
    if (GetParam().kind == MediaKind::movie) {
        // The film's key must follow its file: the clean path once it has moved, the old one
        // otherwise.
        const QString key = GetParam().movedFiles > 0 ? files.first().cleanPath : files.first().file.path;
        EXPECT_EQ(storedMedia(title.id)->libraryKey, key);
        // Holds for a death at the first move too, when only the film had been renamed: the next
        // launch has to bring the subtitle after it.
        EXPECT_EQ(QFile::exists(cleanSubtitle), moved > 0);
        EXPECT_EQ(QFile::exists(subtitle), moved == 0);
        EXPECT_FALSE(undoable.contains(subtitle)) << "given back with its film, not on its own";
    }
    // What the store shows is what the database now says.
    EXPECT_EQ(itemOf(title).files.size(), files.size());
    for (const VideoFile& shown : itemOf(title).files)
        EXPECT_TRUE(QFile::exists(shown.path)) << shown.path.toStdString();
    if (GetParam().kind == MediaKind::movie && moved > 0) {
        EXPECT_TRUE(TestTasks::finish(library.giveNameBack(journal.annulables().value(0))).ok());
        EXPECT_TRUE(QFile::exists(subtitle)) << "back with its film";
    }
}

// The rows follow the rename through its life. For the two episodes: recorded with 0 moved, then
// 1, then 2, then rows saved, then concluded. For the film the second move is the subtitle's, so
// `movedFiles` stays at 1.
INSTANTIATE_TEST_SUITE_P(AtEachStep, RenameCrash,
    ::testing::Values(Kill { "recordedOnly", MediaKind::series, Step::recorded, 1, 0 },
        Kill { "firstOfTwoMoved", MediaKind::series, Step::moved, 1, 1 },
        Kill { "bothMovedRowsBehind", MediaKind::series, Step::moved, 2, 2 },
        Kill { "rowsSavedJournalOpen", MediaKind::series, Step::saved, 1, 2 },
        Kill { "looseFilmMovedKeyBehind", MediaKind::movie, Step::moved, 1, 1 },
        Kill { "looseFilmAndSubtitleMovedRowsBehind", MediaKind::movie, Step::moved, 2, 1 },
        Kill { "allConcluded", MediaKind::series, Step::concluded, 1, 2 }),
    [](const ::testing::TestParamInfo<Kill>& info) { return std::string(info.param.name); });

// The same for an undo: a process killed once the file has gone back leaves, after the next
// launch, the file's row at its former name, marked as a name given back, and no undo open.
struct UndoKill
{
    const char* name;
    MediaKind kind;
    // No count is needed here: the child dies the first time this step is reached.
    Step step;
};

std::ostream& operator<<(std::ostream& out, const UndoKill& kill)
{
    return out << kill.name;
}

class UndoCrash : public LibraryStoreFilesFixture, public ::testing::WithParamInterface<UndoKill>
{
protected:
    UndoCrash()
    {
        if (GetParam().kind == MediaKind::movie) {
            const QString path = films() + u"/alien.1979.mkv"_s;
            title = addTitle(u"Alien"_s, MediaKind::movie, path, 1979);
            file = addFileAt(title, path);
            placeFile(subtitle);
        } else {
            const QString folder = series() + u"/Lost"_s;
            title = addTitle(u"Lost"_s, MediaKind::series, folder, 2004);
            file = addFileAt(title, folder + u"/lost.s01e01.mkv"_s, 1, 1);
        }
        addProgress({ .fileID = file.id, .mediaID = title.id, .position = 600, .duration = 2400, .playCount = 1 });
    }

    QString journalPath() const { return sandbox.path(u"data/renommages.json"_s); }
    // The function returned holds `this`, so a journal given it must not outlive the fixture.
    JournalRenommage::LibraryFolders folders()
    {
        return [this] { return QStringList { films(), series() }; };
    }

    [[noreturn]] void undoUntilKilled(const JournalRenommage::Entree& entree)
    {
        auto db = VimboDatabase::open(database->fileURL(), clock);
        if (!db)
            ::_exit(2);
        JournalRenommage journal(clock, folders(), journalPath());
        (void)DurableRename::undo(**db, journal, entree, clock.now(), [&](Step step) {
            if (step == GetParam().step)
                ::kill(::getpid(), SIGKILL);
        });
        ::_exit(3); // the step never came
    }

    Media title;
    VideoFile file;
    const QString subtitle = films() + u"/alien.1979.fr.srt"_s;
};

TEST_P(UndoCrash, theNextLaunchKeepsTheFilesIdentityWhereItWentBack)
{
    open();
    {
        // The rename runs to its end in a scope of its own, so this journal is gone before the
        // child opens the same file. One path is reported even for the film with a subtitle:
        // companions are not counted.
        JournalRenommage journal(clock, folders(), journalPath());
        ASSERT_EQ(DurableRename::apply(*database, journal, itemOf(title), {}, clock.now()).paths.size(), 1);
    }
    // Read by a fresh journal, hence from what was written to disk. An empty list would give a
    // blank entry, which the next check stops.
    const JournalRenommage::Entree entree = JournalRenommage(clock, folders(), journalPath()).annulables().value(0);
    ASSERT_EQ(entree.avant, file.path);
    store.reset();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        undoUntilKilled(entree);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

    JournalRenommage journal(clock, folders(), journalPath());
    LibraryStore& library = open();
    library.setJournalRenommage(&journal);
    run(library.waitForLoad());

    EXPECT_TRUE(QFile::exists(file.path));
    EXPECT_FALSE(QFile::exists(entree.apres));
    const std::optional<VideoFile> row = storedFile(file.id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->path, file.path);
    // Set by the undo. The case below, whose undo never took place, expects it unset.
    EXPECT_TRUE(row->nameKept);
    EXPECT_EQ(storedProgress(file.id)->position, 600);
    // `title` dates from before the rename, so this asks for the very key the film started with.
    EXPECT_EQ(storedMedia(title.id)->libraryKey, title.libraryKey);
    EXPECT_TRUE(journal.retoursEnCours().isEmpty());
    EXPECT_TRUE(journal.entrees().isEmpty());
    EXPECT_EQ(itemOf(title).files.value(0).path, file.path);
    if (GetParam().kind == MediaKind::movie) {
        EXPECT_TRUE(QFile::exists(subtitle)) << "back with its film";
        EXPECT_FALSE(QFile::exists(films() + u"/Alien (1979).fr.srt"_s));
    }
}

// Each of these deaths comes after the file has gone back; the one before the move is the test
// that follows.
INSTANTIATE_TEST_SUITE_P(AtEachStep, UndoCrash,
    ::testing::Values(UndoKill { "looseFilmBackRowBehind", MediaKind::movie, Step::moved },
        UndoKill { "episodeBackRowBehind", MediaKind::series, Step::moved },
        UndoKill { "rowSavedJournalOpen", MediaKind::movie, Step::saved },
        UndoKill { "allConcluded", MediaKind::series, Step::concluded }),
    [](const ::testing::TestParamInfo<UndoKill>& info) { return std::string(info.param.name); });

class UndoInterrupted : public LibraryStoreFilesFixture
{
};

// An undo written down whose file never moved (the crash came first) is offered again.
TEST_F(UndoInterrupted, anUndoWhoseFileNeverMovedIsOfferedAgain)
{
    const QString path = films() + u"/alien.1979.mkv"_s;
    const Media title = addTitle(u"Alien"_s, MediaKind::movie, path, 1979);
    const VideoFile file = addFileAt(title, path);
    const auto folders = [this] { return QStringList { films(), series() }; };
    const QString journalPath = sandbox.path(u"data/renommages.json"_s);
    open();
    {
        JournalRenommage journal(clock, folders, journalPath);
        ASSERT_EQ(DurableRename::apply(*database, journal, itemOf(title), {}, clock.now()).paths.size(), 1);
    }
    store.reset();
    // What a crash between the record and the move leaves: the entry marked as going back.
    QFile stored(journalPath);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    QByteArray text = stored.readAll();
    stored.close();
    // The entry closes the array, so `[{...}]` becomes `[{...,"retour":true}]`. Should the journal
    // be written in another layout, nothing would be replaced and the count of 1 below would fail.
    text.replace("}]", ",\"retour\":true}]");
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly | QIODevice::Truncate));
    stored.write(text);
    stored.close();

    JournalRenommage journal(clock, folders, journalPath);
    ASSERT_EQ(journal.retoursEnCours().size(), 1);
    LibraryStore& library = open();
    library.setJournalRenommage(&journal);

    // Checked with no wait in between: the journal must be concluded by the time
    // `setJournalRenommage` returns.
    EXPECT_TRUE(journal.retoursEnCours().isEmpty());
    ASSERT_EQ(journal.annulables().size(), 1);
    const QString cleanPath = films() + u"/Alien (1979).mkv"_s;
    // The file never moved, so its row keeps the clean name until the undo is asked for again,
    // which then has to succeed.
    EXPECT_EQ(storedFile(file.id)->path, cleanPath);
    EXPECT_FALSE(storedFile(file.id)->nameKept);
    EXPECT_TRUE(TestTasks::finish(library.giveNameBack(journal.annulables().first())).ok());
    EXPECT_EQ(storedFile(file.id)->path, path);
}

class BatchCrash : public LibraryStoreFilesFixture
{
};

// A batch killed while its second title moves: the first title's conclusion, appended after it
// without waiting for the disk, and the second's open moves are both read back at the next launch,
// and the first title's undo still brings its subtitle back.
TEST_F(BatchCrash, theTitlesBeforeTheCrashAndTheOneUnderWayAreBothConcluded)
{
    const QString alien = films() + u"/alien.1979.mkv"_s;
    const QString heat = films() + u"/heat.1995.mkv"_s;
    const Media first = addTitle(u"Alien"_s, MediaKind::movie, alien, 1979);
    const VideoFile firstFile = addFileAt(first, alien);
    placeFile(films() + u"/alien.1979.fr.srt"_s);
    const Media second = addTitle(u"Heat"_s, MediaKind::movie, heat, 1995);
    const VideoFile secondFile = addFileAt(second, heat);
    const QString journalPath = sandbox.path(u"data/renommages.json"_s);
    const auto folders = [this] { return QStringList { films(), series() }; };
    open();
    // Both items are taken while the store is open, as the child works without one.
    const LibraryItem firstItem = itemOf(first);
    const LibraryItem secondItem = itemOf(second);
    store.reset();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto db = VimboDatabase::open(database->fileURL(), clock);
        if (!db)
            ::_exit(2);
        // One journal and one cache of listings serve both titles, so the second rename starts
        // from what the first left in them.
        JournalRenommage journal(clock, {}, journalPath);
        CompanionCache listings;
        (void)DurableRename::apply(**db, journal, firstItem, {}, clock.now(), {}, &listings);
        (void)DurableRename::apply(
            **db, journal, secondItem, {}, clock.now(),
            [](DurableRename::Step step) {
                // Only the second call has a callback that kills, so the first title runs through
                // all its steps. Heat has no subtitle, and its first move is that of the film.
                if (step == DurableRename::Step::moved)
                    ::kill(::getpid(), SIGKILL);
            },
            &listings);
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    JournalRenommage journal(clock, folders, journalPath);
    LibraryStore& library = open();
    library.setJournalRenommage(&journal);
    run(library.waitForLoad());

    EXPECT_EQ(storedFile(firstFile.id)->path, films() + u"/Alien (1979).mkv"_s);
    EXPECT_EQ(storedFile(secondFile.id)->path, films() + u"/Heat (1995).mkv"_s);
    EXPECT_TRUE(journal.enCours().isEmpty());
    QStringList offered;
    for (const JournalRenommage::Entree& entree : journal.annulables())
        offered.append(QFileInfo(entree.avant).fileName());
    // The latest rename comes first, which makes `last()` below Alien's entry. Its subtitle is not
    // listed on its own, yet must come back with the film.
    EXPECT_EQ(offered, (QStringList { u"heat.1995.mkv"_s, u"alien.1979.mkv"_s }));
    EXPECT_TRUE(TestTasks::finish(library.giveNameBack(journal.annulables().last())).ok());
    EXPECT_TRUE(QFile::exists(alien));
    EXPECT_TRUE(QFile::exists(films() + u"/alien.1979.fr.srt"_s));
}

} // namespace
