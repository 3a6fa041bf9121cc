#pragma once

#include "Models/WorkBudget.h"
#include "Platform/Background.h"

#include <chrono>
#include <memory>
#include <optional>

/// The reading of an answer from outside (an index, a web page, a service, a peer, a film) on a pool
/// thread under a `WorkBudget`: an answer whose reading runs out of it is refused, whatever it was
/// built to cost. The release sources' answers, which one search asks for side by side from any site
/// the user named, are read on a pool of their own: however many are under way, the other answers
/// keep their threads. Neither pool is the program's: its own work (pictures, the disk, the
/// database) never waits behind a reading.
///
/// A reading only gives a value back, which its caller drops when it no longer wants it: a quit
/// never waits for one. Its pools are never waited for nor destroyed, and the process's end takes
/// back a reading still under way (`underWay()`).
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
    shared, ///< the pool of every reading but the release sources', as many threads as processors
    sources, ///< the release sources' own pool, of at most half the processors
};

[[nodiscard]] QThreadPool& pool(Lane lane);

/// Readings asked for and not yet over, on every lane.
[[nodiscard]] int underWay();

/// One reading for `underWay()`, from when it is asked for until its work and all it holds are gone.
class Counted
{
public:
    Counted();
    ~Counted();
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
};

/// Runs `work` on `lane`'s pool without a budget, counted as a reading: work over what readings gave,
/// and bounded by them (a search's releases merged and ranked). It must hold copies only.
template <typename Work> [[nodiscard]] auto aside(Work work, Lane lane) -> QFuture<std::invoke_result_t<Work>>
{
    return Background::run(
        [work = std::move(work), counted = std::make_shared<const Counted>()]() mutable { return work(); }, pool(lane));
}

/// Runs `read` on `lane`'s pool under `allowance`; none when it ran out, whatever `read` gave.
template <typename Read>
[[nodiscard]] auto run(Read read, Lane lane, Allowance allowance = Default)
    -> QFuture<std::optional<std::invoke_result_t<Read>>>
{
    using T = std::invoke_result_t<Read>;
    return aside(
        [read = std::move(read), allowance]() mutable -> std::optional<T> {
            WorkBudget budget(allowance.steps, allowance.processor);
            T value = read();
            if (!budget.keptWithin())
                return std::nullopt;
            return value;
        },
        lane);
}

} // namespace OutsideReading
