#include "PlayerTestFixture.h"
#include "Services/Playback/NativePlayer.h"

#include <gtest/gtest.h>

namespace {

using PlaybackFixtures::LineLength;
using PlaybackFixtures::LineStarts;

// "Lines.mkv", its track chosen at a moment of the table, before its second line or during its second
// or third. The engine reads the film seconds ahead of the picture and drops what it reads of a track
// no one chose: a line read before the choice was never drawn, the next ones were. Whatever the
// moment, the line under way and the next ones up to the third are drawn, and the picture stays
// whole: reading the film again from a line that starts after the key frame before it decoded the
// pictures from no key frame.
struct LineChoice
{
    const char* name;
    double at; ///< seconds into the film when the track is chosen
    int track = 0; ///< 0 French, 1 English
    bool switched = false; ///< the French track was on from the start
    bool paused = false; ///< chosen while the film stands paused, then played
    bool heldAfterTheSeek = false; ///< the interface held up after the seek, the pictures not yet back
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

    // Where the film stood at each picture drawn with a subtitle, and the greyest picture's share of
    // grey, where a picture decoded from no key frame is grey.
    void watchLines(const QObject& watch)
    {
        QObject::connect(&m_player.frames(), &VideoFrames::frameReady, &watch, [this] {
            const QImage picture = m_player.frames().latest();
            m_greyest = std::max(m_greyest, greyShareAbove(picture));
            if (subtitlePixels(picture) > 40)
                m_drawnAt.append(m_player.position());
        });
    }

    static double greyShareAbove(const QImage& picture)
    {
        int grey = 0;
        for (int y = 0; y < picture.height() / 2; ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor colour = picture.pixelColor(x, y);
                grey += colour.hsvSaturation() < 30 && colour.value() > 60 && colour.value() < 200 ? 1 : 0;
            }
        }
        return double(grey) / (picture.width() * std::max(1, picture.height() / 2));
    }

    [[nodiscard]] bool drawn(int line) const
    {
        const double start = LineStarts[line];
        return std::any_of(m_drawnAt.begin(), m_drawnAt.end(),
            [&](double at) { return at > start - 0.4 && at < start + LineLength + 0.4; });
    }

    QList<double> m_drawnAt;
    double m_greyest = 0;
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
    if (choice.heldAfterTheSeek)
        m_log.letTheEngineReadOnAtTheNextRereadSeek();
    m_player.selectSubtitle(chosen);
    if (choice.paused)
        m_player.togglePlay();

    ASSERT_TRUE(waitFor([&] { return m_player.position() > LineStarts[2] + LineLength + 0.5; })) << engineSays();
    for (const int line : { 1, 2 }) {
        if (LineStarts[line] + LineLength > choice.at) {
            EXPECT_TRUE(drawn(line)) << "line " << line << " (" << LineStarts[line] << " s) was not drawn"
                                     << engineSays();
        }
    }
    EXPECT_EQ(m_player.currentSubtitleID(), chosen);
    EXPECT_LT(m_greyest, 0.3) << "a picture was decoded from no key frame" << engineSays();
    EXPECT_FALSE(m_log.theEngineReadOnAtARereadSeek()) << "the engine read on before the pictures were back";
}

// Lines at 3, 11 and 14 s, key frames at 0, 4, 8 and 12 s. The engine reads about five seconds ahead.
INSTANTIATE_TEST_SUITE_P(Player, SubtitleChosenAtAnyMoment,
    ::testing::Values(LineChoice { "DuringALineOverAKeyFrame", 12.5 },
        LineChoice { "DuringALineAfterAKeyFrame", 15, 1 }, LineChoice { "JustBeforeALine", 10.5 },
        LineChoice { "SecondsBeforeALine", 8.5, 1 }, LineChoice { "FourSecondsBeforeALine", 6.5 },
        LineChoice { "AsTheEngineReadsTheNextLine", 5.5, 1 }, LineChoice { "SwitchedBetweenLines", 8.5, 1, true },
        LineChoice { "WhilePausedBetweenLines", 9, 0, false, true },
        LineChoice { "DuringALineOverAKeyFrameTheInterfaceHeldAfterTheSeek", 12.5, 0, false, false, true }),
    [](const ::testing::TestParamInfo<LineChoice>& info) { return std::string(info.param.name); });

} // namespace
