/*
 * Checks which screen the program shows (onboarding, TV mode or main window) and how TV mode stays
 * in step with the window. The choice is first tried as a plain function of three flags, then
 * through a gate attached to a real container. Account state is prepared before the container is
 * made, and the container before it is handed to the gate. Later tests drive the app state, the
 * container's own switch, a window or a link, and read the gate's answer.
 */
#include "App/RootGate.h"

#include "App/AppState.h"
#include "AppContainerFixture.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SocialService.h"

#include <QGuiApplication>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

using Screen = RootGate::Screen;

TEST(RootGateDecisionTest, TheAccountComesFirstThenTVModeThenTheMainWindow)
{
    struct Case
    {
        bool signedIn, hasProfile, tvMode;
        Screen screen;
    };
    // Without both a sign-in and a profile, tvMode makes no difference: { true, false, true }
    // still gives the onboarding. It decides only between the last two rows.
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
        // Signing in before the container is made starts these tests past the onboarding, where TV
        // mode can decide the screen.
        signInWithProfile();
        make();
        gate.setContainer(container.get());
    }

    AppState& state() { return *container->appState(); }

    // A member of the derived class, so it is destroyed before the members of the fixture, the
    // container among them.
    RootGate gate;
};

TEST_F(RootGateTest, ThePhoneAndTheMenuSwitchTheSameTVMode)
{
    EXPECT_EQ(gate.screen(), Screen::main);

    // The mode is turned on through the container and off through the app state, so each direction
    // between the two switches is tried once.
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

    // Only a false that follows a true counts as leaving. This one comes before any true and must
    // not cancel the mode just asked for.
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
    // The gate gets the window while TV mode is still off, so the full screen seen below comes
    // from the switch.
    gate.setWindow(&window);

    state().setForceTVMode(true);
    EXPECT_TRUE(window.windowStates().testFlag(Qt::WindowFullScreen));

    // Turned off by the switch the mode was not turned on with; the window must follow either.
    container->setEnGrandEcran(false);
    EXPECT_FALSE(window.windowStates().testFlag(Qt::WindowFullScreen));
}

class RootGateAccountTest : public AppContainerFixture
{
protected:
    // No container is attached in advance: each test must settle its account state before calling
    // make().
    RootGate gate;
};

// With a server set, the library waits for a signed-in account with a profile, even in TV mode;
// without one, nobody is asked for an account.
TEST_F(RootGateAccountTest, WithAServerTheOnboardingShowsUntilTheAccountHasAProfile)
{
    make();
    gate.setContainer(container.get());
    EXPECT_EQ(gate.screen(), Screen::onboarding);
    container->appState()->setForceTVMode(true);
    EXPECT_EQ(gate.screen(), Screen::onboarding) << "the gate comes before TV mode";
    EXPECT_TRUE(container->enGrandEcran()) << "the switches are still kept equal";

    // The gate lets go of the first container before it is destroyed, so it is never left pointing
    // at a dead one.
    gate.setContainer(nullptr);
    container.reset();
    signInWithProfile();
    make();
    gate.setContainer(container.get());
    EXPECT_EQ(gate.screen(), Screen::main);
    container->appState()->setForceTVMode(true);
    EXPECT_EQ(gate.screen(), Screen::tvMode);
}

TEST_F(RootGateAccountTest, SignedInWithoutAProfileTheOnboardingStays)
{
    signInWithProfile();
    // Dropping the cached profile while keeping the session gives the half-way state: signed in,
    // but with no profile.
    prefer([](AppSettings&, UserDefaults& defaults) { defaults.remove(SocialService::CacheKey); });
    make();
    gate.setContainer(container.get());
    EXPECT_TRUE(container->account()->isSignedIn());
    EXPECT_EQ(gate.screen(), Screen::onboarding);
}

TEST_F(RootGateAccountTest, WithoutAServerTheLibraryOpensForAnyone)
{
    // Nobody signs in here; with the server's address removed, the account is no longer a
    // condition.
    prefer([](AppSettings&, UserDefaults& defaults) { defaults.remove(u"account.url"_s); });
    make();
    gate.setContainer(container.get());
    EXPECT_EQ(gate.screen(), Screen::main);
}

TEST_F(RootGateAccountTest, TheNewPasswordSheetShowsWhileALinkWaitsAndClosingItForgetsTheLink)
{
    make();
    gate.setContainer(container.get());
    EXPECT_FALSE(gate.showsRecovery());

    container->openLink(QUrl(u"vimbo://auth#access_token=jeton&expires_in=3600&type=recovery"_s));
    EXPECT_TRUE(gate.showsRecovery());
    // Closing must also clear the account's pending link, not just hide the sheet, or the link
    // would still be waiting.
    gate.dismissRecovery();
    EXPECT_FALSE(gate.showsRecovery());
    EXPECT_FALSE(container->account()->pendingRecovery());

    container->openLink(QUrl(u"vimbo://auth#access_token=autre&expires_in=3600&type=recovery"_s));
    EXPECT_TRUE(gate.showsRecovery()) << "a second link brings it back";
}

} // namespace
