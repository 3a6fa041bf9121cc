/*
 * Supplies the desktop window actions as closures that look the windows up at each call, so
 * windows opened or closed later are taken into account.
 */
#include "App/AppDelegate.h"

#include <QGuiApplication>
#include <QWindow>

AppDelegate::Windows AppDelegate::desktopWindows(std::function<QWindow*()> mainWindow)
{
    Windows windows;
    windows.inFront = [] { return QGuiApplication::focusWindow() != nullptr; };
    windows.minimise = [] {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            // Hidden windows are skipped because showMinimized also makes a window visible.
            if (window->isVisible())
                window->showMinimized();
        }
    };
    windows.reopen = [mainWindow = std::move(mainWindow)] {
        QWindow* window = mainWindow();
        if (!window)
            return;
        // A visible maximised or full-screen window keeps its state; showNormal would undo it.
        if (!window->isVisible() || window->windowStates().testFlag(Qt::WindowMinimized))
            window->showNormal();
        window->raise();
        window->requestActivate();
    };
    return windows;
}
