#include "Services/Playback/NowPlayingBridge.h"

#include "Platform/VlcMediaPlayer.h"
#include "PlayerTestFixture.h"
#include "PrivateSessionBus.h"
#include "Services/Playback/MprisService.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFileInfo>
#include <QTest>
#include <QUrl>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using Status = RemoteCommandStatus;

class NowPlayingTest : public PlayerTest
{
protected:
    /// Opens "Long.mkv" as "Le Film" and waits until the desktop sees it playing with its length.
    [[nodiscard]] bool playing()
    {
        m_player.open(PlaybackFixtures::path("Long.mkv"), "Le Film", "F-1", "M1", 0, true);
        return waitFor([this] {
            const auto& info = m_player.nowPlaying().info();
            return m_player.nowPlaying().state() == NowPlayingState::playing && info && info->duration > 100;
        });
    }

    /// Whether the film plays once the engine has done every control sent before: a seek sent last
    /// is reported after them (its time, or paused, its buffer emptied), and the player hears of
    /// them before a call queued once it is.
    [[nodiscard]] std::optional<bool> playsOnceSettled()
    {
        const int emptied = m_log.emptyBufferReports();
        m_player.seek(80);
        if (!waitFor([&] {
                return m_log.lastTimeReported() >= std::chrono::seconds(79) || m_log.emptyBufferReports() > emptied;
            }))
            return std::nullopt;
        bool turned = false;
        QMetaObject::invokeMethod(
            &m_player, [&turned] { turned = true; }, Qt::QueuedConnection);
        if (!waitFor([&turned] { return turned; }))
            return std::nullopt;
        return m_player.isPlaying();
    }
};

TEST_F(NowPlayingTest, WithNothingLoadedOnlyTheSkipsAnswerSuccess)
{
    NowPlayingBridge& bridge = m_player.nowPlaying();

    EXPECT_EQ(bridge.skip(10), Status::success);
    EXPECT_EQ(bridge.skip(-10), Status::success);
    EXPECT_EQ(bridge.nextTrack(), Status::commandFailed);
    EXPECT_EQ(bridge.previousTrack(), Status::commandFailed);
    EXPECT_EQ(bridge.togglePlayPause(), Status::commandFailed);
    EXPECT_EQ(bridge.pause(), Status::commandFailed);
    EXPECT_EQ(bridge.changePosition(NowPlayingBridge::trackID("F-1"), 10), Status::commandFailed);
    EXPECT_EQ(bridge.playbackStatus(), "Stopped");
    EXPECT_EQ(bridge.metadata().value("mpris:trackid").value<QDBusObjectPath>().path(),
        "/org/mpris/MediaPlayer2/TrackList/NoTrack");
}

TEST_F(NowPlayingTest, MirrorsThePlayerAndKeepsTheArtworkUntilClose)
{
    QImage poster(60, 90, QImage::Format_RGB32);
    poster.fill(Qt::darkBlue);
    m_player.setArtwork(poster);
    ASSERT_TRUE(playing());
    NowPlayingBridge& bridge = m_player.nowPlaying();

    const QVariantMap metadata = bridge.metadata();
    EXPECT_EQ(metadata.value("xesam:title"), "Le Film");
    EXPECT_EQ(metadata.value("mpris:length").toLongLong(), qlonglong(m_player.duration() * 1e6));
    EXPECT_EQ(metadata.value("mpris:trackid").value<QDBusObjectPath>().path(), NowPlayingBridge::trackID("F-1"));
    const QString artwork = QUrl(metadata.value("mpris:artUrl").toString()).toLocalFile();
    EXPECT_EQ(QImage(artwork).size(), QSize(60, 90));
    EXPECT_EQ(bridge.playbackStatus(), "Playing");

    // Updates at each second carry no artwork: the poster stays.
    const double elapsed = bridge.elapsed();
    ASSERT_TRUE(waitFor([&] { return bridge.elapsed() > elapsed; }));
    EXPECT_EQ(bridge.info()->artworkPath, artwork);

    m_player.close();
    EXPECT_EQ(bridge.playbackStatus(), "Stopped");
    EXPECT_EQ(bridge.info(), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(artwork));
}

