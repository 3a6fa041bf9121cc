#pragma once

#include <QSemaphore>
#include <QThreadPool>
#include <memory>

/// While it holds, `pool` (the shared one unless told) runs nothing: work started meanwhile waits
/// until `release()` or the holder's end.
class HeldPool
{
public:
    explicit HeldPool(QThreadPool& pool = *QThreadPool::globalInstance())
        : m_pool(pool)
        , m_threads(pool.maxThreadCount())
    {
        m_pool.setMaxThreadCount(1);
        // Shared with the blocker, which may still be returning from its wait when the holder goes.
        auto started = std::make_shared<QSemaphore>();
        m_pool.start([started, released = m_released] {
            started->release();
            released->acquire();
        });
        started->acquire();
    }
    ~HeldPool() { release(); }
    HeldPool(const HeldPool&) = delete;
    HeldPool& operator=(const HeldPool&) = delete;

    void release()
    {
        if (m_held) {
            m_held = false;
            m_released->release();
            m_pool.setMaxThreadCount(m_threads);
        }
    }

private:
    QThreadPool& m_pool;
    int m_threads;
    bool m_held = true;
    std::shared_ptr<QSemaphore> m_released = std::make_shared<QSemaphore>();
};
