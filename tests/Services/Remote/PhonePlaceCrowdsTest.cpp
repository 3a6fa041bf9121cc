// The phone not yet known among crowds that bring new tokens, or new addresses, faster than the
// server's caps would notice them one by one.
#include "PhonePlaceFixture.h"

using namespace Qt::StringLiterals;

// Sixteen hosts kept two made-up tokens each in check; the checks, slow with a distant or busy
// backend, waited on the server and never on their peers, so none was ever given up, and they held
// every place: a phone never served before found none, and past every check its token would have
// been refused unasked. The checks now hold at most half the places, the others wait for their turn
// without holding one, the turn goes first to the stranger with the fewest under way, and a check
// under way longer than a place takes to idle can be given up.
TEST_F(PhonePlaceTest, MadeUpTokensCheckedSlowlyLeaveAPhoneNotYetKnownAPlace)
{
    ServerLimits limits;
    // Only the server's choices may close a connection.
    limits.headDeadline = std::chrono::minutes(5);
    limits.drainTime = std::chrono::minutes(5);
    for (const int perStep : { 1, 3 }) {
        SCOPED_TRACE(testing::Message() << perStep << " lookup(s) answered every 60 ms");
        startServer(limits);
        const std::optional<std::chrono::milliseconds> served = phoneAmidMadeUpTokens(perStep);
        EXPECT_TRUE(served.has_value()) << "the phone never served";
        stopAnsweringInTurn();
    }
}

// Each place held under a second by an address never seen before, a crowd of one host kept every
// place young: a phone not yet known found none to take. Those addresses share their /64, which
// counts as one stranger: it has a stranger's share of the places, and has held them since its first.
TEST_F(PhonePlaceTest, ACrowdOfNewAddressesOfOneNetworkLeavesAPhoneNotYetKnownAPlace)
{
    const QStringList namespaces { u"--user"_s, u"--map-root-user"_s, u"--net"_s };
    if (!PrivateNetwork::inside()) {
        if (!PrivateNetwork::available(namespaces))
            GTEST_SKIP() << "no private network namespace here";
        PrivateNetwork::runCurrentTestInside(namespaces);
        return;
    }
    const QHostAddress first(u"fd00::"_s);
    const QHostAddress second(u"fd00:0:0:1::"_s);
    // Every address of both prefixes is this host's, as a host of the link may take any of them.
    for (const QStringList& command : { QStringList { u"link"_s, u"set"_s, u"lo"_s, u"up"_s },
             { u"-6"_s, u"addr"_s, u"add"_s, PrivateServer.toString() + u"/128"_s, u"dev"_s, u"lo"_s, u"nodad"_s },
             { u"-6"_s, u"route"_s, u"add"_s, u"local"_s, first.toString() + u"/64"_s, u"dev"_s, u"lo"_s },
             { u"-6"_s, u"route"_s, u"add"_s, u"local"_s, second.toString() + u"/64"_s, u"dev"_s, u"lo"_s } }) {
        QString output;
        ASSERT_TRUE(PrivateNetwork::run(u"ip"_s, command, &output))
            << command.join(u' ').toStdString() << ": " << output.toStdString();
    }
    m_listenAddress = QHostAddress::Any;
    ServerLimits limits;
    limits.headDeadline = std::chrono::minutes(5);
    limits.drainTime = std::chrono::minutes(5);
    const struct
    {
        const char* name;
        QList<QHostAddress> networks;
        const CrowdKind& kind;
    } cases[] = {
        { "one /64", { first }, CrowdKinds[0] },
        { "one /64", { first }, CrowdKinds[1] },
        { "one /64", { first }, CrowdKinds[2] },
        { "two /64s in turn", { first, second }, CrowdKinds[0] },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << c.kind.name);
        letGo();
        startServer(limits);
        const QList<int> statuses = phoneAmidNewAddresses(c.networks, c.kind.bytes);
        // Served at its first requests, counted on the server's clock.
        const qsizetype served = statuses.indexOf(200);
        EXPECT_TRUE(served >= 0 && served < 4) << testing::PrintToString(statuses);
    }
}
