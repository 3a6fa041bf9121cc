#include "Services/Playback/NativePlayer.h"

#include "GeneratedFiles.h"
#include "LogCapture.h"
#include "NamedPipe.h"
#include "Platform/VlcMediaPlayer.h"
#include "PlayerTestFixture.h"
#include "VobSubPair.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString PlaybackFailed = QStringLiteral("La lecture a échoué. Le fichier est peut‑être incomplet.");

using Report = PlaybackReport;

QStringList trackNames(const QList<PlayerTrack>& tracks)
{
    QStringList found;
    for (const PlayerTrack& track : tracks)
        found.append(track.name);
    return found;
}

class NativePlayerTest : public PlayerTest
{
protected:
    NativePlayerTest()
        : PlayerTest(false, 4 * 1024 * 1024)
    {
    }

    void SetUp() override
    {
        PlayerTest::SetUp();
        QObject::connect(&m_player, &NativePlayer::progressReported,
            [this](const QString& id, double position, double duration, bool finished, bool settled) {
                m_reports.append({ id, position, duration, finished, settled });
            });
    }

    void open(const QString& name, double startAt = 0)
    {
        m_player.open(
            PlaybackFixtures::path(name), name, QStringLiteral("F-") + name, QStringLiteral("M1"), startAt, true);
    }

    [[nodiscard]] bool playing()
    {
        return waitFor([this] { return m_player.isPlaying(); });
    }

    QList<Report> m_reports;
};

TEST_F(NativePlayerTest, OpensAndDeliversTheFirstPictureToTheSurface)
{
    open("Film.mkv");

    ASSERT_TRUE(waitFor([this] { return m_player.frames().frameCount() > 0; }));
    EXPECT_EQ(m_player.frames().latest().size(), QSize(320, 240));
    ASSERT_TRUE(playing());
    EXPECT_TRUE(m_keepAwake.held);
    EXPECT_TRUE(waitFor([this] { return m_player.duration() > 3.5; }));
    EXPECT_EQ(m_player.fileID(), "F-Film.mkv");
    EXPECT_EQ(m_player.title(), "Film.mkv");
}

/// The engine made at launch, held back until the test lets it be made.
class FirstOpeningTest : public NativePlayerTest
{
protected:
    void SetUp() override
    {
        m_log.holdLibraries();
        NativePlayerTest::SetUp();
    }

    /// Whether the interface thread turns: a call queued now runs.
    [[nodiscard]] bool threadTurns()
    {
        bool turned = false;
        QMetaObject::invokeMethod(
            &m_player, [&turned] { turned = true; }, Qt::QueuedConnection);
        return waitFor([&turned] { return turned; });
    }
};

TEST_F(FirstOpeningTest, WaitsForTheEngineWithoutHoldingTheThreadAndPlaysOnceItIsMade)
{
    open("Film.mkv");

    ASSERT_TRUE(threadTurns());
    EXPECT_FALSE(m_player.isPlaying());

    m_log.releaseLibraries();
    ASSERT_TRUE(playing());
    EXPECT_EQ(m_player.fileID(), "F-Film.mkv");
    EXPECT_TRUE(waitFor([this] { return m_player.frames().frameCount() > 0; }));
}

TEST_F(FirstOpeningTest, OnlyTheLastOpeningAskedWhileWaitingPlaysAndACloseDropsIt)
{
    open("Film.mkv");
    open("Long.mkv");
    ASSERT_TRUE(threadTurns());

    m_log.releaseLibraries();
    ASSERT_TRUE(playing());
    EXPECT_EQ(m_player.fileID(), "F-Long.mkv");

    m_player.close();
    open("Film.mkv");
    EXPECT_TRUE(playing()) << "the engine is made: an opening no longer waits";
}

TEST_F(FirstOpeningTest, AClosedPlayerDoesNotOpenTheFilmItWaitedFor)
{
    open("Film.mkv");
    m_player.close();

    m_log.releaseLibraries();
    ASSERT_TRUE(waitFor([this] { return m_log.libraryMade().isFinished(); }));
    ASSERT_TRUE(threadTurns());
    EXPECT_TRUE(m_player.fileID().isEmpty());
    EXPECT_FALSE(m_player.isPlaying());
}

TEST_F(NativePlayerTest, RenderingWaitsForASurfaceLargeEnough)
{
    m_surface.setSize({ 159, 90 });
    LogCapture log;
    open("Film.mkv");

    ASSERT_TRUE(waitFor([&] { return log.contains("Surface jamais prête"); }));
    EXPECT_FALSE(m_player.isPlaying());

    m_surface.setSize({ 160, 90 });
    m_player.startIfReady();
    EXPECT_TRUE(playing());
}

TEST_F(NativePlayerTest, ReportsProgressOncePerWholeSecondAndAtPause)
{
    open("Film.mkv");
    ASSERT_TRUE(playing());
    ASSERT_TRUE(waitFor([this] { return m_player.position() >= 2.2; }));

    QList<int> seconds;
    for (const Report& report : m_reports) {
        seconds.append(int(report.position));
        EXPECT_FALSE(report.settled) << "the film plays on";
    }
    for (qsizetype i = 1; i < seconds.size(); ++i)
        EXPECT_GT(seconds[i], seconds[i - 1]) << "two reports for the same whole second";
    EXPECT_GE(seconds.size(), 2);

    m_player.togglePlay();
    ASSERT_TRUE(waitFor([this] { return !m_player.isPlaying(); }));
    // The pause repeats the whole second already reported: only a forced report can.
    ASSERT_GE(m_reports.size(), 2);
    EXPECT_EQ(int(m_reports.last().position), int(m_reports[m_reports.size() - 2].position));
    EXPECT_EQ(int(m_reports.last().position), int(m_player.position()));
    EXPECT_TRUE(m_reports.last().settled);
    EXPECT_FALSE(m_keepAwake.held);
}

