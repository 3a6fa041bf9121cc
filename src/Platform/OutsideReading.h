#pragma once

#include "Models/WorkBudget.h"
#include "Platform/Background.h"
#include "Platform/MemoryAllotment.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

/// The reading of an answer from outside (an index, a web page, a service, a peer, a film) on a pool
/// thread under a `WorkBudget`: an answer whose reading runs out of it is refused, whatever it was
/// built to cost. The release sources' answers, which one search asks for side by side from any site
/// the user named, are read on a pool of their own, and so are pictures, which a screen asks for by
/// the dozen: however many are under way, the other answers keep their threads. No pool is the
/// program's: its own work (the disk, the database) never waits behind a reading.
///
/// A reading only gives a value back, which its caller drops when it no longer wants it: a quit
/// never waits for one. Its pools are never waited for nor destroyed; the quit stops the readings
/// under way (`stopUnderWay()`), each at its next step.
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
    shared, ///< the pool of every reading but the release sources' and pictures, as many threads as processors
    sources, ///< the release sources' own pool, of at most half the processors
    pictures, ///< the pictures' own pool (posters, avatars), as many threads as processors
};

[[nodiscard]] QThreadPool& pool(Lane lane);

/// What the pictures' decodings under way take together, as their declared sizes say: beside a
/// screen of posters' few megabytes each, room for one at the most a picture may take.
constexpr qint64 PicturesMemory = qint64(96) << 20;

/// The pictures' allotment of `PicturesMemory`: a decoding waits for its room rather than being
/// refused (`OutsidePicture::decode`).
[[nodiscard]] MemoryAllotment& picturesMemory();

/// Readings asked for and not yet over, on every lane.
[[nodiscard]] int underWay();
/// Stops every reading under way at its next step, those still waiting for a thread or for room in
/// an allotment included: each gives nothing. Readings asked for later run as usual.
void stopUnderWay();
/// Waits up to `patience` for every reading under way to be over; false when one still runs.
[[nodiscard]] bool overWithin(std::chrono::milliseconds patience);

/// One reading for `underWay()`, from when it is asked for until its work and all it holds are gone.
class Counted
{
public:
    Counted();
    ~Counted();
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

    /// Raised by `stopUnderWay()`; its budget reads it at each step.
    [[nodiscard]] const std::atomic<bool>& stopped() const { return m_stopped; }
    void stop() { m_stopped.store(true, std::memory_order_relaxed); }

private:
    std::atomic<bool> m_stopped = false;
};

/// Runs `work` on `lane`'s pool without a budget, counted as a reading: work over what readings gave,
/// and bounded by them (a search's releases merged and ranked). It must hold copies only.
template <typename Work> [[nodiscard]] auto aside(Work work, Lane lane) -> QFuture<std::invoke_result_t<Work>>
{
    return Background::run(
        [work = std::move(work), counted = std::make_shared<Counted>()]() mutable { return work(); }, pool(lane));
}

/// Runs `read` on `lane`'s pool under `allowance`; none when it ran out, whatever `read` gave.
template <typename Read>
[[nodiscard]] auto run(Read read, Lane lane, Allowance allowance = Default)
    -> QFuture<std::optional<std::invoke_result_t<Read>>>
{
    using T = std::invoke_result_t<Read>;
    return Background::run(
        [read = std::move(read), allowance, counted = std::make_shared<Counted>()]() mutable -> std::optional<T> {
            WorkBudget budget(allowance.steps, allowance.processor, &counted->stopped());
            T value = read();
            if (!budget.keptWithin())
                return std::nullopt;
            return value;
        },
        pool(lane));
}

} // namespace OutsideReading
