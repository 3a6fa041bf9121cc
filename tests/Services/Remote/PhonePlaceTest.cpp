// The phone against strangers on the home network, over real sockets from several loopback
// addresses: the phone's own bursts are served, and no stranger keeps it out or takes its place,
// whether the phone's address is known yet or not.
#include "PhonePlaceFixture.h"

using namespace Qt::StringLiterals;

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
        { "six at once from a new phone, half the places held", lasting, [this] { return sixAtOnceAtHalfFull(); },
            QList<int>(6, 200) },
        { "six at once from a new phone, every place held by idle strangers",
            [lasting](ServerLimits& limits) {
                lasting(limits);
                limits.maxConnections = 8;
            },
            [this] { return sixAtOnceAmongIdleStrangers(); }, QList<int>(6, 200) },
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
        { "the former phone after the owner signed out", crowded,
            [this] { return formerPhoneAfterOwnerChange(std::nullopt); }, { 0 } },
        { "the former phone after another account signed in", crowded,
            [this] { return formerPhoneAfterOwnerChange(u"autre"_s); }, { 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        letGo();
        m_besides = 0;
        m_unknownTokensHeld.reset();
        m_lookups = 0;
        ServerLimits limits;
        if (c.limits)
            c.limits(limits);
        startServer(limits);
        EXPECT_EQ(c.phone(), c.expected);
    }
}

// After a launch, or once its address changed, the phone is a stranger until its token is checked. A
// crowd holding one connection from each of many hosts, each idle, kept it out: a stranger took a
// place only from an address with two more. Now it takes the place of an idle stranger; the hosts
// that lost theirs take no one's when they come back at once, so the crowd cannot take the places
// back in a chain.
TEST_F(PhonePlaceTest, ACrowdOfOneConnectionPerHostGivesItsPlacesUpToAPhoneNotYetKnown)
{
    ServerLimits limits;
    limits.headDeadline = std::chrono::minutes(5);
    limits.drainTime = std::chrono::minutes(5);
    limits.slowAfter = std::chrono::milliseconds(0);
    for (const CrowdKind& kind : CrowdKinds) {
        for (const int hosts : { limits.maxConnections, limits.maxConnections + 8 }) {
            SCOPED_TRACE(testing::Message() << kind.name << ", " << hosts << " hosts");
            letGo();
            startServer(limits);
            EXPECT_EQ(crowd(hosts, kind.bytes), std::vector<bool>(hosts, true));
            const QStringList closed = closedHosts();
            EXPECT_EQ(closed.size(), hosts - limits.maxConnections);
            for (const QString& host : closed)
                EXPECT_FALSE(hold(QHostAddress(host), kind.bytes)) << host.toStdString();

            EXPECT_EQ(askFrom(homeHost(1), libraryRequest()), QList { 200 });
            EXPECT_TRUE(turnUntil([&] { return stillHeld() == limits.maxConnections - 1; })) << stillHeld();
        }
    }
}

// A crowd that closes its connections and opens them again before they are a second old kept every
// place young, and a phone not yet known out for as long as it lasted. Its addresses hold the places
// all the same, one connection after another, and are remembered as holding while they wait their
// turn: once they have held places for a second, they give one up to the phone, which is then served
// whenever it asks.
TEST_F(PhonePlaceTest, ACrowdReopeningItsConnectionsBeforeTheyAgeStillGivesAPhoneNotYetKnownAPlace)
{
    using namespace std::chrono_literals;
    ServerLimits limits;
    limits.headDeadline = std::chrono::minutes(5);
    limits.drainTime = std::chrono::minutes(5);
    const struct
    {
        const CrowdKind& kind;
        int shifts;
        std::chrono::milliseconds period;
    } cases[] = {
        { CrowdKinds[0], 1, 200ms },
        { CrowdKinds[0], 1, 2s },
        { CrowdKinds[1], 1, 200ms },
        { CrowdKinds[1], 1, 2s },
        { CrowdKinds[2], 1, 200ms },
        { CrowdKinds[2], 1, 2s },
        // Each host waits 1.4 s between its turns, longer than a place takes to idle.
        { CrowdKinds[0], 3, 2s },
        { CrowdKinds[1], 3, 2s },
        { CrowdKinds[2], 3, 2s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind.name << ", " << c.shifts << " shift(s), the phone asking every "
                                        << c.period.count() << " ms");
        letGo();
        startServer(limits);
        const QList<int> statuses = phoneAmidReopeningCrowd(c.kind.bytes, c.shifts, c.period);
        // Answered within a few seconds, then whenever it asks.
        const qsizetype served = statuses.indexOf(200);
        EXPECT_TRUE(served >= 0 && served * c.period <= 5s) << testing::PrintToString(statuses);
        EXPECT_THAT(statuses.mid(served), testing::Each(200));
    }
}
