/*
 * Runs MediaProbe on small generated media files and compares the languages it reads with the tags
 * those files carry. The fixture owns a playback log, and the probe gets its library through a
 * callback on that log. Most tests go through probe(), which turns a fixture name into a path and
 * drives the task to its end. An answer holds the audio languages first and the subtitle languages
 * second, while nullopt stands for no answer: a failed parse, a timeout, a path already being
 * probed or no library.
 */
#include "Services/Subtitles/MediaProbe.h"

#include "DriveTask.h"
#include "LogCapture.h"
#include "Services/Playback/PlaybackLog.h"
#include "Services/Subtitles/LanguageTag.h"
#include "SubtitleFixtures.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using Tracks = MediaProbe::Tracks;
using Languages = QList<std::optional<QString>>;

class MediaProbeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With an empty folder, media() would give paths relative to the working directory, so the
        // test body is skipped.
        if (SubtitleFixtures::mediaFolder().isEmpty())
            GTEST_SKIP() << "ffmpeg could not make the media fixtures";
    }

    std::optional<Tracks> probe(const QString& name, std::chrono::milliseconds timeout = 12s)
    {
        return TestTasks::drive(m_probe.tracks(SubtitleFixtures::media(name), timeout), m_clock);
    }

    TestClock m_clock; ///< nothing sleeps on it: the probe waits in real time
    QTemporaryDir m_logDir;
    PlaybackLog m_log { { m_logDir.filePath("lecteur.log"), { QStringLiteral("--aout=dummy") } } };
    // Declared after m_log because the callback reads it. Members are destroyed in reverse order,
    // so the probe goes first, then the log, then the folder.
    MediaProbe m_probe { [this] { return m_log.library(); } };
};

TEST_F(MediaProbeTest, ReadsTheLanguagesOfEveryTrack)
{
    EXPECT_EQ(probe("FrEn.mkv"), (Tracks { { "fre", "eng" }, {} })) << "no subtitle: an empty list, not none";
    EXPECT_EQ(probe("AnglaisSousTitre.mkv"), (Tracks { { "eng" }, { "fre" } }));
}

TEST_F(MediaProbeTest, AnUntaggedTrackKeepsItsPlace)
{
    const auto tracks = probe("SansLangue.mkv");
    ASSERT_TRUE(tracks);
    ASSERT_EQ(tracks->audioLanguages.size(), 1);
    EXPECT_TRUE(LanguageTag::isUnknown(tracks->audioLanguages[0]))
        << tracks->audioLanguages[0].value_or("(none)").toStdString();
}

TEST_F(MediaProbeTest, FilesThatDoNotParseGiveNoAnswerWithTheirReason)
{
    LogCapture log;
    EXPECT_EQ(probe("Zeros.mkv", 3s), std::nullopt);
    EXPECT_TRUE(log.contains("Sans vidéo, téléchargement inachevé : Zeros.mkv"));

    EXPECT_EQ(probe("Texte.mkv", 3s), std::nullopt);
    EXPECT_TRUE(log.contains("Analyse sans réponse : Texte.mkv"));

    EXPECT_EQ(probe("Absent.mkv", 3s), std::nullopt);
}

TEST_F(MediaProbeTest, OneProbePerPathAtATime)
{
    const QString path = SubtitleFixtures::media("FrEn.mkv");
    // The outer optional says whether the task has ended, the inner one what it answered. A single
    // level would confuse "still running" with "no answer".
    std::optional<std::optional<Tracks>> first;
    auto running = TestTasks::store(m_probe.tracks(path, 12s), first);
    EXPECT_TRUE(m_probe.isProbing(path));

    EXPECT_EQ(TestTasks::drive(m_probe.tracks(path, 12s), m_clock), std::nullopt)
        << "refused, not waiting for the other";
    // WaitForMoreEvents sleeps until something arrives, so the loop does not spin.
    while (!first)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_TRUE(first->has_value()) << "the first probe is not disturbed";
    EXPECT_FALSE(m_probe.isProbing(path));
}

TEST_F(MediaProbeTest, TheTimeOutEndsTheWait)
{
    ASSERT_TRUE(m_log.library()); // libVLC's start, seconds on a loaded machine, is not the wait measured
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(probe("FrEn.mkv", 1ms), std::nullopt);
    EXPECT_LT(elapsed.elapsed(), 5000) << "a ceiling for slow machines, not a timing assertion";
    // The same path is probed again, which also shows that a timed-out probe no longer holds it.
    EXPECT_EQ(probe("FrEn.mkv"), (Tracks { { "fre", "eng" }, {} })) << "a late end of the parse changes nothing";
}

TEST_F(MediaProbeTest, WithoutLibVlcThereIsNoAnswer)
{
    MediaProbe probe([] { return nullptr; });
    EXPECT_EQ(TestTasks::drive(probe.tracks(SubtitleFixtures::media("FrEn.mkv"), 1s), m_clock), std::nullopt);
}

} // namespace
