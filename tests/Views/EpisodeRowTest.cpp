// An episode row on a real store and coordinator: it follows the store's republications, its marks
// reach the database, play records the start first, and the hollow-file check reads the disk.
#include "Detail/EpisodeRowModel.h"
#include "HeldPool.h"
#include "ServicesFixture.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

// The disk answers come from the shared thread pool, which other work of a loaded test run may
// keep busy: a ceiling for slow machines, not a timing.
constexpr int DiskAnswerCeiling = 30'000; // ms

// An answer may land before the wait begins: the pool can finish the work before the coroutine
// awaits it, and the coroutine then goes on at once.
static bool answeredOnce(QSignalSpy& spy)
{
    return !spy.isEmpty() || spy.wait(DiskAnswerCeiling);
}

class EpisodeRowTest : public ServicesFixture
{
protected:
    void SetUp() override
    {
        open();
        show = addMedia(QStringLiteral("Lupin"), MediaKind::series);
        first = addFile(show, QStringLiteral("lupin.s01e01.mkv"), 1, 1);
        second = addFile(show, QStringLiteral("lupin.s01e02.mkv"), 1, 2);
        third = addFile(show, QStringLiteral("lupin.s02e01.mkv"), 2, 1);
        reload();
    }

    void bind(EpisodeRowModel& row, const VideoFile& file)
    {
        row.setStore(store.get());
        row.setPlayback(&playback);
        row.setMediaID(show.id);
        row.setFileID(file.id);
    }

    /// Moves `file` to a real path in the sandbox holding `bytes`.
    void placeOnDisk(VideoFile& file, const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(sandbox.path(QStringLiteral("disque"))));
        file.path = sandbox.path(QStringLiteral("disque/") + file.filename);
        QFile out(file.path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        ASSERT_TRUE(database->upsert(file));
        reload();
    }

    Media show;
    VideoFile first;
    VideoFile second;
    VideoFile third;
};

TEST_F(EpisodeRowTest, WatchedToggleReachesTheStoreAndTheRowFollows)
{
    EpisodeRowModel row;
    bind(row, second);
    EXPECT_EQ(row.episodeCode(), "S01E02");
    EXPECT_EQ(row.watchedToggleTitle(), "Marquer comme vu");

    row.toggleWatched();
    ASSERT_TRUE(storedProgress(second.id));
    EXPECT_TRUE(storedProgress(second.id)->watched);
    EXPECT_TRUE(row.watched());
    EXPECT_EQ(row.watchedToggleTitle(), "Marquer comme non vu");

    row.toggleWatched();
    EXPECT_FALSE(row.watched());
    EXPECT_FALSE(storedProgress(second.id)->watched);
}

TEST_F(EpisodeRowTest, MarkingUpToHereCoversEarlierFilesOnly)
{
    EpisodeRowModel row;
    bind(row, second);
    row.markWatchedUpToHere();
    EXPECT_EQ(itemOf(show).watchedFileCount(), 2);
    EXPECT_FALSE(itemOf(show).progressFor(third).watched);
}

TEST_F(EpisodeRowTest, PlayFollowsTheResumeRuleAndARefusedPlayRecordsNoStart)
{
    addProgress({ .fileID = first.id, .mediaID = show.id, .position = 600, .duration = 2400 });
    reload();
    EpisodeRowModel row;
    bind(row, first);
    EXPECT_EQ(row.playTitle(), "Reprendre");
    EXPECT_EQ(row.resumeHint(), "Reprendre à 10:00 · 30 min restantes");

    row.play();
    row.playFromStart();
    EXPECT_EQ(refusedPlays.count(), 2); // no player in tests: the coordinator refuses and says so
    EXPECT_EQ(historyRows(QStringLiteral("started")), 0);
}

TEST_F(EpisodeRowTest, BadgeTellsMissingFromHollowFromSoundFiles)
{
    struct Case
    {
        const char* name;
        std::optional<QByteArray> bytes; // none: not on disk
        QString badge;
        QString symbol;
    };
    const QByteArray mkv = QByteArray::fromHex("1A45DFA3") + QByteArray(8, 'x');
    const Case cases[] = {
        { "absent", std::nullopt, QStringLiteral("Fichier manquant"), QString() },
        { "allocated, not written", QByteArray(4096, '\0'), QStringLiteral("Téléchargement inachevé"),
            QStringLiteral("exclamationmark.triangle.fill") },
        { "shorter than a signature", QByteArray("abc"), QStringLiteral("Téléchargement inachevé"),
            QStringLiteral("exclamationmark.triangle.fill") },
        { "a video", mkv, QString(), QString() },
        { "something else", QByteArray("bonjour tout le monde"), QString(), QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VideoFile file = first;
        if (c.bytes)
            placeOnDisk(file, *c.bytes);
        EpisodeRowModel row;
        bind(row, file);
        QSignalSpy checked(&row, &EpisodeRowModel::hollowChecked);
        row.checkHollow();
        ASSERT_TRUE(answeredOnce(checked));
        EXPECT_EQ(row.badge(), c.badge);
        EXPECT_EQ(row.badgeSymbol(), c.symbol);
    }
}

TEST_F(EpisodeRowTest, AVerdictForAFileNoLongerShownIsDropped)
{
    VideoFile hollow = first;
    placeOnDisk(hollow, QByteArray(64, '\0'));
    VideoFile sound = second;
    placeOnDisk(sound, QByteArray::fromHex("1A45DFA3") + QByteArray(8, 'x'));
    EpisodeRowModel row;
    bind(row, hollow);
    QSignalSpy checked(&row, &EpisodeRowModel::hollowChecked);
    {
        // The pool could otherwise answer about the first file before the row moves on.
        const HeldPool held;
        row.checkHollow();
        row.setFileID(sound.id); // the row now shows another file before the verdict lands: it checks that one
    }
    ASSERT_TRUE(answeredOnce(checked));
    EXPECT_FALSE(checked.wait(300)) << "the first file's verdict is not applied";
    EXPECT_EQ(checked.size(), 1);
    EXPECT_EQ(row.badge(), QString());
}

// Whether the file is on disk is asked again at every republication of the series.
TEST_F(EpisodeRowTest, AFileThatLeavesTheDiskIsBadgedAtTheNextRepublication)
{
    VideoFile file = first;
    placeOnDisk(file, QByteArray::fromHex("1A45DFA3") + QByteArray(8, 'x'));
    EpisodeRowModel row;
    QSignalSpy answered(&row, &EpisodeRowModel::presenceChecked);
    bind(row, file);
    ASSERT_TRUE(answeredOnce(answered));
    EXPECT_EQ(row.badge(), QString());

    ASSERT_TRUE(QFile::remove(file.path));
    row.toggleWatched(); // any change of the series republishes it
    ASSERT_TRUE(TestWait::until([&] { return row.badge() == QStringLiteral("Fichier manquant"); }));
    EXPECT_TRUE(row.watched());
}
