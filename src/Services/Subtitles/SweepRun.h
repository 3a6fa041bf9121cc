#pragma once

#include "Platform/OneShot.h"

#include <QCoroTask>
#include <QPointer>
#include <chrono>

class Clock;

/// One sweep task (the launch wait and its pass, or a pass asked for from the settings) and the
/// way to stop it: a cancel is seen before the next file and ends a wait at once.
class SweepRun
{
public:
    [[nodiscard]] bool isCancelled() const { return m_cancelled; }
    void cancel();
    /// Sleeps `delay` on `clock`, or less when the run is cancelled meanwhile.
    [[nodiscard]] QCoro::Task<> sleep(Clock& clock, std::chrono::milliseconds delay);

    /// Given when its pass has ended, so that a pass asked for next can wait for it.
    OneShot finished;

private:
    bool m_cancelled = false;
    QPointer<OneShot> m_wait;
};
