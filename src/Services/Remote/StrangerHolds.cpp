/*
 * Keeps one entry per network in a table and moves its times as places are taken, let go and lost.
 * Only hold creates entries. Expired ones may stay until a new network meets a full table, so hold
 * itself checks whether an old hold still counts.
 */
#include "Services/Remote/StrangerHolds.h"

StrangerHolds::StrangerHolds(Time remembered, Time barredFor, qsizetype capacity)
    : m_remembered(remembered)
    , m_barredFor(barredFor)
    , m_capacity(capacity)
{
}

bool StrangerHolds::makeRoom(Time now)
{
    forgetTheBygone(now);
    if (m_entries.size() < m_capacity)
        return true;
    // A walk of the table, only for a newcomer while it is full of the remembered.
    auto longest = m_entries.end();
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
        // Networks still holding places are passed over: evicting one would lose its since while
        // its connections stand.
        if (entry->until != Holding && (longest == m_entries.end() || entry->until < longest->until))
            longest = entry;
    }
    if (longest == m_entries.end())
        return false;
    m_entries.erase(longest);
    return true;
}

void StrangerHolds::forgetTheBygone(Time now)
{
    // m_nextEnd never lies past the earliest end: letGo lowers it, while hold and bar only push
    // ends later.
    if (now < m_nextEnd)
        return;
    m_entries.removeIf([now](const auto& entry) { return entry.value().end() <= now; });
    m_nextEnd = Holding;
    for (const Entry& entry : std::as_const(m_entries))
        m_nextEnd = std::min(m_nextEnd, entry.end());
}

void StrangerHolds::hold(const QHostAddress& stranger, Time now)
{
    if (!m_entries.contains(stranger) && m_entries.size() >= m_capacity && !makeRoom(now))
        return;
    Entry& entry = m_entries[stranger];
    // A new entry's until is zero, so its hold starts now. With a minute remembered, one let go at
    // 10 s keeps its since if taken again at 50 s, but starts afresh from 70 s.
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
