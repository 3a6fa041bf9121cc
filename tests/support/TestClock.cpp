/*
 * Simulates time as a start date plus an elapsed duration and a wall-clock offset. Sleeping
 * coroutines wait in a map sorted by deadline, and moving the clock forward wakes those that are
 * due.
 */
#include "TestClock.h"

#include <QCoroSignal>
#include <QCoreApplication>

class TestClock::Waker : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void woken();
};

TestClock::TestClock(QDateTime start)
    : m_start(std::move(start))
{
}

QDateTime TestClock::now() const
{
    return m_start.addMSecs((m_wallOffset + m_elapsed.load()).count());
}

QCoro::Task<> TestClock::sleep(std::chrono::milliseconds delay)
{
    if (delay.count() <= 0)
        co_return;
    // Each sleeper's own waker, woken once.
    auto waker = std::make_shared<Waker>();
    m_sleepers.emplace(m_elapsed.load() + delay, waker);
    co_await qCoro(waker.get(), &Waker::woken);
}

void TestClock::advance(std::chrono::milliseconds step)
{
    const auto target = m_elapsed.load() + step;
    // Stops at each deadline on the way. With sleepers at 10 and 30 ms, advancing 20 ms from 0
    // wakes the first at 10; if it sleeps 5 ms more, it wakes again at 15, and time ends at 20.
    while (!m_sleepers.empty() && m_sleepers.begin()->first <= target) {
        m_elapsed = std::max(m_elapsed.load(), m_sleepers.begin()->first);
        wakeDueSleepers();
    }
    m_elapsed = target;
}

bool TestClock::advanceToNextDeadline()
{
    if (m_sleepers.empty())
        return false;
    m_elapsed = std::max(m_elapsed.load(), m_sleepers.begin()->first);
    wakeDueSleepers();
    return true;
}

void TestClock::setNow(const QDateTime& now)
{
    // Subtracts the elapsed time that `now()` adds back: 5 s elapsed and a target 60 s after the
    // start give an offset of 55 s.
    m_wallOffset = std::chrono::milliseconds(m_start.msecsTo(now)) - m_elapsed.load();
}

void TestClock::wakeDueSleepers()
{
    while (!m_sleepers.empty() && m_sleepers.begin()->first <= m_elapsed.load()) {
        // The copied pointer keeps the waker alive once its entry is erased.
        auto waker = m_sleepers.begin()->second;
        m_sleepers.erase(m_sleepers.begin());
        Q_EMIT waker->woken();
        // Let the resumed coroutine run (and perhaps sleep again) before the next deadline.
        QCoreApplication::processEvents();
    }
}

#include "TestClock.moc"
