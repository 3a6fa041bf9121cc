#pragma once

#include "Platform/LauncherProgress.h"

#include <QDBusConnection>
#include <QString>

/// Launcher progress through the Unity launcher entry signal on the session bus
/// (com.canonical.Unity.LauncherEntry.Update), which GNOME's docks and KDE's task manager follow.
/// A signal needs no answer: without a bus, or with nobody listening, nothing happens.
class UnityLauncherEntry final : public LauncherProgress
{
public:
    /// `desktopFileId` names the program's desktop file ("vimbo.desktop"); by default the
    /// application's desktop file name.
    explicit UnityLauncherEntry(
        QDBusConnection bus = QDBusConnection::sessionBus(), QString desktopFileId = defaultDesktopFileId());

    UnityLauncherEntry(const UnityLauncherEntry&) = delete;
    UnityLauncherEntry& operator=(const UnityLauncherEntry&) = delete;

    [[nodiscard]] static QString defaultDesktopFileId();

    void showProgress(double fraction) override;
    void hideProgress() override;

private:
    void update(double fraction, bool visible);

    QDBusConnection m_bus;
    const QString m_appUri;
};
