#pragma once

#include "Platform/OneShot.h"

#include <QCoroTask>
#include <optional>
#include <utility>

/// The one outcome of a piece of work that several callers wait for together: the first starts the
/// work, the others join it, and each gets its own copy once it is set. A waiter keeps the outcome
/// alive (a shared pointer) while it waits. Each piece has its own: pieces ending in the same turn
/// of the event loop wake each waiter once.
template <typename T> class SharedOutcome
{
public:
    void set(T value)
    {
        m_value = std::move(value);
        m_done.fire();
    }

    [[nodiscard]] QCoro::Task<T> wait()
    {
        auto done = m_done.wait();
        co_await done;
        // A copy for each waiter: QCoro moves from a co_returned lvalue that is not const.
        const T& shared = *m_value;
        co_return shared;
    }

private:
    std::optional<T> m_value;
    OneShot m_done;
};
