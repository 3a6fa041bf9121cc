/*
 * Drives a real player through its controls and checks what it reports back. The playback tests
 * open a long file, wait until the engine plays it with a known duration, then compare the
 * position, a value the player sets at once on a seek, with what the engine reports later. Volume,
 * mute and rate are set before a file is opened, to show that opening one leaves them alone. The
 * countdown tests run on virtual time and move it by hand, so they wait for no real seconds.
 */
#include "PlayerTestFixture.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A player drawing into a real surface, on the clock the test chooses.
class TransportTest : public PlayerTest
{
protected:
    explicit TransportTest(bool virtualTime = false)
        : PlayerTest(virtualTime)
    {
    }

    void open(const QString& name) { m_player.open(PlaybackFixtures::path(name), name, "F1", "M1", 0, true); }

    // Waits for the duration as well as for playback, since a seek made before the duration is
    // known is ignored. The tests that seek depend on this having returned true.
    [[nodiscard]] bool playingLong()
    {
        open("Long.mkv");
        return waitFor([this] { return m_player.isPlaying() && m_player.duration() > 100; });
    }
};

TEST_F(TransportTest, NothingLoadedNothingMoves)
{
    m_player.togglePlay();
    m_player.seek(10);
    m_player.skip(10);

    EXPECT_FALSE(m_player.isPlaying());
    EXPECT_EQ(m_player.position(), 0);

    m_surface.setSize({ 10, 10 }); // loaded but not rendering: the duration stays unknown
    open("Long.mkv");
    m_player.seek(50);
    EXPECT_EQ(m_player.position(), 0) << "no seek before the duration is known";
}

TEST_F(TransportTest, TogglePlayPausesAndResumes)
{
    ASSERT_TRUE(playingLong());

    m_player.togglePlay();
    ASSERT_TRUE(waitFor([this] { return !m_player.isPlaying(); }));
    const double paused = m_player.position();
    QTest::qWait(300);
    EXPECT_EQ(m_player.position(), paused);

    m_player.togglePlay();
    EXPECT_TRUE(waitFor([this] { return m_player.isPlaying(); }));
}

TEST_F(TransportTest, SeekStaysWithinTheFileAndLands)
{
    ASSERT_TRUE(playingLong());
    const double duration = m_player.duration();

    m_player.seek(-5);
    EXPECT_EQ(m_player.position(), 0);
    // Past the end, the target is held one second short of the duration, so the seek does not land
    // on the end itself.
    m_player.seek(700);
    EXPECT_EQ(m_player.position(), duration - 1);

    m_player.seek(60);
    EXPECT_EQ(m_player.position(), 60);
    ASSERT_TRUE(waitFor([this] { return m_player.position() > 60.5; }));
    EXPECT_LT(m_player.position(), 64) << "the engine played on from the target";
}

TEST_F(TransportTest, QuickSkipsAddUpBeforeTheEngineCatchesUp)
{
    ASSERT_TRUE(playingLong());
    m_player.seek(80);

    // Each skip must start from the target of the one before, not from the engine's last reported
    // time: 80 + 3 × 10 = 110.
    m_player.skip(10);
    m_player.skip(10);
    m_player.skip(10);

    EXPECT_EQ(m_player.position(), 110);
    ASSERT_TRUE(waitFor([this] { return m_player.position() > 110.2; }));

    m_player.seek(4);
    m_player.skip(-10);
    EXPECT_EQ(m_player.position(), 0);
}

TEST_F(TransportTest, VolumeMuteAndRateAreKeptAcrossFiles)
{
    QSignalSpy volume(&m_player, &NativePlayer::volumeChanged);
    QSignalSpy muted(&m_player, &NativePlayer::isMutedChanged);
    m_player.setVolume(150);
    // The same value again must emit nothing, hence the single volume signal expected below.
    m_player.setVolume(150);
    m_player.toggleMute();
    m_player.setRate(1.5);

    ASSERT_TRUE(playingLong());

    EXPECT_EQ(m_player.volume(), 150) << "kept as given; the engine gets at most 100";
    EXPECT_EQ(volume.count(), 1);
    EXPECT_TRUE(m_player.isMuted());
    EXPECT_EQ(m_player.rate(), 1.5);
    m_player.toggleMute();
    EXPECT_FALSE(m_player.isMuted());
    EXPECT_EQ(muted.count(), 2);
}

class TransportTimersTest : public TransportTest
{
protected:
    TransportTimersTest()
        : TransportTest(true)
    {
    }
};

TEST_F(TransportTimersTest, DismissingAnOfferRunsNothingAndCloses)
{
    QSignalSpy closed(&m_player, &NativePlayer::closed);
    open("Film.mkv");
    int played = 0;
    m_player.offerNext("Épisode 2", 3, [&] { ++played; });
    m_clock.advance(1s);
    ASSERT_EQ(m_player.upNext(), UpNext({ "Épisode 2", 2 }));

    m_player.dismissNext();
    // Only 2 s of the countdown were left, so a timer that survived the dismissal would have fired
    // here.
    m_clock.advance(5s);

    EXPECT_EQ(played, 0);
    EXPECT_EQ(m_player.upNext(), std::nullopt);
    EXPECT_TRUE(m_player.fileID().isEmpty());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(TransportTimersTest, ANewOfferReplacesTheOldOneAndItsCountdown)
{
    QStringList played;
    m_player.offerNext("Épisode 2", 10, [&] { played.append("2"); });
    m_clock.advance(8s);
    m_player.offerNext("Épisode 3", 3, [&] { played.append("3"); });

    // Ten seconds after the first offer, its own countdown would now end; the second has 3 - 2 = 1
    // s left.
    m_clock.advance(2s);
    EXPECT_EQ(m_player.upNext(), UpNext({ "Épisode 3", 1 }));
    m_clock.advance(10s);

    EXPECT_EQ(played, QStringList({ "3" }));
}

} // namespace
