#pragma once

#include "Platform/NetworkPlace.h"

#include <QObject>
#include <chrono>
#include <optional>

class Clock;

/// The network the computer is on, looked up when asked and at most every 30 s unless forced.
/// Shared downloads from a trusted friend are accepted without asking only on a usual network and
/// never through a phone; the download settings record usual networks by this place's gateway.
class NetworkWatch : public QObject
{
    Q_OBJECT
    Q_PROPERTY(NetworkPlace place READ place NOTIFY placeChanged FINAL)
    /// Whether the computer reaches beyond itself (see `NetworkLook::hasDefaultRoute`); true until
    /// the first look, which says otherwise.
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY placeChanged FINAL)

public:
    static constexpr std::chrono::seconds Freshness { 30 };

    explicit NetworkWatch(Clock& clock, NetworkLook::Sources sources = defaultSources(), QObject* parent = nullptr);

    NetworkWatch(const NetworkWatch&) = delete;
    NetworkWatch& operator=(const NetworkWatch&) = delete;

    [[nodiscard]] const NetworkPlace& place() const { return m_place; }
    [[nodiscard]] bool isOnline() const { return m_online; }
    /// The place, looked up again unless the last look is under 30 s old and `force` is off.
    /// Observers are told after every look, even one that found the same place.
    Q_INVOKABLE NetworkPlace refresh(bool force);

    [[nodiscard]] static NetworkLook::Sources defaultSources();

Q_SIGNALS:
    void placeChanged();

private:
    Clock& m_clock;
    const NetworkLook::Sources m_sources;
    NetworkPlace m_place;
    bool m_online = true;
    std::optional<std::chrono::milliseconds> m_lastLook;
};
