// The player window with its real QML content over a real player: presenting, closing, hiding, the
// choice of screen, and offscreen pictures of the player view with its controls shown and hidden.
#include "GeneratedFiles.h"
#include "OutsideMarkupTrap.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "PlaybackFixtures.h"
#include "Player/PlayerWindowController.h"
#include "SceneSettle.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackLog.h"
#include "SettledClick.h"
#include "TestClock.h"
#include "TestPaths.h"
#include "TestSandbox.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QString Title = QStringLiteral("Le Bureau des légendes — S02E04 · Le Caravage");

// The player runs on the system clock, since it really plays, while the window's controller runs
// on a test clock: the hiding of the controls and the click delays move only when a test says so.
// Members are built from top to bottom and destroyed in reverse, so the controller goes first,
// then the engine, the clock and the player it uses.
class PlayerWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PlaybackFixtures::unavailable().empty()) << PlaybackFixtures::unavailable();
        // Qt Quick Controls takes its style before the first QML that uses it is loaded. The
        // static variable does it once for the whole process, however many tests run.
        static const bool styled = [] {
            QQuickStyle::setStyle(QStringLiteral("Basic"));
            return true;
        }();
        Q_UNUSED(styled);
    }

    // The film is closed while the controller and its window still exist; the members are
    // destroyed only afterwards.
    void TearDown() override { player.close(); }

    void open(const QString& name = QStringLiteral("Long.mkv"))
    {
        // The ids are made from the file's name, so two different files never pass for the same
        // one.
        player.open(PlaybackFixtures::path(name), Title, "F-" + name, "M-" + name, 0, false);
    }

    [[nodiscard]] bool playing()
    {
        // Playing is not enough: two frames must have come, so that there is a moving picture in
        // the window.
        return TestWait::until([&] { return player.isPlaying() && player.frames().frameCount() >= 2; });
    }

    /// Plays the long film in the window with its controls shown: the speed menu's button once the
    /// controls take clicks, or null.
    QQuickItem* speedMenuReady();

    /// Writes the window as drawn now for a person to look at.
    QImage save(const QString& name)
    {
        const QString folder = TestPaths::data(QStringLiteral("screens"));
        QDir().mkpath(folder);
        // An expectation, not an assertion: a scene that never settles fails the test, but its
        // picture is still written and can be looked at.
        EXPECT_TRUE(SceneSettle::wait(*controller.window())) << "still moving or loading: " << name.toStdString();
        const QImage image = controller.window()->grabWindow();
        image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        return image;
    }

    TestSandbox sandbox;
    UserDefaults defaults;
    QTemporaryDir logDir;
    // The dummy audio output lets the films play without a sound device.
    PlaybackLog log { { logDir.filePath("lecteur.log"), { QStringLiteral("--aout=dummy") } } };
    FakeKeepAwake keepAwake;
    NativePlayer player { log, keepAwake, Clock::system() };
    TestClock clock;
    QQmlEngine engine;
    PlayerWindowController controller { engine, clock, &defaults };
};

QQuickItem* find(QQuickWindow* window, const char* name)
{
    // Searches the window's children at every depth by object name, and gives null when there is
    // none of that name or it is not an item.
    return window->findChild<QQuickItem*>(QString::fromLatin1(name));
}

QQuickItem* PlayerWindowTest::speedMenuReady()
{
    open();
    // Called by hand, as nothing here has told the controller to follow the player.
    controller.present(player, {});
    if (!playing())
        return nullptr;
    QQuickWindow* window = controller.window();
    controller.chrome().reveal();
    auto* speed = find(window, "speedMenu");
    // The button can be visible before the controls take clicks, so both are waited for; a click
    // sent between the two would be lost.
    const bool ready
        = speed && TestWait::until([&] { return speed->isVisible() && find(window, "controls")->isEnabled(); });
    return ready ? speed : nullptr;
}

} // namespace

TEST(PlayerWindowScreens, TheSecondScreenIsTheFirstThatIsNotTheMainOne)
{
    // The choice is a template over the screen's type, so the addresses of plain integers can
    // stand for screens; their values are never read.
    int a = 0, b = 0, c = 0;
    using Controller = PlayerWindowController;
    EXPECT_EQ(Controller::externalScreen<int>({}, nullptr), nullptr);
    EXPECT_EQ(Controller::externalScreen<int>({ &a }, &a), nullptr);
    EXPECT_EQ(Controller::externalScreen<int>({ &a, &b, &c }, &a), &b);
    // The main screen is the one named by the second argument, not the first of the list.
    EXPECT_EQ(Controller::externalScreen<int>({ &b, &a, &c }, &b), &a);
    EXPECT_EQ(Controller::externalScreen<int>({ &c, &a }, &a), &c);
    EXPECT_EQ(Controller::externalScreen<int>({ &b, &c }, nullptr), &b) << "no main screen";
    // A list of two that names only the main screen still gives a screen, where the list of one
    // above gives none.
    EXPECT_EQ(Controller::externalScreen<int>({ &a, &a }, &a), &a) << "every screen is the main one";
}

