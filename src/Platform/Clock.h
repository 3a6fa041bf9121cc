#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <chrono>

/// Time as services see it. Services take a Clock by reference so that tests can move time
/// themselves and waits of seconds cost nothing.
class Clock
{
public:
    virtual ~Clock() = default;

    /// Wall-clock time, in UTC.
    [[nodiscard]] virtual QDateTime now() const = 0;
    /// Time elapsed since an arbitrary fixed origin; never goes backwards.
    [[nodiscard]] virtual std::chrono::milliseconds monotonic() const = 0;
    /// Resumes the caller after `delay` (at once when it is zero or negative).
    [[nodiscard]] virtual QCoro::Task<> sleep(std::chrono::milliseconds delay) = 0;
    /// Resumes the caller once `monotonic()` has reached `deadline`: the clock is read again on
    /// waking and the rest slept, so that no wait ends early, whatever the timer.
    [[nodiscard]] QCoro::Task<> sleepUntil(std::chrono::milliseconds deadline);

    /// The real clock; stateless, so one shared instance serves every service.
    static Clock& system();
};