TEST_F(NativePlayerTest, ResumesPastThreeSecondsAndKeepsTheSeekAgainstStaleReports)
{
    open("Long.mkv", 60.5);
    ASSERT_TRUE(playing());
    ASSERT_TRUE(waitFor([this] { return m_player.position() >= 61; }));
    m_reports.clear();

    m_player.seek(100);
    EXPECT_EQ(m_player.position(), 100);
    ASSERT_TRUE(waitFor([this] { return m_player.position() >= 101; }));
    for (const Report& report : m_reports)
        EXPECT_GE(report.position, 97) << "a report from before the seek went out";
}

TEST_F(NativePlayerTest, NaturalEndReportsFinishedThenCloses)
{
    QSignalSpy approaching(&m_player, &NativePlayer::approachingEnd);
    QSignalSpy ended(&m_player, &NativePlayer::naturalEndReached);
    QSignalSpy closed(&m_player, &NativePlayer::closed);
    m_player.setConfiguration({ .watchedThreshold = 0.92 });
    open("Long.mkv", 122);

    ASSERT_TRUE(waitFor([&] { return closed.count() == 1; }));
    EXPECT_EQ(approaching.count(), 1);
    EXPECT_EQ(ended.count(), 1);
    ASSERT_FALSE(m_reports.isEmpty());
    EXPECT_TRUE(m_reports.last().finished);
    EXPECT_DOUBLE_EQ(m_reports.last().position, m_reports.last().duration);
    EXPECT_TRUE(m_player.fileID().isEmpty());
    EXPECT_FALSE(m_keepAwake.held);
}

// The offer keeps what it offers (here a film's next part) through the restart and the countdown.
TEST_F(NativePlayerTest, AnOfferMadeBeforeTheEndCountsDownFromTenAtTheEnd)
{
    QSignalSpy ended(&m_player, &NativePlayer::naturalEndReached);
    int played = 0;
    QObject::connect(&m_player, &NativePlayer::approachingEnd, [&] {
        m_player.offerNext(
            "Le Film — partie 2", std::nullopt, [&] { ++played; }, UpNextKind::nextPart);
    });
    open("Long.mkv", 122);

    ASSERT_TRUE(waitFor([this] { return m_player.upNext() && m_player.upNext()->remaining == 10; }));
    EXPECT_EQ(ended.count(), 0);
    EXPECT_EQ(m_player.fileID(), "F-Long.mkv");
    EXPECT_EQ(m_player.upNext()->kind, UpNextKind::nextPart);
    ASSERT_TRUE(waitFor([this] { return m_player.upNext() && m_player.upNext()->remaining == 9; }));
    EXPECT_EQ(m_player.upNext(), UpNext({ "Le Film — partie 2", 9, UpNextKind::nextPart }));

    m_player.playNextNow();
    m_player.playNextNow();
    EXPECT_EQ(played, 1);
    EXPECT_FALSE(m_player.upNext());
}

TEST_F(NativePlayerTest, CloseSendsALastReportThenClosedAndNoNaturalEnd)
{
    QSignalSpy ended(&m_player, &NativePlayer::naturalEndReached);
    QSignalSpy closed(&m_player, &NativePlayer::closed);
    open("Film.mkv");
    ASSERT_TRUE(waitFor([this] { return m_player.position() >= 1.2; }));
    const qsizetype before = m_reports.size();

    m_player.close();

    ASSERT_EQ(m_reports.size(), before + 1);
    EXPECT_GE(m_reports.last().position, 1.2);
    EXPECT_TRUE(m_reports.last().settled);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(m_player.fileID().isEmpty());
    EXPECT_FALSE(m_keepAwake.held);
    QTest::qWait(300); // the engine's stopped event comes after close
    EXPECT_EQ(ended.count(), 0);
}

// The two pictures are 16 MB at 1080p: a closed player holding them kept them for the whole run.
TEST_F(NativePlayerTest, ClosingLetsGoOfThePicturesAndTheNextFileDrawsAgain)
{
    open("Film.mkv");
    ASSERT_TRUE(waitFor([this] { return m_player.frames().frameCount() > 0; }));

    m_player.close();

    EXPECT_TRUE(m_player.frames().latest().isNull());
    open("Steps.mkv");
    ASSERT_TRUE(waitFor([this] { return !m_player.frames().latest().isNull(); }));
    EXPECT_EQ(m_player.frames().latest().size(), QSize(320, 180));
}

TEST_F(NativePlayerTest, ASecondOpenLoadsOnlyOnceTheFirstHasStopped)
{
    QSignalSpy ended(&m_player, &NativePlayer::naturalEndReached);
    open("Film.mkv");
    ASSERT_TRUE(playing());
    LogCapture log;

    open("Suite/Suite.mkv");
    EXPECT_FALSE(log.contains("Lecture : Suite.mkv")) << "loaded before the first file stopped";

    ASSERT_TRUE(waitFor([&] { return log.contains("Lecture : Suite.mkv"); }));
    ASSERT_TRUE(playing());
    EXPECT_TRUE(waitFor([this] { return m_player.position() >= 1; }));
    EXPECT_EQ(m_player.fileID(), "F-Suite/Suite.mkv");
    EXPECT_EQ(ended.count(), 0);
    EXPECT_EQ(m_keepAwake.releases, m_keepAwake.holds - 1) << "the stop gave the first hold back";
}

TEST_F(NativePlayerTest, AMissingFileLeavesThePlayingFileAlone)
{
    open("Film.mkv");
    ASSERT_TRUE(playing());

    open("Absent.mkv");

    EXPECT_EQ(m_player.lastError(), "Fichier introuvable : Absent.mkv");
    EXPECT_EQ(m_player.fileID(), "F-Film.mkv");
    EXPECT_TRUE(m_player.isPlaying());
}

