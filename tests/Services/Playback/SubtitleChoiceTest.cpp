#include "PlayerTestFixture.h"
#include "Services/Playback/NativePlayer.h"

#include <gtest/gtest.h>

namespace {

using PlaybackFixtures::LineLength;
using PlaybackFixtures::LineStarts;

// "Lines.mkv", its track chosen at a moment of the table, during its second line or before it. The
// engine reads the film seconds ahead of the picture and drops what it reads of a track no one
// chose: a line read before the choice was never drawn, the next ones were. The second line and the
// third are drawn, whatever the moment.
struct LineChoice
{
    const char* name;
    double at; ///< seconds into the film when the track is chosen
    int track = 0; ///< 0 French, 1 English
    bool switched = false; ///< the French track was on from the start
    bool paused = false; ///< chosen while the film stands paused, then played
};

class SubtitleChosenAtAnyMoment : public PlayerTest, public ::testing::WithParamInterface<LineChoice>
{
protected:
    // On virtual time: reading the film again is never cut short, however slow the machine.
    SubtitleChosenAtAnyMoment()
        : PlayerTest(true)
    {
    }

    void openBefore(const LineChoice& choice)
    {
        m_player.setConfiguration({ .preferredSubtitleLanguage = choice.switched ? "fr" : "" });
        m_player.open(PlaybackFixtures::path("Lines.mkv"), "Lines.mkv", "F-Lines", "M1", choice.at - 1, true);
        ASSERT_TRUE(waitFor([&] {
            return m_player.subtitleTracks().size() == 2 && !m_player.cueIndex().spans().isEmpty()
                && m_player.position() >= choice.at;
        }));
        const std::optional<QString> french = m_player.subtitleTracks().first().id;
        ASSERT_EQ(m_player.currentSubtitleID(), choice.switched ? french : std::nullopt);
    }

    // Where the film stood at each picture drawn with a subtitle.
    void watchLines(const QObject& watch)
    {
        QObject::connect(&m_player.frames(), &VideoFrames::frameReady, &watch, [this] {
            if (subtitlePixels(m_player.frames().latest()) > 40)
                m_drawnAt.append(m_player.position());
        });
    }

    [[nodiscard]] bool drawn(int line) const
    {
        const double start = LineStarts[line];
        return std::any_of(m_drawnAt.begin(), m_drawnAt.end(),
            [&](double at) { return at > start - 0.4 && at < start + LineLength + 0.4; });
    }

    QList<double> m_drawnAt;
};

TEST_P(SubtitleChosenAtAnyMoment, DrawsEveryLineFromTheNextOn)
{
    const LineChoice choice = GetParam();
    openBefore(choice);
    ASSERT_FALSE(HasFatalFailure());
    const QObject watch;
    watchLines(watch);
    if (choice.paused) {
        m_player.togglePlay();
        ASSERT_TRUE(waitFor([this] { return !m_player.isPlaying(); }));
    }

    const QString chosen = m_player.subtitleTracks().at(choice.track).id;
    m_player.selectSubtitle(chosen);
    if (choice.paused)
        m_player.togglePlay();

    ASSERT_TRUE(waitFor([&] { return m_player.position() > LineStarts[2] + LineLength + 0.5; }));
    for (const int line : { 1, 2 })
        EXPECT_TRUE(drawn(line)) << "line " << line << " (" << LineStarts[line] << " s) was not drawn";
    EXPECT_EQ(m_player.currentSubtitleID(), chosen);
}

// Lines at 3, 11 and 14 s. The engine reads about five seconds ahead.
INSTANTIATE_TEST_SUITE_P(Player, SubtitleChosenAtAnyMoment,
    ::testing::Values(LineChoice { "DuringALine", 12 }, LineChoice { "JustBeforeALine", 10.5 },
        LineChoice { "SecondsBeforeALine", 8.5, 1 }, LineChoice { "FourSecondsBeforeALine", 6.5 },
        LineChoice { "AsTheEngineReadsTheNextLine", 5.5, 1 }, LineChoice { "SwitchedBetweenLines", 8.5, 1, true },
        LineChoice { "WhilePausedBetweenLines", 9, 0, false, true }),
    [](const ::testing::TestParamInfo<LineChoice>& info) { return std::string(info.param.name); });

} // namespace
