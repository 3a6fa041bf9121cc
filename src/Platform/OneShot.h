#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>

/// A signal given at most once, for a coroutine waiting on whichever of several events comes
/// first: the later ones find it fired and do nothing. Also the end of one piece of work that
/// several coroutines wait for: each is woken once, by that piece alone.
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

    /// Returns once it has fired; at once when it already has. The caller keeps it alive meanwhile.
    /// QCoro 0.8 queues one wake-up per emission and runs each, even one whose waiter is gone: a
    /// signal given once is the only kind it is safe to await.
    [[nodiscard]] QCoro::Task<> wait()
    {
        if (!m_fired) {
            auto firing = qCoro(this, &OneShot::fired);
            co_await firing;
        }
    }

Q_SIGNALS:
    void fired();

private:
    bool m_fired = false;
};
