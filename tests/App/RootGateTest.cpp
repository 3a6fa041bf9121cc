#include "App/RootGate.h"

#include "App/AppState.h"
#include "AppContainerFixture.h"

#include <QGuiApplication>
#include <QWindow>

namespace {

using Screen = RootGate::Screen;

TEST(RootGateDecisionTest, TheAccountComesFirstThenTVModeThenTheMainWindow)
{
    struct Case
    {
        bool signedIn, hasProfile, tvMode;
        Screen screen;
    };
    const Case cases[] = {
        { false, false, false, Screen::onboarding },
        { false, false, true, Screen::onboarding },
        { true, false, false, Screen::onboarding },
        { true, false, true, Screen::onboarding },
        { true, true, true, Screen::tvMode },
        { true, true, false, Screen::main },
    };
    for (const Case& c : cases)
        EXPECT_EQ(RootGate::screenFor(c.signedIn, c.hasProfile, c.tvMode), c.screen)
            << c.signedIn << c.hasProfile << c.tvMode;
}

class RootGateTest : public AppContainerFixture
{
protected:
    void SetUp() override
    {
        make();
        gate.setContainer(container.get());
    }

    AppState& state() { return *container->appState(); }

    RootGate gate;
};

TEST_F(RootGateTest, ThePhoneAndTheMenuSwitchTheSameTVMode)
{
    EXPECT_EQ(gate.screen(), Screen::main);

    container->setEnGrandEcran(true);
    EXPECT_TRUE(state().forceTVMode());
    EXPECT_EQ(gate.screen(), Screen::tvMode);

    state().setForceTVMode(false);
    EXPECT_FALSE(container->enGrandEcran());
    EXPECT_EQ(gate.screen(), Screen::main);
}

TEST_F(RootGateTest, OnlyARealExitFromFullScreenLeavesTVMode)
{
    state().setForceTVMode(true);

    gate.fullScreenAnnounced(false); // the window is still on its way into full screen
    EXPECT_TRUE(state().forceTVMode());
    gate.fullScreenAnnounced(true);
    EXPECT_TRUE(state().isFullScreen());
    gate.fullScreenAnnounced(true);
    EXPECT_TRUE(state().forceTVMode());

    gate.fullScreenAnnounced(false); // the user left full screen

    EXPECT_FALSE(state().forceTVMode());
    EXPECT_FALSE(container->enGrandEcran());
    EXPECT_FALSE(state().isFullScreen());
}

TEST_F(RootGateTest, TVModeTakesTheMainWindowIntoFullScreenAndBackToItsSize)
{
    QWindow window;
    window.resize(1360, 880);
    window.show();
    gate.setWindow(&window);

    state().setForceTVMode(true);
    EXPECT_TRUE(window.windowStates().testFlag(Qt::WindowFullScreen));

    container->setEnGrandEcran(false);
    EXPECT_FALSE(window.windowStates().testFlag(Qt::WindowFullScreen));
}

} // namespace
