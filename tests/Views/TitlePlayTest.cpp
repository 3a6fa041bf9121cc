// "Lire" on a title page plays the title in the player window: the real page over a real store,
// coordinator, libVLC player and player window. Pressing it again while the title plays only
// brings the window forward.
#include "Components/NowPlayingView.h"
#include "Detail/TitlePage.h"
#include "PlaybackFixtures.h"
#include "Player/PlayerWindowController.h"
#include "QmlScene.h"
#include "QuickTree.h"
#include "Services/Playback/PlaybackConnections.h"
#include "Services/Playback/PlaybackLog.h"
#include "ServicesFixture.h"
#include "SettledClick.h"
#include "TestWait.h"

#include <QQmlProperty>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A ceiling for a loaded machine, not a timing.
constexpr std::chrono::seconds Patience(60);

/// A title's page on screen, and the player window that follows the player.
struct TitleOnScreen
{
    // The player window is built on the scene's QML engine, so the scene must be declared, and
    // thus constructed, before it. Destruction runs the other way, and the controller goes while
    // the engine is still alive.
    TitleOnScreen(ImageCache& images, QSize size, Clock& clock)
        : scene(&images, size)
        , playerWindow(scene.engine(), clock)
    {
    }
    QmlScene scene;
    PlayerWindowController playerWindow;
    // Null until showTitle() has built the page, and null after it if the QML could not be shown,
    // so tests check it first.
    QQuickItem* page = nullptr;
};

} // namespace

// Runs the playback coordinator against a real libVLC player. Each test points its stored file at
// a clip from the playback fixtures, so that there is something to open, and keeps the file's id
// to recognise it in the player.
class TitlePlayTest : public ServicesFixture
{
protected:
    void SetUp() override
    {
        // unavailable() gives the reason as text, empty when the clips can be used. A failure here
        // keeps the test body from running, and the reason is printed.
        ASSERT_TRUE(PlaybackFixtures::unavailable().empty()) << PlaybackFixtures::unavailable();
        playback.setNative(&player);
    }

    // Runs even after a failed ASSERT, so playback is stopped before the members it uses are
    // destroyed.
    void TearDown() override { player.close(); }

    /// The title's page over the fixture's services and player, its window exposed.
    std::unique_ptr<TitleOnScreen> showTitle(const QString& mediaID, QSize size)
    {
        auto shown = std::make_unique<TitleOnScreen>(images, size, clock);
        // A copy, so the player is added for this page alone.
        auto services = this->services();
        services.player = &player;
        // Installed on the engine before show() builds the page that relies on it.
        LibraryActions::install(shown->scene.engine(), services);
        shown->playerWindow.follow(player, [] { return PlayerWindowController::Placement {}; });
        // The page is given the window's size so that it fills it. The id is pasted between quotes
        // in the QML source, so it must hold no quote or backslash.
        shown->page = shown->scene.show("MediaDetailView { width: " + QByteArray::number(size.width())
            + "; height: " + QByteArray::number(size.height()) + "; mediaID: \"" + mediaID.toUtf8() + "\" }");
        // ASSERT cannot be used in a function that returns a value, so a failure is recorded here
        // and the callers stop on shown->page themselves.
        EXPECT_TRUE(shown->page && QTest::qWaitForWindowExposed(&shown->scene.window()));
        return shown;
    }

    // A failed ASSERT leaves this helper but not the test, which goes on to its next wait.
    void click(QmlScene&, QQuickItem* target)
    {
        ASSERT_TRUE(target);
        ASSERT_TRUE(SettledClick::click(*target)) << "never settled";
    }

    QTemporaryDir logDir;
    // The dummy audio output lets libVLC play on a machine without a sound device.
    PlaybackLog log { { logDir.filePath("lecteur.log"), { QStringLiteral("--aout=dummy") } } };
    FakeKeepAwake keepAwake;
    // Declared after the log and the keep-awake it is given, so it is destroyed before them. It
    // takes the system clock, because libVLC plays in real time, while the page and the window
    // follow the test's clock.
    NativePlayer player { log, keepAwake, Clock::system() };
};