TEST_F(NativePlayerTest, ACorruptFileIsAFailureNotAnEnd)
{
    QSignalSpy ended(&m_player, &NativePlayer::naturalEndReached);
    open("Corrupt.mkv");

    ASSERT_TRUE(waitFor([this] { return !m_player.lastError().isEmpty(); }));
    EXPECT_EQ(m_player.lastError(), PlaybackFailed);
    EXPECT_EQ(ended.count(), 0);
    EXPECT_FALSE(m_player.isPlaying());
    EXPECT_FALSE(m_keepAwake.held);
    EXPECT_EQ(m_player.fileID(), "F-Corrupt.mkv") << "stays loaded so that the user can close it";
}

// libVLC 3 reports an error while it opens a file (the file vanished after the player checked it)
// and, through the same event, while it plays; either way the screen saver is given back.
TEST_F(NativePlayerTest, AnEngineErrorGivesTheScreenSaverBack)
{
    m_surface.setSize({ 100, 50 }); // too small: the file waits, loaded, for its surface
    const QString vanishing = m_logDir.filePath("Parti.mkv");
    ASSERT_TRUE(QFile::copy(PlaybackFixtures::path("Film.mkv"), vanishing));
    m_player.open(vanishing, "Parti", "F-Parti", "M1", 0, true);
    ASSERT_TRUE(QFile::remove(vanishing));
    m_surface.setSize({ 320, 180 });
    m_player.startIfReady();

    ASSERT_TRUE(waitFor([this] { return !m_player.lastError().isEmpty(); }));
    EXPECT_EQ(m_player.lastError(), PlaybackFailed);
    EXPECT_FALSE(m_keepAwake.held);

    m_player.clearLastError();
    open("Long.mkv");
    ASSERT_TRUE(playing());
    ASSERT_TRUE(m_keepAwake.held);
    auto* engine = m_player.findChild<VlcMediaPlayer*>();
    ASSERT_TRUE(engine);
    const int releases = m_keepAwake.releases;
    Q_EMIT engine->stateChanged(VlcState::Error); // libVLC's error event, as the player receives it

    EXPECT_FALSE(m_keepAwake.held);
    EXPECT_EQ(m_keepAwake.releases, releases + 1);
    EXPECT_EQ(m_player.lastError(), PlaybackFailed);
    EXPECT_FALSE(m_player.isPlaying());
}

// The memory renderer once took the hardware decoders' surfaces, then hunted at every picture for
// a converter that cannot exist: two alternating errors, hundreds per playback, never folded. The
// log holds a few kinds of lines; on a loaded machine, one more per late picture, each with its own
// number of milliseconds, all of one kind.
TEST_F(NativePlayerTest, PlayingAVideoLeavesNoConverterSearchInTheLog)
{
    open("Film.mkv");
    ASSERT_TRUE(playing());
    ASSERT_TRUE(waitFor([this] { return m_player.position() >= 2; }));
    EXPECT_GT(m_player.frames().frameCount(), 10);

    QFile file(m_log.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(text.contains("Failed to create video converter")) << text.toStdString();
    EXPECT_FALSE(text.contains("Too high level of recursion")) << text.toStdString();
    QSet<QString> kinds;
    for (QString line : text.split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.trimmed().startsWith(u"(les ") && !line.trimmed().startsWith(u"(répété "))
            kinds.insert(line.replace(QRegularExpression(QStringLiteral("\\d+")), QStringLiteral("#")));
    }
    EXPECT_LE(kinds.size(), 12) << text.toStdString();
}

TEST_F(NativePlayerTest, TheLogKeepsTheEngineErrorsAndWarnings)
{
    open("Corrupt.mkv");
    ASSERT_TRUE(waitFor([this] { return !m_player.lastError().isEmpty(); }));

    QFile file(m_log.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines) {
        EXPECT_TRUE(line.startsWith("[ERR] ") || line.startsWith("[AVERT] ") || line.startsWith("      (répété "))
            << line.toStdString();
    }
    EXPECT_TRUE(lines.join('\n').contains("[ERR] "));
    EXPECT_TRUE(m_log.mentions("COULD NOT OPEN")) << lines.join(QStringLiteral("\n")).toStdString();
}

QString trackWithName(const QList<PlayerTrack>& tracks, const QString& name)
{
    for (const PlayerTrack& track : tracks) {
        if (track.name == name)
            return track.id;
    }
    return {};
}

TEST_F(NativePlayerTest, PlaysTheAudioOfThePreferredLanguageWithSubtitlesOff)
{
    open("Film.mkv");

    ASSERT_TRUE(waitFor([this] { return m_player.audioTracks().size() == 2; }));
    const QString french = trackWithName(m_player.audioTracks(), "Français");
    ASSERT_FALSE(french.isEmpty());
    EXPECT_FALSE(trackWithName(m_player.audioTracks(), "Anglais").isEmpty());
    EXPECT_EQ(m_player.currentAudioID(), french);
    EXPECT_EQ(m_player.currentSubtitleID(), std::nullopt);
}

TEST_F(NativePlayerTest, AnOriginalVersionGetsTheEmbeddedSubtitleOfTheSpokenLanguage)
{
    m_player.setConfiguration({ .preferredAudioLanguage = "en", .spokenLanguage = "fr" });
    open("Film.mkv");

    ASSERT_TRUE(waitFor([this] { return m_player.currentSubtitleID().has_value(); }));
    EXPECT_EQ(m_player.currentAudioID(), trackWithName(m_player.audioTracks(), "Anglais"));
    ASSERT_FALSE(m_player.subtitleTracks().isEmpty());
    EXPECT_EQ(m_player.currentSubtitleID(), m_player.subtitleTracks().first().id);
}

