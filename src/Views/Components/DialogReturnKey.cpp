/*
 * Filters the window's key presses and turns Return or Enter on a focused button of Qt's folder
 * dialog into a press and release of Space. Other events go on untouched.
 */
#include "DialogReturnKey.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>

namespace {

// A button of the dialog: its popup's item belongs to Qt's dialog (the only handle Qt gives on it).
bool inFolderDialog(const QQuickItem* item)
{
    for (; item; item = item->parentItem()) {
        // The dialog is not an item itself, so it shows up only as the QObject parent of an item
        // on the way up.
        if (item->parent() && item->parent()->inherits("QQuickFolderDialogImpl"))
            return true;
    }
    return false;
}

bool isReturn(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Repeats are left out, so holding Return presses the button once.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat();
}

// The press a button takes from the keyboard.
void pressWithSpace(QQuickItem* button)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // The button clicks on the release; the press alone would leave it held down.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(button, &press);
    QCoreApplication::sendEvent(button, &release);
}

} // namespace

void DialogReturnKey::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change != ItemSceneChange)
        return;
    if (data.window)
        data.window->installEventFilter(this);
}

bool DialogReturnKey::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = qobject_cast<QQuickWindow*>(watched);
    // A filter stays on a window the item has left; this comparison ignores that window's events.
    if (!window || window != this->window() || !isReturn(event))
        return false;
    QQuickItem* focused = window->activeFocusItem();
    if (!focused || !focused->inherits("QQuickAbstractButton") || !inFolderDialog(focused))
        return false;
    pressWithSpace(focused);
    return true;
}
