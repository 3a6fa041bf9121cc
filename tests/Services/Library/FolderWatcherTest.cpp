#include "Services/Library/FolderWatcher.h"

#include "ByteNames.h"
#include "LogCapture.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

constexpr auto Quiet = 150ms;

void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

class FolderWatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Films/Dune (2021)")));
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Series/Dark/Saison 1")));
        watcher.setDebounceInterval(Quiet);
        watcher.setOnChange([this] { ++calls; });
    }

    QString path(const QString& relative) const { return root.path() + QLatin1Char('/') + relative; }

    // Waits long enough for a notification that is due to arrive, then a little more.
    void settle() { QTest::qWait(int(Quiet.count()) * 4); }

    QTemporaryDir root;
    FolderWatcher watcher;
    int calls = 0;
};

} // namespace

TEST_F(FolderWatcherTest, BurstOfNestedChangesGivesOneCallback)
{
    watcher.start({ path("Films"), path("Series") });

    touch(path("Films/Dune (2021)/Dune.mkv"));
    ASSERT_TRUE(QFile::rename(path("Films/Dune (2021)/Dune.mkv"), path("Films/Dune (2021)/Dune.2021.mkv")));
    touch(path("Series/Dark/Saison 1/Dark.S01E01.mkv"));
    ASSERT_TRUE(QFile::remove(path("Films/Dune (2021)/Dune.2021.mkv")));

    EXPECT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 3000));
    settle();
    EXPECT_EQ(calls, 1);
}

TEST_F(FolderWatcherTest, FolderCreatedAfterStartIsWatched)
{
    watcher.start({ path("Series") });
    ASSERT_TRUE(QDir(path("Series")).mkpath(QStringLiteral("Severance/Saison 2")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 3000));

    touch(path("Series/Severance/Saison 2/Severance.S02E01.mkv"));

    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 2; }, 3000));
}

TEST_F(FolderWatcherTest, StopDropsThePendingNotification)
{
    watcher.start({ path("Films") });
    touch(path("Films/a.mkv"));
    QTest::qWait(int(Quiet.count()) / 3);

    watcher.stop();
    settle();
    touch(path("Films/b.mkv"));
    settle();

    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(watcher.isWatching());
}

// The store restarts its watcher at the end of each scan: a change seen before and not told yet is
// told all the same.
TEST_F(FolderWatcherTest, AChangeSeenBeforeARestartIsStillTold)
{
    watcher.start({ path("Films") });
    touch(path("Films/a.mkv"));

    watcher.start({ path("Films"), path("Series") });

    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 3000));
}

// A folder linked below a library folder (another disk, a NAS share) is watched as the scan reads it,
// and so is one linked once watching began; a link to a folder that holds the library is followed
// never, nor is a loop of links.
TEST_F(FolderWatcherTest, FoldersLinkedBelowALibraryFolderAreWatched)
{
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("disque/films/Autres")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("disque3")));
    ASSERT_TRUE(QFile::link(path("disque/films"), path("Films/Disque2")));
    ASSERT_TRUE(QFile::link(path("disque/films"), path("disque/films/Autres/retour")));
    ASSERT_TRUE(QFile::link(root.path(), path("Films/Dune (2021)/tout")));
    watcher.start({ path("Films") });

    touch(path("disque/films/Heat.mkv"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 3000));
    ASSERT_TRUE(QFile::link(path("disque3"), path("Films/Disque3")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 2; }, 3000));
    touch(path("disque3/Alien.mkv"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 3; }, 3000));
}

TEST_F(FolderWatcherTest, RestartWatchesOnlyTheNewFoldersAndEmptyListWatchesNothing)
{
    watcher.start({ path("Films") });
    watcher.start({ path("Series") });
    touch(path("Films/ignored.mkv"));
    settle();
    EXPECT_EQ(calls, 0);

    touch(path("Series/Dark/seen.mkv"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 3000));

    LogCapture log;
    watcher.start({});
    touch(path("Series/Dark/after.mkv"));
    settle();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(FolderWatcherTest, SymbolicLinkLoopIsNotFollowed)
{
    ASSERT_TRUE(QFile::link(path("Films"), path("Films/Dune (2021)/boucle")));
    LogCapture log;

    watcher.start({ path("Films") });
    touch(path("Films/Dune (2021)/Dune.mkv"));

    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 3000));
    EXPECT_TRUE(log.contains(QStringLiteral("Surveillance active sur 1 dossier")));
}

