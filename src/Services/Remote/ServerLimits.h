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
    int maxPerAddress = 8;
    /// Connections of one address still sending their requests; past it, the address is refused.
    /// Only once half the places are taken, since a phone opens up to six at once, each head a
    /// network round trip behind its connection; never for the phone.
    int maxUnfinishedPerAddress = 4;
    /// An unfinished connection gives its place up to a newcomer only once it is this old: a real
    /// client's head follows within a moment, so no newcomer takes the place of one about to be served.
    /// The phone takes a stranger's place whatever its age.
    std::chrono::milliseconds slowAfter { std::chrono::seconds(1) };
};

/// The server's own number for a connection, unique for the server's life.
using ConnectionId = quint64;
