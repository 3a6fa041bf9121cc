#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

/// Return as a keyboard sends it through X: with its scan code and the X server's time. Held down,
/// it repeats as a release and a press at one time, which Qt marks as repeats (`marked`) or, when it
/// reads the release before the press has arrived, does not.
namespace HeldReturn {

inline void send(QWindow& window, QEvent::Type type, bool marked, quint64 at)
{
    constexpr quint32 ReturnScanCode = 36;
    constexpr quint32 ReturnKeySym = 0xff0d;
    QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, ReturnScanCode, ReturnKeySym, 0, QStringLiteral("\r"), marked);
    key.setTimestamp(at);
    QCoreApplication::sendEvent(&window, &key);
}

/// Return pressed at `at`, then `repeats` unmarked repeats 40 ms apart; not let go.
inline quint64 pressAndHold(QWindow& window, quint64 at, int repeats, bool marked = false)
{
    send(window, QEvent::KeyPress, false, at);
    for (int repeat = 0; repeat < repeats; ++repeat) {
        at += 40;
        send(window, QEvent::KeyRelease, marked, at);
        send(window, QEvent::KeyPress, marked, at);
    }
    return at;
}

} // namespace HeldReturn
