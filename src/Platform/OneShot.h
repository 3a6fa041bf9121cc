#pragma once

#include <QObject>

/// A signal given at most once, for a coroutine waiting on whichever of several events comes
/// first: the later ones find it fired and do nothing.
class OneShot : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void fire()
    {
        if (m_fired)
            return;
        m_fired = true;
        Q_EMIT fired();
    }
    [[nodiscard]] bool hasFired() const { return m_fired; }

Q_SIGNALS:
    void fired();

private:
    bool m_fired = false;
};
