#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

/// Owns the one settings window: made from `component` the first time it is asked for, brought
/// to the front (page, search and folded groups unchanged) when asked again while open, and
/// destroyed once closed, so that the next opening starts afresh on its first page.
class SettingsWindows : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QQmlComponent* component READ component WRITE setComponent NOTIFY componentChanged FINAL)
    /// The open window; null while none is.
    Q_PROPERTY(QQuickWindow* window READ window NOTIFY windowChanged FINAL)

public:
    explicit SettingsWindows(QObject* parent = nullptr);
    ~SettingsWindows() override;

    SettingsWindows(const SettingsWindows&) = delete;
    SettingsWindows& operator=(const SettingsWindows&) = delete;

    [[nodiscard]] QQmlComponent* component() const { return m_component; }
    void setComponent(QQmlComponent* component);
    [[nodiscard]] QQuickWindow* window() const { return m_window; }

    /// Makes the window when none is open, then shows, raises and activates it; on the page with
    /// this identifier when one is given (through the window's `showPage(page)`).
    Q_INVOKABLE void open(const QString& page = {});

Q_SIGNALS:
    void componentChanged();
    void windowChanged();

private:
    [[nodiscard]] QQuickWindow* make();
    void windowHidden();

    QPointer<QQmlComponent> m_component;
    QPointer<QQuickWindow> m_window;
};
