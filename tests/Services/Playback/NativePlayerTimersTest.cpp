/*
 * Exercises the player's time-driven behaviour: the missing-picture watchdog, the countdown to a
 * next item, and control through a watch target. Two kinds of time are in play. Playback state and
 * frames arrive in real time, so tests wait for them with the event loop running, while watchdog
 * and countdown move only when a test advances the clock. Tests that open media therefore wait for
 * playback first and advance the clock afterwards.
 */
#include "PlaybackFixtures.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackLog.h"
#include "Services/Playback/WatchPlaybackTarget.h"
#include "TestClock.h"

#include <QCoroTask>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const QString NoPicture = QStringLiteral(
    "Cette machine n'affiche pas la vidéo : le lecteur a besoin d'une carte graphique, ce qu'une machine "
    "virtuelle ne fournit pas toujours. Le son, lui, fonctionne.");

// The player's timers run on a test clock here; libVLC itself plays in real time.
class NativePlayerTimersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_surface.setParentItem(m_window.contentItem());
        m_surface.setSize({ 320, 180 });
        m_player.setSurface(&m_surface);
    }

    void openFixture(const QString& name)
    {
        // A failed ASSERT returns from this helper only; the calling test carries on and stops at
        // its own wait for playback.
        ASSERT_TRUE(PlaybackFixtures::unavailable().empty()) << PlaybackFixtures::unavailable();
        m_player.open(PlaybackFixtures::path(name), name, "F1", "M1", 0, true);
    }

    [[nodiscard]] bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 15000); }

    // Declaration order matters: the player is built from the log, keep-awake and clock objects,
    // so it comes last and is destroyed first.
    QTemporaryDir m_logDir;
    PlaybackLog m_log { { m_logDir.filePath("lecteur.log"), { QStringLiteral("--aout=dummy") }, 1 << 20 } };
    FakeKeepAwake m_keepAwake;
    TestClock m_clock;
    QQuickWindow m_window;
    QQuickItem m_surface;
    NativePlayer m_player { m_log, m_keepAwake, m_clock };
};

TEST_F(NativePlayerTimersTest, AVideoTrackWithoutAPictureAfterSixSecondsIsReportedWhileSoundGoesOn)
{
    openFixture("LateVideo.mkv");
    ASSERT_TRUE(waitFor([this] { return m_player.isPlaying(); }));
    // Sound must already be playing with no frame delivered, otherwise the watchdog would have
    // nothing to report.
    ASSERT_EQ(m_player.frames().frameCount(), 0);

    // Brackets the limit: 5900 ms leaves no error, and 100 ms more makes exactly 6 s.
    m_clock.advance(5900ms);
    EXPECT_TRUE(m_player.lastError().isEmpty());
    m_clock.advance(100ms);

    EXPECT_EQ(m_player.lastError(), NoPicture);
    EXPECT_TRUE(m_player.isPlaying());
}

TEST_F(NativePlayerTimersTest, PicturesKeepTheVideoWatchdogQuiet)
{
    openFixture("Film.mkv");
    ASSERT_TRUE(waitFor([this] { return m_player.frames().frameCount() > 0 && m_player.isPlaying(); }));

    m_clock.advance(6s);

    EXPECT_TRUE(m_player.lastError().isEmpty());
}

TEST_F(NativePlayerTimersTest, AnOfferCountsDownThenPlaysOnce)
{
    int played = 0;
    m_player.offerNext("Épisode 2", 3, [&] { ++played; });
    ASSERT_TRUE(m_player.upNext());
    EXPECT_EQ(m_player.upNext()->remaining, 3);

    // From 3, one second leaves 2; two more use up the countdown, which runs the callback and
    // clears the offer.
    m_clock.advance(1s);
    EXPECT_EQ(m_player.upNext()->remaining, 2);
    m_clock.advance(2s);

    EXPECT_EQ(played, 1);
    EXPECT_FALSE(m_player.upNext());
    // Extra time shows that the callback does not fire again.
    m_clock.advance(5s);
    EXPECT_EQ(played, 1);
}

TEST_F(NativePlayerTimersTest, AnOfferWithoutCountdownWaits)
{
    int played = 0;
    m_player.offerNext("Épisode 2", std::nullopt, [&] { ++played; });
    m_clock.advance(30s);

    // Without a countdown, remaining reads 0 yet the offer stays up.
    EXPECT_EQ(m_player.upNext(), UpNext({ "Épisode 2", 0 }));
    EXPECT_EQ(played, 0);
}

TEST_F(NativePlayerTimersTest, TheWatchTargetReadsAndSteersThePlayer)
{
    NativeWatchTarget target(m_player);
    EXPECT_EQ(QCoro::waitFor(target.snapshot()), std::nullopt);

    openFixture("Long.mkv");
    ASSERT_TRUE(waitFor([this] { return m_player.isPlaying() && m_player.duration() > 100; }));

    QCoro::waitFor(target.setPaused(true));
    ASSERT_TRUE(waitFor([this] { return !m_player.isPlaying(); }));
    QCoro::waitFor(target.setPaused(true)); // already paused: nothing happens
    QCoro::waitFor(target.seek(500));

    const auto status = QCoro::waitFor(target.snapshot());
    ASSERT_TRUE(status);
    // The seek to 500 is expected to land one short of the duration, still paused.
    EXPECT_EQ(*status, WatchPlaybackStatus({ m_player.duration() - 1, m_player.duration(), false }));
    // Real waiting gives a delayed resume, from the seek or the repeated pause, time to show.
    QTest::qWait(200);
    EXPECT_FALSE(m_player.isPlaying());

    QCoro::waitFor(target.setPaused(false));
    EXPECT_TRUE(waitFor([this] { return m_player.isPlaying(); }));
}

} // namespace
