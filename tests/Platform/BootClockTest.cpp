/*
 * Checks the system-backed clock in real time: a sleep lasts at least as long as asked, a zero or
 * negative one returns promptly, and now() agrees with the system's UTC time within a second.
 */
#include "Platform/BootClock.h"

#include "DriveTask.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QCoro::Task<bool> sleepThenTrue(Clock& clock, std::chrono::milliseconds delay)
{
    co_await clock.sleep(delay);
    co_return true;
}

TEST(BootClock, SleepsTheAskedTimeOnTheBootClock)
{
    Clock& clock = BootClock::shared();
    TestClock unused;
    QElapsedTimer elapsed;
    elapsed.start();
    const auto before = clock.monotonic();

    EXPECT_TRUE(TestTasks::drive(sleepThenTrue(clock, 80ms), unused));

    // The floor is 79 for a sleep of 80, as elapsed() counts whole milliseconds.
    EXPECT_GE(elapsed.elapsed(), 79);
    EXPECT_GE(clock.monotonic() - before, 79ms);
    EXPECT_LE(std::abs(clock.now().msecsTo(QDateTime::currentDateTimeUtc())), 1000);
    elapsed.restart();
    EXPECT_TRUE(TestTasks::drive(sleepThenTrue(clock, 0ms), unused));
    EXPECT_TRUE(TestTasks::drive(sleepThenTrue(clock, -5ms), unused));
    EXPECT_LT(elapsed.elapsed(), 1000) << "no wait: a ceiling for slow machines";
}

} // namespace