TEST_F(NowPlayingTest, PlayAndPauseAnswerOnlyWhenTheyChangeSomething)
{
    ASSERT_TRUE(playing());
    NowPlayingBridge& bridge = m_player.nowPlaying();

    EXPECT_EQ(bridge.play(), Status::commandFailed);
    QTest::qWait(200);
    EXPECT_TRUE(m_player.isPlaying()) << "play while playing must not pause";

    EXPECT_EQ(bridge.pause(), Status::success);
    ASSERT_TRUE(waitFor([&] { return bridge.state() == NowPlayingState::paused; }));
    EXPECT_EQ(bridge.playbackStatus(), "Paused");
    m_player.setRate(1.25);
    EXPECT_EQ(bridge.rate(), 1.25) << "paused is a status, never a rate of 0";
    EXPECT_EQ(bridge.pause(), Status::commandFailed);

    EXPECT_EQ(bridge.togglePlayPause(), Status::success);
    EXPECT_TRUE(waitFor([&] { return bridge.state() == NowPlayingState::playing; }));
}

// Pause and Play from the desktop say how the film is to stand, Play-Pause toggles what the screen
// shows: sent twice in one turn of the event loop, or the second while libVLC's thread holds its
// report of the first (the engine has done it, the player has not heard), the film stands as the
// screen and the commands said.
struct SentTwice
{
    const char* name;
    enum Command { pause, play, playPause } command;
    bool startsPlaying;
    bool secondWhileTheEngineReports; ///< else both in one turn
    bool endsPlaying;
};

class SentTwiceFromTheDesktop : public NowPlayingTest, public ::testing::WithParamInterface<SentTwice>
{
protected:
    Status send(SentTwice::Command command)
    {
        NowPlayingBridge& bridge = m_player.nowPlaying();
        switch (command) {
        case SentTwice::pause:
            return bridge.pause();
        case SentTwice::play:
            return bridge.play();
        case SentTwice::playPause:
            break;
        }
        return bridge.togglePlayPause();
    }
};

TEST_P(SentTwiceFromTheDesktop, TheFilmStandsAsAsked)
{
    const SentTwice sent = GetParam();
    ASSERT_TRUE(playing());
    if (!sent.startsPlaying) {
        m_player.togglePlay();
        ASSERT_TRUE(waitFor([this] { return !m_player.isPlaying(); }));
    }
    if (sent.secondWhileTheEngineReports)
        m_log.holdTheEngineAt(sent.startsPlaying ? VlcState::Paused : VlcState::Playing);

    EXPECT_EQ(send(sent.command), Status::success);
    if (sent.secondWhileTheEngineReports) {
        ASSERT_TRUE(waitFor([this] { return m_log.holdsTheEngine(); })) << engineSays();
    }
    send(sent.command);
    m_log.releaseTheEngine();

    EXPECT_EQ(playsOnceSettled(), sent.endsPlaying) << engineSays();
}

INSTANTIATE_TEST_SUITE_P(Player, SentTwiceFromTheDesktop,
    ::testing::Values(SentTwice { "TwoPausesInOneTurn", SentTwice::pause, true, false, false },
        SentTwice { "TwoPlaysInOneTurn", SentTwice::play, false, false, true },
        SentTwice { "APauseAgainWhileTheEngineReportsTheFirst", SentTwice::pause, true, true, false },
        SentTwice { "APlayAgainWhileTheEngineReportsTheFirst", SentTwice::play, false, true, true },
        SentTwice { "TwoPlayPausesInOneTurn", SentTwice::playPause, true, false, false },
        SentTwice { "APlayPauseAgainWhileTheEngineReportsTheFirst", SentTwice::playPause, true, true, false }),
    [](const ::testing::TestParamInfo<SentTwice>& info) { return std::string(info.param.name); });

