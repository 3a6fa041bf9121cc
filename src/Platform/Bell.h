#pragma once

#include <QObject>

/// A signal that may be given any number of times, for a coroutine that waits for the next of a
/// series of events.
class Bell : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void ring() { Q_EMIT rang(); }

Q_SIGNALS:
    void rang();
};
