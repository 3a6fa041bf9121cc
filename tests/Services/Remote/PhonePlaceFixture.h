#pragma once

// The phone against strangers on the home network, over real sockets from several loopback
// addresses, and for IPv6 crowds from a network of the test's own.
#include "PrivateNetwork.h"
#include "ServerFixture.h"
#include "TestClock.h"

#include <arpa/inet.h>
#include <cstring>
#include <gmock/gmock.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

inline const QByteArray OwnersToken = "Authorization: Bearer bon\r\n";
inline const QByteArray OpenPing = "GET /api/ping HTTP/1.1\r\n\r\n";

/// What a stranger's connections send, and then hold their places with.
struct CrowdKind
{
    const char* name;
    QByteArray bytes;
};
inline const CrowdKind CrowdKinds[]
    = { { "silent", {} }, { "parts of heads", "GET /api/libr" }, { "pings kept open", OpenPing } };

inline QByteArray libraryRequest(const QByteArray& headers = OwnersToken)
{
    return "GET /api/library HTTP/1.1\r\n" + headers + "\r\n";
}

/// 127.0.0.`n`: a host of the home network of its own.
inline QHostAddress homeHost(int n)
{
    return QHostAddress(quint32(0x7f000000 + n));
}

/// The server's address in the private network, whose prefixes below are routed to it whole.
inline const QHostAddress PrivateServer(u"fd00::1"_qs);

/// The server's link-local address on the home link of a test's own network, `HomeLink`.
inline const QHostAddress LinkServer(u"fe80::1"_qs);
inline const char* const HomeLink = "vimbo0";

