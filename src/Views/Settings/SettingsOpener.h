#pragma once

#include "SettingsWindows.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

/// The shared way for the screens of a window to open the settings window, whatever their depth or
/// the sheet they sit in: the window installs it (`SettingsOpener.controller: settingsWindows` on
/// the window), and any item inside calls `SettingsOpener.openVimboSettings()`. Where no window
/// above installed it (the settings window itself), the call does nothing.
class SettingsOpener : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("SettingsOpener s'emploie comme propriété attachée.")
    QML_ATTACHED(SettingsOpener)

    Q_PROPERTY(SettingsWindows* controller READ controller WRITE setController NOTIFY controllerChanged FINAL)

public:
    explicit SettingsOpener(QObject* attachee);

    static SettingsOpener* qmlAttachedProperties(QObject* object) { return new SettingsOpener(object); }

    [[nodiscard]] SettingsWindows* controller() const { return m_controller; }
    void setController(SettingsWindows* controller);

    /// Opens or raises the settings window through the opener installed on the caller's window, on
    /// the page with this identifier when one is given.
    Q_INVOKABLE void openVimboSettings(const QString& page = {}) const;

    /// The window that holds `object` (an item, a popup's content, a window), if any.
    [[nodiscard]] static QQuickWindow* windowOf(QObject* object);

Q_SIGNALS:
    void controllerChanged();

private:
    QPointer<SettingsWindows> m_controller;
};
