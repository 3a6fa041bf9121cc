#include "PlayerTestFixture.h"
#include "Services/Playback/NativePlayer.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// A subtitle size, or a subtitle track, chosen while the film stands paused on a line: the still
// frame shows the line at once (at the new size), the film still paused where it stood; played
// again, the line goes on. For a line of the file's own track that starts after the pictures' key
// frame before the moment ("Lines.mkv": the third line at 14 s, a key frame at 12 s), one that began
// before that key frame ("Cue.mkv": a line from 1 s to 19 s, a key frame every second), and a line
// of a subtitle file, joined to the film and chosen, or imported while paused.
struct PausedLine
{
    const char* name;
    const char* film;
    double at; ///< seconds: where the film is paused
    enum Source { own, joined, imported } source = own;
};

class PausedOnALine : public PlayerTest, public ::testing::WithParamInterface<PausedLine>
{
protected:
    PausedOnALine()
        : PlayerTest(true)
    {
    }

    void openAtTheLine()
    {
        const PausedLine line = GetParam();
        m_player.open(PlaybackFixtures::path(line.film), line.film, "F-Pause", "M1", line.at - 1, true);
        ASSERT_TRUE(waitFor([&] {
            return !m_player.subtitleTracks().isEmpty() && !m_player.cueIndex().spans().isEmpty()
                && m_player.position() >= line.at;
        }));
    }

    /// A file of a line that lasts from 1 s to 19 s.
    [[nodiscard]] QString lineFile()
    {
        const QString path = m_logDir.filePath("cue.srt");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write("1\n00:00:01,000 --> 00:00:19,000\nUNE RÉPLIQUE QUI DURE\n\n");
        return path;
    }

    /// Paused, where it stood; the film was never said to play from then on.
    void pauseThen(const std::function<void()>& choose, int shownAbove)
    {
        m_player.pause();
        ASSERT_TRUE(waitFor([this] { return !m_player.isPlaying(); }));
        const double pausedAt = m_player.position();
        QSignalSpy played(&m_player, &NativePlayer::isPlayingChanged);

        choose();

        EXPECT_TRUE(waitFor([&] { return subtitlePixels(m_player.frames().latest()) > shownAbove; }))
            << "the still frame does not show the line" << engineSays();
        EXPECT_EQ(played.count(), 0) << "the film was said to play";
        EXPECT_FALSE(m_player.isPlaying());
        EXPECT_NEAR(m_player.position(), pausedAt, 0.5);
        m_player.play();
        EXPECT_TRUE(waitFor([&] {
            return m_player.position() > pausedAt + 0.5 && subtitlePixels(m_player.frames().latest()) > shownAbove;
        })) << "played again, the line does not go on"
            << engineSays();
    }
};

class SubtitleSizeChosenWhilePaused : public PausedOnALine
{
};

TEST_P(SubtitleSizeChosenWhilePaused, ShowsOnTheStillFrameAtOnce)
{
    openAtTheLine();
    ASSERT_FALSE(HasFatalFailure());
    chooseTheCue(GetParam().source != PausedLine::own);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([this] { return subtitlePixels(m_player.frames().latest()) > 40; })) << engineSays();
    const int normal = subtitlePixels(m_player.frames().latest());

    pauseThen([this] { m_player.setSubtitleScale(2.5); }, 2 * normal);
}

class SubtitleTrackChosenWhilePaused : public PausedOnALine
{
};

TEST_P(SubtitleTrackChosenWhilePaused, ShowsOnTheStillFrameAtOnce)
{
    const PausedLine line = GetParam();
    openAtTheLine();
    ASSERT_FALSE(HasFatalFailure());
    const QString file = line.source == PausedLine::own ? QString() : lineFile();
    if (line.source == PausedLine::joined) {
        const qsizetype tracks = m_player.subtitleTracks().size();
        m_player.attachSubtitles(file, false);
        ASSERT_TRUE(waitFor([&] { return m_player.subtitleTracks().size() == tracks + 1; }));
    }
    const QString track = m_player.subtitleTracks().at(line.source == PausedLine::joined ? 1 : 0).id;
    ASSERT_EQ(subtitlePixels(m_player.frames().latest()), 0);

    pauseThen(
        [&] {
            if (line.source == PausedLine::imported)
                m_player.attachSubtitles(file, true);
            else
                m_player.selectSubtitle(track);
        },
        40);
}

std::string pausedLineName(const ::testing::TestParamInfo<PausedLine>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Player, SubtitleSizeChosenWhilePaused,
    ::testing::Values(PausedLine { "ALineAfterItsKeyFrame", "Lines.mkv", 14.3 },
        PausedLine { "ALineOverItsKeyFrame", "Cue.mkv", 12.5 },
        PausedLine { "ALineOfASubtitleFile", "Cue.mkv", 12.5, PausedLine::imported }),
    pausedLineName);

INSTANTIATE_TEST_SUITE_P(Player, SubtitleTrackChosenWhilePaused,
    ::testing::Values(PausedLine { "ALineAfterItsKeyFrame", "Lines.mkv", 14.3 },
        PausedLine { "ALineOverItsKeyFrame", "Cue.mkv", 12.5 },
        PausedLine { "ALineOfAJoinedFile", "Cue.mkv", 12.5, PausedLine::joined },
        PausedLine { "ALineOfAFileImportedWhilePaused", "Cue.mkv", 12.5, PausedLine::imported }),
    pausedLineName);

} // namespace
