#pragma once

#include <QMutex>

/// A one-way switch that sends a metadata client's requests through the backend's relay once the
/// user's own key has been refused. Off at launch, never saved, never turned off: the next launch
/// tries the user's key again. Each read and write holds the lock for that step only, so a request
/// decides its mode from one reading.
class RelaySwitch
{
public:
    RelaySwitch() = default;
    RelaySwitch(const RelaySwitch&) = delete;
    RelaySwitch& operator=(const RelaySwitch&) = delete;

    [[nodiscard]] bool isOn() const;
    void turnOn();

private:
    mutable QMutex m_lock;
    bool m_on = false;
};
