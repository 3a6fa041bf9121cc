#pragma once

#include <chrono>
#include <cmath>
#include <optional>

/// Remembers the last seek so that time reports still carrying the old position do not move the
/// published position back.
struct SeekGuard
{
    std::optional<double> target; ///< seconds asked for
    std::optional<std::chrono::milliseconds> issuedAt; ///< monotonic time of the seek, or of the resume after it

    bool operator==(const SeekGuard&) const = default;

    /// Whether a report at `time` seconds predates the seek; a landed or expired seek clears the guard.
    [[nodiscard]] bool isStale(double time, std::chrono::milliseconds now)
    {
        using namespace std::chrono_literals;
        if (!target)
            return false;
        const bool landed = std::abs(time - *target) <= 3.0;
        const bool expired = !issuedAt || now - *issuedAt > 3s;
        if (landed || expired) {
            *this = {};
            return false;
        }
        return true;
    }

    /// A paused engine lands no seek: the patience counts from when the film plays again, or a first
    /// report from before the seek, long after it, would be taken for where the film is.
    void resumedAt(std::chrono::milliseconds now)
    {
        if (target)
            issuedAt = now;
    }
};
