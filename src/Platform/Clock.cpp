#include "Platform/Clock.h"

#include <QCoroTimer>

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
        if (delay.count() > 0)
            co_await QCoro::sleepFor(delay);
    }
};

} // namespace

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}
