/*
 * Broadcasts the program's progress as a D-Bus signal that launchers match to it by its
 * application URI. Showing and hiding both go through update(), which sends the whole state each
 * time, so nothing has to be remembered between calls.
 */
#include "Platform/UnityLauncherEntry.h"

#include <QDBusMessage>
#include <QGuiApplication>
#include <QVariantMap>

UnityLauncherEntry::UnityLauncherEntry(QDBusConnection bus, QString desktopFileId)
    : m_bus(std::move(bus))
    , m_appUri(QStringLiteral("application://") + desktopFileId)
{
}

QString UnityLauncherEntry::defaultDesktopFileId()
{
    const QString name = QGuiApplication::desktopFileName();
    return (name.isEmpty() ? QStringLiteral("vimbo") : name) + QStringLiteral(".desktop");
}

void UnityLauncherEntry::showProgress(double fraction)
{
    update(fraction, true);
}

void UnityLauncherEntry::hideProgress()
{
    update(0, false);
}

void UnityLauncherEntry::update(double fraction, bool visible)
{
    if (!m_bus.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/com/vimbo/app/LauncherEntry"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    const QVariantMap properties {
        { QStringLiteral("progress"), fraction },
        { QStringLiteral("progress-visible"), visible },
        { QStringLiteral("count-visible"), false },
    };
    signal.setArguments({ m_appUri, properties });
    m_bus.send(signal);
}
