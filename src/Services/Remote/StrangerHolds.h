#pragma once

#include <QHash>
#include <QHostAddress>
#include <algorithm>
#include <chrono>

/// Since when each stranger network of the phone server (an IPv4 address, or an IPv6 /64) has held
/// places, one connection after another, until when it is remembered as holding, and until when it
/// takes no other's place. Bounded: when full, a newcomer takes the entry of the stranger remembered
/// longest that holds no place, and is left unremembered when every one holds places. A table full
/// of a crowd's networks never keeps a new phone out; the crowd that made it forget gains only
/// that its oldest networks come back as newcomers.
class StrangerHolds
{
public:
    using Time = std::chrono::milliseconds;

    /// Far more addresses than a home network's crowd brings within a minute, once IPv6 counts by /64.
    static constexpr qsizetype Capacity = 4096;

    StrangerHolds(Time remembered, Time barredFor, qsizetype capacity = Capacity);

    /// `stranger` takes a place: it carries on its hold, or starts one.
    void hold(const QHostAddress& stranger, Time now);
    /// `stranger` let its last place go: remembered as holding for a while.
    void letGo(const QHostAddress& stranger, Time now);
    /// Whether `stranger` has held places since `time` or earlier.
    [[nodiscard]] bool heldSince(const QHostAddress& stranger, Time time) const;
    /// `stranger` lost a place for idling: it takes no other's for a while.
    void bar(const QHostAddress& stranger, Time now);
    [[nodiscard]] bool barred(const QHostAddress& stranger, Time now) const;
    [[nodiscard]] qsizetype size() const { return m_entries.size(); }

private:
    static constexpr Time Holding = Time::max();

    struct Entry
    {
        Time since {};
        Time until {}; ///< `Holding` while it holds a place
        Time barredUntil {};
        [[nodiscard]] Time end() const { return std::max(until, barredUntil); }
    };

    /// Drops whom nothing needs remembered any more; not before something can be.
    void forgetTheBygone(Time now);
    /// Room for one more: the bygone forgotten, else the one let go longest ago. False when every
    /// one remembered holds places.
    [[nodiscard]] bool makeRoom(Time now);

    const Time m_remembered;
    const Time m_barredFor;
    const qsizetype m_capacity;
    QHash<QHostAddress, Entry> m_entries;
    /// No entry can be dropped before this: a crowd turned away again and again costs no walk.
    Time m_nextEnd {};
};
