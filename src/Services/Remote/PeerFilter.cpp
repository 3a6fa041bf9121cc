/*
 * Tells home-network addresses from the rest, and reduces a peer's address to the one it is
 * counted under. `strangerOf` builds on `networkOf` and compares IPv6 peers with the prefixes
 * `ownLinks` read from the interfaces. Those prefixes are not refreshed here: a list is as old as
 * the call that made it.
 */
#include "Services/Remote/PeerFilter.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <algorithm>
#include <array>

bool isLocalPeer(const QHostAddress& peer)
{
    bool mapped = false;
    const quint32 ipv4 = peer.toIPv4Address(&mapped);
    if (mapped) {
        const QHostAddress address(ipv4);
        static const std::array<std::pair<QHostAddress, int>, 5> Local { {
            { QHostAddress(QStringLiteral("127.0.0.0")), 8 },
            { QHostAddress(QStringLiteral("10.0.0.0")), 8 },
            { QHostAddress(QStringLiteral("172.16.0.0")), 12 },
            { QHostAddress(QStringLiteral("192.168.0.0")), 16 },
            { QHostAddress(QStringLiteral("169.254.0.0")), 16 },
        } };
        for (const auto& [network, prefix] : Local) {
            if (address.isInSubnet(network, prefix))
                return true;
        }
        return false;
    }
    if (peer.protocol() != QAbstractSocket::IPv6Protocol)
        return false;
    return peer.isLoopback() || peer.isLinkLocal() || peer.isUniqueLocalUnicast();
}

Subnets ownLinks()
{
    Subnets links;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (!interface.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv6Protocol && !entry.ip().isLoopback())
                links.append({ entry.ip(), entry.prefixLength() });
        }
    }
    return links;
}

QHostAddress networkOf(const QHostAddress& peer)
{
    bool mapped = false;
    const quint32 ipv4 = peer.toIPv4Address(&mapped);
    if (mapped)
        return QHostAddress(ipv4);
    if (peer.protocol() != QAbstractSocket::IPv6Protocol)
        return peer;
    Q_IPV6ADDR prefix = peer.toIPv6Address();
    // Clears the last 8 of 16 bytes: 2001:db8:1:2:3:4:5:6 becomes 2001:db8:1:2::.
    std::fill(std::begin(prefix.c) + 8, std::end(prefix.c), quint8(0));
    return QHostAddress(prefix);
}

QHostAddress strangerOf(const QHostAddress& peer, const Subnets& links)
{
    const QHostAddress network = networkOf(peer);
    if (network.protocol() != QAbstractSocket::IPv6Protocol)
        return network;
    // Link-local is tested apart from `links`, so it holds with an empty list too; reduced to
    // their /64, such neighbours would all count as one.
    const bool neighbour = peer.isLinkLocal() || std::any_of(links.cbegin(), links.cend(), [&peer](const auto& link) {
        return peer.isInSubnet(link.first, link.second);
    });
    return neighbour ? peer : network;
}