// "Cue.mkv" played from eleven seconds into its cue, on virtual time: reading the film again from
// the cue is never cut short here, however slow the machine, unless the test moves the clock.
class CuePlayerTest : public PlayerTest
{
protected:
    CuePlayerTest()
        : PlayerTest(true)
    {
    }

    void openIntoTheCue()
    {
        // Reading the file from the key frame before this moment finds nothing of the cue.
        m_player.open(PlaybackFixtures::path("Cue.mkv"), "Cue.mkv", "F-Cue", "M1", 12, true);
        ASSERT_TRUE(waitFor([this] { return !m_player.subtitleTracks().isEmpty() && m_player.position() >= 12.5; }));
        ASSERT_EQ(m_player.currentSubtitleID(), std::nullopt);
        ASSERT_EQ(subtitlePixels(m_player.frames().latest()), 0);
    }
};

// Chosen while the film plays, or while it stands paused and then resumed.
class SubtitleChosenDuringACue : public CuePlayerTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(SubtitleChosenDuringACue, ShowsAtOnce)
{
    const bool paused = GetParam();
    openIntoTheCue();
    ASSERT_FALSE(HasFatalFailure());
    if (paused) {
        m_player.togglePlay();
        ASSERT_TRUE(waitFor([this] { return !m_player.isPlaying(); }));
    }

    m_player.selectSubtitle(m_player.subtitleTracks().first().id);
    if (paused)
        m_player.togglePlay();

    EXPECT_TRUE(waitFor([this] { return subtitlePixels(m_player.frames().latest()) > 40; }))
        << "the cue under way shows only from the next one" << engineSays();
    EXPECT_EQ(m_player.currentSubtitleID(), m_player.subtitleTracks().first().id);
}

INSTANTIATE_TEST_SUITE_P(Player, SubtitleChosenDuringACue, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "WhilePaused" : "WhilePlaying"; });

// A film without sound: with its pictures off, nothing paces libVLC's reading. Playing, it read to
// the end of the file within milliseconds of its pictures going off for a reading again, and the
// player closed, the line never drawn; it now stands still until its pictures are back. The
// interface held up right after it sends the pictures off, or after its seek, for a line chosen and
// for the line read again after a size change.
struct HeldInterface
{
    const char* name;
    bool withThePicturesOff; ///< else after the seek
    bool sizeChanged;
};

class InterfaceHeldDuringAReading : public CuePlayerTest, public ::testing::WithParamInterface<HeldInterface>
{
};

TEST_P(InterfaceHeldDuringAReading, TheLineShowsAndTheFilmGoesOn)
{
    const HeldInterface held = GetParam();
    openIntoTheCue();
    ASSERT_FALSE(HasFatalFailure());
    int before = 0;
    if (held.sizeChanged) {
        chooseTheCue(false);
        ASSERT_TRUE(waitFor([this] { return subtitlePixels(m_player.frames().latest()) > 40; })) << engineSays();
        before = subtitlePixels(m_player.frames().latest());
    }
    if (held.withThePicturesOff)
        m_log.holdTheInterfaceWithThePicturesOff();
    else
        m_log.letTheEngineReadOnAtTheNextRereadSeek();

    if (held.sizeChanged)
        m_player.setSubtitleScale(2.5);
    else
        m_player.selectSubtitle(m_player.subtitleTracks().first().id);

    const int shown = std::max(40, 2 * before);
    EXPECT_TRUE(waitFor([&] { return subtitlePixels(m_player.frames().latest()) > shown; }))
        << "the line does not show" << engineSays();
    EXPECT_FALSE(m_log.theEngineEndedWithThePicturesOff()) << "the film was read to its end";
    EXPECT_FALSE(m_log.theEngineReadOnAtARereadSeek()) << "the engine read on before the pictures were back";
    const double shownAt = m_player.position();
    EXPECT_TRUE(waitFor([&] { return m_player.position() > shownAt + 1; })) << "playback goes on" << engineSays();
    EXPECT_EQ(m_player.fileID(), "F-Cue");
}

INSTANTIATE_TEST_SUITE_P(Player, InterfaceHeldDuringAReading,
    ::testing::Values(HeldInterface { "ALineChosenWithThePicturesOff", true, false },
        HeldInterface { "ALineChosenAfterTheSeek", false, false },
        HeldInterface { "ASizeChangedWithThePicturesOff", true, true },
        HeldInterface { "ASizeChangedAfterTheSeek", false, true }),
    [](const ::testing::TestParamInfo<HeldInterface>& info) { return std::string(info.param.name); });

// A line chosen as play is pressed is read once the engine says it plays; a pause sent before the
// player hears that word (from the desktop, or the window as it is minimised) is the reading's: the
// film stands paused once read, the line drawn on its picture, not playing on as the reading's own
// pause would.
TEST_F(CuePlayerTest, APauseSentJustBeforeAReadingBeginsStands)
{
    openIntoTheCue();
    ASSERT_FALSE(HasFatalFailure());
    m_player.togglePlay();
    ASSERT_TRUE(waitFor([this] { return !m_player.isPlaying(); }));
    auto* engine = m_player.findChild<VlcMediaPlayer*>();
    ASSERT_TRUE(engine);
    m_log.holdTheEngineAt(VlcState::Playing);
    m_player.play();
    ASSERT_TRUE(waitFor([this] { return m_log.holdsTheEngine(); })) << engineSays();
    const double pausedAt = m_player.position();

    m_player.selectSubtitle(m_player.subtitleTracks().first().id);
    m_player.pause();
    // libVLC's word as the player hears it, before the engine has taken the pause.
    Q_EMIT engine->stateChanged(VlcState::Playing);
    m_log.releaseTheEngine();

    EXPECT_TRUE(waitFor([this] { return !m_player.isPlaying() && subtitlePixels(m_player.frames().latest()) > 40; }))
        << "the film does not stand paused on the line" << engineSays();
    EXPECT_FALSE(engine->isPlaying()) << engineSays();
    EXPECT_LT(m_log.lastTimeReported().count(), (pausedAt + 1) * 1000) << "the film played on" << engineSays();
}

