#include "Services/Remote/StrangerHolds.h"

StrangerHolds::StrangerHolds(Time remembered, Time barredFor, qsizetype capacity)
    : m_remembered(remembered)
    , m_barredFor(barredFor)
    , m_capacity(capacity)
{
}

bool StrangerHolds::hasRoomFor(const QHostAddress& stranger, Time now)
{
    if (m_entries.size() < m_capacity || m_entries.contains(stranger))
        return true;
    forgetTheBygone(now);
    return m_entries.size() < m_capacity;
}

void StrangerHolds::forgetTheBygone(Time now)
{
    if (now < m_nextEnd)
        return;
    m_entries.removeIf([now](const auto& entry) { return entry.value().end() <= now; });
    m_nextEnd = Holding;
    for (const Entry& entry : std::as_const(m_entries))
        m_nextEnd = std::min(m_nextEnd, entry.end());
}

void StrangerHolds::hold(const QHostAddress& stranger, Time now)
{
    Entry& entry = m_entries[stranger];
    if (entry.until <= now)
        entry.since = now;
    entry.until = Holding;
}

void StrangerHolds::letGo(const QHostAddress& stranger, Time now)
{
    if (const auto entry = m_entries.find(stranger); entry != m_entries.end()) {
        entry->until = now + m_remembered;
        m_nextEnd = std::min(m_nextEnd, entry->end());
    }
}

bool StrangerHolds::heldSince(const QHostAddress& stranger, Time time) const
{
    const auto entry = m_entries.constFind(stranger);
    return entry != m_entries.cend() && entry->since <= time;
}

void StrangerHolds::bar(const QHostAddress& stranger, Time now)
{
    if (const auto entry = m_entries.find(stranger); entry != m_entries.end())
        entry->barredUntil = now + m_barredFor;
}

bool StrangerHolds::barred(const QHostAddress& stranger, Time now) const
{
    return m_entries.value(stranger).barredUntil > now;
}
