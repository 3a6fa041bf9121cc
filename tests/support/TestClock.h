#pragma once

#include "Platform/Clock.h"

#include <QObject>

#include <atomic>
#include <map>
#include <memory>

/// A clock whose time moves only when the test moves it. Sleepers wait until `advance` carries
/// time past their deadline; they resume in deadline order, each seeing `now()` at its deadline.
class TestClock final : public Clock
{
public:
    explicit TestClock(QDateTime start = QDateTime(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC));

    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] std::chrono::milliseconds monotonic() const override { return m_elapsed.load(); }
    [[nodiscard]] QCoro::Task<> sleep(std::chrono::milliseconds delay) override;

    /// Moves time forward by `step`, resuming every sleeper whose deadline falls within it.
    void advance(std::chrono::milliseconds step);
    /// Moves time to the earliest pending deadline and resumes the sleepers due then; false when none wait.
    bool advanceToNextDeadline();
    /// Moves the wall clock without touching monotonic time or sleepers (a system clock change).
    void setNow(const QDateTime& now);

    [[nodiscard]] std::size_t pendingSleepers() const { return m_sleepers.size(); }

private:
    class Waker;
    void wakeDueSleepers();

    QDateTime m_start;
    std::chrono::milliseconds m_wallOffset{0};
    /// Moved by the test's thread alone; read by others too, such as a server's own thread.
    std::atomic<std::chrono::milliseconds> m_elapsed { std::chrono::milliseconds(0) };
    std::multimap<std::chrono::milliseconds, std::shared_ptr<Waker>> m_sleepers;
};
