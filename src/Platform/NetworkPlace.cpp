/*
 * Works out which network the computer is on by parsing the kernel's text tables afresh at each
 * call; nothing is kept between calls. `look()` picks the default route first, then uses its
 * gateway and interface to find the router's hardware address and to recognise a phone's shared
 * connection. `hasDefaultRoute()` answers a looser question from the same route table and the IPv6
 * one, and so accepts tunnels and routes without a gateway. A table that cannot be read yields no
 * rows, which the callers treat like a table without a match.
 */
#include "Platform/NetworkPlace.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QtEndian>
#include <array>

namespace {

// Bits of the flags columns, which the tables print in hexadecimal: the first three belong to
// routes, the last to neighbour entries.
constexpr quint32 RouteUp = 0x1;
constexpr quint32 RouteViaGateway = 0x2;
constexpr quint32 RouteRejects = 0x200;
constexpr quint32 NeighbourComplete = 0x2;

// Interface types of /sys/class/net/IF/type that carry tunnels: PPP, IPIP, SIT, GRE, and the
// headerless devices of tun and WireGuard.
constexpr std::array<int, 5> TunnelTypes { 512, 768, 776, 778, 65534 };
// Compared with the start of the name, so "tun" covers tun0 and tun1.
const std::array<QLatin1String, 9> TunnelPrefixes { QLatin1String("tun"), QLatin1String("tap"), QLatin1String("wg"),
    QLatin1String("ppp"), QLatin1String("ipsec"), QLatin1String("utun"), QLatin1String("vpn"), QLatin1String("zt"),
    QLatin1String("tailscale") };

QList<QStringList> rowsOf(const QString& path, qsizetype headerLines = 1)
{
    QFile file(path);
    QList<QStringList> rows;
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (qsizetype i = headerLines; i < lines.size(); ++i) {
        // The columns are padded with tabs or runs of spaces; `simplified` makes each gap one
        // space, so field numbers hold.
        const QStringList fields = QString::fromUtf8(lines[i]).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!fields.isEmpty())
            rows.append(fields);
    }
    return rows;
}

QString firstLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine()).trimmed();
}

bool isTunnel(const NetworkLook::Sources& sources, const QString& interface)
{
    for (const QLatin1String& prefix : TunnelPrefixes) {
        if (interface.startsWith(prefix))
            return true;
    }
    const QString folder = sources.sysClassNet + QLatin1Char('/') + interface;
    if (QFileInfo::exists(folder + QStringLiteral("/tun_flags")))
        return true;
    // A type that is missing or no number leaves `ok` false, and the interface counts as physical.
    bool ok = false;
    const int type = firstLine(folder + QStringLiteral("/type")).toInt(&ok);
    return ok && std::find(TunnelTypes.begin(), TunnelTypes.end(), type) != TunnelTypes.end();
}

// The kernel prints the address's bytes, in network order, as one host-order word.
std::optional<QString> dottedAddress(const QString& hex)
{
    bool ok = false;
    const quint32 word = hex.toUInt(&ok, 16);
    if (!ok || hex.size() != 8)
        return std::nullopt;
    // Storing the word in host order restores the bytes as the kernel held them. On a
    // little-endian machine "0101A8C0" becomes C0 A8 01 01, which read as big-endian gives
    // 192.168.1.1.
    std::array<uchar, 4> bytes {};
    qToUnaligned(word, bytes.data());
    return QHostAddress(qFromBigEndian<quint32>(bytes.data())).toString();
}

} // namespace

