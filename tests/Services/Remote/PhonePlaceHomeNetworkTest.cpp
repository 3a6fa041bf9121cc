// The phone inside the crowd of its own home network: beside a neighbour on the link's prefixes (the
// home's unique-local /64, and link-local), on a /64 past the server's links, and after thousands of
// strangers the server remembers. Every device of a home shares the link's /64s: counted by them,
// the whole home was one stranger, the new phone included. The test runs again inside a user and
// network namespace of its own, whose link holds the server's addresses; skipped where the system
// gives none. The time to the phone's first answer is reported, not judged.
#include "PhonePlaceFixture.h"

using namespace Qt::StringLiterals;

namespace {

const QStringList HomeNamespaces { u"--user"_s, u"--map-root-user"_s, u"--net"_s };

/// The home's /64, the server's own (fd00::1/64 on the home link).
const QHostAddress HomePrefix(u"fd00::"_s);
/// A /64 routed to this host, past the server's links.
const QHostAddress FarPrefix(u"fd00:0:0:1::"_s);
const QHostAddress LinkPrefix(u"fe80::"_s);
/// A /48 of /64s routed to this host, past the server's links.
const QHostAddress ManyNetworks(u"fd00:0:1::"_s);

/// Host `host` of `prefix`'s /64, or of its `subnet`th /64.
QHostAddress at(const QHostAddress& prefix, quint16 host, quint16 subnet = 0)
{
    Q_IPV6ADDR bytes = prefix.toIPv6Address();
    const quint16 network = quint16((bytes.c[6] << 8 | bytes.c[7]) + subnet);
    bytes.c[6] = quint8(network >> 8);
    bytes.c[7] = quint8(network);
    bytes.c[12] = 0xab;
    bytes.c[14] = quint8(host >> 8);
    bytes.c[15] = quint8(host);
    return QHostAddress(bytes);
}

/// The phone's address in each /64: among neither the neighbours nor the crowds.
QHostAddress phoneIn(const QHostAddress& prefix)
{
    Q_IPV6ADDR bytes = at(prefix, 0x99).toIPv6Address();
    bytes.c[12] = 0xcd;
    return QHostAddress(bytes);
}

/// The home link: the server's addresses on one end of a pair of virtual interfaces, and every
/// address of the prefixes above local to this host, so that any may be a peer.
bool makeHomeLink(QString& failure)
{
    const QString link = QString::fromLatin1(HomeLink);
    const QList<QStringList> commands {
        { u"link"_s, u"set"_s, u"lo"_s, u"up"_s },
        { u"link"_s, u"add"_s, link, u"type"_s, u"veth"_s, u"peer"_s, u"name"_s, u"vimbo1"_s },
        { u"link"_s, u"set"_s, link, u"up"_s },
        { u"link"_s, u"set"_s, u"vimbo1"_s, u"up"_s },
        { u"-6"_s, u"addr"_s, u"add"_s, PrivateServer.toString() + u"/64"_s, u"dev"_s, link, u"nodad"_s },
        { u"-6"_s, u"addr"_s, u"add"_s, LinkServer.toString() + u"/64"_s, u"dev"_s, link, u"nodad"_s },
        { u"-6"_s, u"route"_s, u"add"_s, u"local"_s, HomePrefix.toString() + u"/64"_s, u"dev"_s, u"lo"_s, u"table"_s,
            u"local"_s },
        { u"-6"_s, u"route"_s, u"add"_s, u"local"_s, FarPrefix.toString() + u"/64"_s, u"dev"_s, u"lo"_s, u"table"_s,
            u"local"_s },
        { u"-6"_s, u"route"_s, u"add"_s, u"local"_s, ManyNetworks.toString() + u"/48"_s, u"dev"_s, u"lo"_s, u"table"_s,
            u"local"_s },
        { u"-6"_s, u"route"_s, u"add"_s, u"local"_s, LinkPrefix.toString() + u"/64"_s, u"dev"_s, link, u"table"_s,
            u"local"_s },
    };
    for (const QStringList& command : commands) {
        QString output;
        if (!PrivateNetwork::run(u"ip"_s, command, &output)) {
            failure = command.join(u' ') + u": "_s + output;
            return false;
        }
    }
    return true;
}

} // namespace

class PhoneInItsHomeCrowdTest : public PhonePlaceTest
{
protected:
    /// A neighbour at `prefix` holds eight connections, each with part of a head; then the phone asks
    /// from another address of it.
    QList<int> besideEightConnections(const QHostAddress& prefix)
    {
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE(hold(at(prefix, 2), "GET /api/libr")) << i;
        return phoneAsks(prefix);
    }

    /// A neighbour at `prefix` has two made-up tokens before a slow backend; then the phone asks from
    /// another address of it, and the backend answers in turn once the phone's token is with it, in
    /// line for it, or refused.
    QList<int> besideTwoMadeUpTokens(const QHostAddress& prefix)
    {
        m_lookupsInTurn = true;
        std::vector<Asking> neighbour;
        for (int i = 0; i < 2; ++i)
            neighbour.push_back(askWith(at(prefix, 2), u"faux%1"_s.arg(i), i));
        m_phone = phoneIn(prefix);
        m_sincePhoneAsked.start();
        const Asking phone = askWith(m_phone, u"bon"_s, 2);
        EXPECT_TRUE(turnUntil([&] {
            while (answerOldestLookup()) { }
            return ended(phone.fd);
        }));
        const int status = WireAnswer::from(received(phone.fd)).status;
        ::close(phone.fd);
        if (status == 200)
            m_phoneServedAfter = m_sincePhoneAsked.elapsed();
        for (const Asking& asking : neighbour) {
            EXPECT_TRUE(turnUntil([&] {
                while (answerOldestLookup()) { }
                return ended(asking.fd);
            }));
            EXPECT_EQ(WireAnswer::from(received(asking.fd)).status, 401);
            ::close(asking.fd);
        }
        return { status };
    }

