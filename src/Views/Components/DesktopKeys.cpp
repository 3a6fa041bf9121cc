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
    if (!confirms(key))
        return tabs(key) && tab(key);
    const bool repeated = repeats(key);
    if (key.type() == QEvent::KeyPress)
        return pressButton(key, repeated);
    if (key.nativeScanCode() != 0)
        m_lastRelease = Release { key.key(), key.timestamp() };
    return releaseButton(repeated);
}

// Held down, a key repeats as a release and a press that share the X server's time. Qt marks them
// as repeats only when the press has already arrived as it reads the release, which it often has
// not: a press from the keyboard at the very time of the release before it is a repeat all the same.
// (Events a program makes itself carry no scan code, nor such a time.)
bool DesktopKeys::repeats(const QKeyEvent& key) const
{
    if (key.isAutoRepeat())
        return true;
    return key.type() == QEvent::KeyPress && key.nativeScanCode() != 0 && m_lastRelease
        && m_lastRelease->key == key.key() && m_lastRelease->timestamp == key.timestamp();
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
