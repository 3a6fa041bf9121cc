/*
 * Keeps the window's background colour and tells listeners about full screen. Taking a window and
 * crossing into or out of full screen both end in the same pair of steps, colour then
 * announcement.
 */
#include "WindowConfigurator.h"

#include "Components/SourceBinding.h"

#include <QTimer>

WindowConfigurator::WindowConfigurator(QObject* parent)
    : QObject(parent)
{
}

void WindowConfigurator::setWindow(QQuickWindow* window)
{
    const bool moved = rebindSource(this, m_window, window, [this](QQuickWindow* source) {
        // Recorded before connecting, so the first state signal is compared with the window's real
        // state.
        m_wasFullScreen = source->windowStates().testFlag(Qt::WindowFullScreen);
        connect(source, &QWindow::windowStateChanged, this, &WindowConfigurator::stateChanged);
        applyChrome();
        announce();
    });
    if (moved)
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
    // Reads the state afresh when it fires, and is dropped if this object is destroyed first.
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
