#pragma once

#include "Models/WorkBudget.h"
#include "Platform/Background.h"

#include <chrono>
#include <optional>

/// The reading of an answer from outside (an index, a web page, a service, a peer) on a pool thread
/// under a `WorkBudget`: an answer whose reading runs out of it is refused, whatever it was built to
/// cost. The release sources' answers, which one search asks for side by side from any site the user
/// named, are read on a pool of their own: however many are under way, the shared pool keeps its
/// threads for pictures, the services' answers and the disk.
namespace OutsideReading {

struct Allowance
{
    qint64 steps = 0;
    std::chrono::milliseconds processor { 0 };
};

/// What reading one answer may cost unless its reader says otherwise: far more steps than a real
/// answer at its size cap takes (a step is an element, a row or an item), and seconds of processor
/// where it takes milliseconds.
constexpr Allowance Default { 4'000'000, std::chrono::seconds(2) };

enum class Lane {
    shared, ///< the program's pool
    sources, ///< the release sources' own pool, of at most half the processors
};

[[nodiscard]] QThreadPool& pool(Lane lane);

/// Runs `read` on `lane`'s pool under `allowance`; none when it ran out, whatever `read` gave.
template <typename Read>
[[nodiscard]] auto run(Read read, Lane lane, Allowance allowance = Default)
    -> QFuture<std::optional<std::invoke_result_t<Read>>>
{
    using T = std::invoke_result_t<Read>;
    return Background::run(
        [read = std::move(read), allowance]() mutable -> std::optional<T> {
            WorkBudget budget(allowance.steps, allowance.processor);
            T value = read();
            if (!budget.keptWithin())
                return std::nullopt;
            return value;
        },
        pool(lane));
}

} // namespace OutsideReading
