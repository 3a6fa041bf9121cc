/*
 * Moves one event filter from window to window as the item changes scene, and hands that window's
 * key presses and releases to keyEvent(), whose answer decides whether they go further.
 */
#include "WindowKeyFilter.h"

#include <QKeyEvent>
#include <QQuickWindow>

void WindowKeyFilter::windowEntered(QQuickWindow* /*window*/)
{
}

void WindowKeyFilter::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change != ItemSceneChange)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = data.window;
    if (m_window)
        m_window->installEventFilter(this);
    // Called after the filter has moved, so watched() already gives the new window, or null.
    windowEntered(m_window);
}

bool WindowKeyFilter::eventFilter(QObject* object, QEvent* event)
{
    if (object != m_window || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    return keyEvent(static_cast<QKeyEvent&>(*event));
}
