#pragma once

#include <QJsonObject>
#include <QString>

/// The settings every transmission-daemon started by a test begins with: no DHT, LPD, PEX, µTP or
/// port mapping (the daemon's own defaults reach outside hosts), and the peer port bound to the
/// loopback addresses only, not to every interface.
namespace OfflineDaemon {

[[nodiscard]] inline QJsonObject settings()
{
    return { { "dht-enabled", false }, { "lpd-enabled", false }, { "pex-enabled", false }, { "utp-enabled", false },
        { "port-forwarding-enabled", false }, { "bind-address-ipv4", "127.0.0.1" }, { "bind-address-ipv6", "::1" } };
}

/// Writes them as `folder`'s settings.json, creating the folder; false when it cannot.
[[nodiscard]] bool writeSettings(const QString& folder);

} // namespace OfflineDaemon
