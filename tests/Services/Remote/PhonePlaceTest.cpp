// The phone against strangers on the home network, over real sockets from several loopback
// addresses: the phone's own bursts are served, and no stranger keeps it out or takes its place.
#include "ServerFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray OwnersToken = "Authorization: Bearer bon\r\n";
const QByteArray OpenPing = "GET /api/ping HTTP/1.1\r\n\r\n";

QByteArray libraryRequest(const QByteArray& headers = OwnersToken)
{
    return "GET /api/library HTTP/1.1\r\n" + headers + "\r\n";
}

/// 127.0.0.`n`: a host of the home network of its own.
QHostAddress homeHost(int n)
{
    return QHostAddress(quint32(0x7f000000 + n));
}

class PhonePlaceTest : public ServerFixture
{
protected:
    void TearDown() override { letGo(); }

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

    /// Waits until the server, empty before, has taken or refused each of `sockets`.
    bool taken(const std::vector<std::unique_ptr<QTcpSocket>>& sockets)
    {
        return turnUntil([&] {
            const auto refused = std::count_if(sockets.cbegin(), sockets.cend(),
                [](const auto& socket) { return socket->state() == QAbstractSocket::UnconnectedState; });
            return m_server->connectedDevices() + refused == qsizetype(sockets.size());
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
        const auto sockets = open(from, 1);
        sockets.front()->write(bytes);
        return statuses(sockets);
    }

    /// A connection from `from` that sends `bytes` and never closes, nor reads, nor sees its end:
    /// what a stranger holds a place with. False when the server refused it.
    bool hold(const QHostAddress& from, const QByteArray& bytes = {})
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(from.toIPv4Address());
        sockaddr_in server {};
        server.sin_family = AF_INET;
        server.sin_port = htons(quint16(m_server->port()));
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_held.push_back(fd);
        const int before = m_server->connectedDevices();
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0
            || ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0)
            return false;
        if (!bytes.isEmpty() && ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) != bytes.size())
            return false;
        return turnUntil([&] { return m_server->connectedDevices() > before || closedByServer(fd); })
            && !closedByServer(fd);
    }

    static bool closedByServer(int fd)
    {
        char byte = 0;
        const ssize_t got = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }

    void letGo()
    {
        for (const int fd : m_held)
            ::close(fd);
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
            const auto answered = std::count_if(strangers.cbegin(), strangers.cend(),
                [](const auto& socket) { return socket->bytesAvailable() > 0; });
            return m_lookups + answered == 4;
        }));
        const QList<int> phone = askFrom(homeHost(1), libraryRequest());
        m_unknownTokensHeld->fire();
        EXPECT_EQ(statuses(strangers), QList<int>(4, 401));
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
        for (int n = 2; n < 10; ++n)
            EXPECT_TRUE(hold(homeHost(n), bytes)) << n;
        EXPECT_EQ(m_server->connectedDevices(), 8);
        return askFrom(homeHost(1), libraryRequest());
    }

    /// The phone opens a connection, slow to send its head, among strangers served before; one more
    /// comes when every place is taken.
    QList<int> earlyAmongStrangersServedBefore()
    {
        admitPhone();
        for (int n = 2; n < 6; ++n)
            EXPECT_EQ(askFrom(homeHost(n), OpenPing), QList { 200 });
        emptied();
        const auto early = open(homeHost(1), 1);
        early.front()->write("GET /api/library HTTP/1.1\r\n");
        EXPECT_TRUE(taken(early));
        for (int n = 2; n < 5; ++n)
            EXPECT_TRUE(hold(homeHost(n), "GET /api/libr")) << n;
        EXPECT_FALSE(hold(homeHost(5), "GET /api/libr"));
        early.front()->write(OwnersToken + "\r\n");
        return statuses(early);
    }

    std::vector<int> m_held;
};

} // namespace

TEST_F(PhonePlaceTest, StrangersNeitherKeepThePhoneOutNorTakeItsPlace)
{
    using Limits = std::function<void(ServerLimits&)>;
    const Limits lasting = [](ServerLimits& limits) {
        // Only the server's choices may close a connection during a case.
        limits.headDeadline = std::chrono::minutes(5);
        limits.drainTime = std::chrono::minutes(5);
    };
    // Eight places, which strangers fill; however long the case takes, their connections are young.
    const Limits crowded = [lasting](ServerLimits& limits) {
        lasting(limits);
        limits.maxConnections = 8;
        limits.slowAfter = std::chrono::minutes(5);
    };
    const struct
    {
        const char* name;
        Limits limits;
        std::function<QList<int>()> phone;
        QList<int> expected;
    } cases[] = {
        { "a new token behind four made-up ones in flight", lasting, [this] { return ownerBehindMadeUpTokens(); },
            { 200 } },
        { "six at once from a new phone", {}, [this] { return sixAtOnce(); }, QList<int>(6, 200) },
        { "six at once from the phone", {},
            [this] {
                admitPhone();
                return sixAtOnce();
            },
            QList<int>(6, 200) },
        { "every place held by silent connections", crowded, [this] { return phoneAfterCrowd({}); }, { 200 } },
        { "every place held by parts of heads", crowded, [this] { return phoneAfterCrowd("GET /api/libr"); }, { 200 } },
        { "every place held by pings kept open", crowded, [this] { return phoneAfterCrowd(OpenPing); }, { 200 } },
        { "the phone's early connection among strangers served before",
            [lasting](ServerLimits& limits) {
                lasting(limits);
                limits.maxConnections = 4;
                limits.slowAfter = std::chrono::milliseconds(0);
            },
            [this] { return earlyAmongStrangersServedBefore(); }, { 200 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        letGo();
        m_unknownTokensHeld.reset();
        m_lookups = 0;
        ServerLimits limits;
        if (c.limits)
            c.limits(limits);
        startServer(limits);
        EXPECT_EQ(c.phone(), c.expected);
    }
}
