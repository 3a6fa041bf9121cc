#pragma once

class QHostAddress;

/// Whether a peer may talk to the phone server: loopback, private IPv4, link-local and IPv6 unique
/// local addresses (an IPv4-mapped address counts as its IPv4 address). Anything routable from
/// outside the home network is closed unanswered.
[[nodiscard]] bool isLocalPeer(const QHostAddress& peer);

/// Whom a stranger's address stands for when places and checks are counted: an IPv4 address (or
/// an IPv4-mapped one) for itself, an IPv6 address for its /64, since a host on a home network may
/// take any number of the addresses of its link's prefixes.
[[nodiscard]] QHostAddress strangerOf(const QHostAddress& peer);
