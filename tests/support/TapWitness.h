#pragma once

#include <QList>
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

/// Which of a window's TapHandlers take a click: a click on a control is the business of that
/// control's handler alone, whatever lies under it (a sheet's tab over a poster, a bar over a row).
namespace TapWitness {

/// The enabled handlers under `root` whose item shows and takes the pointer, in the tree's order.
[[nodiscard]] QList<QObject*> handlersUnder(QQuickItem* root);

/// Clicks the middle of `handler`'s item with a button it takes, once the item has settled in its
/// place, and returns every handler of the window that tapped (none when it never settled).
[[nodiscard]] QList<QObject*> click(QQuickWindow& window, QObject* handler);

/// A handler as a failure message names it: the object name of its item or the nearest one above,
/// else its item's type, and its file.
[[nodiscard]] QString describe(const QObject* handler);

} // namespace TapWitness