TEST(PlayerWindowScreens, FromTVModeTheFilmFillsTheScreenInUseUnlessASecondIsPreferred)
{
    int main = 0, second = 0, inUse = 0;
    using Placement = PlayerWindowController::Placement;
    // A placement's first flag asks for the second screen, its second one says that the film comes
    // from the TV mode. With neither, the answer is null, which means an ordinary window.
    const auto on = [](Placement placement, const QList<int*>& screens, int* primary, int* used) {
        return PlayerWindowController::fullScreenOn<int>(placement, screens, primary, used);
    };
    EXPECT_EQ(on({}, { &main, &second }, &main, &main), nullptr) << "a window";
    EXPECT_EQ(on({ true, false }, { &main }, &main, &main), nullptr) << "no second screen: a window";
    EXPECT_EQ(on({ true, false }, { &main, &second }, &main, &main), &second);
    EXPECT_EQ(on({ false, true }, { &main }, &main, &main), &main);
    EXPECT_EQ(on({ false, true }, { &main, &inUse }, &main, &inUse), &inUse) << "where the TV mode shows";
    // With both flags the second screen wins over the screen in use.
    EXPECT_EQ(on({ true, true }, { &main, &second }, &main, &main), &second);
    EXPECT_EQ(on({ false, true }, { &main }, &main, nullptr), &main) << "no window in use";
}

TEST_F(PlayerWindowTest, FromTVModeTheFilmPlaysFullScreen)
{
    // Once told to follow the player, the controller makes the window by itself when a film opens
    // and asks this function where to put it. No call to present is needed.
    controller.follow(player, [] { return PlayerWindowController::Placement { false, true }; });
    open();
    ASSERT_NE(controller.window(), nullptr);
    QQuickWindow* window = controller.window();
    // Full screen may be granted by the platform a little later, so the state is waited for before
    // the geometry is compared.
    EXPECT_TRUE(TestWait::until([&] { return window->windowStates().testFlag(Qt::WindowFullScreen); }));
    // The whole screen, and not only the part left free by panels.
    EXPECT_EQ(window->geometry(), window->screen()->geometry());
    EXPECT_TRUE(playing());
}

// From TV mode the film fills the screen; F leaves full screen for the frame the user knows, and
// what that session does with its window is not remembered as theirs.
namespace {

struct PlayerFrameRow
{
    const char* name;
    // The frame saved before the session, or none for someone who has never placed the window.
    std::optional<QRect> remembered;
};

class PlayerWindowFrameTest : public PlayerWindowTest, public ::testing::WithParamInterface<PlayerFrameRow>
{
protected:
    /// The same size, placed there but for the few points of a frame the platform adds.
    static bool placedAt(const QRect& frame, const QRect& expected)
    {
        // The size must match exactly; only the place has some slack. The distance adds both axes:
        // a centre off by 3 and 4 points counts as 7 and passes, one off by 20 and 20 counts as 40
        // and does not.
        return frame.size() == expected.size() && (frame.center() - expected.center()).manhattanLength() <= 8;
    }
};

} // namespace

TEST_P(PlayerWindowFrameTest, AFullScreenSessionLeavesTheRememberedFrame)
{
    const std::optional<QRect> remembered = GetParam().remembered;
    // Written with the same four keys as the controller saves, so that it reads this frame as its
    // own.
    if (remembered)
        defaults.setValue(PlayerWindowController::FrameKey,
            QJsonObject { { "x", remembered->x() }, { "y", remembered->y() }, { "width", remembered->width() },
                { "height", remembered->height() } });
    // Captured by reference below, so that changing it later changes the placement of the next
    // film without following the player again.
    bool fromTV = true;
    controller.follow(player, [&] { return PlayerWindowController::Placement { false, fromTV }; });
    open();
    // Becomes null by itself when the window is destroyed, which the wait further down relies on.
    QPointer<QQuickWindow> window = controller.window();
    ASSERT_TRUE(window);
    ASSERT_TRUE(TestWait::until([&] { return window->windowStates().testFlag(Qt::WindowFullScreen); }));
    const QRect available = window->screen()->availableGeometry();
    // With no frame saved the window is centred on the free part of the screen: half of 1280 × 720
    // is taken from its centre.
    const QRect expected
        = remembered.value_or(QRect(available.center() - QPoint(640, 360), PlayerWindowController::DefaultSize));

    QTest::keyClick(window, Qt::Key_F);
    ASSERT_TRUE(TestWait::until([&] { return !window->windowStates().testFlag(Qt::WindowFullScreen); }));
    EXPECT_PRED2(placedAt, window->geometry(), expected) << "not the screen's size at its corner";
    // Moved by 20 points each way, well beyond the slack of placedAt, so that this frame would be
    // noticed if it were saved on closing.
    window->setGeometry(expected.translated(20, 20));
    window->close();
    ASSERT_TRUE(TestWait::until([&] { return window.isNull(); }));

    const auto saved = defaults.dictionaryValue(PlayerWindowController::FrameKey);
    // A session from the TV mode must neither write a first frame nor erase one. That its content
    // is unchanged shows in the next window's place.
    EXPECT_EQ(saved.has_value(), remembered.has_value());
    fromTV = false;
    open();
    ASSERT_NE(controller.window(), nullptr);
    EXPECT_PRED2(placedAt, controller.window()->geometry(), expected) << "the next ordinary start";
}