TEST_F(FolderWatcherTest, LibraryFolderReachedThroughALinkIsWatched)
{
    ASSERT_TRUE(QFile::link(path("Films"), path("Lien vers Films")));
    LogCapture log;

    watcher.start({ path("Lien vers Films") });
    touch(path("Films/Dune (2021)/Dune.mkv"));

    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 3000));
    EXPECT_TRUE(log.contains(QStringLiteral("Surveillance active sur 1 dossier")));
}

TEST_F(FolderWatcherTest, MissingFolderIsReportedAsNotWatched)
{
    LogCapture log;

    watcher.start({ path("Films"), path("Absent") });

    EXPECT_TRUE(log.contains(QStringLiteral("Dossier non surveillé : « %1 »").arg(path("Absent"))));
    EXPECT_TRUE(log.contains(QStringLiteral("Surveillance active sur 1 dossier")));
}

namespace {

struct IgnoredNameCase
{
    const char* name;
    const char* written; ///< a file written, then removed, inside a watched folder
    int calls;
};

void PrintTo(const IgnoredNameCase& row, std::ostream* out)
{
    *out << row.name;
}

const IgnoredNameCase IgnoredNameCases[] = {
    { "TheProbeItself", ".vimbo-ecriture", 0 },
    { "ItsTemporaryCopy", ".vimbo-ecriture.AbC123", 0 },
    { "ALongerName", ".vimbo-ecriture-ancienne", 1 },
    { "ANameEndingTheSame", "copie.vimbo-ecriture", 1 },
    { "AVideo", "Dune.2021.mkv", 1 },
};

class FolderWatcherIgnoredName : public FolderWatcherTest, public ::testing::WithParamInterface<IgnoredNameCase>
{
};

} // namespace

TEST_P(FolderWatcherIgnoredName, OnlyTheIgnoredNameGoesUnnoticed)
{
    watcher.ignoreFileName(QStringLiteral(".vimbo-ecriture"));
    watcher.start({ path("Films") });

    const QString written = path("Films/Dune (2021)/") + QString::fromUtf8(GetParam().written);
    QSaveFile file(written);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.commit());
    ASSERT_TRUE(QFile::remove(written));
    settle();

    EXPECT_EQ(calls, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Names, FolderWatcherIgnoredName, ::testing::ValuesIn(IgnoredNameCases),
    [](const auto& info) { return std::string(info.param.name); });

// The name is ignored from the moment it is given, also by a watch already running, and an ignored
// event in a burst does not hide the other changes of the burst.
TEST_F(FolderWatcherTest, AnIgnoredNameHidesNothingElse)
{
    watcher.start({ path("Films") });
    watcher.ignoreFileName(QStringLiteral(".vimbo-ecriture"));

    touch(path("Films/.vimbo-ecriture"));
    settle();
    EXPECT_EQ(calls, 0);

    touch(path("Films/.vimbo-ecriture"));
    touch(path("Films/Dune (2021)/Dune.mkv"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 3000));
}

// A file opened without a name and closed without getting one (what QSaveFile opens first) left
// nothing in the folder: no change.
TEST_F(FolderWatcherTest, AFileThatNeverGotANameIsNoChange)
{
    watcher.start({ path("Films") });

    const int file = ::open(QFile::encodeName(path("Films/Dune (2021)")).constData(), O_TMPFILE | O_WRONLY, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::write(file, "x", 1), 1);
    ::close(file);
    settle();

    EXPECT_EQ(calls, 0);
}

// A folder whose name is no text (written by another system in Latin-1) is watched as the others
// are, whether it was there at the start or came later.
TEST_F(FolderWatcherTest, AFolderWhoseNameIsNoTextIsWatched)
{
    const QByteArray films = QFile::encodeName(path("Films"));
    ByteNames::folder(films + "/L\xe9on (1994)");
    watcher.start({ path("Films") });

    ByteNames::file(films + "/L\xe9on (1994)/Leon.mkv");
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 3000));

    ByteNames::folder(films + "/Caf\xe9 (2011)");
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 2; }, 3000));
    ByteNames::file(films + "/Caf\xe9 (2011)/Cafe.mkv");
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 3; }, 3000));
    watcher.stop();
    ByteNames::removeTree(root.path());
}
