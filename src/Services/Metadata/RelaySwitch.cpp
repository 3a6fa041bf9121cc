/*
 * Guards the flag with a mutex so that threads can share it.
 */
#include "Services/Metadata/RelaySwitch.h"

#include <QMutexLocker>

bool RelaySwitch::isOn() const
{
    const QMutexLocker locker(&m_lock);
    return m_on;
}

void RelaySwitch::turnOn()
{
    const QMutexLocker locker(&m_lock);
    m_on = true;
}
