#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

/// Posts the program's local notifications through the freedesktop notification service on the
/// session bus (org.freedesktop.Notifications Notify): a title, a plain-text body (escaped for the
/// server's markup) and the server's default sound. The desktop asks no permission, so a post goes out at once; without a bus or a server it
/// is dropped silently, and any other failure is logged. The caller never waits: the call is
/// asynchronous, a blocking call to a service of the same thread would stall.
class DesktopNotifier final : public QObject
{
    Q_OBJECT
public:
    explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    void post(const QString& title, const QString& body);

private:
    QDBusConnection m_bus;
};
