#include "Platform/SingleInstance.h"

#include "TestSandbox.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class SingleInstanceTest : public testing::Test
{
protected:
    SingleInstanceTest() { QDir().mkpath(sandbox.path(u"run"_s)); }

    TestSandbox sandbox;
    QString name = sandbox.path(u"run/vimbo-test.socket"_s);
};

TEST_F(SingleInstanceTest, ASecondLaunchHandsItsLinksToTheRunningOne)
{
    SingleInstance running(name);
    ASSERT_TRUE(running.listen());
    QSignalSpy activated(&running, &SingleInstance::activated);

    const SingleInstance later(name);
    ASSERT_TRUE(later.forwardToRunning(
        { u"vimbo://auth/reset?token=abc"_s, u"https://example.org/piege"_s, u"vimbo://auth/confirm"_s }));

    ASSERT_TRUE(TestWait::until([&] { return activated.size() == 1; }));
    EXPECT_EQ(
        activated[0][0].toStringList(), QStringList({ u"vimbo://auth/reset?token=abc"_s, u"vimbo://auth/confirm"_s }));
}

TEST_F(SingleInstanceTest, AFirstLaunchFindsNobodyAndTakesOverALeftoverSocket)
{
    const SingleInstance first(name);
    EXPECT_FALSE(first.forwardToRunning({}, std::chrono::milliseconds(200)));

    QFile leftover(name);
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    SingleInstance running(name);
    EXPECT_TRUE(running.listen());
}

// A program that quits stops answering at once and holds the run until it has closed what a next
// one opens: a launch meanwhile is not handed to it (it would show no window), waits, however long
// the quit takes, and holds the run once the quitting program has gone.
TEST_F(SingleInstanceTest, ALaunchWhileTheRunningOneQuitsWaitsForItsEnd)
{
    auto running = std::make_unique<SingleInstance>(name);
    ASSERT_TRUE(running->holdTheRun());
    ASSERT_TRUE(running->listen());
    running->stopAnswering();

    SingleInstance later(name);
    EXPECT_FALSE(later.forwardToRunning({}, std::chrono::milliseconds(200))) << "handed to a program that quits";
    EXPECT_FALSE(later.holdTheRun()) << "two programs at once";
    QSignalSpy held(&later, &SingleInstance::runHeld);
    QSignalSpy handed(&later, &SingleInstance::handedOver);
    later.waitForTheRun({});
    running.reset();

    ASSERT_TRUE(TestWait::until([&] { return held.size() == 1; }));
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_TRUE(later.listen());
}

// A program that holds the run without answering yet may be starting: a launch that waits for it
// hands its links over as soon as it answers, and does not run beside it.
TEST_F(SingleInstanceTest, ALaunchWhileAnotherStartsIsHandedToItOnceItAnswers)
{
    SingleInstance starting(name);
    ASSERT_TRUE(starting.holdTheRun());
    QSignalSpy activated(&starting, &SingleInstance::activated);
    SingleInstance later(name);
    QSignalSpy held(&later, &SingleInstance::runHeld);
    QSignalSpy handed(&later, &SingleInstance::handedOver);

    later.waitForTheRun({ u"vimbo://auth/confirm"_s });
    ASSERT_TRUE(starting.listen());

    ASSERT_TRUE(TestWait::until([&] { return handed.size() == 1 && activated.size() == 1; }));
    EXPECT_EQ(activated[0][0].toStringList(), QStringList { u"vimbo://auth/confirm"_s });
    EXPECT_TRUE(held.isEmpty());
    EXPECT_FALSE(later.holdTheRun());
}

} // namespace
