/*
 * Each change of file takes a new number and starts its own wait, which acts only if that number
 * is still current.
 */
#include "App/ActivityAnnouncer.h"

#include "Platform/Clock.h"

#include <QPointer>

ActivityAnnouncer::ActivityAnnouncer(Clock& clock, Calls calls, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_calls(std::move(calls))
{
}

void ActivityAnnouncer::observe(const std::optional<NowPlaying>& playing)
{
    const std::optional<QString> fileID = playing ? std::optional<QString>(playing->fileID) : std::nullopt;
    // Kept before the early return, so the announce carries the newest value of an unchanged file.
    m_latest = playing;
    // Without m_seen, a first value of nothing would equal the empty m_fileID and withdraw
    // nothing.
    if (m_seen && fileID == m_fileID)
        return;
    m_seen = true;
    m_fileID = fileID;
    (void)settle(++m_change);
}

// Only the last change of a burst is told, once it has held.
QCoro::Task<> ActivityAnnouncer::settle(quint64 change)
{
    QPointer<ActivityAnnouncer> self(this);
    co_await m_clock.sleep(Settle);
    // The object may be destroyed during the sleep, so self is tested before any member is read.
    if (!self || change != m_change)
        co_return;
    if (m_latest)
        m_calls.announce(*m_latest);
    else
        m_calls.withdraw();
}
