#pragma once

#include "Platform/Clock.h"

/// A clock whose waits keep counting while the computer is suspended (CLOCK_BOOTTIME): a wait of
/// 90 s that spans an hour of sleep is over at wake-up, not 90 s after it. For the delays of
/// background work that are meant in real time.
class BootClock final : public Clock
{
public:
    [[nodiscard]] QDateTime now() const override;
    /// Time since boot, suspended time included.
    [[nodiscard]] std::chrono::milliseconds monotonic() const override;
    [[nodiscard]] QCoro::Task<> sleep(std::chrono::milliseconds delay) override;

    /// Stateless; one instance serves every service.
    static Clock& shared();
};