TEST_F(TitlePlayTest, LirePlaysTheTitleInThePlayerWindowThenOnlyBringsItForward)
{
    const Media film = addMedia(u"La Haine"_s);
    VideoFile file = addFile(film, u"La.Haine.1995.mkv"_s);
    file.path = PlaybackFixtures::path(u"Long.mkv"_s);
    ASSERT_TRUE(database->upsert(file));
    open();

    const auto shown = showTitle(film.id, QSize(1180, 900));
    ASSERT_TRUE(shown->page);
    QmlScene& scene = shown->scene;
    PlayerWindowController& playerWindow = shown->playerWindow;
    QQuickItem* page = shown->page;
    // value(0) gives null when nothing has that name, which the next line turns into a clear
    // failure.
    QQuickItem* play = QuickTree::named(page, u"playButton"_s).value(0);
    ASSERT_TRUE(play);
    QQuickItem* front = QuickTree::named(page, u"heroFront"_s).value(0);
    ASSERT_TRUE(TestWait::until([&] { return front->opacity() == 1.0; }, Patience)); // risen into place
    EXPECT_EQ(QQmlProperty::read(play, u"text"_s).toString(), u"Lire"_s);

    click(scene, play);

    // Both are awaited, as the window is read straight after and playing alone would not prove
    // that it is there.
    ASSERT_TRUE(TestWait::until([&] { return player.isPlaying() && playerWindow.window(); }, Patience));
    EXPECT_EQ(player.mediaID(), film.id);
    EXPECT_EQ(player.fileID(), file.id);
    EXPECT_TRUE(playerWindow.window()->isVisible());
    EXPECT_EQ(historyRows(u"started"_s), 1);
    ASSERT_TRUE(TestWait::until(
        [&] { return QQmlProperty::read(play, u"text"_s).toString().startsWith(u"En cours · "_s); }, Patience));

    // Minimised first, so that being brought forward leaves something to observe.
    playerWindow.window()->showMinimized();
    click(scene, play);
    ASSERT_TRUE(TestWait::until(
        [&] { return !playerWindow.window()->windowStates().testFlag(Qt::WindowMinimized); }, Patience));
    EXPECT_EQ(historyRows(u"started"_s), 1) << "brought forward, not started again";
    EXPECT_EQ(player.fileID(), file.id);
}

// A double click on an episode is one play, whichever part of its row takes it: the second click
// finds the episode in the player, which comes forward and goes on; one start in the history.
TEST_F(TitlePlayTest, ADoubleClickOnAnEpisodePlaysItOnce)
{
    const Media show = addMedia(u"Kaamelott"_s, MediaKind::series);
    VideoFile episode = addFile(show, u"Kaamelott.S01E01.mkv"_s, 1, 1);
    episode.path = PlaybackFixtures::path(u"Long.mkv"_s);
    ASSERT_TRUE(database->upsert(episode));
    open();
    connectPlayback(player, playback, *settings, *store);
    const auto shown = showTitle(show.id, QSize(1180, 1400));
    ASSERT_TRUE(shown->page);
    QmlScene& scene = shown->scene;
    PlayerWindowController& playerWindow = shown->playerWindow;
    QQuickItem* page = shown->page;
    ASSERT_TRUE(TestWait::until([&] { return !QuickTree::named(page, u"thumbnail"_s).isEmpty(); }, Patience));
    QQuickItem* thumbnail = QuickTree::named(page, u"thumbnail"_s).value(0);
    // Looked up again at each call, because the button counts only while it is visible. The type
    // is matched by class name, as QQuickAbstractButton belongs to Qt's private headers.
    const auto playButton = [thumbnail]() -> QQuickItem* {
        for (QQuickItem* item : thumbnail->findChildren<QQuickItem*>()) {
            if (item->inherits("QQuickAbstractButton") && item->isVisible())
                return item;
        }
        return nullptr;
    };
    // Each target is a function, so the item is found just before its click and not kept from the
    // turn before, when the row may have looked different.
    const struct
    {
        const char* name;
        std::function<QQuickItem*()> target;
    } controls[] = {
        { "its thumbnail's play button",
            [&] {
                // The pointer must rest on the thumbnail before its play button shows, hence the
                // move and then the wait.
                const std::optional<QPoint> over = SettledClick::place(*thumbnail);
                if (over)
                    QTest::mouseMove(&scene.window(), *over);
                return TestWait::until([&] { return playButton() != nullptr; }, Patience) ? playButton() : nullptr;
            } },
        { "its title", [&] { return QuickTree::named(page, u"episodeTitle"_s).value(0); } },
    };
    for (const auto& control : controls) {
        SCOPED_TRACE(control.name);
        // Counted at the start of each turn, since history adds up: the second control starts from
        // 1 and must reach 2.
        const qint64 started = historyRows(u"started"_s);
        QQuickItem* target = control.target();
        ASSERT_TRUE(target);
        const std::optional<QPoint> place = SettledClick::place(*target);
        ASSERT_TRUE(place);

        // Both clicks are sent in one call at one point, so nothing in the test can wait between
        // them.
        QTest::mouseDClick(&scene.window(), Qt::LeftButton, {}, *place);

        ASSERT_TRUE(TestWait::until([&] { return player.isPlaying() && player.fileID() == episode.id; }, Patience));
        EXPECT_EQ(historyRows(u"started"_s), started + 1);
        // The player is emptied and its window gone before the next control, which would otherwise
        // find the episode already playing.
        player.close();
        ASSERT_TRUE(TestWait::until([&] { return !playerWindow.window(); }, Patience));
    }
}

