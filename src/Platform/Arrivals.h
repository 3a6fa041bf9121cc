#pragma once

#include <QCoroTask>
#include <QList>
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

/// Tasks of one thread run side by side and their results are taken one by one, in the order in
/// which the tasks finish, so that a caller can act on the first answers before the slowest
/// arrives. Dropping the object abandons the tasks still running: they go on to their end and
/// their results are discarded.
template <typename T> class Arrivals
{
public:
    Arrivals() = default;
    Arrivals(const Arrivals&) = delete;
    Arrivals& operator=(const Arrivals&) = delete;

    /// Starts watching a task that is already running.
    void add(QCoro::Task<T> task)
    {
        ++m_state->pending;
        m_watchers.push_back(watch(std::move(task), m_state));
    }

    /// The results not taken yet, arrived or to come.
    [[nodiscard]] int remaining() const { return m_state->pending + int(m_state->arrived.size()); }

    /// The next result to arrive; none once every task has given its result.
    [[nodiscard]] QCoro::Task<std::optional<T>> next()
    {
        const std::shared_ptr<State> state = m_state;
        co_await Arrival { state.get() };
        if (state->arrived.isEmpty())
            co_return std::nullopt;
        co_return state->arrived.takeFirst();
    }

private:
    struct State
    {
        QList<T> arrived;
        int pending = 0;
        std::coroutine_handle<> waiting;
    };

    /// Waits until a result is there or none can come. The waiter is resumed directly by the task
    /// that finishes, not through a queued signal: a queued wake-up could reach a waiter that a
    /// previous wake-up already ended.
    struct Arrival
    {
        State* state;
        [[nodiscard]] bool await_ready() const noexcept { return !state->arrived.isEmpty() || state->pending == 0; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { state->waiting = waiter; }
        void await_resume() const noexcept { }
    };

    static QCoro::Task<> watch(QCoro::Task<T> task, std::shared_ptr<State> state)
    {
        T value = co_await task;
        state->arrived.append(std::move(value));
        --state->pending;
        if (std::coroutine_handle<> waiter = std::exchange(state->waiting, {}))
            waiter.resume();
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::vector<QCoro::Task<>> m_watchers;
};
