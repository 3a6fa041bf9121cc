#include "DesktopKeys.h"

#include "DialogKeyboard.h"
#include "ReadingOrder.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>

namespace {

bool confirms(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool spaces(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Space && key.modifiers() == Qt::NoModifier;
}

bool typesText(const QQuickItem* item)
{
    return item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

bool tabs(const QKeyEvent& key)
{
    return key.type() == QEvent::KeyPress && (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)
        && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

/// Whether `item`'s own handlers took `key` (as Qt delivers a key: accepted unless refused).
bool takenBy(QQuickItem& item, const QKeyEvent& key)
{
    QKeyEvent own(key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat(), key.count());
    own.accept();
    QCoreApplication::sendEvent(&item, &own);
    return own.isAccepted();
}

void sendSpace(QQuickItem& item, QEvent::Type type)
{
    QKeyEvent space(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(&item, &space);
}

// The item Qt moves the focus from on Tab: the focused control, else the window's root.
QQuickItem* tabOrigin(QQuickWindow& window)
{
    for (QQuickItem* item = window.activeFocusItem(); item; item = item->parentItem()) {
        if (item->activeFocusOnTab())
            return item;
    }
    return window.contentItem();
}

} // namespace

bool DesktopKeys::isPushButton(const QQuickItem& item)
{
    return item.inherits("QQuickAbstractButton") && !item.property("checkable").toBool()
        && !item.inherits("QQuickItemDelegate") && !item.inherits("QQuickMenuItem");
}

bool DesktopKeys::keyEvent(QKeyEvent& key)
{
    if (m_delivering || !watched())
        return false;
    if (spaces(key))
        return holdSpace(key);
    if (!confirms(key))
        return tabs(key) && tab(key);
    const bool repeated = m_repeats.follow(key);
    if (key.type() == QEvent::KeyPress)
        return pressButton(key, repeated);
    return releaseButton(repeated);
}

// Space goes to the focused item as ever, but a stroke that did not begin in a field goes no further
// than its first press: Qt's buttons click at every release, repeats included, and the focus may
// meanwhile have reached another button (the next row's, the one a closing sheet gives it back to).
// A marked repeat's release is held back too, so the button stays down until the key is let go.
bool DesktopKeys::holdSpace(const QKeyEvent& key)
{
    const bool repeated = m_repeats.follow(key);
    if (!repeated && key.type() == QEvent::KeyPress)
        m_spaceTypes = typesText(watched()->activeFocusItem());
    return repeated && !m_spaceTypes;
}

bool DesktopKeys::pressButton(const QKeyEvent& key, bool repeated)
{
    // Held down, the key repeats: the button stays pressed until it is let go.
    if (repeated && m_pressed)
        return true;
    QQuickItem* focused = watched()->activeFocusItem();
    if (!focused || !isPushButton(*focused) || !focused->isEnabled())
        return false;
    // A repeat reaching a button it was not pressed on (the press submitted a field and the focus
    // moved on, or the button it pressed closed a sheet, which gave the focus back to the button
    // that opened it) is the same stroke: it presses nothing.
    if (repeated)
        return true;
    if (!takenBy(*focused, key)) {
        sendSpace(*focused, QEvent::KeyPress);
        m_pressed = focused;
    }
    return true;
}

bool DesktopKeys::releaseButton(bool repeated)
{
    if (!m_pressed)
        return false;
    if (!repeated) {
        // Released, the button may close the window or sheet it lies in.
        const QPointer<QQuickItem> button = std::exchange(m_pressed, nullptr);
        if (button)
            sendSpace(*button, QEvent::KeyRelease);
    }
    return true;
}

bool DesktopKeys::tab(QKeyEvent& key)
{
    QQuickWindow* window = watched();
    QQuickItem* focused = window->activeFocusItem();
    if (focused && DialogKeyboard::inQtDialog(focused))
        return false;
    // Delivered as Qt delivers it (a control that reads Tab keeps it); then the control reached
    // is shown.
    QKeyEvent again(key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat(), key.count());
    {
        const ReadingOrder::Move move(
            *tabOrigin(*window), key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier));
        m_delivering = true;
        QCoreApplication::sendEvent(window, &again);
        m_delivering = false;
    }
    if (QQuickItem* reached = window->activeFocusItem(); reached && reached != focused)
        ReadingOrder::reveal(*reached);
    key.setAccepted(again.isAccepted());
    return true;
}
