#include "Services/Subtitles/SweepRun.h"

#include "Platform/Clock.h"

namespace {

/// Left running on its own: the wait it would end may be over (and gone) by then.
QCoro::Task<> ringAfter(Clock& clock, std::chrono::milliseconds delay, QPointer<OneShot> wait)
{
    co_await clock.sleep(delay);
    if (wait)
        wait->fire();
}

} // namespace

void SweepRun::cancel()
{
    m_cancelled = true;
    if (m_wait)
        m_wait->fire();
}

QCoro::Task<> SweepRun::sleep(Clock& clock, std::chrono::milliseconds delay)
{
    if (m_cancelled || delay.count() <= 0)
        co_return;
    OneShot wait;
    m_wait = &wait;
    ringAfter(clock, delay, &wait);
    auto ringing = wait.wait();
    co_await ringing;
}
