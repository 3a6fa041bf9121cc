#include "Platform/OutsideReading.h"

#include "HeldPool.h"
#include "ProcessorSpent.h"
#include "TestWait.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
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

/// A reading that steps on until a step is refused, from a budget of its own inside the reading's
/// when `ownBudget` (as a page of rows read with an allowance of its own), stopping every reading
/// under way at its step `stopAt`; `taken` receives the steps it took.
auto readingStoppedAt(int stopAt, bool ownBudget, std::shared_ptr<std::atomic<int>> taken)
{
    return [stopAt, ownBudget, taken] {
        std::optional<WorkBudget> own;
        if (ownBudget)
            own.emplace(1'000'000'000);
        int steps = 0;
        while (WorkBudget::takeStep()) {
            if (++steps == stopAt)
                OutsideReading::stopUnderWay();
        }
        *taken = steps;
        return steps;
    };
}

// The quit stops the readings under way: each gives nothing, its next step refused whatever budget
// it is taken from, on either lane. Unstopped, each would step on to its allowance of millions.
// A reading asked for after the stop runs as usual.
TEST(OutsideReading, AStoppedReadingGivesNothingFromItsNextStep)
{
    struct Case
    {
        const char* name;
        OutsideReading::Lane lane;
        bool ownBudget;
    };
    for (const Case& c : { Case { "answer", OutsideReading::Lane::shared, false },
             Case { "release source", OutsideReading::Lane::sources, false },
             Case { "page with an allowance of its own", OutsideReading::Lane::sources, true } }) {
        auto taken = std::make_shared<std::atomic<int>>(0);

        QFuture<std::optional<int>> stopped = OutsideReading::run(readingStoppedAt(3, c.ownBudget, taken), c.lane);

        EXPECT_EQ(stopped.result(), std::nullopt) << c.name;
        EXPECT_EQ(taken->load(), 3) << c.name;
        QFuture<std::optional<int>> later = OutsideReading::run(readingOf(5), c.lane);
        EXPECT_EQ(later.result(), 5) << c.name;
    }
}

// A reading asked for but still waiting for a thread when the quit comes takes not one step.
TEST(OutsideReading, AReadingWaitingForAThreadIsStoppedBeforeItsFirstStep)
{
    HeldPool held(OutsideReading::pool(OutsideReading::Lane::sources));
    auto taken = std::make_shared<std::atomic<int>>(-1);
    QFuture<std::optional<int>> waiting
        = OutsideReading::run(readingStoppedAt(0, false, taken), OutsideReading::Lane::sources);

    OutsideReading::stopUnderWay();
    held.release();

    EXPECT_EQ(waiting.result(), std::nullopt);
    EXPECT_EQ(taken->load(), 0);
    EXPECT_TRUE(OutsideReading::overWithin(std::chrono::seconds(60)));
    EXPECT_EQ(OutsideReading::underWay(), 0);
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
