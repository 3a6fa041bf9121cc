#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

/// Where the computer is connected: the hardware address of the router its default route goes
/// through (the key of the user's usual networks), and whether that route is a phone's shared
/// connection.
struct NetworkPlace
{
    Q_GADGET
    Q_PROPERTY(QString gateway READ gatewayText CONSTANT FINAL)
    Q_PROPERTY(bool isPhoneTether MEMBER isPhoneTether CONSTANT FINAL)

public:
    std::optional<QString> gateway; ///< lower-case, hexadecimal digits and colons
    bool isPhoneTether = false;

    [[nodiscard]] QString gatewayText() const { return gateway.value_or(QString()); }
    bool operator==(const NetworkPlace&) const = default;
};

/// Reads the place from the kernel's tables: the default routes of /proc/net/route, the neighbour
/// table of /proc/net/arp and the interfaces of /sys/class/net. Nothing here fails: what cannot be
/// read or found gives a place without gateway and without tether.
namespace NetworkLook {

/// Where the tables are read (tests give fixture folders) and how an interface's IPv4 address is found.
struct Sources
{
    QString procNet = QStringLiteral("/proc/net");
    QString sysClassNet = QStringLiteral("/sys/class/net");
    std::function<std::optional<QString>(const QString& interface)> localAddress;
};

/// The default route through a physical interface; tunnels (VPN, PPP) are passed over.
struct Route
{
    QString gatewayAddress; ///< dotted IPv4
    QString interface;

    bool operator==(const Route&) const = default;
};

[[nodiscard]] std::optional<Route> physicalDefaultRoute(const Sources& sources);
/// The router's hardware address from a complete neighbour entry; none for an incomplete one.
[[nodiscard]] std::optional<QString> hardwareAddress(const Sources& sources, const Route& route);
/// An iPhone's or iPad's shared connection: Apple's USB tethering driver, or an address in the
/// range its hotspot hands out (172.20.10.x).
[[nodiscard]] bool isPhoneTether(const Sources& sources, const Route& route);
/// Whether a default route that is up leads off the computer, IPv4 or IPv6, through any interface
/// but the loopback (a tunnel's included): without one, nothing beyond the computer is reachable.
[[nodiscard]] bool hasDefaultRoute(const Sources& sources);
/// One full look.
[[nodiscard]] NetworkPlace look(const Sources& sources);
/// The interface's first IPv4 address as the system reports it.
[[nodiscard]] std::optional<QString> systemLocalAddress(const QString& interface);

} // namespace NetworkLook
