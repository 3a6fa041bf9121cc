#pragma once

class QHostAddress;

/// Whether a peer may talk to the phone server: loopback, private IPv4, link-local and IPv6 unique
/// local addresses (an IPv4-mapped address counts as its IPv4 address). Anything routable from
/// outside the home network is closed unanswered.
[[nodiscard]] bool isLocalPeer(const QHostAddress& peer);
