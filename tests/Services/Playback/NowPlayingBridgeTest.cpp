#include "Services/Playback/NowPlayingBridge.h"

#include "PlayerTestFixture.h"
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

// One test for everything seen over the bus: each ctest process shares the session bus, where
// the service name can be held only once.
class MprisTest : public NowPlayingTest
{
protected:
    void SetUp() override
    {
        NowPlayingTest::SetUp();
        if (IsSkipped())
            return;
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";
        m_player.publishNowPlayingOn(QDBusConnection::sessionBus());
        m_client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "mpris-client");
        ASSERT_TRUE(m_client.isConnected());
    }

    void TearDown() override { QDBusConnection::disconnectFromBus("mpris-client"); }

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

    QDBusConnection m_client { QString() };
};

TEST_F(MprisTest, APeerSeesThePlayerAndDrivesIt)
{
    EXPECT_FALSE(published()) << "nothing is published before the first picture";
    ASSERT_TRUE(playing());
    ASSERT_TRUE(published());
    m_player.nowPlaying().registerCommands(); // a second registration changes nothing
    PropertiesListener listener;
    ASSERT_TRUE(m_client.connect(MprisService::ServiceName, MprisService::ObjectPath, "org.freedesktop.DBus.Properties",
        "PropertiesChanged", &listener, SLOT(changed(QString, QVariantMap, QStringList))));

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

} // namespace

#include "NowPlayingBridgeTest.moc"
