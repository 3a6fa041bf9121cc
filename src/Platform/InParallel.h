#pragma once

#include "Platform/CrashHandler.h"

#include <QList>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <future>
#include <numeric>
#include <type_traits>
#include <vector>

/// Blocking work over many independent items, spread over threads of its own.
namespace InParallel {

/// `work(item)` for each item, on the calling thread and up to one helper per processor beyond it,
/// each taking the next item not yet taken; the results in the items' order. `work` must be safe
/// to run on several threads at once.
template <typename T, typename Work> auto map(const QList<T>& items, const Work& work)
{
    using R = std::invoke_result_t<const Work&, const T&>;
    std::vector<R> results(std::size_t(items.size()));
    std::atomic<qsizetype> next { 0 };
    const auto drain = [&] {
        for (qsizetype at = next++; at < items.size(); at = next++)
            results[std::size_t(at)] = work(items.at(at));
    };
    const qsizetype helpers = std::min<qsizetype>(QThread::idealThreadCount(), items.size()) - 1;
    std::vector<std::future<void>> running;
    // A helper that cannot have a thread runs when awaited, once the items are all taken.
    for (qsizetype helper = 0; helper < helpers; ++helper)
        running.push_back(std::async(std::launch::async | std::launch::deferred, [&drain] {
            CrashHandler::protectThisThread();
            drain();
        }));
    drain();
    for (std::future<void>& helper : running)
        helper.get();
    return QList<R>(std::make_move_iterator(results.begin()), std::make_move_iterator(results.end()));
}

/// `map` over the items' places: `work(index)` for each index of `items`.
template <typename T, typename Work> auto mapIndexed(const QList<T>& items, const Work& work)
{
    QList<qsizetype> indices(items.size());
    std::iota(indices.begin(), indices.end(), qsizetype(0));
    return map(indices, work);
}

} // namespace InParallel
