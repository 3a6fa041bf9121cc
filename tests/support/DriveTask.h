#pragma once

#include "TestClock.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <optional>

namespace TestTasks {

template <typename T> QCoro::Task<> store(QCoro::Task<T> task, std::optional<T>& out)
{
    out = co_await std::move(task);
}

/// Runs a call while moving the test clock from one wait to the next, so that the waits of
/// seconds cost nothing. Network events are awaited for real.
template <typename T> T drive(QCoro::Task<T> task, TestClock& clock)
{
    std::optional<T> result;
    auto runner = store(std::move(task), result);
    while (!result) {
        if (clock.pendingSleepers() > 0)
            clock.advanceToNextDeadline();
        else
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return std::move(*result);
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
