#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <string>

class QQuickItem;
class QQuickWindow;

/// The keyboard's way through a window: where Tab stops, and whether each stop shows its ring.
namespace KeyboardWalk {

/// One place where Tab left the keyboard's focus.
struct Stop
{
    QQuickItem* item = nullptr;
    QString name; ///< its object name, else its type
    bool ringShown = false;
};

/// Presses Tab in `window` until the focus comes back to its first stop (at most `limit` times).
[[nodiscard]] QList<Stop> tabThrough(QQuickWindow& window, int limit = 120);

/// Whether a visible item named "focusRing" surrounds `item` in its window.
[[nodiscard]] bool ringAround(QQuickItem* item);

/// The names of the stops without a ring, joined.
[[nodiscard]] std::string withoutRing(const QList<Stop>& stops);

/// The names of the stops, in order.
[[nodiscard]] QStringList names(const QList<Stop>& stops);

} // namespace KeyboardWalk
