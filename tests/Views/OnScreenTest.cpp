// What can be seen, and the spinner that turns only then: an area hidden, faded out, scrolled or
// placed out of view, in a hidden or minimised window or under another window in full screen is
// not seen; a spinner out of sight draws no frame, and in sight draws one frame a step.
#include "Components/OnScreen.h"

#include "FrameCount.h"
#include "QmlScene.h"
#include "TestWait.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Checks OnScreen.seen() against real windows, then uses it to explain the spinner's frames. The
// table places an area in small QML scenes and reads the answer once a frame has been drawn. The
// window tests change the state of whole windows and wait for the answer to follow, or call the
// static windowSeen with a chosen list of windows and active window. The spinner test counts drawn
// frames and compares them with the spinner's own steps.
struct SightCase
{
    const char* name;
    const char* where; ///< the item that holds the watched area ("sight"), in an 800 × 600 window
    bool seen;
};

// The positions decide the answers. At y -40 with a height of 50, 10 pixels remain in view.
// Scrolled by 400, an item at 0 to 60 lies above its view, while one at 420 lands at 20 to 80
// within the 100 visible. The unclipped item at 150 is below its Flickable but still drawn, since
// nothing cuts it off inside the window.
const SightCase Sights[] = {
    { "inView", "Item { width: 200; height: 200; OnScreen { objectName: 'sight'; anchors.fill: parent } }", true },
    { "partlyInView", "Item { y: -40; width: 200; height: 50; OnScreen { objectName: 'sight'; anchors.fill: parent } }",
        true },
    { "hiddenAncestor",
        "Item { visible: false; Item { width: 200; height: 200; OnScreen { objectName: 'sight'; anchors.fill: parent "
        "} } }",
        false },
    { "fadedOutAncestor",
        "Item { opacity: 0; width: 200; height: 200; OnScreen { objectName: 'sight'; anchors.fill: parent } }", false },
    { "outsideTheWindow",
        "Item { y: 640; width: 200; height: 200; OnScreen { objectName: 'sight'; anchors.fill: parent } }", false },
    { "scrolledOutOfItsView",
        "Flickable { width: 300; height: 100; clip: true; contentHeight: 1000; contentY: 400; Item { width: 300; "
        "height: 60; OnScreen { objectName: 'sight'; anchors.fill: parent } } }",
        false },
    { "scrolledIntoItsView",
        "Flickable { width: 300; height: 100; clip: true; contentHeight: 1000; contentY: 400; Item { y: 420; width: "
        "300; height: 60; OnScreen { objectName: 'sight'; anchors.fill: parent } } }",
        true },
    { "unclippedBelowItsView",
        "Flickable { width: 300; height: 100; contentHeight: 1000; Item { y: 150; width: 300; height: 60; OnScreen { "
        "objectName: 'sight'; anchors.fill: parent } } }",
        true },
};

class SightTest : public testing::TestWithParam<SightCase>
{
};

