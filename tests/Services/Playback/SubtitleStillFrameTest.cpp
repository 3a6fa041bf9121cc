#include "PlayerTestFixture.h"
#include "Services/Playback/NativePlayer.h"

#include <QFile>
#include <QObject>
#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A subtitle size, or a subtitle track, chosen while the film stands paused on a line: the still
// frame shows the line at once (at the new size), the film still paused where it stood; played
// again, the line goes on. For a line of the file's own track that starts after the pictures' key
// frame before the moment ("Lines.mkv": the third line at 14 s, a key frame at 12 s), one that began
// before that key frame ("Cue.mkv": a line from 1 s to 19 s, a key frame every second), and a line
// of a subtitle file, joined to the film and chosen, or imported while paused, whatever the film's
// container.
struct LineFilm
{
    const char* name;
    bool ownTrack = true; ///< a subtitle track of its own
    bool indexed = true; ///< Matroska: where its cues lie is read as it opens
};

constexpr LineFilm LinesMkv { "Lines.mkv" };
constexpr LineFilm CueMkv { "Cue.mkv" };
constexpr LineFilm CueMp4 { "Cue.mp4", true, false };
constexpr LineFilm CueAvi { "Cue.avi", false, false };

struct PausedLine
{
    std::string name;
    LineFilm film;
    double at; ///< seconds: where the film is paused
    enum Source { own, joined, imported } source = own;
};

