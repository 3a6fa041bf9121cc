/*
 * Waits on any clock up to a deadline by repeating that clock's own sleep, and supplies the shared
 * real clock, built on the steady clock and a Qt timer.
 */
#include "Platform/Clock.h"

#include <QCoroTimer>
#include <QTimer>

namespace {

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }

    std::chrono::milliseconds monotonic() const override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }

    QCoro::Task<> sleep(std::chrono::milliseconds delay) override
    {
        if (delay.count() <= 0)
            co_return;
        // A coarse timer may fire 5 % early: a 10 s wait would end after 9.5 s.
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setSingleShot(true);
        timer.start(delay);
        co_await timer;
    }
};

} // namespace

QCoro::Task<> Clock::sleepUntil(std::chrono::milliseconds deadline)
{
    // Woken at 9990 ms for a deadline of 10000 ms, it sleeps the last 10 ms; a deadline already
    // reached skips the loop.
    for (auto left = deadline - monotonic(); left.count() > 0; left = deadline - monotonic())
        co_await sleep(left);
}

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}
