#pragma once

#include <QCoroTask>
#include <QList>
#include <memory>
#include <utility>
#include <vector>

/// Tasks of one thread run side by side: each is started when it is made, and they are awaited
/// together.
namespace Concurrently {

namespace Detail {

template <typename T> QCoro::Task<> keepWhenDone(QCoro::Task<T> task, std::shared_ptr<QList<T>> finished)
{
    T value = co_await task;
    finished->append(std::move(value));
}

} // namespace Detail

/// The tasks' results in the order in which the tasks finished, once all have.
template <typename T> QCoro::Task<QList<T>> inFinishingOrder(std::vector<QCoro::Task<T>> tasks)
{
    auto finished = std::make_shared<QList<T>>();
    std::vector<QCoro::Task<>> watchers;
    watchers.reserve(tasks.size());
    for (QCoro::Task<T>& task : tasks)
        watchers.push_back(Detail::keepWhenDone(std::move(task), finished));
    for (QCoro::Task<>& watcher : watchers)
        co_await watcher;
    co_return std::move(*finished);
}

} // namespace Concurrently
