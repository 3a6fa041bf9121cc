#include "Platform/BootClock.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QSocketNotifier>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

/// A timer descriptor on CLOCK_BOOTTIME, closed with its owner.
class BootTimer
{
public:
    explicit BootTimer(std::chrono::milliseconds delay)
        : m_fd(timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC))
    {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(delay);
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(delay - seconds);
        itimerspec spec {};
        spec.it_value.tv_sec = time_t(seconds.count());
        spec.it_value.tv_nsec = long(nanoseconds.count());
        if (m_fd >= 0 && timerfd_settime(m_fd, 0, &spec, nullptr) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~BootTimer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    BootTimer(const BootTimer&) = delete;
    BootTimer& operator=(const BootTimer&) = delete;

    [[nodiscard]] int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

} // namespace

QDateTime BootClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

std::chrono::milliseconds BootClock::monotonic() const
{
    timespec spec {};
    clock_gettime(CLOCK_BOOTTIME, &spec);
    return std::chrono::seconds(spec.tv_sec)
        + std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds(spec.tv_nsec));
}

QCoro::Task<> BootClock::sleep(std::chrono::milliseconds delay)
{
    if (delay.count() <= 0)
        co_return;
    BootTimer timer(delay);
    if (timer.fd() < 0) {
        co_await QCoro::sleepFor(delay); // no timer descriptor: a wait that stops during suspend
        co_return;
    }
    QSocketNotifier notifier(qintptr(timer.fd()), QSocketNotifier::Read);
    // Fires again while the descriptor stays unread, but every wake-up still queued goes with the
    // notifier, which ends with this frame.
    co_await qCoro(&notifier, &QSocketNotifier::activated);
}

Clock& BootClock::shared()
{
    static BootClock clock;
    return clock;
}
