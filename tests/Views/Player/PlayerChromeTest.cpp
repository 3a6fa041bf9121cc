// The player chrome over a real player playing a generated two-minute file: the keyboard table, the
// hiding of the controls on a test clock, and which window's input it watches.
#include "Player/PlayerChrome.h"

#include "HeldKey.h"
#include "Platform/Clock.h"
#include "PlaybackFixtures.h"
#include "RealPlayerTest.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackLog.h"
#include "TestClock.h"
#include "TestWait.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A real player in a shown window, with the chrome wired to both and the long film already playing
// when a test's body starts. The chrome runs on a clock that moves only when a test advances it,
// so its hiding and its click delay need no real waiting.
class PlayerChromeTest : public RealPlayerTest
{
protected:
    void SetUp() override
    {
        RealPlayerTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone; without this check
        // the wiring below would go on with a player that may not be ready.
        if (HasFatalFailure())
            return;
        window.resize(640, 360);
        window.show();
        chrome.setWindow(&window);
        chrome.setPlayer(&player);
        chrome.startWatchingInput();
        play("Long.mkv");
    }

    // Declared before the chrome, which is built with it: members are built in this order and
    // destroyed in reverse, so the clock outlives its user.
    TestClock clock;
    PlayerChrome chrome { clock };
};

struct SkipCase
{
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    double expected; ///< seconds, from 60
};

// Unlike a skip, each row has its own starting volume, so that a step can be tried in the middle
// and against both ends.
struct VolumeCase
{
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    int from;
    int expected;
};

} // namespace

TEST_F(PlayerChromeTest, KeysMoveThroughTheFileByTheirStep)
{
    // At 60 s, both ends of the two-minute film are a minute away. Left gives 60 - 10 = 50 and F7
    // gives 60 - 30 = 30; F9 and the right arrow mirror them. G reads as the end with or without
    // Shift, and L as the start.
    const SkipCase cases[] = {
        { "gauche", Qt::Key_Left, Qt::NoModifier, 50 },
        { "Ctrl-gauche", Qt::Key_Left, Qt::ControlModifier, 0 },
        { "F7", Qt::Key_F7, Qt::NoModifier, 30 },
        { "droite", Qt::Key_Right, Qt::NoModifier, 70 },
        { "Ctrl-droite", Qt::Key_Right, Qt::ControlModifier, 120 },
        { "F9", Qt::Key_F9, Qt::NoModifier, 90 },
        { "G", Qt::Key_G, Qt::NoModifier, 120 },
        { "Maj-G", Qt::Key_G, Qt::ShiftModifier, 120 },
        { "L", Qt::Key_L, Qt::NoModifier, 0 },
        { "Ctrl-Maj-droite", Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 120 },
    };
    for (const SkipCase& c : cases) {
        // Every row starts again from 60 s, so no row depends on where the one before it landed.
        player.seek(60);
        QTest::keyClick(&window, Qt::Key(c.key), c.modifiers);
        // The film plays on between the seek and the reading, hence the tolerance; it stays far
        // below the 10 s of the smallest step.
        EXPECT_NEAR(player.position(), c.expected, 1.5) << c.name;
    }
}

