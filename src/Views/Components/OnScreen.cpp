/*
 * Works out whether the item can be seen and emits `seenChanged` when the answer turns. A change
 * of scene or visibility runs `follow`, which ties the item to its window, or to none while it is
 * hidden. Frames, focus changes and some window events then lead to `check`, which joins the
 * window's state with the item's place in it.
 */
#include "OnScreen.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <algorithm>

OnScreen::OnScreen(QQuickItem* parent)
    : QQuickItem(parent)
{
}

OnScreen::~OnScreen()
{
    // Null when the window was destroyed first, as `m_window` is a QPointer.
    if (m_window)
        m_window->removeEventFilter(this);
}

bool OnScreen::windowSeen(const QWindow& window, const QList<QWindow*>& windows, const QWindow* active)
{
    if (!window.isVisible() || !window.isExposed() || window.visibility() == QWindow::Minimized)
        return false;
    if (&window == active)
        return true;
    return std::ranges::none_of(windows, [&window](const QWindow* other) {
        return other != &window && other->isVisible() && other->windowStates().testFlag(Qt::WindowFullScreen)
            && other->screen() == window.screen();
    });
}

void OnScreen::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        follow();
}

// Watches its window only while it is shown itself: a hidden one costs nothing at each frame.
void OnScreen::follow()
{
    // The old links go before new ones are made, else a former window would keep calling `check`,
    // or one window would call it twice a frame.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = isVisible() ? window() : nullptr;
    if (m_window) {
        m_window->installEventFilter(this);
        m_connections << connect(m_window, &QQuickWindow::afterAnimating, this, &OnScreen::check);
        m_connections << connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &OnScreen::check);
    }
    // Needed without a window too: this is what turns `seen` off when the item is hidden.
    check();
}

bool OnScreen::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Expose:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        // The window's own state follows the event: look once it has been handled.
        QMetaObject::invokeMethod(this, &OnScreen::check, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QQuickItem::eventFilter(watched, event);
}

void OnScreen::check()
{
    // `inView` dereferences `m_window`, so it must stay behind the null test.
    const bool seen = m_window && isVisible()
        && windowSeen(*m_window, QGuiApplication::topLevelWindows(), QGuiApplication::focusWindow()) && inView();
    if (seen == m_seen)
        return;
    m_seen = seen;
    Q_EMIT seenChanged();
}

bool OnScreen::inView() const
{
    QRectF area = mapRectToScene(boundingRect()) & QRectF(QPointF(0, 0), m_window->size());
    // Climbs to the root, cutting the area at each clipping ancestor: an item from x 250 to 350 in
    // a parent that clips at 300 keeps 50 in view. The walk ends as soon as nothing is left.
    for (const QQuickItem* item = this; item && !area.isEmpty(); item = item->parentItem()) {
        if (item->opacity() <= 0)
            return false;
        if (item != this && item->clip())
            area &= item->mapRectToScene(item->clipRect());
    }
    return !area.isEmpty();
}
