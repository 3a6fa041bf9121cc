#include "Services/Download/IndexerThrottle.h"

#include "TestClock.h"

#include <QList>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

/// Waits its turn for `key`, then notes when it got it.
QCoro::Task<> takeTurn(IndexerThrottle& throttle, QString key, const TestClock& clock, QList<qint64>& times)
{
    auto turn = throttle.wait(key);
    co_await turn;
    times.append(clock.monotonic().count());
}

class IndexerThrottleTest : public ::testing::Test
{
protected:
    /// Lets every waiting caller through, the clock moving only as far as their slots.
    void runDown()
    {
        while (clock.advanceToNextDeadline()) { }
    }

    TestClock clock;
    IndexerThrottle throttle { clock };
    QList<qint64> times;
};

TEST_F(IndexerThrottleTest, CallersOfOneKeyGoOutInArrivalOrderNinetyCentisecondsApart)
{
    auto first = takeTurn(throttle, "http://a/api", clock, times);
    auto second = takeTurn(throttle, "http://a/api", clock, times);
    auto third = takeTurn(throttle, "http://a/api", clock, times);
    runDown();

    EXPECT_EQ(times, QList<qint64>({ 0, 900, 1800 }));
}

TEST_F(IndexerThrottleTest, KeysDoNotWaitForEachOther)
{
    auto a = takeTurn(throttle, "http://a/api", clock, times);
    auto b = takeTurn(throttle, "http://b/api", clock, times);

    EXPECT_EQ(times, QList<qint64>({ 0, 0 }));
    EXPECT_EQ(clock.pendingSleepers(), 0u);
}

TEST_F(IndexerThrottleTest, CallAfterTheIntervalGoesAtOnceAndCallWithinItWaitsOnlyTheRest)
{
    auto first = takeTurn(throttle, "k", clock, times);
    clock.advance(2s);
    auto late = takeTurn(throttle, "k", clock, times);
    clock.advance(300ms);
    auto soon = takeTurn(throttle, "k", clock, times);
    runDown();

    EXPECT_EQ(times, QList<qint64>({ 0, 2000, 2900 }));
}

TEST_F(IndexerThrottleTest, ChangeOfTheWallClockNeitherStallsNorUnleashesAnIndexer)
{
    auto first = takeTurn(throttle, "k", clock, times);
    clock.setNow(clock.now().addDays(-1));
    auto second = takeTurn(throttle, "k", clock, times);
    clock.setNow(clock.now().addDays(2));
    auto third = takeTurn(throttle, "k", clock, times);
    runDown();

    EXPECT_EQ(times, QList<qint64>({ 0, 900, 1800 }));
}

} // namespace