// The player window pauses the film while its surface changes screen, and plays it again after:
// a Pause from the desktop meanwhile stands.
TEST_F(NowPlayingTest, APauseSentWhileTheSurfaceChangesStandsAfter)
{
    ASSERT_TRUE(playing());
    m_player.holdForSurfaceChange();
    ASSERT_TRUE(waitFor([this] { return !m_player.isPlaying(); }));

    m_player.nowPlaying().pause();
    m_player.releaseAfterSurfaceChange();

    EXPECT_EQ(playsOnceSettled(), false) << engineSays();
}

// The player window pauses the film while it is minimised (and plays it again only if it paused it)
// and the engine stands still while its surface changes: a window minimised as it leaves full
// screen, when the engine's word that it plays again has not reached the player yet, and one
// minimised as it enters full screen then shown again.
struct AroundASurfaceChange
{
    const char* name;
    bool minimisedOnceSettled; ///< else while the surface still changes
    bool shownAgain;
    bool endsPlaying;
};

class WindowAroundASurfaceChange : public NowPlayingTest, public ::testing::WithParamInterface<AroundASurfaceChange>
{
};

TEST_P(WindowAroundASurfaceChange, TheFilmStandsAsTheWindowAsked)
{
    const AroundASurfaceChange change = GetParam();
    ASSERT_TRUE(playing());
    m_player.holdForSurfaceChange();
    ASSERT_TRUE(waitFor([this] { return !m_player.isPlaying(); })) << engineSays();
    if (change.minimisedOnceSettled) {
        m_log.holdTheEngineAt(VlcState::Playing);
        m_player.releaseAfterSurfaceChange();
        ASSERT_TRUE(waitFor([this] { return m_log.holdsTheEngine(); })) << engineSays();
    }

    const bool windowPaused = m_player.pause(); // as the window does when minimised
    m_player.releaseAfterSurfaceChange();
    m_log.releaseTheEngine();
    if (change.shownAgain && windowPaused)
        m_player.play();

    EXPECT_TRUE(windowPaused) << "the window's pause was taken for none";
    EXPECT_EQ(playsOnceSettled(), change.endsPlaying) << engineSays();
}

INSTANTIATE_TEST_SUITE_P(Player, WindowAroundASurfaceChange,
    ::testing::Values(AroundASurfaceChange { "MinimisedAsItLeavesFullScreen", true, false, false },
        AroundASurfaceChange { "MinimisedAsItEntersFullScreenThenShown", false, true, true },
        AroundASurfaceChange { "MinimisedAsItEntersFullScreen", false, false, false }),
    [](const ::testing::TestParamInfo<AroundASurfaceChange>& info) { return std::string(info.param.name); });

TEST_F(NowPlayingTest, TrackKeysJumpThirtySecondsAndPositionsNeedTheCurrentTrack)
{
    ASSERT_TRUE(playing());
    NowPlayingBridge& bridge = m_player.nowPlaying();

    EXPECT_EQ(bridge.changePosition(NowPlayingBridge::trackID("F-1"), 50), Status::success);
    EXPECT_EQ(m_player.position(), 50);
    EXPECT_EQ(bridge.changePosition(NowPlayingBridge::trackID("F-2"), 10), Status::commandFailed);
    EXPECT_EQ(m_player.position(), 50);

    EXPECT_EQ(bridge.nextTrack(), Status::success);
    EXPECT_EQ(m_player.position(), 80);
    EXPECT_EQ(bridge.previousTrack(), Status::success);
    EXPECT_EQ(bridge.skip(-10), Status::success);
    EXPECT_EQ(m_player.position(), 40);
}

TEST_F(NowPlayingTest, TheDesktopVolumeIsAFractionOfTheSlider)
{
    NowPlayingBridge& bridge = m_player.nowPlaying();
    EXPECT_EQ(bridge.volume(), 1.0);

    for (const auto& [asked, stored] :
        { std::pair { 0.5, 50 }, std::pair { -1.0, 0 }, std::pair { 1.7, 100 }, std::pair { std::nan(""), 100 } }) {
        bridge.setVolume(asked);
        EXPECT_EQ(m_player.volume(), stored) << asked;
    }
    m_player.setVolume(150);
    EXPECT_EQ(bridge.volume(), 1.0);
}