// A line of a subtitle file added to the film, in each container a film comes in.
std::vector<PausedLine> inEachContainer(const std::string& name, PausedLine::Source source)
{
    const std::pair<LineFilm, std::string> containers[]
        = { { CueMkv, "" }, { CueMp4, "InAnMp4" }, { CueAvi, "InAnAvi" } };
    std::vector<PausedLine> lines;
    for (const auto& [film, suffix] : containers)
        lines.push_back({ name + suffix, film, 12.5, source });
    return lines;
}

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
        m_player.open(PlaybackFixtures::path(line.film.name), line.film.name, "F-Pause", "M1", line.at - 1, true);
        ASSERT_TRUE(waitFor([&] {
            return (!line.film.ownTrack || !m_player.subtitleTracks().isEmpty())
                && (!line.film.indexed || !m_player.cueIndex().spans().isEmpty()) && m_player.position() >= line.at;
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

    /// Paused, where it stood; the film was never said to play from then on. With `interfaceHeld`,
    /// the interface is held up at the first picture drawn after the choice while the engine reads
    /// (unseen, to stand on its picture) until it stands or has read a second and a half past, as a
    /// loaded machine holds it.
    void pauseThen(const std::function<void()>& choose, int shownAbove, bool interfaceHeld = false)
    {
        m_player.pause();
        ASSERT_TRUE(waitFor([this] { return !m_player.isPlaying(); }));
        const double pausedAt = m_player.position();
        QSignalSpy played(&m_player, &NativePlayer::isPlayingChanged);
        const QObject watch;
        std::optional<bool> stood;
        if (interfaceHeld) {
            const int pausedBefore = m_log.pausedReports();
            const std::chrono::milliseconds past(qint64((pausedAt + 1.5) * 1000));
            QObject::connect(&m_player.frames(), &VideoFrames::frameReady, &watch, [&, pausedBefore, past] {
                if (!stood)
                    stood = m_log.holdWhileTheEngineReads(pausedBefore, past);
            });
        }

        choose();

        EXPECT_TRUE(waitFor([&] { return subtitlePixels(m_player.frames().latest()) > shownAbove; }))
            << "the still frame does not show the line" << engineSays();
        EXPECT_EQ(played.count(), 0) << "the film was said to play";
        EXPECT_FALSE(m_player.isPlaying());
        EXPECT_NEAR(m_player.position(), pausedAt, 0.5);
        if (interfaceHeld) {
            EXPECT_NE(stood, false) << "the engine read on while the interface was held" << engineSays();
            EXPECT_LT(m_log.lastTimeReported().count(), (pausedAt + 0.5) * 1000) << engineSays();
        }
        m_player.play();
        EXPECT_TRUE(waitFor([&] {
            return m_player.position() > pausedAt + 0.5 && subtitlePixels(m_player.frames().latest()) > shownAbove;
        })) << "played again, the line does not go on"
            << engineSays();
    }
};

class SubtitleSizeChosenWhilePaused : public PausedOnALine
{
protected:
    void sizeChosenWhilePaused(bool interfaceHeld)
    {
        openAtTheLine();
        ASSERT_FALSE(HasFatalFailure());
        chooseTheCue(GetParam().source != PausedLine::own);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(waitFor([this] { return subtitlePixels(m_player.frames().latest()) > 40; })) << engineSays();
        const int normal = subtitlePixels(m_player.frames().latest());

        pauseThen([this] { m_player.setSubtitleScale(2.5); }, 2 * normal, interfaceHeld);
    }
};

TEST_P(SubtitleSizeChosenWhilePaused, ShowsOnTheStillFrameAtOnce)
{
    sizeChosenWhilePaused(false);
}

// The interface held up as the still picture is drawn, as a loaded machine holds it: the engine
// stands where the film was paused all the same, the line drawn on its picture.
TEST_P(SubtitleSizeChosenWhilePaused, StandsWhereItWasPausedThoughTheInterfaceIsHeld)
{
    sizeChosenWhilePaused(true);
}

class SubtitleTrackChosenWhilePaused : public PausedOnALine
{
protected:
    void trackChosenWhilePaused(bool interfaceHeld);
};

TEST_P(SubtitleTrackChosenWhilePaused, ShowsOnTheStillFrameAtOnce)
{
    trackChosenWhilePaused(false);
}

TEST_P(SubtitleTrackChosenWhilePaused, StandsWhereItWasPausedThoughTheInterfaceIsHeld)
{
    trackChosenWhilePaused(true);
}

void SubtitleTrackChosenWhilePaused::trackChosenWhilePaused(bool interfaceHeld)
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
    ASSERT_EQ(subtitlePixels(m_player.frames().latest()), 0);

    pauseThen(
        [&] {
            const QList<PlayerTrack> tracks = m_player.subtitleTracks();
            if (line.source == PausedLine::imported)
                m_player.attachSubtitles(file, true);
            else
                m_player.selectSubtitle(line.source == PausedLine::joined ? tracks.last().id : tracks.first().id);
        },
        40, interfaceHeld);
}

std::string pausedLineName(const ::testing::TestParamInfo<PausedLine>& info)
{
    return info.param.name;
}

std::vector<PausedLine> linesOfMatroskaFilmsThen(const std::vector<PausedLine>& more)
{
    std::vector<PausedLine> lines { { "ALineAfterItsKeyFrame", LinesMkv, 14.3 }, { "ALineOverItsKeyFrame", CueMkv, 12.5 } };
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

std::vector<PausedLine> sizedLines()
{
    std::vector<PausedLine> more { { "ALineOverItsKeyFrameInAnMp4", CueMp4, 12.5 } };
    std::ranges::copy(inEachContainer("ALineOfASubtitleFile", PausedLine::imported), std::back_inserter(more));
    return linesOfMatroskaFilmsThen(more);
}

std::vector<PausedLine> chosenLines()
{
    std::vector<PausedLine> more = inEachContainer("ALineOfAJoinedFile", PausedLine::joined);
    std::ranges::copy(inEachContainer("ALineOfAFileImportedWhilePaused", PausedLine::imported), std::back_inserter(more));
    return linesOfMatroskaFilmsThen(more);
}

INSTANTIATE_TEST_SUITE_P(Player, SubtitleSizeChosenWhilePaused, ::testing::ValuesIn(sizedLines()), pausedLineName);

INSTANTIATE_TEST_SUITE_P(Player, SubtitleTrackChosenWhilePaused, ::testing::ValuesIn(chosenLines()), pausedLineName);

// Sought while paused, a line under way shows on the still picture of the moment sought, the film
// still paused: in "Lines.mkv" (lines at 3, 11, 14 and 22 s, key frames every four seconds), a line
// that starts after the key frame before that moment (the third, a key frame at 12 s), and, sought
// back, one that began before it (the second, from 11 to 13 s). Played again, the line goes on. The
// engine stands on the picture sought (ten a second), though the interface is held up after the
// seek until the engine, paused, has decoded that picture, as a loaded machine holds it.
struct SoughtLine
{
    const char* name;
    double openedAt;
    double pausedAt; ///< seconds, between two lines
    double sought;
    bool interfaceHeld = false;
};

class LineSoughtWhilePaused : public PlayerTest, public ::testing::WithParamInterface<SoughtLine>
{
protected:
    LineSoughtWhilePaused()
        : PlayerTest(true)
    {
    }
};

TEST_P(LineSoughtWhilePaused, ShowsOnTheStillPictureSought)
{
    const SoughtLine line = GetParam();
    m_player.setConfiguration({ .preferredSubtitleLanguage = "fr" });
    m_player.open(PlaybackFixtures::path("Lines.mkv"), "Lines.mkv", "F-Seek", "M1", line.openedAt, true);
    ASSERT_TRUE(waitFor([&] {
        return m_player.currentSubtitleID() && !m_player.cueIndex().spans().isEmpty()
            && m_player.position() >= line.pausedAt;
    }));
    m_player.pause();
    ASSERT_TRUE(waitFor([this] { return !m_player.isPlaying(); }));
    ASSERT_EQ(subtitlePixels(m_player.frames().latest()), 0);
    QSignalSpy played(&m_player, &NativePlayer::isPlayingChanged);
    if (line.interfaceHeld)
        m_log.holdTheInterfaceAtTheNextSeekUntilItsPictureIsDecoded();
    const int pausedBefore = m_log.pausedReports();

    m_player.seek(line.sought);

    EXPECT_TRUE(waitFor([&] { return subtitlePixels(m_player.frames().latest()) > 40; }))
        << "the still picture sought does not show the line" << engineSays();
    EXPECT_EQ(played.count(), 0) << "the film was said to play";
    EXPECT_FALSE(m_player.isPlaying());
    EXPECT_NEAR(m_player.position(), line.sought, 0.5);
    // Read on unseen to the picture sought, the engine pauses there again.
    EXPECT_TRUE(waitFor([&] { return m_log.pausedReports() > pausedBefore; })) << engineSays();
    EXPECT_LT(engineTime().value_or(0), line.sought + 0.25) << "it stood past the picture sought" << engineSays();
    if (line.interfaceHeld) {
        EXPECT_TRUE(m_log.thePictureSoughtWasDecodedWhileTheInterfaceWasHeld()) << engineSays();
    }
    m_player.play();
    EXPECT_TRUE(waitFor([&] {
        return m_player.position() > line.sought + 0.5 && subtitlePixels(m_player.frames().latest()) > 40;
    })) << "played again, the line does not go on"
        << engineSays();
}

INSTANTIATE_TEST_SUITE_P(Player, LineSoughtWhilePaused,
    ::testing::Values(SoughtLine { "ALineAfterItsKeyFrame", 6.5, 7.5, 14.5 },
        SoughtLine { "ALineOverItsKeyFrameSoughtBack", 10.5, 17.5, 12.5 },
        SoughtLine { "ALineAfterItsKeyFrameTheInterfaceHeldAfterTheSeek", 6.5, 7.5, 14.5, true }),
    [](const ::testing::TestParamInfo<SoughtLine>& info) { return std::string(info.param.name); });

} // namespace
