#include "Services/Library/FolderWatcher.h"

#include "LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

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
    EXPECT_TRUE(log.contains(QStringLiteral("Surveillance active sur 1 dossier(s)")));
}

TEST_F(FolderWatcherTest, LibraryFolderReachedThroughALinkIsWatched)
{
    ASSERT_TRUE(QFile::link(path("Films"), path("Lien vers Films")));
    LogCapture log;

    watcher.start({ path("Lien vers Films") });
    touch(path("Films/Dune (2021)/Dune.mkv"));

    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 3000));
    EXPECT_TRUE(log.contains(QStringLiteral("Surveillance active sur 1 dossier(s)")));
}

TEST_F(FolderWatcherTest, MissingFolderIsReportedAsNotWatched)
{
    LogCapture log;

    watcher.start({ path("Films"), path("Absent") });

    EXPECT_TRUE(log.contains(QStringLiteral("Dossier non surveillé : « %1 »").arg(path("Absent"))));
    EXPECT_TRUE(log.contains(QStringLiteral("Surveillance active sur 1 dossier(s)")));
}
