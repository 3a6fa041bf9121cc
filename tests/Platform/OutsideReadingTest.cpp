#include "Platform/OutsideReading.h"

#include "HeldPool.h"
#include "ProcessorSpent.h"
#include "TestWait.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

/// A reading of `steps` steps.
auto readingOf(int steps)
{
    return [steps] {
        int taken = 0;
        while (taken < steps && WorkBudget::takeStep())
            ++taken;
        return taken;
    };
}

TEST(OutsideReading, AReadingOverItsAllowanceGivesNothing)
{
    const OutsideReading::Allowance allowance { 5, std::chrono::seconds(2) };

    QFuture<std::optional<int>> within = OutsideReading::run(readingOf(5), OutsideReading::Lane::shared, allowance);
    QFuture<std::optional<int>> beyond = OutsideReading::run(readingOf(6), OutsideReading::Lane::sources, allowance);

    EXPECT_EQ(within.result(), 5);
    EXPECT_EQ(beyond.result(), std::nullopt) << "what it read before it ran out is not handed on";
}

TEST(OutsideReading, AReadingOfFewStepsPastItsProcessorTimeGivesNothing)
{
    // A document type read as one token of Qt's reader was such a step: 18 steps took 18.7 s
    // against 2 s, and the answer was kept.
    const OutsideReading::Allowance allowance { 1'000, std::chrono::milliseconds(50) };
    const auto longSteps = [] {
        int taken = 0;
        for (int i = 0; i < 3; ++i) {
            ProcessorSpent::spend(std::chrono::milliseconds(30));
            if (!WorkBudget::takeStep())
                break;
            ++taken;
        }
        return taken;
    };

    QFuture<std::optional<int>> reading = OutsideReading::run(longSteps, OutsideReading::Lane::shared, allowance);

    EXPECT_EQ(reading.result(), std::nullopt);
}

// Neither lane is the program's pool, which the quit waits for: a reading never holds the program's
// own work, nor its quit. The release sources' readings have at most half the processors.
TEST(OutsideReading, EachLaneReadsOnAPoolOfItsOwn)
{
    QThreadPool& sources = OutsideReading::pool(OutsideReading::Lane::sources);
    QThreadPool& shared = OutsideReading::pool(OutsideReading::Lane::shared);
    EXPECT_NE(&sources, QThreadPool::globalInstance());
    EXPECT_NE(&shared, QThreadPool::globalInstance());
    EXPECT_NE(&sources, &shared);
    EXPECT_EQ(sources.maxThreadCount(), std::max(1, QThread::idealThreadCount() / 2));
    EXPECT_EQ(shared.maxThreadCount(), std::max(1, QThread::idealThreadCount()));

    HeldPool program;
    HeldPool heldShared(shared);
    QFuture<std::optional<int>> page = OutsideReading::run(readingOf(1), OutsideReading::Lane::sources);
    ASSERT_TRUE(TestWait::until([&page] { return page.isFinished(); })) << "it waited for another pool";
    EXPECT_EQ(page.result(), 1);
    heldShared.release();
    QFuture<std::optional<int>> answer = OutsideReading::run(readingOf(1), OutsideReading::Lane::shared);
    ASSERT_TRUE(TestWait::until([&answer] { return answer.isFinished(); })) << "it waited for the program's pool";
    EXPECT_EQ(answer.result(), 1);
}

} // namespace