// The now-playing bar's model shows what the coordinator follows while the player holds the file,
// its window in front or not; its stop button stops the film, whose position the player reports,
// and the bar goes.
TEST_F(TitlePlayTest, TheNowPlayingBarFollowsWhatPlaysInThePlayerAndItsStopStopsIt)
{
    const Media film = addMedia(u"La Haine"_s);
    VideoFile file = addFile(film, u"La.Haine.1995.mkv"_s);
    file.path = PlaybackFixtures::path(u"Long.mkv"_s);
    ASSERT_TRUE(database->upsert(file));
    open();
    connectPlayback(player, playback, *settings, *store);
    // No page is shown here: the scene lends its engine to the player window, and the bar is
    // tested as a bare model.
    QmlScene scene(&images, QSize(400, 300));
    PlayerWindowController playerWindow(scene.engine(), clock);
    playerWindow.follow(player, [] { return PlayerWindowController::Placement {}; });
    NowPlayingView bar;
    bar.setPlayback(&playback);
    bar.setPlayer(&player);
    EXPECT_FALSE(bar.active());

    playback.play(*store->item(film.id), file, false);

    // Checked without waiting: play() must have handed the file to the player by the time it
    // returns, and the bar must already show it.
    ASSERT_EQ(player.fileID(), file.id) << "the player holds the file";
    EXPECT_TRUE(bar.active());
    EXPECT_EQ(bar.title(), u"La Haine"_s);
    EXPECT_EQ(bar.mediaID(), film.id);
    // At least one second has to be played, so that the position saved at the end can be told from
    // a film never started.
    ASSERT_TRUE(TestWait::until([&] { return player.isPlaying() && player.position() >= 1; }, Patience));
    // Attached just before the stop, so that reports from earlier in the film don't count.
    QSignalSpy settled(&player, &NativePlayer::progressReported);
    bar.stop();
    // Again without waiting: stop() must release the file before it returns.
    EXPECT_TRUE(player.fileID().isEmpty()) << "the film plays on";
    EXPECT_FALSE(bar.active());
    EXPECT_FALSE(playback.nowPlaying());
    ASSERT_FALSE(settled.isEmpty());
    EXPECT_EQ(settled.last().at(0).toString(), file.id);
    EXPECT_TRUE(settled.last().at(4).toBool()) << "where the film stands is reported";
    // The position reaches the store after the stop, and the window closes in its own time, so
    // both are awaited.
    EXPECT_TRUE(TestWait::until([&] { return store->item(film.id)->progressFor(file).position >= 1; }, Patience));
    EXPECT_TRUE(TestWait::until([&] { return !playerWindow.window(); }, Patience)) << "its window stays";
}
