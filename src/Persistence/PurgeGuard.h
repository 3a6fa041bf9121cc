#pragma once

#include <QString>

#include <optional>

/// Decides whether a scan may delete the titles it no longer sees. A folder that looks empty for a
/// moment (a disk asleep or unplugged) must not wipe the library: a large loss waits for a second
/// scan that sees the same loss.
namespace PurgeGuard {

enum class Verdict {
    allow,   ///< remove now: a small library or a modest loss
    confirm, ///< remove now: the previous scan saw the same loss
    defer,   ///< remove nothing yet
};

[[nodiscard]] Verdict verdict(int existing, int losing, std::optional<int> previouslySeen);

/// A stored count as the key-value table holds it: base-10 digits with an optional sign; anything
/// else, or an overflow, counts as no count.
[[nodiscard]] std::optional<int> parseCount(const std::optional<QString>& stored);

} // namespace PurgeGuard
