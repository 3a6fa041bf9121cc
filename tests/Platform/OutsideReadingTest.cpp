#include "Platform/OutsideReading.h"

#include "HeldPool.h"
#include "ProcessorSpent.h"
#include "TestWait.h"

#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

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

// No lane is the program's pool, which the quit waits for: a reading never holds the program's
// own work, nor its quit. Each lane reads while the others are all busy. The release sources'
// readings have at most half the processors.
TEST(OutsideReading, EachLaneReadsOnAPoolOfItsOwn)
{
    using Lane = OutsideReading::Lane;
    const std::vector<std::pair<Lane, int>> lanes { { Lane::shared, QThread::idealThreadCount() },
        { Lane::sources, QThread::idealThreadCount() / 2 }, { Lane::pictures, QThread::idealThreadCount() } };
    for (const auto& [lane, threads] : lanes) {
        QThreadPool& own = OutsideReading::pool(lane);
        EXPECT_EQ(own.maxThreadCount(), std::max(1, threads)) << int(lane);
        std::vector<std::unique_ptr<HeldPool>> others;
        others.push_back(std::make_unique<HeldPool>());
        for (const auto& [other, ignored] : lanes) {
            if (other != lane) {
                EXPECT_NE(&OutsideReading::pool(other), &own);
                others.push_back(std::make_unique<HeldPool>(OutsideReading::pool(other)));
            }
        }
        EXPECT_NE(&own, QThreadPool::globalInstance());

        QFuture<std::optional<int>> reading = OutsideReading::run(readingOf(1), lane);

        ASSERT_TRUE(TestWait::until([&reading] { return reading.isFinished(); })) << "lane " << int(lane) << " waited";
        EXPECT_EQ(reading.result(), 1);
    }
}

} // namespace