// A sparse track's last cue can lie an hour back, and reading the film again from it holds the
// picture: past the patience, playback goes on without the cue under way.
TEST_F(CuePlayerTest, AReadingThatHoldsThePictureTooLongIsGivenUp)
{
    LogCapture log;
    openIntoTheCue();
    ASSERT_FALSE(HasFatalFailure());

    m_player.selectSubtitle(m_player.subtitleTracks().first().id);
    m_clock.advance(NativePlayer::SubtitleRereadPatience); // before any time report could say it ended

    EXPECT_TRUE(waitFor([&] { return log.contains("Sous‑titres relus trop longtemps"); }));
    const double givenUpAt = m_player.position();
    EXPECT_TRUE(waitFor([&] { return m_player.position() > givenUpAt + 1; })) << "playback goes on" << engineSays();
}

// A new size is in force at once, where the film stood, whether it played or stood paused, for the
// file's own subtitle track as for a subtitle file added to it. A second size chosen while the film
// is read afresh for the first, before that reading has reported its own time, is read from there
// too, not from the reading's first reports of 0, and so is a film resumed long after the change.
struct SizeChange
{
    const char* name;
    bool paused;
    bool fromAFile;
    bool twice = false;
    bool resumedLater = false; ///< paused past the seek guard's patience before playing again
};

class SubtitleSizeChanged : public CuePlayerTest, public ::testing::WithParamInterface<SizeChange>
{
};

TEST_P(SubtitleSizeChanged, ShowsAtOnceWhereTheFilmStood)
{
    const SizeChange change = GetParam();
    openIntoTheCue();
    ASSERT_FALSE(HasFatalFailure());
    chooseTheCue(change.fromAFile);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([this] { return subtitlePixels(m_player.frames().latest()) > 40; }));
    m_player.refreshTracks();
    const std::optional<QString> chosen = m_player.currentSubtitleID();
    ASSERT_TRUE(chosen);
    const int normal = subtitlePixels(m_player.frames().latest());
    if (change.paused) {
        m_player.togglePlay();
        ASSERT_TRUE(waitFor([this] { return !m_player.isPlaying(); }));
    }
    const double before = m_player.position();
    double lowest = before;
    const QObject watch;
    QObject::connect(
        &m_player, &NativePlayer::positionChanged, &watch, [&] { lowest = std::min(lowest, m_player.position()); });

    if (change.twice) {
        m_player.setSubtitleScale(0.5);
        // The reading afresh has begun: its engine tells a time of its own, not yet where it goes.
        ASSERT_TRUE(waitFor([this] {
            const auto* engine = m_player.findChild<VlcMediaPlayer*>();
            return engine && engine->time();
        }));
    }
    m_player.setSubtitleScale(2.5);
    if (change.resumedLater)
        m_clock.advance(std::chrono::seconds(4));
    if (change.paused)
        m_player.togglePlay();

    double shownAt = -1;
    EXPECT_TRUE(waitFor([&] {
        shownAt = m_player.position();
        return subtitlePixels(m_player.frames().latest()) > 2 * normal;
    })) << "the new size does not show"
        << engineSays();
    EXPECT_GE(shownAt, before - 0.5) << "the film started again elsewhere" << engineSays();
    EXPECT_GE(lowest, before - 0.5) << "the place shown went back" << engineSays();
    EXPECT_EQ(m_player.currentSubtitleID(), chosen);
    EXPECT_TRUE(waitFor([&] { return m_player.isPlaying(); })) << engineSays();
}

INSTANTIATE_TEST_SUITE_P(Player, SubtitleSizeChanged,
    ::testing::Values(SizeChange { "WhilePlaying", false, false }, SizeChange { "WhilePaused", true, false },
        SizeChange { "FromAFileWhilePlaying", false, true }, SizeChange { "TwiceWhilePaused", true, false, true },
        SizeChange { "TwiceWhilePlaying", false, false, true },
        SizeChange { "TwiceFromAFileWhilePaused", true, true, true },
        SizeChange { "WhilePausedThenLongAfter", true, false, false, true }),
    [](const ::testing::TestParamInfo<SizeChange>& info) { return std::string(info.param.name); });

// libVLC makes an instance at a new size in a second or two on a busy machine: meanwhile the film
// plays on at the size in force, and then goes on from where it is, not from where the size was
// chosen, the last seconds played twice.
TEST_F(CuePlayerTest, ASizeChangedWhilePlayingGoesOnFromWhereTheFilmIsOnceItsEngineIsMade)
{
    openIntoTheCue();
    ASSERT_FALSE(HasFatalFailure());
    m_log.holdLibraries();
    LogCapture log;

    m_player.setSubtitleScale(2.5);
    const double chosenAt = m_player.position();
    ASSERT_TRUE(waitFor([&] { return m_player.position() > chosenAt + 1; }))
        << "the film stopped while its engine is made" << engineSays();
    double lowest = m_player.position();
    const double readyAt = lowest;
    const QObject watch;
    QObject::connect(
        &m_player, &NativePlayer::positionChanged, &watch, [&] { lowest = std::min(lowest, m_player.position()); });
    m_log.releaseLibraries();

    ASSERT_TRUE(waitFor([&] { return log.contains("Taille des sous‑titres changée"); })) << engineSays();
    EXPECT_TRUE(waitFor([&] { return m_player.position() > readyAt + 1; })) << engineSays();
    EXPECT_GE(lowest, readyAt - 0.5) << "the film went back to where the size was chosen" << engineSays();
}

