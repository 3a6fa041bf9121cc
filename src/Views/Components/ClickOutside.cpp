/*
 * Filters the events of the window the item lies in, compares each left press with the item's
 * grown rectangle and queues the signal when it falls outside.
 */
#include "ClickOutside.h"

#include <QMouseEvent>
#include <QQuickWindow>

ClickOutside::ClickOutside(QQuickItem* parent)
    : QQuickItem(parent)
{
}

ClickOutside::~ClickOutside()
{
    watch(nullptr);
}

void ClickOutside::itemChange(ItemChange change, const ItemChangeData& data)
{
    // The window is null when the item leaves its scene, which just takes the filter off the old
    // one.
    if (change == ItemSceneChange)
        watch(data.window);
    QQuickItem::itemChange(change, data);
}

void ClickOutside::watch(QQuickWindow* window)
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

bool ClickOutside::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == m_window) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const QPointF point = mapFromScene(press->scenePosition());
        // For an item 100 wide, x from -4 to 104 counts as inside.
        const QRectF grown = boundingRect().adjusted(-Margin, -Margin, Margin, Margin);
        if (press->button() == Qt::LeftButton && !grown.contains(point))
            QMetaObject::invokeMethod(this, &ClickOutside::clickedOutside, Qt::QueuedConnection);
    }
    return false;
}
