#include "Services/Download/IndexerThrottle.h"

#include "Platform/Clock.h"

#include <QMutexLocker>

IndexerThrottle::IndexerThrottle(Clock& clock)
    : m_clock(clock)
{
}

QCoro::Task<> IndexerThrottle::wait(QString key)
{
    Clock& clock = m_clock;
    const std::chrono::milliseconds slot = reserve(key);
    // A timer may fire a little early: wait again until the slot has really come.
    for (auto delay = slot - clock.monotonic(); delay.count() > 0; delay = slot - clock.monotonic())
        co_await clock.sleep(delay);
}

std::chrono::milliseconds IndexerThrottle::reserve(const QString& key)
{
    // Monotonic time: a change of the wall clock must neither stall an indexer nor unleash it.
    const QMutexLocker locker(&m_lock);
    const std::chrono::milliseconds now = m_clock.monotonic();
    const auto last = m_lastRequest.constFind(key);
    if (last == m_lastRequest.cend() || *last + Interval <= now) {
        m_lastRequest.insert(key, now);
        return now;
    }
    const std::chrono::milliseconds next = *last + Interval;
    m_lastRequest.insert(key, next);
    return next;
}