// Play or pause pressed while a film is read afresh at a new size: while libVLC makes its instance
// (the film in place takes it), while the new reading opens to play, while it opens paused and says
// "playing" for a moment. Whatever the moment, the press is kept.
struct PressDuringAReading
{
    const char* name;
    bool paused; ///< the film stood paused, and play is pressed
    enum Hold { instance, opening, start } hold;
};

class KeyPressedDuringAReadingAfresh : public CuePlayerTest, public ::testing::WithParamInterface<PressDuringAReading>
{
};

TEST_P(KeyPressedDuringAReadingAfresh, IsKept)
{
    const PressDuringAReading press = GetParam();
    openIntoTheCue();
    ASSERT_FALSE(HasFatalFailure());
    if (press.paused) {
        m_player.togglePlay();
        ASSERT_TRUE(waitFor([this] { return !m_player.isPlaying(); }));
    }
    QList<Report> settled;
    const QObject watch;
    QObject::connect(&m_player, &NativePlayer::progressReported, &watch,
        [&](const QString& id, double position, double duration, bool finished, bool atRest) {
            if (atRest)
                settled.append({ id, position, duration, finished, atRest });
        });
    LogCapture log;
    if (press.hold == PressDuringAReading::instance)
        m_log.holdLibraries();
    else
        m_log.holdTheEngineAt(press.hold == PressDuringAReading::opening ? VlcState::Opening : VlcState::Playing);

    m_player.setSubtitleScale(2.5);
    if (press.hold == PressDuringAReading::instance) {
        m_player.togglePlay();
        ASSERT_TRUE(waitFor([&] { return m_player.isPlaying() == press.paused; })) << "the film in place took it";
        settled.clear();
        m_log.releaseLibraries();
    } else {
        ASSERT_TRUE(waitFor([this] { return m_log.holdsTheEngine(); })) << engineSays();
        EXPECT_EQ(m_player.isPlaying(), !press.paused) << "the player says the film stands as it stood";
        m_player.togglePlay();
        m_log.releaseTheEngine();
    }

    ASSERT_TRUE(waitFor([&] { return log.contains("Taille des sous‑titres changée"); })) << engineSays();
    const double at = m_player.position();
    if (press.paused) {
        EXPECT_TRUE(waitFor([&] { return m_player.isPlaying() && m_player.position() > at + 1; }))
            << "play was lost" << engineSays();
    } else {
        ASSERT_TRUE(waitFor([&] { return !settled.isEmpty(); })) << "the new reading never stood" << engineSays();
        EXPECT_LT(settled.first().position, at + 1) << "pause was lost: the film played on" << engineSays();
        EXPECT_FALSE(m_player.isPlaying()) << "pause was lost" << engineSays();
        EXPECT_EQ(m_player.fileID(), "F-Cue");
    }
}

INSTANTIATE_TEST_SUITE_P(Player, KeyPressedDuringAReadingAfresh,
    ::testing::Values(PressDuringAReading { "PauseWhileItsEngineIsMade", false, PressDuringAReading::instance },
        PressDuringAReading { "PlayWhileItsEngineIsMade", true, PressDuringAReading::instance },
        PressDuringAReading { "PauseWhileItOpensToPlay", false, PressDuringAReading::opening },
        PressDuringAReading { "PlayWhileItOpensPausedAndSaysPlaying", true, PressDuringAReading::start }),
    [](const ::testing::TestParamInfo<PressDuringAReading>& info) { return std::string(info.param.name); });

// The player read afresh lists no track before it has read the file's: asked meanwhile, the track
// chosen is still the one in force, or the cue under way would not be shown again where it stood.
TEST_F(CuePlayerTest, TheChosenSubtitleStaysWhileTheFilmIsReadAfresh)
{
    openIntoTheCue();
    ASSERT_FALSE(HasFatalFailure());
    m_player.selectSubtitle(m_player.subtitleTracks().first().id);
    const std::optional<QString> chosen = m_player.currentSubtitleID();
    ASSERT_TRUE(chosen);

    m_player.setSubtitleScale(2.5);
    m_player.refreshTracks();

    EXPECT_EQ(m_player.currentSubtitleID(), chosen);
}

// libVLC may fail to start an instance at a new subtitle size: the film plays on in the player in
// place, at the size in force, which the settings keep too, and the player says why, whether the
// size was chosen during a film or between two.
TEST_F(NativePlayerTest, ASizeTheEngineCannotStartAtKeepsThePlayerAndSaysWhy)
{
    const QString refused
        = QStringLiteral("Taille des sous‑titres inchangée : le moteur de lecture n'a pas pu démarrer à cette taille.");
    m_log.refuseSubtitleSize(250);
    QList<double> told;
    const QObject watch;
    QObject::connect(&m_player, &NativePlayer::subtitleScaleChanged, &watch, [&](double scale) { told << scale; });
    open("Long.mkv");
    ASSERT_TRUE(playing());

    m_player.setSubtitleScale(2.5);

    // The refusal comes once libVLC has tried, off the interface thread.
    EXPECT_TRUE(waitFor([&] { return m_player.lastError() == refused; }));
    EXPECT_EQ(m_player.subtitleScale(), 1.0);
    EXPECT_EQ(told, (QList<double> { 2.5, 1.0 }));
    const double at = m_player.position();
    EXPECT_TRUE(waitFor([&] { return m_player.position() > at + 1; })) << "the film stopped";
    m_player.close();

    m_player.setSubtitleScale(2.5);
    open("Film.mkv");

    EXPECT_TRUE(playing());
    EXPECT_EQ(m_player.lastError(), refused);
    EXPECT_EQ(m_player.subtitleScale(), 1.0);
    m_player.close();
    EXPECT_TRUE(m_player.fileID().isEmpty());
}

