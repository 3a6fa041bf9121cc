#pragma once

#include <QString>
#include <optional>

/// The system's default route, read from /proc/net/route.
namespace DefaultRoute {

/// The interface of the first default route in a routing table in /proc/net/route's layout, or
/// nothing when there is none.
[[nodiscard]] std::optional<QString> interfaceName(const QString& routeTable = QStringLiteral("/proc/net/route"));

/// Whether an interface is a tunnel: a tun device, or a name of the usual tunnel kinds
/// (tun, tap, wg, ppp, ipsec, vti, utun).
[[nodiscard]] bool isTunnel(const QString& interface, const QString& sysClassNet = QStringLiteral("/sys/class/net"));

} // namespace DefaultRoute
