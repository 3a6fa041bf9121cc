#pragma once

#include "Platform/CrashHandler.h"

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <memory>
#include <type_traits>

/// Blocking work (disk, decoding) on a thread pool, the global one unless told; the caller
/// co_awaits the future on its own thread. The work gets copies of its inputs and touches no
/// QObject. Each pool thread gets the crash handler's alternate stack before its first work.
namespace Background {

/// Runs `work` on `pool` without waiting for it.
template <typename Work> void start(Work work, QThreadPool& pool = *QThreadPool::globalInstance())
{
    pool.start([work = std::move(work)]() mutable {
        CrashHandler::protectThisThread();
        work();
    });
}

/// Runs `work` on `pool`; its result comes through the future.
template <typename Work>
[[nodiscard]] auto run(Work work, QThreadPool& pool = *QThreadPool::globalInstance())
    -> QFuture<std::invoke_result_t<Work>>
{
    using T = std::invoke_result_t<Work>;
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    start(
        [promise, work = std::move(work)]() mutable {
            if constexpr (std::is_void_v<T>)
                work();
            else
                promise->addResult(work());
            promise->finish();
        },
        pool);
    return future;
}

} // namespace Background
