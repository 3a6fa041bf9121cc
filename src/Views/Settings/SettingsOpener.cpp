/*
 * Finds the window an item sits in and passes the request to open the settings to the controller
 * installed on that window.
 */
#include "SettingsOpener.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqml.h>

// The attachee becomes the parent, which is where `openVimboSettings` starts its climb.
SettingsOpener::SettingsOpener(QObject* attachee)
    : QObject(attachee)
{
}

void SettingsOpener::setController(SettingsWindows* controller)
{
    if (controller == m_controller)
        return;
    m_controller = controller;
    Q_EMIT controllerChanged();
}

QQuickWindow* SettingsOpener::windowOf(QObject* object)
{
    while (object) {
        if (auto* window = qobject_cast<QQuickWindow*>(object))
            return window;
        if (auto* item = qobject_cast<QQuickItem*>(object)) {
            if (item->window())
                return item->window();
            // The visual parent goes before the QObject parent, which may lead elsewhere or be
            // missing.
            if (item->parentItem()) {
                object = item->parentItem();
                continue;
            }
        }
        object = object->parent();
    }
    return nullptr;
}

void SettingsOpener::openVimboSettings(const QString& page) const
{
    QQuickWindow* window = windowOf(parent());
    if (!window)
        return;
    // With `false`, a window that has no opener is left without one and the result is null.
    const auto* installed = qobject_cast<SettingsOpener*>(qmlAttachedPropertiesObject<SettingsOpener>(window, false));
    if (installed && installed->m_controller)
        installed->m_controller->open(page);
}
