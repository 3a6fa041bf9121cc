#pragma once

#include <QHash>
#include <QHostAddress>
#include <algorithm>
#include <chrono>

/// Since when each stranger of the phone server (an address, or an IPv6 /64) has held places, one
/// connection after another, until when it is remembered as holding, and until when it takes no
/// other's place. Bounded, and never forgetting a stranger before its time: when full of strangers
/// still remembered, it has no room for a new one, and the server turns that one away. A crowd that
/// made it forget by bringing new addresses would come back to places as a newcomer each time.
class StrangerHolds
{
public:
    using Time = std::chrono::milliseconds;

    /// Far more addresses than a home network's crowd brings within a minute, once IPv6 counts by /64.
    static constexpr qsizetype Capacity = 4096;

    StrangerHolds(Time remembered, Time barredFor, qsizetype capacity = Capacity);

    /// Whether `stranger` may take a place: it is known, or there is room for it.
    [[nodiscard]] bool hasRoomFor(const QHostAddress& stranger, Time now);
    /// `stranger` takes a place: it carries on its hold, or starts one. Only with room for it.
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

    const Time m_remembered;
    const Time m_barredFor;
    const qsizetype m_capacity;
    QHash<QHostAddress, Entry> m_entries;
    /// No entry can be dropped before this: a crowd turned away again and again costs no walk.
    Time m_nextEnd {};
};