namespace NetworkLook {

// Of the default routes that are up and go through a gateway, the one with the lowest metric, as
// the kernel chooses; in file order between equals.
std::optional<Route> physicalDefaultRoute(const Sources& sources)
{
    std::optional<Route> best;
    int bestMetric = 0;
    for (const QStringList& row : rowsOf(sources.procNet + QStringLiteral("/route"))) {
        // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
        if (row.size() < 8 || row[1] != QLatin1String("00000000") || row[7] != QLatin1String("00000000"))
            continue;
        bool ok = false;
        const quint32 flags = row[3].toUInt(&ok, 16);
        const int metric = row[6].toInt();
        // Both bits must be set: flags 0003 pass, 0001 (up, but without a gateway) do not.
        if (!ok || (flags & (RouteUp | RouteViaGateway)) != (RouteUp | RouteViaGateway) || isTunnel(sources, row[0]))
            continue;
        const std::optional<QString> gateway = dottedAddress(row[2]);
        // With metrics 600, 100 and 100 the second row wins: the third is not lower. `bestMetric`
        // means nothing until `best` is set.
        if (!gateway || (best && metric >= bestMetric))
            continue;
        best = Route { *gateway, row[0] };
        bestMetric = metric;
    }
    return best;
}

std::optional<QString> hardwareAddress(const Sources& sources, const Route& route)
{
    // IP-address HW-type Flags HW-address Mask Device
    for (const QStringList& row : rowsOf(sources.procNet + QStringLiteral("/arp"))) {
        // The interface must match too, as two networks can each have a router at the same private
        // address.
        if (row.size() < 6 || row[0] != route.gatewayAddress || row[5] != route.interface)
            continue;
        bool ok = false;
        const quint32 flags = row[2].toUInt(&ok, 16);
        const QString address = row[3].toLower();
        QString digits = address;
        digits.remove(QLatin1Char(':'));
        bool hex = false;
        const qulonglong value = digits.toULongLong(&hex, 16);
        // The first matching row decides. An all-zero address is refused, as is one too long for
        // 64 bits, whose conversion fails.
        if (!ok || !(flags & NeighbourComplete) || !hex || value == 0 || !address.contains(QLatin1Char(':')))
            return std::nullopt;
        return address;
    }
    return std::nullopt;
}

bool isPhoneTether(const Sources& sources, const Route& route)
{
    // The driver is a symbolic link whose last path component is its name; an interface without a
    // device gives an empty target and goes on to the address test.
    const QString driver
        = QFileInfo(sources.sysClassNet + QLatin1Char('/') + route.interface + QStringLiteral("/device/driver"))
              .symLinkTarget();
    if (QFileInfo(driver).fileName() == QLatin1String("ipheth"))
        return true;
    // `localAddress` may be unset, and calling an empty `std::function` throws.
    const std::optional<QString> local = sources.localAddress ? sources.localAddress(route.interface) : std::nullopt;
    // The final dot keeps 172.20.100.x out.
    return local && local->startsWith(QLatin1String("172.20.10."));
}

bool hasDefaultRoute(const Sources& sources)
{
    const QLatin1String loopback("lo");
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
    for (const QStringList& row : rowsOf(sources.procNet + QStringLiteral("/route"))) {
        bool ok = false;
        if (row.size() >= 8 && row[0] != loopback && row[1] == QLatin1String("00000000")
            && row[7] == QLatin1String("00000000") && (row[3].toUInt(&ok, 16) & RouteUp) && ok)
            return true;
    }
    // Destination, its prefix length, source, its length, next hop, metric, uses, references, flags,
    // interface; no line names the columns. A rejecting route (on the loopback) says there is none.
    const QString anywhere(32, QLatin1Char('0'));
    for (const QStringList& row : rowsOf(sources.procNet + QStringLiteral("/ipv6_route"), 0)) {
        bool ok = false;
        // A short row leaves `ok` false, so the test below stops before it reads `row[9]`.
        const quint32 flags = row.size() >= 10 ? row[8].toUInt(&ok, 16) : 0;
        if (ok && row[9] != loopback && row[0] == anywhere && row[1] == QLatin1String("00") && (flags & RouteUp)
            && !(flags & RouteRejects))
            return true;
    }
    return false;
}

NetworkPlace look(const Sources& sources)
{
    const std::optional<Route> route = physicalDefaultRoute(sources);
    if (!route)
        return {};
    // The two answers are independent: a tether is still recognised when the router's hardware
    // address is unknown.
    return NetworkPlace { hardwareAddress(sources, *route), isPhoneTether(sources, *route) };
}

std::optional<QString> systemLocalAddress(const QString& interface)
{
    // An unknown interface has no entries, so the loop is skipped and the result is none.
    for (const QNetworkAddressEntry& entry : QNetworkInterface::interfaceFromName(interface).addressEntries()) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            return entry.ip().toString();
    }
    return std::nullopt;
}

} // namespace NetworkLook
