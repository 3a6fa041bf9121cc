#include "LibraryStoreFilesFixture.h"
#include "Services/Library/DurableRename.h"
#include "Services/Library/JournalRenommage.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// A renaming process killed with SIGKILL at any of its durable steps must leave, once the next
// launch has concluded what it found, every file with its row where the file is (so it keeps its id
// and progress at the next scan) and an undo entry for every file that moved.

namespace {

using Step = DurableRename::Step;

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
    struct Placed
    {
        VideoFile file;
        QString cleanPath;
    };

    RenameCrash()
    {
        if (GetParam().kind == MediaKind::movie) {
            const QString path = films() + u"/alien.1979.mkv"_s;
            title = addTitle(u"Alien"_s, MediaKind::movie, path, 1979);
            place(path, films() + u"/Alien (1979).mkv"_s);
        } else {
            const QString folder = series() + u"/Lost"_s;
            title = addTitle(u"Lost"_s, MediaKind::series, folder, 2004);
            place(folder + u"/lost.s01e01.mkv"_s, folder + u"/Lost - S1 - E1.mkv"_s, 1);
            place(folder + u"/lost.s01e02.mkv"_s, folder + u"/Lost - S1 - E2.mkv"_s, 2);
        }
    }

    void place(const QString& path, const QString& cleanPath, std::optional<qint64> episode = {})
    {
        const VideoFile file = addFileAt(title, path, episode ? std::optional<qint64>(1) : std::nullopt, episode);
        addProgress({ .fileID = file.id, .mediaID = title.id, .position = 600, .duration = 2400, .playCount = 1 });
        files.append({ file, cleanPath });
    }

    QString journalPath() const { return sandbox.path(u"data/renommages.json"_s); }

    // The child renames with its own connection and journal, and is killed at the chosen step.
    [[noreturn]] void renameUntilKilled(const LibraryItem& item)
    {
        auto db = VimboDatabase::open(database->fileURL(), clock);
        if (!db)
            ::_exit(2);
        JournalRenommage journal(clock, {}, journalPath());
        int reached = 0;
        const Kill kill = GetParam();
        (void)DurableRename::apply(**db, journal, item, {}, clock.now(), [&](Step step) {
            if (step == kill.step && ++reached == kill.occurrence)
                ::kill(::getpid(), SIGKILL);
        });
        ::_exit(3); // the step never came
    }

    void runChild()
    {
        const LibraryItem item = itemOf(title);
        store.reset(); // the child has the library to itself, as a launch would
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            renameUntilKilled(item);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }

    Media title;
    QList<Placed> files;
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
    for (const JournalRenommage::Entree& entree : journal.annulables())
        undoable.append(entree.avant);
    for (const Placed& placed : std::as_const(files)) {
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
        const QString key = GetParam().movedFiles > 0 ? files.first().cleanPath : files.first().file.path;
        EXPECT_EQ(storedMedia(title.id)->libraryKey, key);
    }
    // What the store shows is what the database now says.
    EXPECT_EQ(itemOf(title).files.size(), files.size());
    for (const VideoFile& shown : itemOf(title).files)
        EXPECT_TRUE(QFile::exists(shown.path)) << shown.path.toStdString();
}

INSTANTIATE_TEST_SUITE_P(AtEachStep, RenameCrash,
    ::testing::Values(Kill { "recordedOnly", MediaKind::series, Step::recorded, 1, 0 },
        Kill { "firstOfTwoMoved", MediaKind::series, Step::moved, 1, 1 },
        Kill { "bothMovedRowsBehind", MediaKind::series, Step::moved, 2, 2 },
        Kill { "rowsSavedJournalOpen", MediaKind::series, Step::saved, 1, 2 },
        Kill { "looseFilmMovedKeyBehind", MediaKind::movie, Step::moved, 1, 1 },
        Kill { "allConcluded", MediaKind::series, Step::concluded, 1, 2 }),
    [](const ::testing::TestParamInfo<Kill>& info) { return std::string(info.param.name); });

} // namespace
