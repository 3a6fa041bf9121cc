#pragma once

#include "Models/Result.h"
#include "Services/Download/TransmissionRPC.h"

#include <QHostAddress>
#include <QList>
#include <QString>

/// The daemon's configuration folder and what the engine writes there before a launch.
namespace DaemonSetup {

/// "transmission" in the support folder: the daemon's configuration, its log and "daemon.state".
/// Created readable by the user alone when missing.
[[nodiscard]] QString configFolder();

/// The RPC login, generated once with a random password and kept in a file only the user can
/// read; made anew when that file is missing or unreadable.
[[nodiscard]] RPCCredentials credentials(const QString& folder);

/// Writes the login into the daemon's "settings.json" (kept otherwise as it is), so that the
/// password never appears on a command line.
[[nodiscard]] Result<Done, QString> prepareSettings(const QString& folder, const RPCCredentials& login);

/// The addresses the daemon binds its peer port to, as its "settings.json" gives them: every IPv4
/// and every IPv6 address by default.
[[nodiscard]] QList<QHostAddress> peerAddresses(const QString& folder);

} // namespace DaemonSetup
