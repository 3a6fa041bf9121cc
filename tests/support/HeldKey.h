#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

/// A key as a keyboard sends it through X: with its scan code and the X server's time. Held down,
/// it repeats as a release and a press at one time, which Qt marks as repeats (`marked`) or, when it
/// reads the release before the press has arrived, does not.
namespace HeldKey {

struct Key
{
    Qt::Key key;
    quint32 scanCode;
    quint32 keySym;
    const char* text;
};

inline constexpr Key Return { Qt::Key_Return, 36, 0xff0d, "\r" };
inline constexpr Key Space { Qt::Key_Space, 65, 0x20, " " };
inline constexpr Key F { Qt::Key_F, 41, 0x66, "f" };
inline constexpr Key M { Qt::Key_M, 58, 0x6d, "m" };

inline void send(QWindow& window, const Key& held, QEvent::Type type, bool marked, quint64 at)
{
    QKeyEvent key(type, held.key, Qt::NoModifier, held.scanCode, held.keySym, 0, QString::fromLatin1(held.text),
        marked);
    key.setTimestamp(at);
    QCoreApplication::sendEvent(&window, &key);
}

/// `held` pressed at `at`, then `repeats` repeats 40 ms apart; not let go.
inline quint64 pressAndHold(QWindow& window, const Key& held, quint64 at, int repeats, bool marked = false)
{
    send(window, held, QEvent::KeyPress, false, at);
    for (int repeat = 0; repeat < repeats; ++repeat) {
        at += 40;
        send(window, held, QEvent::KeyRelease, marked, at);
        send(window, held, QEvent::KeyPress, marked, at);
    }
    return at;
}

} // namespace HeldKey