TEST(NowPlayingTrackID, IsAValidObjectPathPerFile)
{
    EXPECT_EQ(NowPlayingBridge::trackID("0F3A-9é.b"), "/org/mpris/MediaPlayer2/vimbo/track/0F3A_9__b");
    EXPECT_EQ(NowPlayingBridge::trackID(""), "/org/mpris/MediaPlayer2/TrackList/NoTrack");
}

/// Collects the PropertiesChanged signals another process would see.
class PropertiesListener : public QObject
{
    Q_OBJECT
public:
    QList<QVariantMap> changes;

public Q_SLOTS:
    void changed(const QString&, const QVariantMap& properties, const QStringList&) { changes.append(properties); }
};

/// Collects the Seeked signals another process would see (microseconds).
class SeekedListener : public QObject
{
    Q_OBJECT
public:
    QList<qlonglong> positions;

public Q_SLOTS:
    void seeked(qlonglong position) { positions.append(position); }
};

/// The player seen from a second connection, as the desktop sees it, on a bus of the test's own:
/// on the suite's shared bus another program under test may hold the player's name.
class MprisTest : public NowPlayingTest
{
protected:
    void SetUp() override
    {
        NowPlayingTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_bus.connected()) << "dbus-daemon";
        m_client = m_bus.connectAnother("mpris-client");
        ASSERT_TRUE(m_client.isConnected());
        m_player.publishNowPlayingOn(m_bus.connection());
    }

    void listen(PropertiesListener& listener)
    {
        ASSERT_TRUE(
            m_client.connect(MprisService::ServiceName, MprisService::ObjectPath, "org.freedesktop.DBus.Properties",
                "PropertiesChanged", &listener, SLOT(changed(QString, QVariantMap, QStringList))));
    }

    void setProperty(const QString& name, const QVariant& value)
    {
        call("org.freedesktop.DBus.Properties", "Set",
            { QString(MprisService::PlayerInterface), name, QVariant::fromValue(QDBusVariant(value)) });
    }

    /// Waits for the answer without blocking the thread that serves the call.
    QDBusMessage call(const QString& interface, const QString& method, const QVariantList& arguments = {})
    {
        QDBusMessage message
            = QDBusMessage::createMethodCall(MprisService::ServiceName, MprisService::ObjectPath, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = m_client.asyncCall(message);
        EXPECT_TRUE(waitFor([&] { return pending.isFinished(); }));
        EXPECT_EQ(pending.reply().type(), QDBusMessage::ReplyMessage) << pending.reply().errorMessage().toStdString();
        return pending.reply();
    }

    [[nodiscard]] QVariant property(const QString& name, const QString& interface = MprisService::PlayerInterface)
    {
        const QDBusMessage reply = call("org.freedesktop.DBus.Properties", "Get", { interface, name });
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }

    [[nodiscard]] bool published() const
    {
        return m_client.interface()->isServiceRegistered(MprisService::ServiceName).value();
    }

    PrivateSessionBus m_bus { "mpris-player" };
    QDBusConnection m_client { QString() };
};