/// Connects `fd` from `from` to the server's `port`: on 127.0.0.1 from an IPv4 address, on
/// `LinkServer` from a link-local one, else on `PrivateServer`; an IPv6 address may be any of a
/// prefix routed to this host.
inline bool connectFrom(int fd, const QHostAddress& from, quint16 port)
{
    if (from.protocol() == QAbstractSocket::IPv4Protocol) {
        sockaddr_in local {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(from.toIPv4Address());
        sockaddr_in server {};
        server.sin_family = AF_INET;
        server.sin_port = htons(port);
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0
            && ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_IPV6, IPV6_FREEBIND, &one, sizeof one);
    const bool linkLocal = from.isLinkLocal();
    const quint32 scope = linkLocal ? if_nametoindex(HomeLink) : 0;
    sockaddr_in6 local {};
    local.sin6_family = AF_INET6;
    local.sin6_scope_id = scope;
    std::memcpy(&local.sin6_addr, from.toIPv6Address().c, 16);
    sockaddr_in6 server {};
    server.sin6_family = AF_INET6;
    server.sin6_port = htons(port);
    server.sin6_scope_id = scope;
    std::memcpy(&server.sin6_addr, (linkLocal ? LinkServer : PrivateServer).toIPv6Address().c, 16);
    return ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0
        && ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
}

inline int socketFor(const QHostAddress& from)
{
    return ::socket(from.protocol() == QAbstractSocket::IPv4Protocol ? AF_INET : AF_INET6, SOCK_STREAM, 0);
}

class PhonePlaceTest : public ServerFixture
{
protected:
    PhonePlaceTest() { m_serverClock = &m_clock; }
    void TearDown() override
    {
        letGo();
        // The server reads the clock until it is gone.
        stopAnsweringInTurn();
    }

    /// Ends the server, then the lookups it left waiting, so that nothing of them outlives the test.
    void stopAnsweringInTurn()
    {
        m_server.reset();
        while (answerOldestLookup()) { }
        m_lookupsInTurn = false;
        QCoreApplication::processEvents();
    }

    /// Each connection is opened by a client with its own socket, bound to `from`.
    std::vector<std::unique_ptr<QTcpSocket>> open(const QHostAddress& from, int count)
    {
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < count; ++i) {
            sockets.push_back(std::make_unique<QTcpSocket>());
            EXPECT_TRUE(sockets.back()->bind(from));
            sockets.back()->connectToHost(QHostAddress::LocalHost, quint16(m_server->port()));
        }
        return sockets;
    }

    /// Waits until the server has taken or refused each of `sockets`, beside the connections held.
    bool taken(const std::vector<std::unique_ptr<QTcpSocket>>& sockets)
    {
        return turnUntil([&] {
            const auto open = std::count_if(sockets.cbegin(), sockets.cend(),
                [](const auto& socket) { return socket->state() != QAbstractSocket::UnconnectedState; });
            return m_server->connectedDevices() == stillHeld() + open;
        });
    }

    /// Waits until the connections answered before are closed on the server's side too.
    void emptied()
    {
        EXPECT_TRUE(turnUntil([this] { return m_server->connectedDevices() == 0; }));
    }

    /// The statuses of the answers, 0 for a connection closed unanswered.
    static QList<int> statuses(const std::vector<std::unique_ptr<QTcpSocket>>& sockets)
    {
        QList<int> found;
        for (const auto& socket : sockets)
            found.append(WireAnswer::from(readToEnd(*socket)).status);
        return found;
    }

    QList<int> askFrom(const QHostAddress& from, const QByteArray& bytes)
    {
        const bool phone = from == m_phone;
        if (phone && !m_sincePhoneAsked.isValid())
            m_sincePhoneAsked.start();
        QList<int> found;
        if (from.protocol() == QAbstractSocket::IPv6Protocol) {
            found = { statusFrom(from, bytes) };
        } else {
            const auto sockets = open(from, 1);
            sockets.front()->write(bytes);
            found = statuses(sockets);
        }
        if (phone && found.contains(200) && !m_phoneServedAfter)
            m_phoneServedAfter = m_sincePhoneAsked.elapsed();
        return found;
    }

    /// A connection from `from` that sends `bytes` and never closes, nor reads, nor sees its end:
    /// what a stranger holds a place with. False when the server refused it. On a full server it
    /// may take the place of one held before, which the server then closes.
    bool hold(const QHostAddress& from, const QByteArray& bytes = {})
    {
        const int fd = socketFor(from);
        m_held.push_back({ fd, from });
        if (!connectFrom(fd, from, quint16(m_server->port())))
            return false;
        if (!bytes.isEmpty() && ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) != bytes.size())
            return false;
        // The server's count lags behind its choices, never ahead: it matches the connections seen
        // open only once this one was taken.
        return turnUntil([&] { return closedByServer(fd) || m_server->connectedDevices() == stillHeld() + m_besides; })
            && !closedByServer(fd);
    }

    /// Refused, or closed to give its place up.
    static bool closedByServer(int fd)
    {
        pollfd polled { fd, POLLIN | POLLRDHUP, 0 };
        if (::poll(&polled, 1, 0) > 0 && (polled.revents & POLLRDHUP) != 0) {
            // Answered: the server shut its side and drains what comes, or has let the connection
            // go, quietly since it had read everything. A byte sent tells, answered by a reset.
            (void)::send(fd, " ", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            (void)::poll(&polled, 1, 0);
        }
        if ((polled.revents & (POLLHUP | POLLERR)) != 0)
            return true;
        char byte = 0;
        const ssize_t got = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }

    [[nodiscard]] qsizetype stillHeld() const
    {
        return std::count_if(m_held.cbegin(), m_held.cend(), [](const Held& held) { return !closedByServer(held.fd); });
    }

    void letGo()
    {
        for (const Held& held : m_held)
            ::close(held.fd);
        m_held.clear();
    }

    /// The phone's first request, which proves its token: its address is the phone's from then on.
    void admitPhone()
    {
        EXPECT_EQ(askFrom(homeHost(1), libraryRequest()), QList { 200 });
        emptied();
    }

    /// Four made-up tokens from a stranger, each being checked or refused unasked, then the phone's
    /// new token.
    QList<int> ownerBehindMadeUpTokens()
    {
        m_unknownTokensHeld = std::make_shared<OneShot>();
        const auto strangers = open(homeHost(2), 4);
        for (std::size_t i = 0; i < strangers.size(); ++i)
            strangers[i]->write(libraryRequest("Authorization: Bearer faux" + QByteArray::number(i) + "\r\n"));
        EXPECT_TRUE(turnUntil([&] {
            const auto answered = std::count_if(
                strangers.cbegin(), strangers.cend(), [](const auto& socket) { return socket->bytesAvailable() > 0; });
            return m_lookups + answered == 4;
        }));
        const QList<int> phone = askFrom(homeHost(1), libraryRequest());
        m_unknownTokensHeld->fire();
        // Past its address's checks, the stranger is told to ask again, not that its token is refused.
        EXPECT_EQ(statuses(strangers), QList({ 401, 401, 503, 503 }));
        return phone;
    }

    /// Six connections of the phone at once, whose heads follow once the server has taken them all.
    QList<int> sixAtOnce()
    {
        const auto phone = open(homeHost(1), 6);
        EXPECT_TRUE(taken(phone));
        for (const auto& socket : phone)
            socket->write(libraryRequest());
        return statuses(phone);
    }

    /// Strangers on eight hosts, one connection each, take every place, each with `bytes`.
    QList<int> phoneAfterCrowd(const QByteArray& bytes)
    {
        admitPhone();
        EXPECT_EQ(crowd(8, bytes), std::vector<bool>(8, true));
        EXPECT_EQ(m_server->connectedDevices(), 8);
        return askFrom(homeHost(1), libraryRequest());
    }

    /// Strangers, one connection from each of `hosts` hosts, each sending `bytes`; whether each was
    /// taken.
    std::vector<bool> crowd(int hosts, const QByteArray& bytes)
    {
        std::vector<bool> taken;
        for (int n = 2; n < 2 + hosts; ++n)
            taken.push_back(hold(homeHost(n), bytes));
        return taken;
    }

    /// The hosts whose connections the server closed.
    [[nodiscard]] QStringList closedHosts() const
    {
        QStringList closed;
        for (const Held& held : m_held) {
            if (closedByServer(held.fd))
                closed.append(held.from.toString());
        }
        return closed;
    }

    /// The phone opens a connection, slow to send its head, among strangers served before; one more
    /// comes when every place is taken, and takes a stranger's place, not the phone's.
    QList<int> earlyAmongStrangersServedBefore()
    {
        admitPhone();
        for (int n = 2; n < 6; ++n)
            EXPECT_EQ(askFrom(homeHost(n), OpenPing), QList { 200 });
        emptied();
        const auto early = open(homeHost(1), 1);
        early.front()->write("GET /api/library HTTP/1.1\r\n");
        m_besides = 1;
        EXPECT_TRUE(taken(early));
        for (int n = 2; n < 6; ++n)
            EXPECT_TRUE(hold(homeHost(n), "GET /api/libr")) << n;
        EXPECT_EQ(closedHosts(), QStringList { homeHost(2).toString() });
        early.front()->write(OwnersToken + "\r\n");
        return statuses(early);
    }

    /// Half the places held by strangers, one connection from each host; then the phone, never seen,
    /// six at once.
    QList<int> sixAtOnceAtHalfFull()
    {
        const int half = ServerLimits().maxConnections / 2;
        EXPECT_EQ(crowd(half, {}), std::vector<bool>(half, true));
        return sixAtOnce();
    }

    /// Strangers on eight hosts, one connection each, take every place and have held it long enough
    /// to idle; then the phone, never seen, six at once.
    QList<int> sixAtOnceAmongIdleStrangers()
    {
        EXPECT_EQ(crowd(8, {}), std::vector<bool>(8, true));
        m_clock.advance(ServerLimits().slowAfter);
        return sixAtOnce();
    }

    /// The phone is served, then the signed-in account changes; strangers take every place while
    /// young, and the phone's former address asks again, its token now another account's.
    QList<int> formerPhoneAfterOwnerChange(const std::optional<QString>& owner)
    {
        admitPhone();
        m_server->acces().definirProprietaire(owner);
        EXPECT_EQ(crowd(8, {}), std::vector<bool>(8, true));
        return askFrom(homeHost(1), libraryRequest());
    }

    /// Eight hosts at a time take every place with four connections each, sending `bytes`. Every
    /// 0.7 s of the server's clock, so that none is ever a second old, they close them and the next
    /// eight hosts of `shifts` × 8 open theirs: with one shift, the same eight again. The phone, never
    /// served before, asks every `period`, for 8 s. The statuses of its answers, 0 for each refusal.
    QList<int> phoneAmidReopeningCrowd(const QByteArray& bytes, int shifts, std::chrono::milliseconds period)
    {
        using namespace std::chrono_literals;
        constexpr auto Step = 100ms;
        constexpr auto Reopening = 700ms;
        QList<int> phone;
        for (auto time = 0ms; time < 8s; time += Step) {
            if (time % Reopening == 0ms) {
                letGo();
                EXPECT_TRUE(turnUntil([this] { return m_server->connectedDevices() == 0; }));
                const int first = 2 + int(time / Reopening) % shifts * 8;
                for (int n = first; n < first + 8; ++n) {
                    for (int i = 0; i < 4; ++i)
                        (void)hold(homeHost(n), bytes);
                }
            }
            if (time % period == 0ms)
                phone += askFrom(homeHost(1), libraryRequest());
            m_clock.advance(Step);
        }
        return phone;
    }

    /// A crowd holds every place it may, each for under a second of the server's clock and by an
    /// address never seen before: 2,000 addresses of `networks` in turn, four new places every
    /// 100 ms, the four oldest let go first. The phone, never served before, asks every 500 ms until it
    /// is served: the statuses of its answers, 0 for each refusal. The phone asks from `phone`.
    QList<int> phoneAmidNewAddresses(
        const QList<QHostAddress>& networks, const QByteArray& bytes, const QHostAddress& phone = homeHost(1))
    {
        using namespace std::chrono_literals;
        QList<int> statuses;
        for (int address = 0, step = 0; address < 2000 && !statuses.contains(200); ++step) {
            if (m_held.size() >= std::size_t(ServerLimits().maxConnections)) {
                for (auto held = m_held.begin(); held != m_held.begin() + 4; ++held)
                    ::close(held->fd);
                m_held.erase(m_held.begin(), m_held.begin() + 4);
            }
            for (int i = 0; i < 4; ++i, ++address) {
                Q_IPV6ADDR host = networks[address % networks.size()].toIPv6Address();
                host.c[14] = quint8((address + 2) >> 8);
                host.c[15] = quint8(address + 2);
                (void)hold(QHostAddress(host), bytes);
            }
            // Once the crowd holds its places.
            if (step >= 8 && step % 5 == 0)
                statuses += askFrom(phone, libraryRequest());
            m_clock.advance(100ms);
        }
        return statuses;
    }

    /// The status of the answer to `bytes` sent from `from`, 0 for a connection closed unanswered.
    int statusFrom(const QHostAddress& from, const QByteArray& bytes)
    {
        const int fd = socketFor(from);
        int status = 0;
        if (connectFrom(fd, from, quint16(m_server->port()))
            && ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size()) {
            EXPECT_TRUE(turnUntil([fd] { return ended(fd); }));
            status = WireAnswer::from(received(fd)).status;
        }
        ::close(fd);
        return status;
    }

    /// A connection asking for the library with a token.
    struct Asking
    {
        int fd = -1;
        QHostAddress from;
        QString token;
    };

    /// Answered, refused, or closed to give its place up: whatever the peer may still read.
    static bool ended(int fd)
    {
        pollfd polled { fd, POLLRDHUP, 0 };
        return fd < 0 || (::poll(&polled, 1, 0) > 0 && (polled.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0);
    }

    /// Connections of `crowd` and `phone` that the server has not let go, nor answered.
    static qsizetype heldOf(const std::vector<Asking>& crowd, const std::optional<Asking>& phone)
    {
        const auto held
            = std::count_if(crowd.cbegin(), crowd.cend(), [](const Asking& asking) { return !ended(asking.fd); });
        return held + (phone && !ended(phone->fd) ? 1 : 0);
    }

    /// The status of the phone's answer once its connection ended, which is then closed; 0 for a
    /// connection closed unanswered.
    static std::optional<int> statusOnceEnded(std::optional<Asking>& phone)
    {
        if (!phone || !ended(phone->fd))
            return std::nullopt;
        const int status = WireAnswer::from(received(phone->fd)).status;
        ::close(phone->fd);
        phone.reset();
        return status;
    }

    /// Asks from `from` with `token` once the server counts `held` connections besides, and waits
    /// until the server refused it, answered it, or took its token to the backend or into the line.
    Asking askWith(const QHostAddress& from, const QString& token, qsizetype held)
    {
        EXPECT_TRUE(turnUntil([&] { return m_server->connectedDevices() == held; }))
            << held << " held, the server counts " << m_server->connectedDevices();
        const Asking asking { socketFor(from), from, token };
        const QByteArray request = libraryRequest("Authorization: Bearer " + token.toLatin1() + "\r\n");
        if (connectFrom(asking.fd, from, quint16(m_server->port())))
            (void)::send(asking.fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
        EXPECT_TRUE(turnUntil([&] {
            return ended(asking.fd) || lookingUp(token) || m_server->acces().attendSonTour(token);
        })) << token.toStdString();
        return asking;
    }

    /// Where the crowd's next made-up token comes from: `answered`, the connection it follows up,
    /// none for the first ones; `made`, the number of tokens made before it.
    using CrowdAddress = std::function<QHostAddress(const Asking* answered, int made)>;

    /// Sixteen hosts keep two requests each with made-up tokens before the backend, then the phone
    /// asks, and they send another as soon as one is answered, before the phone can take its place.
    /// The backend answers `perStep` lookups every 60 ms of the server's clock, in the order asked:
    /// with sixteen under way, each takes about a second, or a third with three a step. The phone,
    /// never served before, asks again each step it is not waiting for an answer. How long after its
    /// first request it was served, on the server's clock; none when it was not within 30 s.
    std::optional<std::chrono::milliseconds> phoneAmidMadeUpTokens(int perStep)
    {
        const auto sameHosts
            = [](const Asking* answered, int made) { return answered ? answered->from : homeHost(2 + made / 2); };
        return phoneAmidMadeUpTokens(perStep, 32, sameHosts, homeHost(1));
    }

    /// The same with `crowdSize` requests, each new one from where `crowdAddress` says, and the phone
    /// at `phone`.
    std::optional<std::chrono::milliseconds> phoneAmidMadeUpTokens(
        int perStep, int crowdSize, const CrowdAddress& crowdAddress, const QHostAddress& phone)
    {
        using namespace std::chrono_literals;
        m_lookupsInTurn = true;
        int made = 0;
        const auto madeUp = [&made] { return u"faux%1"_qs.arg(made++); };
        std::vector<Asking> crowd;
        std::optional<Asking> asking;
        for (int n = 0; n < crowdSize; ++n)
            crowd.push_back(askWith(crowdAddress(nullptr, made), madeUp(), heldOf(crowd, asking)));
        asking = askWith(phone, u"bon"_qs, heldOf(crowd, asking));
        for (auto time = 0ms; time < 30s; time += 60ms) {
            m_clock.advance(60ms);
            std::vector<Asking*> answered;
            for (Asking& request : crowd) {
                if (ended(request.fd)) {
                    ::close(std::exchange(request.fd, -1));
                    answered.push_back(&request);
                }
            }
            if (statusOnceEnded(asking) == 200)
                return time;
            for (Asking* request : answered) {
                *request = askWith(crowdAddress(request, made), madeUp(), heldOf(crowd, asking));
                // Turned away at once: let go here, since the server holds an answered connection
                // until its peer closes, and may give it up to a newcomer meanwhile.
                if (ended(request->fd))
                    ::close(std::exchange(request->fd, -1));
            }
            if (!asking) {
                asking = askWith(phone, u"bon"_qs, heldOf(crowd, asking));
                if (statusOnceEnded(asking) == 200)
                    return time;
            }
            for (int i = 0; i < perStep; ++i) {
                const std::optional<QString> token = answerOldestLookup();
                const auto asker
                    = std::find_if(crowd.cbegin(), crowd.cend(), [&](const Asking& a) { return a.token == token; });
                const int fd = asker != crowd.cend() ? asker->fd : (asking && asking->token == token ? asking->fd : -1);
                EXPECT_TRUE(!token || fd < 0 || turnUntil([fd] { return ended(fd); }));
            }
        }
        return std::nullopt;
    }

    /// What the server sent on a connection it ended.
    static QByteArray received(int fd)
    {
        QByteArray bytes;
        char buffer[4096];
        for (ssize_t got = 0; (got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
            bytes.append(buffer, got);
        return bytes;
    }

    struct Held
    {
        int fd = -1;
        QHostAddress from;
    };
    TestClock m_clock;
    std::vector<Held> m_held;
    /// The phone's address where a test times it: from its first request to its first answer, in ms.
    QHostAddress m_phone;
    QElapsedTimer m_sincePhoneAsked;
    std::optional<qint64> m_phoneServedAfter;
    /// Connections the server holds beside those held with `hold`.
    int m_besides = 0;
};
