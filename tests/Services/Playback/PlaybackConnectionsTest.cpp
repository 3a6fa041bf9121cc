/*
 * Runs the connected player and coordinator on media files and checks the reports handed to the
 * record callback, along with the state left in the player, the queue and the settings. The
 * fixture's SetUp makes the connection, with a callback that first notes the position the
 * coordinator publishes at that moment and then stores the report. The two lists grow together, so
 * one index serves both. Tests start playback through the coordinator, wait where playback has to
 * advance, then read what was collected.
 */
#include "Services/Playback/PlaybackConnections.h"

#include "PlayerTestFixture.h"

#include <gtest/gtest.h>

namespace {

using Recorded = PlaybackReport;

/// Stands in for the library store: keeps every report it is given.
class FakeLibrary : public QObject
{
public:
    QList<Recorded> reports;
};

// The media takes the file's own id, so two fixture files count as two different titles.
VideoFile fixtureFile(const QString& id, const QString& name)
{
    VideoFile file;
    file.id = id;
    file.mediaID = id;
    file.path = PlaybackFixtures::path(name);
    file.filename = QFileInfo(file.path).fileName();
    return file;
}

LibraryItem titled(const QString& title, const VideoFile& file)
{
    LibraryItem item;
    item.media.id = file.mediaID;
    item.media.title = title;
    item.files = { file };
    return item;
}

// The player and the coordinator connected as the program runs them, on real media files.
class PlaybackConnectionsTest : public CoordinatedPlayerTest
{
protected:
    void SetUp() override
    {
        CoordinatedPlayerTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before anything is connected.
        if (IsSkipped() || HasFatalFailure())
            return;
        connectPlayback(m_player, m_coordinator, m_settings, m_library,
            [this](const QString& id, double position, double duration, bool finished, bool settled) {
                // What the coordinator publishes has not moved yet: the library hears first.
                m_publishedBeforeRecord.append(m_coordinator.nowPlaying() ? m_coordinator.nowPlaying()->position : -1);
                m_library.reports.append({ id, position, duration, finished, settled });
            });
    }

    FakeLibrary m_library;
    // Position published when each report came in, or -1 if nothing was followed. Entry i belongs
    // to report i as long as neither list is cleared alone.
    QList<double> m_publishedBeforeRecord;
};

TEST_F(PlaybackConnectionsTest, AFilmPlayedToItsEndIsRecordedFinishedAndNoLongerFollowed)
{
    const VideoFile file = fixtureFile("F1", "Film.mkv");
    m_coordinator.play(titled("Le Film", file), file, false);
    ASSERT_TRUE(waitFor([this] { return m_coordinator.nowPlaying() && m_coordinator.nowPlaying()->position >= 1; }));
    EXPECT_GT(m_coordinator.nowPlaying()->duration, 3.5) << "the player's duration replaced the unknown one";

    // The player drops its file id when the film is over, so an empty id marks the end of
    // playback.
    ASSERT_TRUE(waitFor([this] { return m_player.fileID().isEmpty(); }));

    ASSERT_GE(m_library.reports.size(), 2);
    EXPECT_EQ(m_library.reports.first().fileID, "F1");
    EXPECT_FALSE(m_library.reports.first().finished);
    EXPECT_FALSE(m_library.reports.first().settled) << "a report while the film plays";
    EXPECT_TRUE(m_library.reports.last().finished);
    EXPECT_TRUE(m_library.reports.last().settled) << "the report at the end";
    // The first finished report is the one that counts: the position noted at the same index was
    // read just before it was stored, so it must still lag behind.
    const auto finish = std::find_if(
        m_library.reports.begin(), m_library.reports.end(), [](const Recorded& report) { return report.finished; });
    const qsizetype index = finish - m_library.reports.begin();
    EXPECT_LT(m_publishedBeforeRecord[index], finish->position) << "the library hears before the bar moves";
    EXPECT_EQ(m_coordinator.nowPlaying(), std::nullopt);
}

TEST_F(PlaybackConnectionsTest, StoppingMidwayRecordsThePositionNotAFinish)
{
    const VideoFile file = fixtureFile("F1", "Long.mkv");
    m_coordinator.play(titled("Le Long Film", file), file, false);
    ASSERT_TRUE(waitFor([this] { return m_coordinator.nowPlaying() && m_coordinator.nowPlaying()->position >= 1; }));
    // Drops the reports made during playback, so that the one expected below can only come from
    // the stop. The noted positions stay, and the two lists no longer line up in this test.
    m_library.reports.clear();

    m_coordinator.stopAndSave();

    ASSERT_EQ(m_library.reports.size(), 1);
    EXPECT_GE(m_library.reports.first().position, 1);
    EXPECT_GT(m_library.reports.first().duration, 120);
    EXPECT_FALSE(m_library.reports.first().finished);
    EXPECT_TRUE(m_library.reports.first().settled);
}

TEST_F(PlaybackConnectionsTest, NearingTheEndOffersTheNextQueuedTitle)
{
    const VideoFile next = fixtureFile("F2", "Suite/Suite.mkv");
    ASSERT_TRUE(m_coordinator.enqueue(titled("La Suite", next)));
    const VideoFile file = fixtureFile("F1", "Long.mkv");
    LibraryItem item = titled("Le Long Film", file);
    // The saved position is placed at the far end of the file so that a resumed play nears the end
    // within a short wait.
    item.progress.insert(file.id, { .fileID = file.id, .position = 130, .duration = 125 });

    m_coordinator.play(item, file, true);

    ASSERT_TRUE(waitFor([this] { return m_player.upNext().has_value(); }));
    EXPECT_EQ(m_player.upNext(), UpNext({ "La Suite", 0 })) << "no countdown before the end";
    EXPECT_TRUE(m_coordinator.queue().isEmpty());
}

TEST_F(PlaybackConnectionsTest, TheSubtitleSizeBecomesTheSettingAndASearchWithoutServiceEnds)
{
    const VideoFile file = fixtureFile("F1", "Film.mkv");
    m_coordinator.play(titled("Le Film", file), file, false);

    m_player.setSubtitleScale(1.5);
    EXPECT_EQ(m_settings.subtitleScale(), 1.5);

    // No subtitle service is set in this test, so the request has to end the search itself, before
    // the call returns.
    m_player.requestSubtitleSearch();
    EXPECT_FALSE(m_player.isSearchingSubtitles());
}

} // namespace
