#pragma once

#include <QtGlobal>
#include <functional>

/// The "newest load wins" rule of a block that fetches its content: each load takes a ticket that
/// every later load outdates, an outdated load's answer is dropped, and the loading flag stays up
/// only while the newest load waits, so that a late or dropped answer never leaves it on.
class LatestLoad final
{
public:
    using Ticket = quint64;

    /// `loadingChanged` is called each time the flag turns.
    explicit LatestLoad(std::function<void()> loadingChanged);

    [[nodiscard]] bool isLoading() const { return m_loading; }

    /// A load begins and outdates every earlier one; `waits` raises the flag, else it goes down.
    [[nodiscard]] Ticket begin(bool waits);
    /// No later load began (nor was dropped) since the one with this ticket.
    [[nodiscard]] bool isCurrent(Ticket ticket) const { return ticket == m_latest; }
    /// The newest load's answer is shown: the flag goes down.
    void finish() { setLoading(false); }
    /// The load under way is outdated and the flag goes down.
    void drop();

private:
    void setLoading(bool loading);

    std::function<void()> m_loadingChanged;
    Ticket m_latest = 0;
    bool m_loading = false;
};