TEST_P(SightTest, AnAreaIsSeenOnlyWhereTheUserCanSeeIt)
{
    QmlScene scene;
    QQuickItem* root = scene.show(GetParam().where);
    ASSERT_TRUE(root);
    auto* sight = root->findChild<OnScreen*>(QStringLiteral("sight"));
    ASSERT_TRUE(sight);

    // Without a drawn frame, a false could simply mean that the window was not up yet, and the
    // hidden cases would prove nothing.
    ASSERT_TRUE(FrameCount::drawn(scene.window()));

    EXPECT_EQ(sight->seen(), GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(Table, SightTest, testing::ValuesIn(Sights), [](const auto& info) { return info.param.name; });

// The window's own state, and the program's other windows over it.
TEST(OnScreenWindow, AWindowHiddenMinimisedOrUnderAnotherInFullScreenShowsNothing)
{
    QmlScene scene;
    QQuickItem* root = scene.show("Item { width: 200; height: 200; OnScreen { anchors.fill: parent } }");
    ASSERT_TRUE(root);
    auto* sight = root->findChild<OnScreen*>();
    ASSERT_TRUE(sight);
    QQuickWindow& window = scene.window();
    // Being seen first is a precondition: each later "not seen" has to be a change, not the
    // starting state.
    ASSERT_TRUE(TestWait::until([&] { return sight->seen(); }));

    window.showMinimized();
    EXPECT_TRUE(TestWait::until([&] { return !sight->seen(); })) << "minimised";
    window.showNormal();
    EXPECT_TRUE(TestWait::until([&] { return sight->seen(); })) << "restored";

    {
        // Lives for this block alone; its destruction closes the full screen window, and the area
        // must then be seen again.
        QWindow player;
        player.showFullScreen();
        ASSERT_TRUE(TestWait::until([&] { return QGuiApplication::focusWindow() == &player; }));
        EXPECT_TRUE(TestWait::until([&] { return !sight->seen(); })) << "under a window in full screen";
        // Same two windows, but the first is named as the active one, so the full screen window no
        // longer counts as covering it.
        EXPECT_TRUE(OnScreen::windowSeen(window, { &window, &player }, &window)) << "the active window is on top";
    }
    window.requestActivate();
    EXPECT_TRUE(TestWait::until([&] { return sight->seen(); })) << "that window closed";

    window.hide();
    EXPECT_TRUE(TestWait::until([&] { return !sight->seen(); })) << "hidden";
}

TEST(OnScreenWindow, AnotherWindowCoversOnlyInFullScreenOnTheSameScreen)
{
    QWindow window;
    window.show();
    QWindow other;
    other.show();
    // Both windows must really be on screen before windowSeen is asked about them.
    ASSERT_TRUE(TestWait::until([&] { return window.isExposed() && other.isExposed(); }));

    EXPECT_TRUE(OnScreen::windowSeen(window, { &window, &other }, &other)) << "a window beside it";
    // Going full screen is the single change between this check and the one before: the other
    // window is active in both.
    other.setWindowStates(Qt::WindowFullScreen);
    EXPECT_FALSE(OnScreen::windowSeen(window, { &window, &other }, &other));
    EXPECT_TRUE(OnScreen::windowSeen(window, { &window, &other }, &window)) << "raised above it";
    other.hide();
    // The other window is still in the list, but being hidden it covers nothing, even with no
    // active window given.
    EXPECT_TRUE(OnScreen::windowSeen(window, { &window, &other }, nullptr)) << "a hidden window covers nothing";
}

// A spinner in a list, placed below the list's view and then scrolled into it.
TEST(Spinner, AnUnseenSpinnerDrawsNothingAndASeenOneOneFrameAStep)
{
    QmlScene scene;
    QQuickItem* root = scene.show("Flickable { width: 400; height: 200; clip: true; contentHeight: 2000; "
                                  "Spinner { objectName: 'spinner'; y: 900; width: 24; height: 24 } }");
    ASSERT_TRUE(root);
    auto* spinner = root->findChild<QQuickItem*>(QStringLiteral("spinner"));
    ASSERT_TRUE(spinner);
    ASSERT_TRUE(FrameCount::drawn(scene.window()));
    // Kept to show that the spinner's step stands still out of view, not just that no frame is
    // drawn.
    const int stepBefore = spinner->property("step").toInt();

    EXPECT_EQ(FrameCount::during({ &scene.window() }), 0) << "below the view";
    EXPECT_EQ(spinner->property("step").toInt(), stepBefore);

    // The signal is named by text because the spinner is held as a plain QQuickItem, which has no
    // stepChanged of its own.
    QSignalSpy steps(spinner, SIGNAL(stepChanged()));
    // Puts the spinner, at y 900, 50 pixels below the top of a view 200 high.
    root->setProperty("contentY", 850);
    const int frames = FrameCount::during({ &scene.window() });
    EXPECT_GT(steps.count(), 2) << "in view it turns";
    // The extra frame leaves room for the one that the scroll itself causes: 5 steps may draw 6
    // frames at most.
    EXPECT_LE(frames, steps.count() + 1) << "one frame a step, not one a refresh";

    spinner->setVisible(false);
    // Hiding the spinner needs a frame of its own; it is let through here so that the count below
    // starts after it.
    ASSERT_TRUE(FrameCount::drawn(scene.window()));
    EXPECT_EQ(FrameCount::during({ &scene.window() }), 0) << "hidden";
}

} // namespace
