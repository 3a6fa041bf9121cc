#include "PrivateSessionBus.h"

PrivateSessionBus::PrivateSessionBus(const QString& connectionName)
{
    // As root it complains that it cannot raise its descriptor limit, which does not matter here.
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    m_daemon.start(QStringLiteral("dbus-daemon"),
        { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
            QStringLiteral("--print-address=1") });
    // The daemon prints its address once it listens; a ceiling for slow machines, not a timing.
    while (m_daemon.waitForReadyRead(30'000) || m_daemon.canReadLine()) {
        if (m_daemon.canReadLine()) {
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
            break;
        }
    }
    if (!m_address.isEmpty())
        m_connection = connectAnother(connectionName);
}

PrivateSessionBus::~PrivateSessionBus()
{
    for (const QString& name : std::as_const(m_names))
        QDBusConnection::disconnectFromBus(name);
    m_daemon.terminate();
    m_daemon.waitForFinished(10'000);
}

QDBusConnection PrivateSessionBus::connectAnother(const QString& connectionName)
{
    m_names.append(connectionName);
    return QDBusConnection::connectToBus(m_address, connectionName);
}
