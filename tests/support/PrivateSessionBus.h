#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

/// A session bus of the test's own: a `dbus-daemon` started for it and ended with it. Test programs
/// run in parallel on the suite's one session bus, where a well-known name (the player's, say) may
/// already be held by another program under test; a private bus has no such neighbour.
class PrivateSessionBus
{
public:
    /// Starts the daemon and connects to it under `connectionName`; `connected()` says whether it worked.
    explicit PrivateSessionBus(const QString& connectionName);
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    [[nodiscard]] bool connected() const { return m_connection.isConnected(); }
    [[nodiscard]] QDBusConnection connection() const { return m_connection; }
    /// A second connection to the same bus, as another program on it would have.
    [[nodiscard]] QDBusConnection connectAnother(const QString& connectionName);

private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_names;
    QDBusConnection m_connection { QString() };
};
