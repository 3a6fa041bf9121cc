#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>
#include <chrono>

/// Gives the main window its near-black background and announces whether it is in full screen:
/// once when it takes the window, and on each full-screen transition twice, at once and again a
/// moment later, when the window manager has settled (a window on its way into full screen may
/// still report its old state at first). Only the main window carries one.
class WindowConfigurator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged FINAL)

public:
    /// The window's background, under everything its content draws.
    static inline const QColor Background = QColor::fromRgbF(0.026f, 0.026f, 0.035f);
    /// The second announcement after a full-screen transition.
    static constexpr std::chrono::milliseconds SettleDelay { 350 };

    explicit WindowConfigurator(QObject* parent = nullptr);

    [[nodiscard]] QQuickWindow* window() const { return m_window; }
    void setWindow(QQuickWindow* window);

Q_SIGNALS:
    void windowChanged();
    /// Posted on every announcement, whether or not the state changed.
    void fullScreenChanged(bool full);

private:
    void applyChrome();
    void announce();
    void stateChanged(Qt::WindowState state);

    QPointer<QQuickWindow> m_window;
    bool m_wasFullScreen = false;
};