// libVLC 3 takes a subtitle size given to the file as a media option, but never passes it to the
// video output: the size menu changed nothing, for the next file either.
TEST_F(CuePlayerTest, TheNextFileShowsTheSizeChosenBetween)
{
    openIntoTheCue();
    ASSERT_FALSE(HasFatalFailure());
    m_player.selectSubtitle(m_player.subtitleTracks().first().id);
    ASSERT_TRUE(waitFor([this] { return subtitlePixels(m_player.frames().latest()) > 40; }));
    const int normal = subtitlePixels(m_player.frames().latest());
    m_player.close();

    m_player.setSubtitleScale(2.5);
    openIntoTheCue();
    ASSERT_FALSE(HasFatalFailure());
    m_player.selectSubtitle(m_player.subtitleTracks().first().id);

    EXPECT_TRUE(waitFor([&] { return subtitlePixels(m_player.frames().latest()) > 2 * normal; }));
}

// "Gaps.mkv": sound, a key frame every ten seconds, cues from 1 to 4 s and from 14 to 26 s. Reading
// the film again for a cue under way holds the picture while ten seconds of pictures are decoded
// and makes the video output anew; a cue the engine read ahead before the choice is read again from
// the key frame before the moment, the output kept. A choice with neither must not pay for them.
struct SparseChoice
{
    const char* name;
    double at; ///< where the film is opened, the track chosen half a second later
    bool cueUnderWay;
    bool cueReadAhead = false;
};

class SubtitleChosenOnASparseFilm : public PlayerTest, public ::testing::WithParamInterface<SparseChoice>
{
protected:
    SubtitleChosenOnASparseFilm()
        : PlayerTest(true)
    {
    }
};

TEST_P(SubtitleChosenOnASparseFilm, ReadsTheFilmAgainOnlyForACueReadBeforeTheChoice)
{
    const SparseChoice choice = GetParam();
    m_player.open(PlaybackFixtures::path("Gaps.mkv"), "Gaps.mkv", "F-Gaps", "M1", choice.at, true);
    ASSERT_TRUE(waitFor([&] {
        return !m_player.subtitleTracks().isEmpty() && !m_player.cueIndex().spans().isEmpty()
            && m_player.position() >= choice.at + 0.5;
    }));
    const int outputs = m_player.frames().outputCount();
    const int frames = m_player.frames().frameCount();
    const double chosenAt = m_player.position();
    double last = chosenAt;
    bool wentBack = false;
    QObject::connect(&m_player, &NativePlayer::positionChanged, &m_player, [&] {
        wentBack = wentBack || m_player.position() < last;
        last = m_player.position();
    });

    m_player.selectSubtitle(m_player.subtitleTracks().first().id);

    if (choice.cueUnderWay || choice.cueReadAhead) {
        EXPECT_TRUE(waitFor([this] { return subtitlePixels(m_player.frames().latest()) > 40; }));
        if (choice.cueReadAhead) {
            EXPECT_EQ(m_player.frames().outputCount(), outputs) << "the video output was made anew";
        }
        return;
    }
    ASSERT_TRUE(waitFor([&] { return m_player.position() >= chosenAt + 1.5; }));
    EXPECT_EQ(m_player.frames().outputCount(), outputs) << "the video output was made anew";
    EXPECT_FALSE(wentBack) << "the film was read again from an earlier moment";
    EXPECT_GT(m_player.frames().frameCount(), frames + 5) << "the picture held";
    EXPECT_EQ(subtitlePixels(m_player.frames().latest()), 0);
}

INSTANTIATE_TEST_SUITE_P(Player, SubtitleChosenOnASparseFilm,
    ::testing::Values(SparseChoice { "BetweenTwoCues", 7, false }, SparseChoice { "AfterTheLastCue", 26.5, false },
        SparseChoice { "DuringACue", 17, true }, SparseChoice { "BeforeACueReadAhead", 9.5, false, true }),
    [](const ::testing::TestParamInfo<SparseChoice>& info) { return std::string(info.param.name); });

TEST_F(NativePlayerTest, WithoutASubtitleInTheSpokenLanguageTheStoredOneIsAttachedElseASearchIsAsked)
{
    QSignalSpy needed(&m_player, &NativePlayer::subtitlesNeeded);
    m_player.setConfiguration({ .preferredAudioLanguage = "en", .spokenLanguage = "de" });
    open("Film.mkv");
    ASSERT_TRUE(waitFor([&] { return needed.count() == 1; }));
    EXPECT_FALSE(needed.first().first().toBool()) << "asked by the policy, not by the user";
    EXPECT_TRUE(m_player.isSearchingSubtitles());

    LogCapture log;
    m_player.setConfiguration({ .preferredAudioLanguage = "en",
        .spokenLanguage = "de",
        .externalSubtitle = PlaybackFixtures::path("Film.fr.srt") });
    open("Suite/Suite.mkv");
    ASSERT_TRUE(waitFor([&] { return log.contains("Sous‑titres rattachés : Film.fr.srt"); }));
    EXPECT_TRUE(waitFor([this] { return m_player.currentSubtitleID().has_value(); }));
    EXPECT_EQ(needed.count(), 1);
}

TEST_F(NativePlayerTest, NeighbourSubtitlesAreJoinedInFolderOrderUnselected)
{
    LogCapture log;
    open("Film.mkv");

    // Joined files show as the engine reads them.
    ASSERT_TRUE(waitFor([this] { return m_player.subtitleTracks().size() == 3; }));
    const QStringList joined = log.messages("com.vimbo.app.player").filter("Sous‑titres joints");
    EXPECT_EQ(joined, QStringList({ "Sous‑titres joints : Film.en.vtt", "Sous‑titres joints : Film.fr.srt" }));
    EXPECT_EQ(m_player.currentSubtitleID(), std::nullopt);
}

