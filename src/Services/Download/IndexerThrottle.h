#pragma once

#include <QCoroTask>
#include <QHash>
#include <QMutex>
#include <QString>
#include <chrono>

class Clock;

/// Keeps the requests sent to one indexer at least 0.9 s apart, whichever task sends them. One
/// instance serves the whole program (the composition root makes it); safe on any thread.
class IndexerThrottle
{
public:
    static constexpr std::chrono::milliseconds Interval { 900 };

    explicit IndexerThrottle(Clock& clock);

    IndexerThrottle(const IndexerThrottle&) = delete;
    IndexerThrottle& operator=(const IndexerThrottle&) = delete;

    /// Resumes the caller when its request for `key` may go: at once for the first, else 0.9 s after
    /// the slot handed out last for that key. The slot is reserved before the wait, so callers with
    /// the same key go out in the order they arrived. Keys never delay each other.
    [[nodiscard]] QCoro::Task<> wait(QString key);

private:
    /// Reserves the next slot for `key` and returns it (monotonic time).
    [[nodiscard]] std::chrono::milliseconds reserve(const QString& key);

    Clock& m_clock;
    QMutex m_lock;
    QHash<QString, std::chrono::milliseconds> m_lastRequest; ///< monotonic time of the last slot per key
};