TEST_F(MprisTest, APeerSeesThePlayerAndDrivesIt)
{
    EXPECT_FALSE(published()) << "nothing is published before the first picture";
    ASSERT_TRUE(playing());
    ASSERT_TRUE(published());
    m_player.nowPlaying().registerCommands(); // a second registration changes nothing
    PropertiesListener listener;
    listen(listener);

    EXPECT_EQ(property("Identity", "org.mpris.MediaPlayer2"), "Vimbo");
    EXPECT_EQ(property("PlaybackStatus"), "Playing");
    const auto metadata = qdbus_cast<QVariantMap>(property("Metadata").value<QDBusArgument>());
    EXPECT_EQ(metadata.value("xesam:title"), "Le Film");
    EXPECT_GT(metadata.value("mpris:length").toLongLong(), 100'000'000);

    call(MprisService::PlayerInterface, "PlayPause");
    ASSERT_TRUE(waitFor([this] { return !m_player.isPlaying(); }));
    EXPECT_EQ(property("PlaybackStatus"), "Paused");
    EXPECT_EQ(property("Rate"), 1.0);
    ASSERT_TRUE(waitFor([&] {
        return std::any_of(listener.changes.begin(), listener.changes.end(),
            [](const QVariantMap& change) { return change.value("PlaybackStatus") == "Paused"; });
    }));

    const QString track = NowPlayingBridge::trackID("F-1");
    call(MprisService::PlayerInterface, "SetPosition",
        { QVariant::fromValue(QDBusObjectPath(track)), QVariant::fromValue(qlonglong(50'000'000)) });
    EXPECT_NEAR(m_player.position(), 50, 0.5);
    call(MprisService::PlayerInterface, "Seek", { QVariant::fromValue(qlonglong(-20'000'000)) });
    EXPECT_NEAR(m_player.position(), 30, 0.5);

    call("org.freedesktop.DBus.Properties", "Set",
        { QString(MprisService::PlayerInterface), "Volume", QVariant::fromValue(QDBusVariant(0.3)) });
    EXPECT_EQ(m_player.volume(), 30);

    m_player.close();
    EXPECT_EQ(property("PlaybackStatus"), "Stopped");
}

TEST_F(MprisTest, OnlyChangedPropertiesAreSentAndNeverThePosition)
{
    ASSERT_TRUE(playing());
    PropertiesListener listener;
    listen(listener);
    auto keysOf = [&](qsizetype index) { return QStringList(listener.changes.value(index).keys()); };

    // Whole-second updates while it plays: nothing a peer shows has changed but the position.
    const double from = m_player.position();
    ASSERT_TRUE(waitFor([&] { return m_player.position() >= from + 2.5; }));
    EXPECT_TRUE(listener.changes.isEmpty()) << keysOf(0).join(' ').toStdString();

    call(MprisService::PlayerInterface, "Pause");
    ASSERT_TRUE(waitFor([&] { return listener.changes.size() == 1; }));
    setProperty("Volume", 0.4);
    ASSERT_TRUE(waitFor([&] { return listener.changes.size() == 2; }));
    QTest::qWait(300); // whatever else would have been sent with them has arrived

    ASSERT_EQ(listener.changes.size(), 2);
    EXPECT_EQ(keysOf(0), QStringList { "PlaybackStatus" });
    EXPECT_EQ(listener.changes[0].value("PlaybackStatus"), "Paused");
    EXPECT_EQ(keysOf(1), QStringList { "Volume" });
    EXPECT_DOUBLE_EQ(listener.changes[1].value("Volume").toDouble(), 0.4);
}

