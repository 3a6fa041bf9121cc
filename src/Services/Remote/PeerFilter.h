#pragma once

#include <QHostAddress>
#include <QList>
#include <utility>

/// Whether a peer may talk to the phone server: loopback, private IPv4, link-local and IPv6 unique
/// local addresses (an IPv4-mapped address counts as its IPv4 address). Anything routable from
/// outside the home network is closed unanswered.
[[nodiscard]] bool isLocalPeer(const QHostAddress& peer);

/// IPv6 prefixes, each an address and its length.
using Subnets = QList<std::pair<QHostAddress, int>>;

/// The prefixes of this machine's own IPv6 addresses: the links it is on.
[[nodiscard]] Subnets ownLinks();

/// The network of a peer's address: an IPv4 address (or an IPv4-mapped one) itself, an IPv6 address
/// its /64, since a host may take any number of its network's addresses. New addresses of one host
/// are never a new network.
[[nodiscard]] QHostAddress networkOf(const QHostAddress& peer);

/// Whom a stranger's address stands for when places and checks are counted: a neighbour, on IPv4
/// or on one of the server's `links` (link-local included), for itself, since every device of a
/// home shares the link's prefixes; another IPv6 address for its network.
[[nodiscard]] QHostAddress strangerOf(const QHostAddress& peer, const Subnets& links = {});

/// Where a request to the phone server came from: its address, and the stranger it is counted as.
struct RequestOrigin
{
    QHostAddress address;
    QHostAddress stranger;
};