// The row's name becomes the end of the test's name, where only letters and digits are wanted,
// hence "NoneYet" in one word.
INSTANTIATE_TEST_SUITE_P(Player, PlayerWindowFrameTest,
    ::testing::Values(
        PlayerFrameRow { "Remembered", QRect(100, 80, 900, 506) }, PlayerFrameRow { "NoneYet", std::nullopt }),
    [](const ::testing::TestParamInfo<PlayerFrameRow>& info) { return info.param.name; });

// Escape in full screen: a film played from the TV mode ends there, for the rails under it; any
// other film only leaves full screen and plays on in its window.
namespace {

struct PlayerEscapeRow
{
    const char* name;
    bool fromTV;
};

class PlayerEscapeTest : public PlayerWindowTest, public ::testing::WithParamInterface<PlayerEscapeRow>
{
};

} // namespace

TEST_P(PlayerEscapeTest, EscapeFromFullScreen)
{
    const bool fromTV = GetParam().fromTV;
    controller.follow(player, [fromTV] { return PlayerWindowController::Placement { false, fromTV }; });
    open();
    QPointer<QQuickWindow> window = controller.window();
    ASSERT_TRUE(window);
    ASSERT_TRUE(playing());
    // From the TV mode the film is already full screen; any other starts in its window and has to
    // be sent there first.
    if (!fromTV)
        controller.chrome().toggleFullScreen();
    ASSERT_TRUE(TestWait::until([&] { return window->windowStates().testFlag(Qt::WindowFullScreen); }));

    QTest::keyClick(window, Qt::Key_Escape);

    if (fromTV) {
        // The film closes first and its window is destroyed after it, each in its own time, so
        // each is waited for.
        EXPECT_TRUE(TestWait::until([&] { return player.fileID().isEmpty(); })) << "the film goes on";
        EXPECT_TRUE(TestWait::until([&] { return window.isNull(); })) << "its window stays over the TV mode";
    } else {
        EXPECT_TRUE(TestWait::until([&] { return !window->windowStates().testFlag(Qt::WindowFullScreen); }));
        // Leaving full screen must use up the key: a second effect of the same Escape would close
        // the film.
        EXPECT_FALSE(player.fileID().isEmpty());
        EXPECT_TRUE(window->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Player, PlayerEscapeTest,
    ::testing::Values(PlayerEscapeRow { "FromTheTVMode", true }, PlayerEscapeRow { "FromTheLibrary", false }),
    [](const ::testing::TestParamInfo<PlayerEscapeRow>& info) { return info.param.name; });

TEST_F(PlayerWindowTest, ALibraryFilePlaysInTheWindowMadeOnceAndCentredAtFirst)
{
    controller.follow(player, [] {
        // The second screen is preferred, but a lone screen has none to give, so the placement
        // falls back to the window.
        return PlayerWindowController::Placement { true, false };
    }); // one screen: the usual window
    open();
    ASSERT_NE(controller.window(), nullptr);
    QQuickWindow* window = controller.window();
    EXPECT_TRUE(playing());
    EXPECT_EQ(window->size(), QSize(1280, 720));
    EXPECT_EQ(window->minimumSize(), QSize(480, 270));
    EXPECT_EQ(window->title(), Title);
    EXPECT_EQ(controller.chrome().window(), window);

    // Presenting a player that already has its window must bring that one back from the taskbar,
    // not make a second.
    window->showMinimized();
    controller.present(player, {});
    EXPECT_EQ(controller.window(), window) << "the same window, brought back";
    EXPECT_FALSE(window->windowStates().testFlag(Qt::WindowMinimized));
}

// A double click on « Lire » or an episode's row while the film plays: its first click brings the
// window forward, and its second lands on the picture, now under the pointer: the film goes on. A
// click on the picture of a window that only stood there pauses it.
TEST_F(PlayerWindowTest, TheDoubleClickThatBroughtTheWindowForwardDoesNotPause)
{
    const std::chrono::milliseconds interval(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    controller.follow(player, [] { return PlayerWindowController::Placement {}; });
    open();
    ASSERT_TRUE(playing());
    PlayerChrome& chrome = controller.chrome();

    // The order matters little, but each round needs the film playing, which the last line of the
    // round before has seen to.
    for (const bool shownAgain : { true, false }) {
        SCOPED_TRACE(shownAgain ? "brought forward" : "left where it stood");
        // Two whole intervals take the chrome well past the opening of the film or the previous
        // round, so that neither counts as a recent showing.
        clock.advance(interval * 2);
        // What the first click of the double click does: it asks for the window of a film already
        // playing.
        if (shownAgain)
            player.requestPresentation();
        // A quarter of the interval later, the click on the picture is still soon enough to be the
        // second of a double click.
        clock.advance(interval / 4);
        chrome.pictureClicked();
        // A click on the picture acts only after the interval, once no double click can follow;
        // before that there would be nothing to see in either round.
        clock.advance(interval);
        // The result of play tells whether there was a pause to end, and the call also sets the
        // film going again for the next round.
        EXPECT_EQ(player.play(), !shownAgain) << "true: the click had paused the film";
    }
}

// From the full-screen TV mode, the film's window takes the TV window's place: the TV window is
// hidden while the film plays, so that no window manager can keep it over the film or give it the
// keys, and comes back full screen when the film closes, by the player or by its window. Shown
// again meanwhile (the TV mode left), it stays as it is.
TEST_F(PlayerWindowTest, AFilmFromTheTVModeTakesTheTVWindowsPlaceUntilItCloses)
{
    QQuickWindow tv;
    tv.showFullScreen();
    // The third value is the window whose place the film takes. It is hidden when the film's
    // window appears and shown again when that one goes.
    controller.follow(player, [&tv] { return PlayerWindowController::Placement { false, true, &tv }; });
    for (const bool closedByItsWindow : { false, true }) {
        SCOPED_TRACE(closedByItsWindow ? "closed by its window" : "closed by the player");
        open();
        ASSERT_NE(controller.window(), nullptr);
        EXPECT_TRUE(controller.window()->isVisible());
        EXPECT_FALSE(tv.isVisible()) << "the TV window stays over the film";
        ASSERT_TRUE(playing());

        if (closedByItsWindow)
            controller.window()->close();
        else
            player.close();

        // Read without waiting: the TV window must be back as soon as the film is closed, leaving
        // no moment with neither window.
        EXPECT_TRUE(tv.isVisible());
        EXPECT_TRUE(tv.windowStates().testFlag(Qt::WindowFullScreen));
        EXPECT_EQ(controller.window(), nullptr);
    }

    open();
    ASSERT_FALSE(tv.isVisible());
    // Shown in the middle of the film by something other than its end. The closing then finds it
    // visible and must not force it back to full screen.
    tv.showNormal();
    player.close();
    EXPECT_FALSE(tv.windowStates().testFlag(Qt::WindowFullScreen)) << "shown again meanwhile, it stays as it is";
}

TEST_F(PlayerWindowTest, ClosingTheWindowClosesThePlayerAndForgetsTheFrames)
{
    controller.follow(player, [] { return PlayerWindowController::Placement {}; });
    open();
    ASSERT_TRUE(playing());
    QPointer<QQuickWindow> window = controller.window();
    // A frame unlike the default one, so that finding it again can only come from its having been
    // saved.
    window->setGeometry(100, 80, 900, 506);

    window->close();

    // The controller lets go of the window at once, while the window itself is destroyed later, as
    // the wait below shows.
    EXPECT_EQ(controller.window(), nullptr);
    EXPECT_TRUE(player.fileID().isEmpty());
    // The frames kept for the timeline's preview belong to the film just closed and must not show
    // over the next one.
    EXPECT_FALSE(controller.thumbnails().hasPreview());
    EXPECT_TRUE(TestWait::until([&] { return window.isNull(); })) << "the window is freed";
    const auto frame = defaults.dictionaryValue(PlayerWindowController::FrameKey);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->value("width").toInt(), 900);

    open();
    ASSERT_NE(controller.window(), nullptr);
    EXPECT_EQ(controller.window()->size(), QSize(900, 506)) << "a new window on the saved frame";
}

TEST_F(PlayerWindowTest, DismissingLeavesThePlayerAloneAndLeavesFullScreenFirst)
{
    open();
    controller.present(player, {});
    ASSERT_TRUE(playing());
    controller.dismiss();
    EXPECT_EQ(controller.window(), nullptr);
    EXPECT_FALSE(player.fileID().isEmpty()) << "the player is not closed";
    // Dismissing with no window left is allowed and does nothing.
    controller.dismiss();

    // The player was not closed, so the same film can be given a window again without being
    // reopened.
    controller.present(player, {});
    QPointer<QQuickWindow> window = controller.window();
    controller.chrome().toggleFullScreen();
    ASSERT_TRUE(controller.chrome().isFullScreen());
    controller.dismiss();
    // Two stages: full screen is left during the call, and the window, still visible then, closes
    // a little later. The pointer is still good here because the destruction has not happened yet.
    EXPECT_NE(window->visibility(), QWindow::FullScreen) << "left at once";
    EXPECT_TRUE(window->isVisible()) << "closed a little later";
    EXPECT_TRUE(TestWait::until([&] { return window.isNull(); }));
    EXPECT_FALSE(player.fileID().isEmpty());
}

TEST_F(PlayerWindowTest, MinimisingPausesAndRestoringResumesOnlyItsOwnPause)
{
    open();
    controller.present(player, {});
    ASSERT_TRUE(playing());
    QQuickWindow* window = controller.window();

    window->showMinimized();
    // Minimising must have paused the film before the window is restored, or the wait for playing
    // would pass without any resume.
    ASSERT_TRUE(TestWait::until([&] { return !player.isPlaying(); }));
    window->showNormal();
    EXPECT_TRUE(TestWait::until([&] { return player.isPlaying(); }));

    // This pause is the user's. The window then goes down and up again without having paused
    // anything itself, so it has nothing to resume.
    player.togglePlay();
    ASSERT_TRUE(TestWait::until([&] { return !player.isPlaying(); }));
    window->showMinimized();
    window->showNormal();
    // Nothing should happen, so there is nothing to wait for: a fixed moment leaves an unwanted
    // resume the time to show.
    QTest::qWait(300);
    EXPECT_FALSE(player.isPlaying()) << "a pause of the user's stays";
}

TEST_F(PlayerWindowTest, ThePlayerViewWithItsControlsShownAndHidden)
{
    open(QStringLiteral("Film.mkv"));
    controller.present(player, {});
    ASSERT_TRUE(playing());
    QQuickWindow* window = controller.window();
    // The audio menu appears only with more than one track, and the tracks are known a little
    // after the film starts.
    ASSERT_TRUE(TestWait::until([&] { return player.audioTracks().size() == 2; }));
    player.setLastError(QStringLiteral("Sous‑titres introuvables pour ce fichier."));
    player.setVolume(40);
    controller.chrome().reveal();
    // The pictures are compared further down, so this one must not be taken halfway through the
    // fade.
    ASSERT_TRUE(SceneSettle::wait(*window)) << "the controls have faded in";

    auto* title = find(window, "title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("text").toString(), Title);
    EXPECT_TRUE(find(window, "audioMenu")->isVisible()) << "two audio tracks";
    EXPECT_EQ(find(window, "closeButton")->mapToScene({}).x(), 20) << "the window's own buttons are elsewhere";
    const QImage shown = save(QStringLiteral("player-controls-shown"));

    auto* subtitles = find(window, "subtitleMenu");
    // A point just inside the button, turned into the window's coordinates, since the click is
    // sent to the window.
    QTest::mouseClick(window, Qt::LeftButton, {}, subtitles->mapToScene({ 10, 8 }).toPoint());
    ASSERT_TRUE(SceneSettle::wait(*window)) << "the menu has opened";
    const QStringList wanted { "Aucun", "Chercher des sous‑titres", QStringLiteral("Importer un fichier…"),
        QStringLiteral("Taille — Normale") };
    QStringList shownEntries;
    for (QObject* item : window->findChildren<QObject*>()) {
        // The items' type is private to Qt Quick Controls, so it is recognised by its class name
        // and read through its properties. Hidden entries are left out.
        if (item->inherits("QQuickMenuItem") && item->property("visible").toBool())
            shownEntries << item->property("text").toString();
    }
    // Only these entries are asked for; the tracks of the film may stand among them.
    for (const QString& entry : wanted)
        EXPECT_TRUE(shownEntries.contains(entry))
            << entry.toStdString() << " in " << shownEntries.join(", ").toStdString();
    save(QStringLiteral("player-subtitle-menu"));

    // The size's entry opens its own menu, in the window, and chooses nothing.
    QQuickItem* sizeEntry = nullptr;
    for (QQuickItem* item : window->findChildren<QQuickItem*>()) {
        if (item->inherits("QQuickMenuItem") && item->property("text").toString().startsWith(u"Taille"))
            sizeEntry = item;
    }
    ASSERT_TRUE(sizeEntry);
    // The entry leads to a menu of its own, reached through its subMenu property and watched there
    // for its opening.
    auto* sizes = sizeEntry->property("subMenu").value<QObject*>();
    ASSERT_TRUE(sizes);
    QTest::mouseClick(window, Qt::LeftButton, {}, sizeEntry->mapToScene({ 20, sizeEntry->height() / 2 }).toPoint());
    EXPECT_TRUE(TestWait::until([&] { return sizes->property("opened").toBool(); }));
    // One Escape for each open menu, the sizes and then the subtitles. Both must be closed before
    // the controls are left to hide.
    QTest::keyClick(window, Qt::Key_Escape);
    QTest::keyClick(window, Qt::Key_Escape);

    clock.advance(PlayerChrome::HideDelay);
    ASSERT_FALSE(controller.chrome().controlsVisible());
    // The chrome decides at once on the test clock, but the controls fade out in real time and
    // stay visible until the end of the fade.
    EXPECT_TRUE(TestWait::until([&] { return !find(window, "controls")->isVisible(); }));
    const QImage hidden = save(QStringLiteral("player-controls-hidden"));
    // Near the top edge and halfway across, where the bar darkens the picture: the same point must
    // be lighter once the bar has gone.
    const QPoint underTopBar(shown.width() / 2, 8);
    EXPECT_LT(shown.pixelColor(underTopBar).lightness(), hidden.pixelColor(underTopBar).lightness())
        << "the top bar's gradient went";
}

TEST_F(PlayerWindowTest, AClickOutsideAnOpenMenuOnlyClosesIt)
{
    auto* speed = speedMenuReady();
    ASSERT_TRUE(speed) << "playing, with its controls";
    QQuickWindow* window = controller.window();
    auto* menu = speed->property("menu").value<QObject*>();
    auto* picture = window->findChild<QObject*>(QStringLiteral("pictureTaps"));
    ASSERT_TRUE(menu && picture);
    // The signal is named by text because the handler is known here only as a plain QObject found
    // in the QML.
    QSignalSpy taps(picture, SIGNAL(tapCountChanged()));
    QTest::mouseClick(window, Qt::LeftButton, {}, speed->mapToScene({ 10, 8 }).toPoint());
    ASSERT_TRUE(TestWait::until([&] { return menu->property("opened").toBool(); }));
    // Forgets whatever the click that opened the menu may have caused, so the count below is about
    // the next click alone.
    taps.clear();

    // The middle of the picture, away from the menu and the controls: without a menu open, a click
    // there would play or pause.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(window->width() / 2, window->height() / 3));

    EXPECT_TRUE(TestWait::until([&] { return !menu->property("visible").toBool(); }));
    // Read after the menu has gone, when the click has had its whole effect.
    EXPECT_EQ(taps.count(), 0) << "the click reached the picture, where it plays or pauses";
}

// A track chosen in "Sous-titres" or "Audio", by the keyboard or a click, closes the menu (a choice
// remakes its entries, which took the menu's own closing with them). Space over an open menu plays
// or pauses as it does elsewhere in the window.
namespace {

struct TrackMenuRow
{
    // The object name of the button in the QML; the menu itself is reached through the button.
    const char* menu;
    bool byKeyboard;
};

class PlayerTrackMenuTest : public PlayerWindowTest, public ::testing::WithParamInterface<TrackMenuRow>
{
protected:
    /// The open menu's first entry that is neither chosen nor disabled.
    static QQuickItem* unchosenEntry(QObject* menu, int& index)
    {
        // The index is handed back to the caller, who needs it to walk there by keyboard. The
        // count covers separators too, which the class name check skips.
        for (index = 0; index < menu->property("count").toInt(); ++index) {
            QQuickItem* entry = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
            if (entry && entry->inherits("QQuickMenuItem") && entry->isEnabled() && !entry->property("marked").toBool())
                return entry;
        }
        return nullptr;
    }
};

} // namespace

TEST_P(PlayerTrackMenuTest, AChosenTrackClosesItsMenu)
{
    const TrackMenuRow& row = GetParam();
    open(QStringLiteral("Film.mkv"));
    controller.present(player, {});
    ASSERT_TRUE(playing());
    QQuickWindow* window = controller.window();
    // The subtitles beside the file join as the engine reads them, and the audio track it plays is
    // told after the list: all there before the menu opens, so that its entries and their marks stay
    // as the click finds them.
    ASSERT_TRUE(TestWait::until([&] {
        return player.audioTracks().size() == 2 && player.subtitleTracks().size() == 3
            && player.currentAudioID().has_value();
    }));
    controller.chrome().reveal();
    auto* button = find(window, row.menu);
    ASSERT_TRUE(TestWait::until([&] { return button->isVisible() && find(window, "controls")->isEnabled(); }));
    auto* menu = button->property("menu").value<QObject*>();
    ASSERT_TRUE(menu);
    QTest::mouseClick(window, Qt::LeftButton, {}, button->mapToScene({ 10, 8 }).toPoint());
    ASSERT_TRUE(TestWait::until([&] { return menu->property("opened").toBool(); }));
    // Being opened is not being still: the entry's place is measured below and must not move
    // before the click.
    ASSERT_TRUE(SceneSettle::wait(*window)) << "the menu has opened";
    int index = -1;
    QQuickItem* entry = unchosenEntry(menu, index);
    ASSERT_TRUE(entry);
    // No track reads as an empty string, so going from none to one counts as a change like any
    // other.
    const QString subtitle = player.currentSubtitleID().value_or(QString());
    const QString audio = player.currentAudioID().value_or(QString());

    if (row.byKeyboard) {
        // One step at a time, waiting for the highlight to move before the next key. The position
        // is read rather than counted, so it does not matter where the highlight starts or what it
        // skips, and a highlight that stops moving ends the test instead of looping.
        while (menu->property("currentIndex").toInt() != index) {
            const int before = menu->property("currentIndex").toInt();
            QTest::keyClick(window, Qt::Key_Down);
            ASSERT_TRUE(TestWait::until([&] { return menu->property("currentIndex").toInt() != before; }));
        }
        QTest::keyClick(window, Qt::Key_Return);
    } else {
        QTest::mouseClick(window, Qt::LeftButton, {}, entry->mapToScene({ entry->width() / 2, 10 }).toPoint());
    }

    // Either id may change, so the same check serves for both menus.
    EXPECT_TRUE(TestWait::until([&] {
        return player.currentSubtitleID().value_or(QString()) != subtitle
            || player.currentAudioID().value_or(QString()) != audio;
    })) << "nothing chosen";
    EXPECT_TRUE(TestWait::until([&] { return !menu->property("visible").toBool(); })) << "the menu stays open";
}

INSTANTIATE_TEST_SUITE_P(Player, PlayerTrackMenuTest,
    ::testing::Values(TrackMenuRow { "subtitleMenu", true }, TrackMenuRow { "subtitleMenu", false },
        TrackMenuRow { "audioMenu", true }, TrackMenuRow { "audioMenu", false }),
    [](const ::testing::TestParamInfo<TrackMenuRow>& info) {
        // Names such as subtitleMenuByKeyboard, which tell at once which menu and which way
        // failed.
        return std::string(info.param.menu) + (info.param.byKeyboard ? "ByKeyboard" : "ByClick");
    });

TEST_F(PlayerWindowTest, SpaceOverAnOpenMenuPausesAndResumes)
{
    auto* speed = speedMenuReady();
    ASSERT_TRUE(speed) << "playing, with its controls";
    QQuickWindow* window = controller.window();
    auto* menu = speed->property("menu").value<QObject*>();
    ASSERT_TRUE(menu);
    // The first Space pauses and the second resumes. The menu is opened again each time because
    // the key also closes it; the controls stay in reach meanwhile, since the test clock never
    // moves here.
    for (const bool playingAfter : { false, true }) {
        QTest::mouseClick(window, Qt::LeftButton, {}, speed->mapToScene({ 10, 8 }).toPoint());
        ASSERT_TRUE(TestWait::until([&] { return menu->property("opened").toBool(); }));

        QTest::keyClick(window, Qt::Key_Space);

        EXPECT_TRUE(TestWait::until([&] { return player.isPlaying() == playingAfter; })) << playingAfter;
        EXPECT_TRUE(TestWait::until([&] { return !menu->property("visible").toBool(); }));
        // Space normally chooses a menu's highlighted entry, and in this menu that would change
        // the speed.
        EXPECT_EQ(player.rate(), 1.0) << "the space chose a speed";
    }
}

// Space and « Sous-titres » in the first moments of a film with three subtitle files beside it and
// one kept for it elsewhere, which the player joins once it knows the film's sound: the open menu
// lists each file as the engine reads it, however late. The player's own timers stand still here:
// only the engine's word can bring them.
TEST_F(PlayerWindowTest, TheSubtitleMenuOpenedAtOnceListsTheFilesTheEngineReadsLater)
{
    QTemporaryDir media;
    // The long film under the name the subtitle files share, so that they count as lying beside
    // it.
    ASSERT_TRUE(QFile::copy(PlaybackFixtures::path("Long.mkv"), media.filePath("Film.mkv")));
    const QByteArray cue = "1\n00:00:01,000 --> 00:00:19,000\nUNE RÉPLIQUE\n\n";
    ASSERT_TRUE(QDir(media.path()).mkpath("gardés"));
    // Three files beside the film, told apart by their language suffix, and one in a folder of its
    // own that only the configuration below points to.
    for (const char* name : { "Film.fr.srt", "Film.en.srt", "Film.es.srt", "gardés/Film.srt" })
        ASSERT_TRUE(GeneratedFiles::write(media.filePath(name), cue)) << name;
    // A second player, on the test clock: as nothing advances it, a timer of the player can never
    // be what fills the menu.
    NativePlayer early { log, keepAwake, clock };
    early.setConfiguration({ .preferredAudioLanguage = "fr",
        .spokenLanguage = "de",
        .externalSubtitle = media.filePath("gardés/Film.srt") });
    // Its window goes before it.
    PlayerWindowController shown { engine, clock, &defaults };
    early.open(media.filePath("Film.mkv"), Title, "F-film", "M-film", 0, false);
    shown.present(early, {});
    QQuickWindow* window = shown.window();
    shown.chrome().reveal();
    auto* button = find(window, "subtitleMenu");
    ASSERT_TRUE(TestWait::until([&] { return button->isVisible() && find(window, "controls")->isEnabled(); }));
    auto* menu = button->property("menu").value<QObject*>();
    ASSERT_TRUE(menu);

    // Sent without waiting for the film to play: the first moments are what is being tried.
    QTest::keyClick(window, Qt::Key_Space);
    ASSERT_TRUE(SettledClick::click(*button, Qt::LeftButton, QPointF(10, 8)));

    ASSERT_TRUE(TestWait::until([&] { return menu->property("opened").toBool(); }));
    // Reads the titles from the open menu itself, and not from the player, so that a track the
    // player knows but the menu missed is noticed.
    const auto listed = [&] {
        QStringList titles;
        for (int index = 0; index < menu->property("count").toInt(); ++index) {
            QQuickItem* entry = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
            if (!entry || !entry->inherits("QQuickMenuItem"))
                break; // the separator after the tracks
            titles.append(entry->property("text").toString());
        }
        return titles;
    };
    EXPECT_TRUE(TestWait::until([&] {
        const QStringList titles = listed();
        // "Aucun" and four files make five. Three are known by their language; the fourth is the
        // one kept elsewhere, whose choice is checked next.
        return titles.size() == 5 && titles.contains("Français") && titles.contains("Anglais")
            && titles.contains("Espagnol");
    })) << listed().join(", ").toStdString();
    EXPECT_TRUE(TestWait::until([&] { return early.currentSubtitleID().has_value(); }))
        << "the file kept for the film is chosen";
    // The entries arrived in the menu while it was open, without closing it under the user.
    EXPECT_TRUE(menu->property("opened").toBool());
    // The fixture's TearDown closes only its own player, so this one is closed here, before its
    // window, and then the folder holding its files, go.
    early.close();
}

// The names of a file's tracks come from whoever made the file: each holds an image tag aimed at a
// trap on loopback, which nothing may reach once the track menus are drawn.
namespace {

class OutsideMarkupPlayerTest : public PlayerWindowTest
{
protected:
    // Gives names with an image tag in them, and then tells which of those images were asked for.
    OutsideMarkupTrap trap;
    QTemporaryDir media;
};

} // namespace

TEST_F(OutsideMarkupPlayerTest, TheTrackMenusShowTheFilesNamesAsWritten)
{
    const QString film = media.filePath(QStringLiteral("Pistes.mkv"));
    ASSERT_TRUE(GeneratedFiles::write(
        media.filePath(QStringLiteral("pistes.srt")), "1\n00:00:00,200 --> 00:00:03,500\nBonjour\n\n"));
    // Four seconds of test picture with two tones and one subtitle track, each mapped explicitly
    // so that their order, and with it the title each receives, is certain.
    ASSERT_TRUE(GeneratedFiles::ffmpeg({ "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=4", "-f", "lavfi",
        "-i", "sine=frequency=440:duration=4", "-f", "lavfi", "-i", "sine=frequency=660:duration=4", "-i",
        media.filePath(QStringLiteral("pistes.srt")), "-map", "0:v", "-map", "1:a", "-map", "2:a", "-map", "3:s",
        "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-c:s", "srt", "-metadata:s:a:0",
        "title=" + trap.tagged(QStringLiteral("audio-1"), QStringLiteral("Français")), "-metadata:s:a:1",
        "title=" + trap.tagged(QStringLiteral("audio-2"), QStringLiteral("Anglais")), "-metadata:s:s:0",
        "title=" + trap.tagged(QStringLiteral("sous-titres"), QStringLiteral("Forcés")), film }))
        << GeneratedFiles::whyNoMedia();
    // The film's title carries a tag as well, since the window shows it above the picture.
    player.open(film, trap.tagged(QStringLiteral("titre"), QStringLiteral("Pistes")), "F-pistes", "M-pistes", 0, false);
    controller.present(player, {});
    ASSERT_TRUE(playing());
    QQuickWindow* window = controller.window();
    // The menus must have their rows before they are opened, or there would be no tagged name to
    // draw.
    ASSERT_TRUE(
        TestWait::until([&] { return player.audioTracks().size() == 2 && !player.subtitleTracks().isEmpty(); }));
    for (const char* name : { "subtitleMenu", "audioMenu" }) {
        controller.chrome().reveal();
        auto* button = find(window, name);
        ASSERT_TRUE(TestWait::until([&] { return button->isVisible() && find(window, "controls")->isEnabled(); }));
        auto* menu = button->property("menu").value<QObject*>();
        QTest::mouseClick(window, Qt::LeftButton, {}, button->mapToScene({ 10, 8 }).toPoint());
        ASSERT_TRUE(TestWait::until([&] { return menu->property("opened").toBool(); })) << name;
        // Also has a part in the check: it waits for the scene to settle and draws the window, so
        // a name treated as markup would have had the time to ask for its image.
        save(QStringLiteral("outside-markup-") + QLatin1String(name));

        EXPECT_EQ(trap.reached(engine, *window), QStringList()) << name;
        // Closes this menu so that the next round's click lands on the other button and not
        // outside an open menu.
        QTest::keyClick(window, Qt::Key_Escape);
        ASSERT_TRUE(TestWait::until([&] { return !menu->property("visible").toBool(); })) << name;
    }
}

TEST_F(PlayerWindowTest, TheUpNextCardAndTheTimelinePreview)
{
    open(QStringLiteral("Steps.mkv"));
    controller.present(player, {});
    ASSERT_TRUE(playing());
    QQuickWindow* window = controller.window();
    window->resize(960, 540);
    // The content follows the window's new size a little later, and the positions below are
    // measured on it.
    ASSERT_TRUE(TestWait::until([&] { return window->contentItem()->size() == QSizeF(960, 540); }));
    controller.chrome().reveal();

    auto* track = find(window, "track");
    ASSERT_TRUE(track);
    const QPointF point = track->mapToScene(QPointF(track->width() * 0.5, 2));
    // Two moves, the second onto the exact point, so that the pointer is seen moving over the
    // track and not only appearing there.
    QTest::mouseMove(window, point.toPoint() - QPoint(5, 0));
    QTest::mouseMove(window, point.toPoint());
    EXPECT_TRUE(find(window, "hoverMarker")->isVisible());
    // A frame is asked for only when the pointer has rested this long on the test clock; the
    // reading of the film then takes real time, hence the wait that follows.
    clock.advance(FrameThumbnailer::QuietPeriod);
    ASSERT_TRUE(TestWait::until([&] { return controller.thumbnails().hasPreview(); }));
    // The frame of 10 s, above the pointer, drawn over the red of the first seconds.
    auto* preview = find(window, "preview");
    const QPoint centre = preview->mapToScene(QPointF(preview->width() / 2, 50)).toPoint();
    EXPECT_TRUE(TestWait::until([&] {
        // The window is grabbed anew at each try until the step's green shows with little red. The
        // slack allows for the changes that encoding makes to a colour.
        const QColor seen = window->grabWindow().pixelColor(centre);
        return std::abs(seen.green() - PlaybackFixtures::StepColours[1].green()) < 24 && seen.red() < 100;
    }));
    // The preview is centred on the pointer; in the middle of the track neither edge pushes it
    // aside.
    EXPECT_NEAR(preview->mapToScene(QPointF(preview->width() / 2, 0)).x(), point.x(), 1);
    // Offered only now: its countdown runs in real time, and a slow preview must not use it up.
    player.offerNext(QStringLiteral("S02E05 · Le Serment d'Hippocrate"), 8, [] {});
    TestWait::until([&] { return find(window, "upNext")->isVisible(); });
    EXPECT_TRUE(find(window, "upNext")->isVisible());
    EXPECT_EQ(find(window, "upNextPlay")->property("text").toString(), QStringLiteral("Lire · 8 s"));
    EXPECT_EQ(find(window, "upNextHeading")->property("text").toString(), QStringLiteral("Épisode suivant"));
    save(QStringLiteral("player-up-next-and-preview"));

    // The end of a film's part offers its next part, and says so.
    player.offerNext(
        QStringLiteral("La Cité de la peur — partie 2"), 8, [] {}, UpNextKind::nextPart);
    // The new offer replaces the card already on screen, so its text is waited for and not its
    // appearance.
    EXPECT_TRUE(TestWait::until([&] {
        return find(window, "upNextHeading")->property("text").toString() == QStringLiteral("Partie suivante");
    }));
    save(QStringLiteral("player-up-next-part"));
}
