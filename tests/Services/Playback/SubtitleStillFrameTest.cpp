#include "PlayerTestFixture.h"
#include "Services/Playback/NativePlayer.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// A subtitle size chosen while the film stands paused on a line: the film is read afresh at that
// size, and the still frame shows the line at it at once, the film still paused where it stood;
// played again, the line goes on at that size. For a line of the file's own track that starts after
// the pictures' key frame before the moment ("Lines.mkv": the third line at 14 s, a key frame at
// 12 s), and for a line of a subtitle file added to the film.
struct PausedLine
{
    const char* name;
    const char* film;
    double at; ///< seconds: where the line is chosen, the film paused just after
    bool fromAFile;
};

class SubtitleSizeChosenWhilePaused : public PlayerTest, public ::testing::WithParamInterface<PausedLine>
{
protected:
    SubtitleSizeChosenWhilePaused()
        : PlayerTest(true)
    {
    }
};

TEST_P(SubtitleSizeChosenWhilePaused, ShowsOnTheStillFrameAtOnce)
{
    const PausedLine line = GetParam();
    m_player.open(PlaybackFixtures::path(line.film), line.film, "F-Pause", "M1", line.at - 1, true);
    ASSERT_TRUE(waitFor([&] {
        return !m_player.subtitleTracks().isEmpty() && !m_player.cueIndex().spans().isEmpty()
            && m_player.position() >= line.at;
    }));
    chooseTheCue(line.fromAFile);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([this] { return subtitlePixels(m_player.frames().latest()) > 40; }));
    m_player.togglePlay();
    ASSERT_TRUE(waitFor([this] { return !m_player.isPlaying(); }));
    const int normal = subtitlePixels(m_player.frames().latest());
    const double pausedAt = m_player.position();
    QSignalSpy played(&m_player, &NativePlayer::isPlayingChanged);

    m_player.setSubtitleScale(2.5);

    EXPECT_TRUE(waitFor([&] { return subtitlePixels(m_player.frames().latest()) > 2 * normal; }))
        << "the still frame does not show the new size";
    EXPECT_EQ(played.count(), 0) << "the film was said to play";
    EXPECT_NEAR(m_player.position(), pausedAt, 0.5);
    m_player.togglePlay();
    EXPECT_TRUE(waitFor([&] {
        return m_player.position() > pausedAt + 0.5 && subtitlePixels(m_player.frames().latest()) > 2 * normal;
    })) << "played again, the line does not go on at the new size";
}

INSTANTIATE_TEST_SUITE_P(Player, SubtitleSizeChosenWhilePaused,
    ::testing::Values(PausedLine { "ALineAfterItsKeyFrame", "Lines.mkv", 14.3, false },
        PausedLine { "ALineOfASubtitleFile", "Cue.mkv", 12.5, true }),
    [](const ::testing::TestParamInfo<PausedLine>& info) { return std::string(info.param.name); });

} // namespace
