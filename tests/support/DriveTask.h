#pragma once

#include "TestClock.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <functional>
#include <optional>

namespace TestTasks {

template <typename T> QCoro::Task<> store(QCoro::Task<T> task, std::optional<T>& out)
{
    out = co_await std::move(task);
}

inline QCoro::Task<> markDone(QCoro::Task<> task, bool& done)
{
    co_await std::move(task);
    done = true;
}

/// Moves the test clock from one wait to the next, and otherwise waits for real events (the
/// network's), until `done`.
inline void turnUntil(const std::function<bool()>& done, TestClock& clock)
{
    while (!done()) {
        if (clock.pendingSleepers() > 0)
            clock.advanceToNextDeadline();
        else
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

/// Runs a call while moving the test clock from one wait to the next, so that the waits of
/// seconds cost nothing. Network events are awaited for real.
template <typename T> T drive(QCoro::Task<T> task, TestClock& clock)
{
    std::optional<T> result;
    auto runner = store(std::move(task), result);
    turnUntil([&result] { return result.has_value(); }, clock);
    return std::move(*result);
}

/// The same for a call without result.
inline void drive(QCoro::Task<> task, TestClock& clock)
{
    bool done = false;
    auto runner = markDone(std::move(task), done);
    turnUntil([&done] { return done; }, clock);
}

/// Runs a call that waits only for the network (or nothing) to its end.
template <typename T> T finish(QCoro::Task<T> task)
{
    std::optional<T> result;
    auto runner = store(std::move(task), result);
    while (!result)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return std::move(*result);
}

} // namespace TestTasks
