/*
 * Makes the settings window on the first `open`, reuses it while it is visible and drops it once
 * hidden, so the next `open` builds a fresh one. `m_window` is the shared state: the key filter,
 * the hiding handler and `open` all go by it, and it is cleared before the old window is really
 * deleted.
 */
#include "SettingsWindows.h"

#include "Platform/HeapPolicy.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>

SettingsWindows::SettingsWindows(QObject* parent)
    : QObject(parent)
{
}

SettingsWindows::~SettingsWindows()
{
    // The window has no QObject parent, and a transient parent doesn't own it. One already hidden
    // has left `m_window` and waits for its own deferred deletion.
    delete m_window.data();
}

void SettingsWindows::setComponent(QQmlComponent* component)
{
    if (component == m_component)
        return;
    m_component = component;
    Q_EMIT componentChanged();
}

void SettingsWindows::setParentWindow(QWindow* window)
{
    if (window == m_parentWindow)
        return;
    m_parentWindow = window;
    Q_EMIT parentWindowChanged();
}

QRect SettingsWindows::frameFor(const QRect& parentFrame, QSize wanted, const QSize& minimum, const QRect& available)
{
    // The available size is applied last and wins over the minimum; this also keeps the lower
    // bound of each clamp below from exceeding the upper one.
    wanted = wanted.expandedTo(minimum).boundedTo(available.size());
    QRect frame(QPoint(), wanted);
    frame.moveCenter(parentFrame.center());
    // QRect::right() is left + width - 1, hence the + 1. On a screen 1920 wide starting at 0, a
    // frame 900 wide can start at 1020 at most.
    frame.moveLeft(std::clamp(frame.left(), available.left(), available.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), available.top(), available.bottom() + 1 - frame.height()));
    return frame;
}

bool SettingsWindows::closes(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier) || key.matches(QKeySequence::Close);
}

// The keys reach the window's content only when no control, menu or field inside took them.
bool SettingsWindows::eventFilter(QObject* watched, QEvent* event)
{
    // A window already hidden may still receive keys until it is deleted; `m_window` is null or
    // another window by then.
    if (event->type() != QEvent::KeyPress || !m_window || watched != m_window->contentItem())
        return false;
    if (!closes(static_cast<const QKeyEvent&>(*event)))
        return false;
    m_window->close();
    return true;
}

void SettingsWindows::place(QQuickWindow& window) const
{
    QScreen* screen = m_parentWindow ? m_parentWindow->screen() : window.screen();
    if (!screen)
        return;
    // The window's frame, which the window manager adds, is taken to be the main window's.
    const QMargins frame = m_parentWindow ? m_parentWindow->frameMargins() : QMargins();
    // setGeometry places the content without its frame, so room for the frame is taken off the
    // screen first.
    const QRect available = screen->availableGeometry().marginsRemoved(frame);
    const QRect over = m_parentWindow ? m_parentWindow->geometry() : available;
    window.setGeometry(frameFor(over, window.size(), window.minimumSize(), available));
}

QQuickWindow* SettingsWindows::make()
{
    if (!m_component)
        return nullptr;
    QObject* made = m_component->create(m_component->creationContext());
    auto* window = qobject_cast<QQuickWindow*>(made);
    if (!window) {
        delete made;
        return nullptr;
    }
    // Without this the QML engine's garbage collector could claim the window.
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    window->setTransientParent(m_parentWindow);
    place(*window);
    window->contentItem()->installEventFilter(this);
    HeapPolicy::giveBackAfter(*window);
    connect(window, &QWindow::visibleChanged, this, [this, window](bool visible) {
        // Ignores a window that is no longer, or not yet, the current one.
        if (!visible && window == m_window)
            windowHidden();
    });
    return window;
}

void SettingsWindows::windowHidden()
{
    // Later, not now: the window is still inside its own close handling.
    m_window->deleteLater();
    // Cleared at once, so that an `open` before the deletion makes a new window instead of showing
    // the dying one.
    m_window.clear();
    Q_EMIT windowChanged();
}

void SettingsWindows::open(const QString& page)
{
    if (!m_window) {
        m_window = make();
        if (!m_window)
            return;
        Q_EMIT windowChanged();
    }
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    // QML gives an untyped parameter the type QVariant, hence this signature; a window without
    // such a function simply opens on its own page.
    if (!page.isEmpty() && m_window->metaObject()->indexOfMethod("showPage(QVariant)") >= 0)
        QMetaObject::invokeMethod(m_window, "showPage", Q_ARG(QVariant, page));
}