// A named pipe by a subtitle's name beside a film would hold the engine's reader, and the film would
// never start: it is not joined, the regular subtitle beside it is, and the film plays.
TEST_F(NativePlayerTest, APipeNamedLikeASubtitleIsNotJoinedAndTheFilmPlays)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(PlaybackFixtures::path("Film.mkv"), dir.filePath("Film (2020).mkv")));
    ASSERT_TRUE(GeneratedFiles::write(dir.filePath("Film (2020).en.srt"), "1\n00:00:01,000 --> 00:00:02,000\nX\n\n"));
    // Should a reader wait on it all the same, the pipe lets it go as the test ends, and the player closes.
    const NamedPipe pipe(dir.filePath("Film (2020).fr.srt"));
    ASSERT_TRUE(pipe.made());
    LogCapture log;

    m_player.open(dir.filePath("Film (2020).mkv"), "Film", "F-Film", "M1", 0, true);

    EXPECT_TRUE(waitFor([this] { return m_player.position() >= 1.0; })) << "the film plays";
    EXPECT_TRUE(waitFor([this] {
        m_player.refreshTracks();
        return m_player.subtitleTracks().size() == 2;
    }));
    const QStringList joined = log.messages("com.vimbo.app.player").filter("Sous‑titres joints");
    EXPECT_EQ(joined, QStringList { "Sous‑titres joints : Film (2020).en.srt" });
}

// Files beside a film, as a user keeps them: a French and a forced English subtitle, one that says
// nothing, an image subtitle's pair, in a film's folder of a home whose names hold dots. Each is
// offered under its language, the French file told apart from the film's own French track by its
// name, and the image one shows.
TEST_F(NativePlayerTest, FilesBesideAFilmAreOfferedByTheirLanguageAndAnImageSubtitleShows)
{
    QTemporaryDir home;
    const QDir dir(home.filePath("jean.dupont/Vidéos/Mr. Nobody (2009)"));
    ASSERT_TRUE(dir.mkpath("."));
    ASSERT_TRUE(QFile::copy(PlaybackFixtures::path("Cue.mkv"), dir.filePath("Film.mkv")));
    const QByteArray cue = "1\n00:00:01,000 --> 00:00:19,000\nUNE RÉPLIQUE\n\n";
    for (const char* name : { "Film.fr.srt", "Film.en.forced.srt", "Film.srt" })
        ASSERT_TRUE(GeneratedFiles::write(dir.filePath(name), cue));
    ASSERT_TRUE(VobSubPair::write(dir.filePath("Film"), "en", 1, 19));

    m_player.open(dir.filePath("Film.mkv"), "Film", "F-Film", "M1", 0, true);

    const QStringList offered { "Français", "Anglais (forcés)", "Français — Film.fr.srt", "Anglais", "Sous‑titres 5" };
    ASSERT_TRUE(waitFor([&] { return trackNames(m_player.subtitleTracks()) == offered; }))
        << trackNames(m_player.subtitleTracks()).join(", ").toStdString();
    m_player.selectSubtitle(m_player.subtitleTracks()[3].id);
    EXPECT_TRUE(waitFor([this] { return subtitlePixels(m_player.frames().latest()) > 40; }));
}

// Ten thousand subtitle files named after a film: a few dozen are handed to the player, the others
// named in its log; closing the film closes those alone.
TEST_F(NativePlayerTest, OfTenThousandSubtitleFilesBesideAFilmAFewDozenAreJoined)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(PlaybackFixtures::path("Film.mkv"), dir.filePath("Film.mkv")));
    const QStringList codes { "fr", "en", "de", "es", "it", "pt", "nl", "sv", "da", "fi" };
    for (const QString& a : codes)
        for (const QString& b : codes)
            for (const QString& c : codes)
                for (const QString& d : codes)
                    ASSERT_TRUE(
                        GeneratedFiles::write(dir.filePath(QStringLiteral("Film.%1.%2.%3.%4.srt").arg(a, b, c, d)),
                            "1\n00:00:01,000 --> 00:00:02,000\nX\n\n"));
    LogCapture log;

    m_player.open(dir.filePath("Film.mkv"), "Film", "F-Film", "M1", 0, true);

    ASSERT_TRUE(waitFor([&] { return log.contains("non joints"); }));
    EXPECT_EQ(log.count("Sous‑titres joints"), NeighbourSubtitles::MostFiles);
    EXPECT_TRUE(log.contains(QStringLiteral("Sous‑titres joints : Film.da.da.da.da.srt"))) << "in the folder's order";
    EXPECT_TRUE(log.contains(QStringLiteral("non joints : Film.da.da.en.fi.srt, ")));
    EXPECT_TRUE(log.contains(QStringLiteral("et %1 autres").arg(10'000 - NeighbourSubtitles::MostFiles - 10)));
    EXPECT_TRUE(waitFor([this] { return m_player.subtitleTracks().size() == NeighbourSubtitles::MostFiles + 1; }));
    m_player.close();
    EXPECT_TRUE(m_player.fileID().isEmpty());
}

TEST(NeighbourSubtitles, TakesTheFilesNamedAfterTheVideo)
{
    QTemporaryDir dir;
    for (const char* name : { "Film.mkv", "Film.srt", "film.FR.srt", "Film.en.vtt", "Film-bonus.srt", "Film.txt",
             "Film 2.srt", ".Film.hidden.srt", "Film.forced.en.ASS" }) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QStringList names;
    for (const QString& path : NeighbourSubtitles::besides(dir.filePath("Film.mkv")).joined)
        names.append(QFileInfo(path).fileName());

    EXPECT_EQ(names, QStringList({ "Film.en.vtt", "Film.forced.en.ASS", "film.FR.srt", "Film.srt" }));
}

} // namespace
