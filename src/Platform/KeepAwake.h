#pragma once

#include <QString>

/// Keeps the display and the system awake while something is being watched.
class KeepAwake
{
public:
    virtual ~KeepAwake() = default;
    /// Asks the desktop not to blank the screen or sleep; a second hold without release does nothing.
    virtual void hold(const QString& reason) = 0;
    /// Gives the request back; nothing happens when none is held.
    virtual void release() = 0;
};
