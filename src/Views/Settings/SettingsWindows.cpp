#include "SettingsWindows.h"

#include "Platform/HeapPolicy.h"

#include <QQmlContext>
#include <QQmlEngine>

SettingsWindows::SettingsWindows(QObject* parent)
    : QObject(parent)
{
}

SettingsWindows::~SettingsWindows()
{
    delete m_window.data();
}

void SettingsWindows::setComponent(QQmlComponent* component)
{
    if (component == m_component)
        return;
    m_component = component;
    Q_EMIT componentChanged();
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
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    HeapPolicy::giveBackAfter(*window);
    connect(window, &QWindow::visibleChanged, this, [this, window](bool visible) {
        if (!visible && window == m_window)
            windowHidden();
    });
    return window;
}

void SettingsWindows::windowHidden()
{
    // Later, not now: the window is still inside its own close handling.
    m_window->deleteLater();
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
    if (!page.isEmpty() && m_window->metaObject()->indexOfMethod("showPage(QVariant)") >= 0)
        QMetaObject::invokeMethod(m_window, "showPage", Q_ARG(QVariant, page));
}
