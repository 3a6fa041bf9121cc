#pragma once

#include <QHostAddress>
#include <chrono>

/// Where the phone server listens and how long and how many connections it tolerates.
struct ServerLimits
{
    QHostAddress address = QHostAddress::Any;
    quint16 port = 7345;
    /// Announce the server over DNS-SD; tests leave it off, since an announcement leaves the machine.
    bool advertise = true;
    /// The whole request must arrive within this time of the accept: a trickling client is closed.
    std::chrono::milliseconds headDeadline { std::chrono::seconds(10) };
    /// A reader that takes nothing for this long loses its answer.
    std::chrono::milliseconds stallDeadline { std::chrono::seconds(60) };
    /// After an answer, how long unread bytes of the peer are drained before closing.
    std::chrono::milliseconds drainTime { std::chrono::seconds(2) };
    int maxConnections = 32;
    /// Connections of one address; a stranger's IPv6 addresses past the server's links count by /64,
    /// as one host may take any number of its network's. A neighbour on them counts by its own.
    int maxPerAddress = 8;
    /// Connections of one address still sending their requests; past it, the address is refused.
    /// Only once half the places are taken, and never for the phone. The phone's HTTP client opens up
    /// to six connections at once, each head a network round trip behind its connection: from an
    /// address not yet known as the phone's, all six must pass.
    int maxUnfinishedPerAddress = 6;
    /// A stranger's network idles once it has held places for this long, one connection after
    /// another. When every place is taken, an idle address gives a connection that asks nothing of
    /// the server (its request not all arrived, or its answer sent and the peer not gone) up to a
    /// stranger that idles on none, whatever that connection's own age: a crowd gains nothing by
    /// opening its connections again before they age. A real client's head follows within a moment
    /// of its first connection, so no newcomer takes the place of one about to be served. The phone
    /// takes a stranger's place whatever it does.
    std::chrono::milliseconds slowAfter { std::chrono::seconds(1) };
    /// An address that let its last place go still counts as holding places for this long: a
    /// connection it opens meanwhile carries its hold on. A crowd that waits longer before opening
    /// again needs some sixty times the addresses to keep every place.
    std::chrono::milliseconds holdRemembered { std::chrono::minutes(1) };
    /// An address whose connection lost its place for idling takes no other's place for this long.
    /// Else a crowd that reopens as soon as it is closed takes the places back in a chain, keeps every
    /// one young, and the phone never finds one idle. Keeping the places young then costs the crowd
    /// an address for this long per place taken back: some three hundred addresses at a minute, more
    /// than an IPv4 home network holds.
    std::chrono::milliseconds barredAfterIdling { std::chrono::minutes(1) };
};

/// The server's own number for a connection, unique for the server's life.
using ConnectionId = quint64;
