#pragma once

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

/// Owns the one settings window: made from `component` the first time it is asked for, centred
/// over the main window and whole on its screen, brought to the front (page, search and folded
/// groups unchanged) when asked again while open, and destroyed once closed, so that the next
/// opening starts afresh on its first page. Escape that nothing in the window took, and Ctrl+W,
/// close it.
class SettingsWindows : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QQmlComponent* component READ component WRITE setComponent NOTIFY componentChanged FINAL)
    /// The window it opens over.
    Q_PROPERTY(QWindow* parentWindow READ parentWindow WRITE setParentWindow NOTIFY parentWindowChanged FINAL)
    /// The open window; null while none is.
    Q_PROPERTY(QQuickWindow* window READ window NOTIFY windowChanged FINAL)

public:
    explicit SettingsWindows(QObject* parent = nullptr);
    ~SettingsWindows() override;

    SettingsWindows(const SettingsWindows&) = delete;
    SettingsWindows& operator=(const SettingsWindows&) = delete;

    /// A window of `wanted` size (no smaller than `minimum` where the screen allows) centred over
    /// `parentFrame`, then moved and shrunk to lie whole in `available`, the screen's free area.
    [[nodiscard]] static QRect frameFor(
        const QRect& parentFrame, QSize wanted, const QSize& minimum, const QRect& available);
    /// Whether this key closes the window: Escape alone, or the platform's Close (Ctrl+W).
    [[nodiscard]] static bool closes(const QKeyEvent& key);

    [[nodiscard]] QQmlComponent* component() const { return m_component; }
    void setComponent(QQmlComponent* component);
    [[nodiscard]] QWindow* parentWindow() const { return m_parentWindow; }
    void setParentWindow(QWindow* window);
    [[nodiscard]] QQuickWindow* window() const { return m_window; }

    /// Makes the window when none is open, then shows, raises and activates it; on the page with
    /// this identifier when one is given (through the window's `showPage(page)`).
    Q_INVOKABLE void open(const QString& page = {});

Q_SIGNALS:
    void componentChanged();
    void parentWindowChanged();
    void windowChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] QQuickWindow* make();
    void place(QQuickWindow& window) const;
    void windowHidden();

    QPointer<QQmlComponent> m_component;
    QPointer<QWindow> m_parentWindow;
    QPointer<QQuickWindow> m_window;
};