    /// Made-up tokens from 64 connections of ever-new addresses of the home /64, their lookups held and
    /// then answered in turn, one every 60 ms of the server's clock; then the phone's new valid token
    /// from another address of it, its connection given up to the crowd's newcomers while its check
    /// waits. Served once the checks ahead of its own are answered: within a few seconds.
    QList<int> amidNewAddressesWithMadeUpTokens()
    {
        using namespace std::chrono_literals;
        quint16 next = 0x100;
        const auto newAddress = [&next](const Asking*, int) { return at(HomePrefix, next++); };
        m_phone = phoneIn(HomePrefix);
        const std::optional<std::chrono::milliseconds> served = phoneAmidMadeUpTokens(1, 64, newAddress, m_phone);
        if (!served)
            return { 0 };
        std::cout << "» 64 made-up tokens of new addresses of the home /64 : servi " << served->count()
                  << " ms après sa première requête, horloge du serveur" << std::endl;
        // The crowd's 64 and its own, at one a step, and the step of its next request.
        const auto ahead = 65 * 60ms + 60ms;
        EXPECT_LE(*served, ahead + 1s);
        return { 200 };
    }

    /// Strangers from 4,096 /64s past the server's links, each holding a place for a while and
    /// remembered after; then a phone never seen, from the home /64.
    QList<int> afterRememberedStrangers()
    {
        constexpr int Strangers = 4096;
        constexpr int AtOnce = 16;
        for (int first = 0; first < Strangers; first += AtOnce) {
            for (int n = first; n < first + AtOnce; ++n)
                EXPECT_TRUE(hold(at(ManyNetworks, 2, quint16(n)))) << n;
            letGo();
            EXPECT_TRUE(turnUntil([this] { return m_server->connectedDevices() == 0; }));
        }
        return phoneAsks(HomePrefix);
    }

    /// The phone's request from its address in `prefix`.
    QList<int> phoneAsks(const QHostAddress& prefix)
    {
        m_phone = phoneIn(prefix);
        return askFrom(m_phone, libraryRequest());
    }
};

TEST_F(PhoneInItsHomeCrowdTest, TheNewPhoneIsServedAtOnceInsideItsHomesCrowd)
{
    if (!PrivateNetwork::inside()) {
        if (!PrivateNetwork::available(HomeNamespaces))
            GTEST_SKIP() << "no private network namespace here";
        PrivateNetwork::runCurrentTestInside(HomeNamespaces);
        return;
    }
    QString failure;
    if (!makeHomeLink(failure))
        GTEST_SKIP() << "no home link here: " << failure.toStdString();
    m_listenAddress = QHostAddress::Any;
    ServerLimits limits;
    // Only the server's choices may close a connection during a case.
    limits.headDeadline = std::chrono::minutes(5);
    limits.drainTime = std::chrono::minutes(5);
    const auto amidNewAddresses = [this](const QHostAddress& prefix) {
        m_phone = phoneIn(prefix);
        const QList<int> statuses = phoneAmidNewAddresses({ prefix }, "GET /api/libr", m_phone);
        // Served at its first requests, counted on the server's clock.
        const qsizetype served = statuses.indexOf(200);
        return served >= 0 && served < 4 ? QList { 200 } : statuses;
    };
    const struct
    {
        const char* name;
        std::function<QList<int>()> phone;
    } cases[] = {
        { "eight connections of a neighbour on the home /64", [&] { return besideEightConnections(HomePrefix); } },
        { "eight connections of a neighbour over link-local", [&] { return besideEightConnections(LinkPrefix); } },
        { "eight connections of a neighbour on a /64 past the server's links",
            [&] { return besideEightConnections(FarPrefix); } },
        { "two made-up tokens of a neighbour on the home /64", [&] { return besideTwoMadeUpTokens(HomePrefix); } },
        { "two made-up tokens of a neighbour over link-local", [&] { return besideTwoMadeUpTokens(LinkPrefix); } },
        { "two made-up tokens of a neighbour on a /64 past the server's links",
            [&] { return besideTwoMadeUpTokens(FarPrefix); } },
        { "2,000 addresses of the home /64", [&] { return amidNewAddresses(HomePrefix); } },
        { "2,000 addresses of a /64 past the server's links", [&] { return amidNewAddresses(FarPrefix); } },
        { "4,096 strangers remembered, the phone never seen", [&] { return afterRememberedStrangers(); } },
        { "64 made-up tokens of ever-new addresses of the home /64",
            [&] { return amidNewAddressesWithMadeUpTokens(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        letGo();
        m_lookups = 0;
        m_sincePhoneAsked.invalidate();
        m_phoneServedAfter.reset();
        startServer(limits);
        EXPECT_EQ(c.phone(), QList { 200 });
        if (m_phoneServedAfter) {
            std::cout << "» " << c.name << " : servi " << *m_phoneServedAfter << " ms après sa première requête"
                      << std::endl;
            RecordProperty(c.name, int(*m_phoneServedAfter));
        }
        stopAnsweringInTurn();
    }
}
