/*
 * Drives an AppDelegate through its application events with a test clock and three window
 * callbacks that record what it asks for. Closing and quitting are tried before a container is
 * attached, then closing again after. Links are queued until the launch is finished, then go to
 * the handler, and the queue has a fixed limit. A quiet launch leads to a minimise after a delay,
 * which the tests reach by advancing the clock instead of waiting.
 */
#include "App/AppDelegate.h"

#include "AppContainerFixture.h"
#include "TestClock.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class AppDelegateTest : public AppContainerFixture
{
protected:
    AppDelegate::Windows windows()
    {
        return { [this] { return inFront; }, [this] { ++minimised; }, [this] { ++reopened; } };
    }

    TestClock clock;
    bool inFront = false;
    int minimised = 0;
    int reopened = 0;
    // Members are built in declaration order, so the clock is ready when the delegate's
    // constructor receives it.
    AppDelegate delegate { windows(), clock };
    QList<QUrl> handled;
};

TEST_F(AppDelegateTest, BeforeTheLaunchClosingQuitsAndQuittingLeavesTheDaemonAlone)
{
    EXPECT_TRUE(delegate.shouldQuitAfterLastWindowClosed());
    delegate.willTerminate();

    make();
    delegate.attach(*container);
    EXPECT_TRUE(delegate.shouldQuitAfterLastWindowClosed()); // no transfer is active
}

TEST_F(AppDelegateTest, LinksWaitForTheLaunchAndArriveInOrder)
{
    delegate.setLinkHandler([this](const QUrl& link) { handled.append(link); });
    delegate.openLinks({ QUrl(u"vimbo://auth/confirm"_s), QUrl(u"https://example.org/"_s) });
    make();
    delegate.attach(*container);
    delegate.openLinks({ QUrl(u"vimbo://auth/reset?token=abc"_s) });
    // Attaching the container is not enough to deliver links; launchFinished() releases them. The
    // https link never reaches the handler.
    EXPECT_TRUE(handled.isEmpty());

    delegate.launchFinished();

    EXPECT_EQ(handled, QList<QUrl>({ QUrl(u"vimbo://auth/confirm"_s), QUrl(u"vimbo://auth/reset?token=abc"_s) }));
    delegate.openLinks({ QUrl(u"vimbo://auth/confirm"_s) });
    EXPECT_EQ(handled.size(), 3);
}

TEST_F(AppDelegateTest, WaitingLinksAreBounded)
{
    // Four links too many push out the oldest four, n=0 to n=3, so the queue then starts at n=4.
    for (int index = 0; index < AppDelegate::MaxWaitingLinks + 4; ++index)
        delegate.openLinks({ QUrl(u"vimbo://auth/confirm?n=%1"_s.arg(index)) });

    ASSERT_EQ(delegate.waitingLinks().size(), AppDelegate::MaxWaitingLinks);
    EXPECT_EQ(delegate.waitingLinks().first(), QUrl(u"vimbo://auth/confirm?n=4"_s));
}

TEST_F(AppDelegateTest, AQuietLaunchMinimisesUnlessTheUserBroughtVimboForward)
{
    delegate.didFinishLaunching(false);
    clock.advance(5s);
    EXPECT_EQ(minimised, 0);

    inFront = true;
    delegate.didFinishLaunching(true);
    clock.advance(700ms);
    EXPECT_EQ(minimised, 0);

    inFront = false;
    delegate.didFinishLaunching(true);
    // The delay is 700 ms: nothing may happen at 699, and one more millisecond triggers the
    // minimise.
    clock.advance(699ms);
    EXPECT_EQ(minimised, 0);
    clock.advance(1ms);
    EXPECT_EQ(minimised, 1);

    delegate.reopen();
    EXPECT_EQ(reopened, 1);
}

} // namespace
