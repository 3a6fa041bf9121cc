#pragma once

#include "Platform/Bell.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QList>
#include <memory>
#include <optional>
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
        while (state->arrived.isEmpty()) {
            if (state->pending == 0)
                co_return std::nullopt;
            Bell* bell = &state->bell;
            co_await qCoro(bell, &Bell::rang);
        }
        co_return state->arrived.takeFirst();
    }

private:
    struct State
    {
        QList<T> arrived;
        int pending = 0;
        Bell bell;
    };

    static QCoro::Task<> watch(QCoro::Task<T> task, std::shared_ptr<State> state)
    {
        T value = co_await task;
        state->arrived.append(std::move(value));
        --state->pending;
        state->bell.ring();
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::vector<QCoro::Task<>> m_watchers;
};
