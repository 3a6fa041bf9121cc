#pragma once

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <string>

class QQuickWindow;

/// The keyboard's way through a window: where Tab stops, and whether each stop shows its ring.
namespace KeyboardWalk {

/// One place where Tab left the keyboard's focus.
struct Stop
{
    QPointer<QQuickItem> item; ///< null once a view has let its delegate go
    QString name; ///< its object name, else its type
    bool ringShown = false;
    bool inView = false; ///< whole inside every view and page around it, as it was reached
    QPointer<QQuickItem> view; ///< the innermost row, list or grid it lies in, if any
    QRectF cell; ///< that view's cell holding it, in the view's content, as it was reached
    QRectF inCell; ///< where it lay in that cell
};

/// Presses Tab (Shift+Tab `backwards`) in `window` until the focus comes back to its first stop
/// (at most `limit` times).
[[nodiscard]] QList<Stop> tabThrough(QQuickWindow& window, int limit = 120, bool backwards = false);

/// Whether `item` lies whole inside each view or page around it (a ring's width aside), and inside its window.
[[nodiscard]] bool inView(const QQuickItem* item);

/// Whether a visible item named "focusRing" surrounds `item` in its window.
[[nodiscard]] bool ringAround(QQuickItem* item);

/// The names of the stops without a ring, joined.
[[nodiscard]] std::string withoutRing(const QList<Stop>& stops);

/// The names of the stops out of view when reached, joined.
[[nodiscard]] std::string outOfView(const QList<Stop>& stops);

/// The names of the stops reached before a stop of the same view that reads before them (above,
/// or on the same line to the left), joined.
[[nodiscard]] std::string outOfOrder(const QList<Stop>& stops);

/// The names of the stops, in order.
[[nodiscard]] QStringList names(const QList<Stop>& stops);

} // namespace KeyboardWalk
