/*
 * Serves the last look while it is fresh, and otherwise looks again and replaces the place and the
 * online state together, so that one signal covers both.
 */
#include "Services/Automation/NetworkWatch.h"

#include "Platform/Clock.h"

NetworkWatch::NetworkWatch(Clock& clock, NetworkLook::Sources sources, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_sources(std::move(sources))
{
}

NetworkLook::Sources NetworkWatch::defaultSources()
{
    NetworkLook::Sources sources;
    sources.localAddress = &NetworkLook::systemLocalAddress;
    return sources;
}

NetworkPlace NetworkWatch::refresh(bool force)
{
    const auto now = m_clock.monotonic();
    // A look 29 s old is answered without a signal; at exactly 30 s a new one is made.
    if (!force && m_lastLook && now - *m_lastLook < Freshness)
        return m_place;
    m_lastLook = now;
    m_place = NetworkLook::look(m_sources);
    m_online = NetworkLook::hasDefaultRoute(m_sources);
    Q_EMIT placeChanged();
    return m_place;
}
