#pragma once

#include <QHash>
#include <QProcessEnvironment>
#include <QString>
#include <memory>
#include <vector>

class QProcess;

/// The hosted project's edge functions of backend/functions, each run as shipped under Deno (from
/// the npm package `deno` the build installs) on a free loopback port, its secrets in its
/// environment as the hosted project passes them. The functions may reach 127.0.0.1 only: an
/// upstream left unset (the real TMDB or OMDb) is refused by Deno itself, never contacted.
class EdgeFunctions
{
public:
    EdgeFunctions() = default;
    ~EdgeFunctions();

    EdgeFunctions(const EdgeFunctions&) = delete;
    EdgeFunctions& operator=(const EdgeFunctions&) = delete;

    /// Starts every function with `secrets` and waits until each listens.
    [[nodiscard]] bool start(const QProcessEnvironment& secrets, QString& error);
    /// Ends every function, and with them the connections they keep open to the peer.
    void stop();
    /// The port a function listens on; 0 for a function that is not there.
    [[nodiscard]] int port(const QString& name) const { return m_ports.value(name); }
    /// What a function has printed (its log) since it listens.
    [[nodiscard]] QString printed(const QString& name) const { return QString::fromUtf8(m_printed.value(name)); }

    /// The Deno program the tests run the functions with.
    [[nodiscard]] static QString deno();
    /// backend/functions.
    [[nodiscard]] static QString folder();

private:
    [[nodiscard]] bool launch(const QString& name, const QProcessEnvironment& secrets, QString& error);
    [[nodiscard]] bool awaitListening(const QString& name, QProcess& process, QString& error);

    std::vector<std::unique_ptr<QProcess>> m_processes;
    QHash<QString, int> m_ports;
    QHash<QString, QByteArray> m_printed;
};
