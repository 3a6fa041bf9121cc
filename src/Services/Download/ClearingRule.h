#pragma once

#include "Services/Download/Torrent.h"

#include <chrono>
#include <optional>

/// Whether a finished transfer leaves the daemon's list (its files stay where they are).
namespace ClearingRule {

/// The user's three clearing settings, read afresh at each pass.
struct Settings
{
    bool clearFinished = true; ///< finished transfers leave the list
    bool seedBeforeClearing = true; ///< while seeding below the ratio, wait up to 48 hours
    bool clearPublic = true; ///< transfers from public sources leave 10 s after completion

    bool operator==(const Settings&) const = default;
};

/// What the engine knows of one transfer beside the daemon's own report.
struct Facts
{
    std::optional<std::chrono::seconds> sinceCompletion; ///< nothing when not seen complete in this run
    bool isPublicSource = false;
    bool isRescue = false; ///< seeds a library file: never cleared
    bool ratioAlertRaised = false;
    double seedRatioLimit = 2.0;
};

[[nodiscard]] bool shouldClear(const Torrent& torrent, const Facts& facts, const Settings& settings);

/// Uploaded over downloaded; 0 for a transfer that downloaded nothing (adopted for seeding).
[[nodiscard]] double shareRatio(const Torrent& torrent);

} // namespace ClearingRule