// The length reaches the desktop when the player learns it: paused, no whole-second report comes
// to carry it.
TEST_F(MprisTest, TheLengthIsAnnouncedAsSoonAsThePlayerLearnsIt)
{
    ASSERT_TRUE(playing());
    call(MprisService::PlayerInterface, "Pause");
    ASSERT_TRUE(waitFor([this] { return !m_player.isPlaying(); }));
    PropertiesListener listener;
    listen(listener);
    auto* engine = m_player.findChild<VlcMediaPlayer*>();
    ASSERT_TRUE(engine);
    const auto announcedLength = [&](const QVariantMap& change) {
        const auto metadata = qdbus_cast<QVariantMap>(change.value("Metadata").value<QDBusArgument>());
        return metadata.value("mpris:length").toLongLong();
    };

    Q_EMIT engine->lengthChanged(std::chrono::minutes(90)); // libVLC's length event, as the player receives it

    ASSERT_TRUE(waitFor([&] {
        return std::any_of(listener.changes.cbegin(), listener.changes.cend(),
            [&](const QVariantMap& change) { return announcedLength(change) == 5'400'000'000; });
    }));
    EXPECT_EQ(qdbus_cast<QVariantMap>(property("Metadata").value<QDBusArgument>()).value("mpris:length"),
        qlonglong(5'400'000'000));
    EXPECT_FALSE(m_player.isPlaying());
}

TEST_F(MprisTest, TheRateIsWritableWithinThePlayersRangeOnly)
{
    ASSERT_TRUE(playing());
    PropertiesListener listener;
    listen(listener);
    struct Case
    {
        double asked;
        double kept;
    };

    for (const Case& rate : { Case { 1.5, 1.5 }, Case { 3.0, 1.5 }, Case { 0.5, 1.5 }, Case { 0.0, 1.5 },
             Case { -1.0, 1.5 }, Case { std::nan(""), 1.5 }, Case { 0.75, 0.75 }, Case { 2.0, 2.0 } }) {
        setProperty("Rate", rate.asked);
        EXPECT_DOUBLE_EQ(m_player.rate(), rate.kept) << rate.asked;
        EXPECT_DOUBLE_EQ(property("Rate").toDouble(), rate.kept) << rate.asked;
    }

    ASSERT_TRUE(waitFor([&] { return listener.changes.size() >= 3; }));
    QTest::qWait(300);
    QList<double> announced;
    for (const QVariantMap& change : std::as_const(listener.changes)) {
        EXPECT_EQ(QStringList(change.keys()), QStringList { "Rate" });
        announced.append(change.value("Rate").toDouble());
    }
    EXPECT_EQ(announced, QList<double>({ 1.5, 0.75, 2.0 }));
}

TEST_F(MprisTest, SeekedArrivesAfterEveryJumpAndThePositionFollows)
{
    ASSERT_TRUE(playing());
    SeekedListener listener;
    ASSERT_TRUE(m_client.connect(MprisService::ServiceName, MprisService::ObjectPath, MprisService::PlayerInterface,
        "Seeked", &listener, SLOT(seeked(qlonglong))));

    call(MprisService::PlayerInterface, "SetPosition",
        { QVariant::fromValue(QDBusObjectPath(NowPlayingBridge::trackID("F-1"))),
            QVariant::fromValue(qlonglong(50'000'000)) });
    ASSERT_TRUE(waitFor([&] { return listener.positions.size() == 1; }));
    call(MprisService::PlayerInterface, "Seek", { QVariant::fromValue(qlonglong(-20'000'000)) });
    ASSERT_TRUE(waitFor([&] { return listener.positions.size() == 2; }));
    m_player.seek(80); // from the player's own controls
    ASSERT_TRUE(waitFor([&] { return listener.positions.size() == 3; }));

    EXPECT_EQ(listener.positions, QList<qlonglong>({ 50'000'000, 30'000'000, 80'000'000 }));
    EXPECT_NEAR(double(property("Position").toLongLong()), 80e6, 1e6);
}

// MPRIS forbids announcing the position: a peer reads it, and each read is as of now, not as of
// the last whole second the player reported.
TEST_F(MprisTest, ThePositionReadMovesBetweenWholeSecondReports)
{
    ASSERT_TRUE(playing());
    // libVLC says "playing" before its clock moves; a loaded machine makes that wait longer.
    ASSERT_TRUE(waitFor([this] { return m_player.position() >= 1; }));
    const NowPlayingBridge& bridge = m_player.nowPlaying();
    bool sampled = false;
    for (int attempt = 0; attempt < 10 && !sampled; ++attempt) {
        const double reported = bridge.elapsed();
        const qlonglong first = property("Position").toLongLong();
        QTest::qWait(300);
        const qlonglong second = property("Position").toLongLong();
        if (bridge.elapsed() != reported)
            continue; // a whole-second report came between the reads: try again
        sampled = true;
        EXPECT_GE(second - first, 150'000);
        EXPECT_LE(second - first, 1'000'000);
        EXPECT_NEAR(double(second) / 1e6, m_player.position(), 0.6);
    }
    EXPECT_TRUE(sampled);

    m_player.togglePlay();
    ASSERT_TRUE(waitFor([this] { return !m_player.isPlaying(); }));
    const QVariant paused = property("Position");
    QTest::qWait(300);
    EXPECT_EQ(property("Position"), paused) << "a paused file does not move";
}

} // namespace

#include "NowPlayingBridgeTest.moc"
