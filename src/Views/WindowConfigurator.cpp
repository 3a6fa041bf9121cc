#include "WindowConfigurator.h"

#include <QTimer>

WindowConfigurator::WindowConfigurator(QObject* parent)
    : QObject(parent)
{
}

void WindowConfigurator::setWindow(QQuickWindow* window)
{
    if (m_window == window)
        return;
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (m_window) {
        m_wasFullScreen = m_window->windowStates().testFlag(Qt::WindowFullScreen);
        connect(m_window, &QWindow::windowStateChanged, this, &WindowConfigurator::stateChanged);
        applyChrome();
        announce();
    }
    Q_EMIT windowChanged();
}

void WindowConfigurator::applyChrome()
{
    if (m_window)
        m_window->setColor(Background);
}

// Minimising or maximising is no transition of full screen and announces nothing.
void WindowConfigurator::stateChanged(Qt::WindowState state)
{
    const bool full = state == Qt::WindowFullScreen;
    if (full == m_wasFullScreen)
        return;
    m_wasFullScreen = full;
    applyChrome();
    announce();
    QTimer::singleShot(SettleDelay, this, [this] {
        applyChrome();
        announce();
    });
}

void WindowConfigurator::announce()
{
    if (m_window)
        Q_EMIT fullScreenChanged(m_window->windowStates().testFlag(Qt::WindowFullScreen));
}