TEST_F(PlayerChromeTest, ArrowsChangeTheVolumeWithinItsBounds)
{
    // Plain arrows move by 5 and Ctrl arrows by 10. Near an end the result is cut: 98 + 5 gives
    // 100, 95 + 10 gives 100, 3 - 5 gives 0.
    const VolumeCase cases[] = {
        { "haut", Qt::Key_Up, Qt::NoModifier, 50, 55 },
        { "haut près du bout", Qt::Key_Up, Qt::NoModifier, 98, 100 },
        { "Ctrl-haut", Qt::Key_Up, Qt::ControlModifier, 95, 100 },
        { "bas près de zéro", Qt::Key_Down, Qt::NoModifier, 3, 0 },
        { "Ctrl-bas", Qt::Key_Down, Qt::ControlModifier, 5, 0 },
        { "Ctrl-bas au milieu", Qt::Key_Down, Qt::ControlModifier, 50, 40 },
    };
    for (const VolumeCase& c : cases) {
        player.setVolume(c.from);
        QTest::keyClick(&window, Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(player.volume(), c.expected) << c.name;
    }
}

TEST_F(PlayerChromeTest, AltOrMetaAndUnknownKeysPassOnButRevealTheControls)
{
    // Left and Space alone both act on the film, so a false answer here comes from the modifier.
    // Adding Shift to Alt changes nothing.
    for (Qt::KeyboardModifiers modifiers : std::initializer_list<Qt::KeyboardModifiers> {
             Qt::AltModifier, Qt::MetaModifier, Qt::AltModifier | Qt::ShiftModifier }) {
        EXPECT_FALSE(chrome.handleKey(Qt::Key_Left, modifiers));
        EXPECT_FALSE(chrome.handleKey(Qt::Key_Space, modifiers));
    }
    EXPECT_FALSE(chrome.handleKey(Qt::Key_Q, Qt::NoModifier));
    EXPECT_FALSE(chrome.handleKey(Qt::Key_Q, Qt::ControlModifier));
    EXPECT_TRUE(player.isPlaying());

    // The controls must be hidden first, or the last check would hold without the key having
    // revealed anything.
    clock.advance(PlayerChrome::HideDelay);
    ASSERT_FALSE(chrome.controlsVisible());
    EXPECT_FALSE(chrome.handleKey(Qt::Key_Q, Qt::NoModifier));
    EXPECT_TRUE(chrome.controlsVisible()) << "any key shows the controls";
}

TEST_F(PlayerChromeTest, SpacePausesAndPlaysWithoutReachingTheFocusedItem)
{
    QQuickItem focused(window.contentItem());
    focused.setFocus(true);
    int seenByItem = 0;
    // Counts the key presses that reach the focused item. It returns false, so it only watches and
    // never swallows an event.
    class KeyCounter : public QObject
    {
    public:
        explicit KeyCounter(int& count)
            : m_count(count)
        {
        }
        bool eventFilter(QObject*, QEvent* event) override
        {
            m_count += event->type() == QEvent::KeyPress;
            return false;
        }
        int& m_count;
    } counter(seenByItem);
    focused.installEventFilter(&counter);

    QTest::keyClick(&window, Qt::Key_Space);
    // The player pauses and resumes in its own time, so the state is waited for; the second Space
    // must not be sent before the first has taken effect.
    EXPECT_TRUE(TestWait::until([&] { return !player.isPlaying(); }));
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_TRUE(TestWait::until([&] { return player.isPlaying(); }));
    EXPECT_EQ(seenByItem, 0);

    QTest::keyClick(&window, Qt::Key_M);
    EXPECT_TRUE(player.isMuted());
}

TEST_F(PlayerChromeTest, FullScreenKeysToggleTheWindow)
{
    // Each key is struck twice, in and out, so every pair starts from a window that is not full
    // screen.
    const std::pair<int, Qt::KeyboardModifiers> keys[] = { { Qt::Key_F, Qt::NoModifier },
        { Qt::Key_F, Qt::ControlModifier }, { Qt::Key_Return, Qt::ControlModifier } };
    for (const auto& [key, modifiers] : keys) {
        QTest::keyClick(&window, Qt::Key(key), modifiers);
        EXPECT_EQ(window.visibility(), QWindow::FullScreen) << key;
        QTest::keyClick(&window, Qt::Key(key), modifiers);
        EXPECT_NE(window.visibility(), QWindow::FullScreen) << key;
    }
}

// Held down, a key repeats (a release and a press at one time of the X server, marked as repeats by
// Qt or not): a key that toggles (F, M, Escape) acts once a stroke, the arrows move at each repeat.
TEST_F(PlayerChromeTest, AHeldKeyTogglesOnceAndAHeldArrowMovesAtEachRepeat)
{
    constexpr HeldKey::Key Escape { Qt::Key_Escape, 9, 0xff1b, "\x1b" };
    constexpr HeldKey::Key Right { Qt::Key_Right, 114, 0xff53, "" };
    const auto fullScreen = [&] { return window.visibility() == QWindow::FullScreen; };
    // The rows run in order and lean on each other: "F again" undoes "F", and "M again" undoes
    // "M". After the last row the window is out of full screen and the sound is on, so the second
    // pass starts like the first.
    const struct
    {
        const char* name;
        const HeldKey::Key* key;
        std::function<void()> before;
        std::function<bool()> done; ///< what one stroke does, and no more
    } cases[] = {
        { "F", &HeldKey::F, [] {}, [&] { return fullScreen(); } },
        { "F again", &HeldKey::F, [] {}, [&] { return !fullScreen(); } },
        { "M", &HeldKey::M, [] {}, [&] { return player.isMuted(); } },
        { "M again", &HeldKey::M, [] {}, [&] { return !player.isMuted(); } },
        { "Échap", &Escape, [&] { chrome.toggleFullScreen(); },
            [&] { return !fullScreen() && !player.fileID().isEmpty(); } },
        { "droite", &Right, [&] { player.seek(20); }, [&] { return std::abs(player.position() - 60) < 1.5; } },
    };
    // Event times only grow: each stroke starts 1000 after the end of the hold before it, and its
    // release comes 100 after its own hold.
    quint64 at = 1000;
    for (const bool marked : { false, true }) {
        for (const auto& c : cases) {
            c.before();
            at = HeldKey::pressAndHold(window, *c.key, at + 1000, 3, marked);
            HeldKey::send(window, *c.key, QEvent::KeyRelease, false, at + 100);
            EXPECT_TRUE(c.done()) << c.name << (marked ? ", marked" : "");
        }
    }
}

TEST_F(PlayerChromeTest, AClickOnThePictureWaitsOutTheDoubleClickThatOnlyTogglesFullScreen)
{
    const std::chrono::milliseconds interval(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    // Counts changes rather than reading the state: a pause followed at once by a resume would
    // leave the film playing and go unseen otherwise.
    QSignalSpy playing(&player, &NativePlayer::isPlayingChanged);

    chrome.pictureClicked();
    chrome.pictureDoubleClicked();
    clock.advance(interval);
    EXPECT_EQ(window.visibility(), QWindow::FullScreen);
    // Real time, unlike the line above: a pause sent by mistake needs a moment to show in the
    // player.
    QTest::qWait(300);
    EXPECT_EQ(playing.count(), 0) << "the double click's first click neither plays nor pauses";

    // A single click this time. Real time passing must not release it; only the chrome's clock,
    // advanced by the whole interval, does.
    chrome.pictureClicked();
    QTest::qWait(300);
    EXPECT_EQ(playing.count(), 0) << "not before the interval has passed";
    clock.advance(interval);
    EXPECT_TRUE(TestWait::until([&] { return !player.isPlaying(); }));
}

TEST_F(PlayerChromeTest, EscapeLeavesFullScreenFirstThenClosesThePlayer)
{
    chrome.toggleFullScreen();
    ASSERT_EQ(window.visibility(), QWindow::FullScreen);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_NE(window.visibility(), QWindow::FullScreen);
    EXPECT_FALSE(player.fileID().isEmpty());

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(player.fileID().isEmpty());
}

TEST_F(PlayerChromeTest, CtrlWClosesThePlayerWithOrWithoutShift)
{
    for (Qt::KeyboardModifiers modifiers :
        std::initializer_list<Qt::KeyboardModifiers> { Qt::ControlModifier, Qt::ControlModifier | Qt::ShiftModifier }) {
        // The first round closed the film the fixture had opened, so the second needs one of its
        // own to close.
        if (player.fileID().isEmpty()) {
            player.open(PlaybackFixtures::path("Long.mkv"), "Long", "F-Long", "M-Long", 0, false);
            ASSERT_FALSE(player.fileID().isEmpty());
        }
        EXPECT_TRUE(chrome.handleKey(Qt::Key_W, modifiers));
        EXPECT_TRUE(player.fileID().isEmpty());
    }
}

TEST_F(PlayerChromeTest, ControlsAndCursorHideAfterThreeQuietSecondsOfPlayback)
{
    chrome.reveal();
    // One millisecond short of the delay the controls are still there, and the next one hides them
    // with the cursor: the limit itself counts as passed.
    clock.advance(PlayerChrome::HideDelay - 1ms);
    EXPECT_TRUE(chrome.controlsVisible());
    clock.advance(1ms);
    EXPECT_FALSE(chrome.controlsVisible());
    EXPECT_EQ(window.cursor().shape(), Qt::BlankCursor);

    QTest::mouseMove(&window, QPoint(100, 100));
    EXPECT_TRUE(chrome.controlsVisible());
    EXPECT_NE(window.cursor().shape(), Qt::BlankCursor);
}

TEST_F(PlayerChromeTest, ControlsStayWhilePausedOrHeldByTheTimeline)
{
    chrome.stopHiding();
    clock.advance(10s);
    EXPECT_TRUE(chrome.controlsVisible()) << "held while the timeline is dragged";

    player.togglePlay();
    ASSERT_TRUE(TestWait::until([&] { return !player.isPlaying(); }));
    chrome.reveal();
    clock.advance(10s);
    EXPECT_TRUE(chrome.controlsVisible()) << "paused";
}

TEST_F(PlayerChromeTest, PlayingThatStartsAfterTheRevealStillHidesTheControls)
{
    // Paused before the reveal, so that no countdown can be under way when playing starts again
    // below.
    player.togglePlay();
    ASSERT_TRUE(TestWait::until([&] { return !player.isPlaying(); }));
    chrome.reveal(); // the window appears before the picture plays
    clock.advance(10s);
    ASSERT_TRUE(chrome.controlsVisible());

    player.togglePlay();
    ASSERT_TRUE(TestWait::until([&] { return player.isPlaying(); }));
    // No reveal since the film resumed: the start of playing must begin the delay by itself.
    clock.advance(PlayerChrome::HideDelay);
    EXPECT_FALSE(chrome.controlsVisible());

    // Held by the timeline, the controls stay whatever the player does.
    chrome.reveal();
    // The same pause and resume as above, but held: here the start of playing must not set the
    // countdown going.
    chrome.stopHiding();
    player.togglePlay();
    ASSERT_TRUE(TestWait::until([&] { return !player.isPlaying(); }));
    player.togglePlay();
    ASSERT_TRUE(TestWait::until([&] { return player.isPlaying(); }));
    clock.advance(10s);
    EXPECT_TRUE(chrome.controlsVisible());
}

TEST_F(PlayerChromeTest, InputOfOtherWindowsOrWithoutAPlayerIsLeftAlone)
{
    QQuickWindow other;
    other.show();
    // A left arrow that got through would read 50 s, well outside the tolerance around 60.
    player.seek(60);
    QTest::keyClick(&other, Qt::Key_Left);
    EXPECT_NEAR(player.position(), 60, 1.5);

    chrome.stopWatchingInput();
    QTest::keyClick(&window, Qt::Key_Left);
    EXPECT_NEAR(player.position(), 60, 1.5) << "no longer watched";

    chrome.startWatchingInput();
    // The input is watched again, so what follows is due to the missing player alone: even Space
    // is passed on.
    chrome.setPlayer(nullptr);
    EXPECT_FALSE(chrome.handleKey(Qt::Key_Space, Qt::NoModifier));
    chrome.reveal();
    clock.advance(10s);
    EXPECT_TRUE(chrome.controlsVisible()) << "without a player nothing hides";
}
