#include "Services/Remote/AccesDistant.h"

#include "BackendCluster.h"
#include "BackendPeer.h"
#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "LogCapture.h"
#include "Platform/OneShot.h"
#include "Services/Account/SupabaseClient.h"
#include "TestClock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <deque>
#include <gtest/gtest.h>
#include <map>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString Refused = u"Un autre compte a tenté d'ouvrir la médiathèque : refusé."_s;
const QString Expired = u"Jeton distant périmé, refusé sans appel réseau."_s;

/// A token whose payload holds `exp`; its signature means nothing.
QString tokenExpiringAt(const QJsonValue& exp)
{
    const auto part = [](const QByteArray& json) {
        return QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    QJsonObject payload { { u"sub"_s, u"x"_s } };
    if (!exp.isUndefined())
        payload.insert(u"exp"_s, exp);
    return part(R"({"alg":"HS256"})") + u'.' + part(QJsonDocument(payload).toJson(QJsonDocument::Compact))
        + u".c2lnbmF0dXJl"_s;
}

/// A backend stand-in whose lookups wait until `answerAll()`, then all end in one turn of the event
/// loop: the tokens starting with "bon" belong to the account "a", the others to nobody.
class GatedLookups
{
public:
    AccesDistant::Lookup lookup()
    {
        return [this](QString token) -> QCoro::Task<TokenAccount> {
            ++asked;
            const std::shared_ptr<OneShot> gate = m_gate;
            auto released = gate->wait();
            co_await released;
            co_return token.startsWith(u"bon"_s) ? TokenAccount::of(u"a"_s) : TokenAccount::refusal();
        };
    }
    void answerAll() { m_gate->fire(); }
    /// The lookups asked from now on wait for the next `answerAll()`.
    void hold() { m_gate = std::make_shared<OneShot>(); }

    int asked = 0;

private:
    std::shared_ptr<OneShot> m_gate = std::make_shared<OneShot>();
};

/// The address of the requests of the `n`th host.
QHostAddress peer(int n)
{
    return QHostAddress(quint32(0x7f000002 + n));
}

/// Requests to one checker, each with its verdict once it has one.
class Requests
{
public:
    Requests(AccesDistant& acces, TestClock& clock)
        : m_acces(acces)
        , m_clock(clock)
    {
    }
    const std::optional<bool>& operator()(
        const QString& token, const QHostAddress& from, std::shared_ptr<const AccesDistant::Attente> attente = {})
    {
        std::optional<bool>& verdict = verdicts.emplace_back();
        m_runs.push_back(TestTasks::store(m_acces.autorise(token, from, std::move(attente)), verdict));
        return verdict;
    }
    /// Turns the event loop until every request has its verdict.
    void settle()
    {
        TestTasks::turnUntil(
            [this] { return std::ranges::all_of(verdicts, [](const auto& v) { return v.has_value(); }); }, m_clock);
    }

    std::deque<std::optional<bool>> verdicts;

private:
    AccesDistant& m_acces;
    TestClock& m_clock;
    std::vector<QCoro::Task<>> m_runs;
};

/// The checker over a real backend client; counts the checks sent.
class AccesDistantTest : public ::testing::Test
{
protected:
    void useBackend(const QString& baseUrl, const QString& key, BackendTimeouts timeouts = {})
    {
        m_client = std::make_unique<SupabaseClient>(baseUrl, key, m_clock, timeouts);
        m_acces = std::make_unique<AccesDistant>(m_clock, [this](QString token) { return counted(std::move(token)); });
    }

    void usePeer(BackendPeer::Options options = {})
    {
        QString error;
        const QString database = BackendCluster::freshDatabase(error);
        ASSERT_FALSE(database.isEmpty()) << error.toStdString();
        m_peer = std::make_unique<BackendPeer>(BackendCluster::get(error)->connectionInfo(database).toUtf8(), options);
        ASSERT_TRUE(m_peer->start(error)) << error.toStdString();
        useBackend(m_peer->baseUrl(), BackendPeer::apiKey());
    }

    AccountSession account(const QString& email)
    {
        auto signUp = m_client->signUp(email, u"motdepasse"_s);
        const auto session = TestTasks::finish(std::move(signUp));
        EXPECT_TRUE(session.ok());
        return session.ok() ? *session : AccountSession {};
    }

    bool autorise(const QString& token) { return TestTasks::finish(m_acces->autorise(token)); }

    QCoro::Task<TokenAccount> counted(QString token)
    {
        ++m_sent;
        auto lookup = m_client->accountBehind(std::move(token));
        TokenAccount account = co_await lookup;
        co_return account;
    }

    AccesDistant::Decision decide(const QString& token, int from = 0)
    {
        return TestTasks::finish(m_acces->decide(token, { peer(from), peer(from) }));
    }

    TestClock m_clock { QDateTime::currentDateTimeUtc() };
    std::unique_ptr<BackendPeer> m_peer;
    std::unique_ptr<SupabaseClient> m_client;
    std::unique_ptr<AccesDistant> m_acces;
    int m_sent = 0;
};

} // namespace

TEST_F(AccesDistantTest, NothingIsAskedWithoutOwnerOrWithAnExpiredOrEmptyToken)
{
    FakeHttpServer server;
    server.route("GET", u"/auth/v1/user"_s, FakeResponse::json(R"({"id":"a"})"));
    useBackend(server.baseUrl().toString(), u"cle"_s);
    const QString live = tokenExpiringAt(double(m_clock.now().toSecsSinceEpoch() + 600));
    EXPECT_FALSE(autorise(live)) << "nobody signed in";

    m_acces->definirProprietaire(u"a"_s);
    LogCapture logs;
    EXPECT_FALSE(autorise(QString()));
    EXPECT_FALSE(autorise(u"a b"_s));
    EXPECT_FALSE(autorise(u"jeton\r\nX-Autre: 1"_s));
    EXPECT_FALSE(autorise(tokenExpiringAt(double(m_clock.now().toSecsSinceEpoch() - 1))));
    EXPECT_EQ(m_sent, 0);
    EXPECT_TRUE(logs.contains(Expired));

    EXPECT_TRUE(autorise(live));
    EXPECT_EQ(m_sent, 1);
    m_acces->definirProprietaire(std::nullopt);
    EXPECT_FALSE(autorise(live));
    EXPECT_EQ(m_sent, 1);
}

TEST_F(AccesDistantTest, TheExpiryIsReadFromTheTokensPayload)
{
    const struct
    {
        QString token;
        std::optional<QDateTime> expiry;
    } cases[] = {
        { tokenExpiringAt(1'800'000'000), QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC) },
        { tokenExpiringAt(1'800'000'000.5), QDateTime::fromMSecsSinceEpoch(1'800'000'000'500, Qt::UTC) },
        { tokenExpiringAt(u"1800000000"_s), std::nullopt }, { tokenExpiringAt(QJsonValue::Undefined), std::nullopt },
        { tokenExpiringAt(1e300), std::nullopt }, { u"a.b"_s, std::nullopt }, { u"a.b.c.d"_s, std::nullopt },
        { u"a.!!!.c"_s, std::nullopt }, { u"a.W10.c"_s, std::nullopt }, // "[]"
    };
    for (const auto& c : cases)
        EXPECT_EQ(AccesDistant::expiration(c.token), c.expiry) << c.token.toStdString();
}

TEST_F(AccesDistantTest, TheOwnersTokenIsRememberedForAnHourAndAnotherAccountIsRefused)
{
    usePeer(BackendPeer::Options { false, std::chrono::seconds(4 * 3600) });
    const AccountSession owner = account(u"moi@example.org"_s);
    const AccountSession other = account(u"autre@example.org"_s);
    m_acces->definirProprietaire(owner.userID);

    EXPECT_TRUE(autorise(owner.accessToken));
    EXPECT_TRUE(autorise(owner.accessToken));
    m_clock.setNow(m_clock.now().addSecs(59 * 60));
    EXPECT_TRUE(autorise(owner.accessToken));
    EXPECT_EQ(m_sent, 1);
    m_clock.setNow(m_clock.now().addSecs(2 * 60));
    EXPECT_TRUE(autorise(owner.accessToken));
    EXPECT_EQ(m_sent, 2) << "asked again after an hour";

    LogCapture logs;
    EXPECT_FALSE(autorise(other.accessToken));
    EXPECT_FALSE(autorise(other.accessToken));
    EXPECT_EQ(m_sent, 3);
    EXPECT_EQ(logs.messages(u"com.vimbo.app.acces"_s), QStringList { Refused });

    m_acces->definirProprietaire(other.userID);
    EXPECT_TRUE(autorise(other.accessToken));
    EXPECT_EQ(m_sent, 4) << "a new owner forgets what was remembered";
}

TEST_F(AccesDistantTest, AShortLivedTokenIsRememberedUntilItExpires)
{
    usePeer(BackendPeer::Options { false, std::chrono::seconds(600) });
    const AccountSession owner = account(u"moi@example.org"_s);
    m_acces->definirProprietaire(owner.userID);
    EXPECT_TRUE(autorise(owner.accessToken));
    m_clock.setNow(m_clock.now().addSecs(9 * 60));
    EXPECT_TRUE(autorise(owner.accessToken));
    m_clock.setNow(m_clock.now().addSecs(2 * 60));
    EXPECT_FALSE(autorise(owner.accessToken));
    EXPECT_EQ(m_sent, 1);
}

// A check that failed was answered as a refusal: the phone, told to sign in again, signed out of an
// account that was valid all along. Only the backend's refusal of the token is a refusal; the rest
// is told as a check to make again. Neither is remembered.
TEST_F(AccesDistantTest, FailedChecksAreNotRemembered)
{
    using enum AccesDistant::Decision;
    FakeHttpServer server;
    const struct
    {
        FakeResponse answer;
        AccesDistant::Decision decision;
    } cases[] = {
        { FakeResponse::json(R"({"message":"invalid JWT"})", 401), refuse },
        { FakeResponse::json(R"([{"id":"a"}])"), injoignable },
        { FakeResponse::json(R"({"email":"a@b.c"})"), injoignable },
        { FakeResponse::json(R"({"id":12})"), injoignable },
        { FakeResponse::text("pas du JSON"), injoignable },
        { FakeResponse { .stall = true }, injoignable },
        { FakeResponse::json(R"({"msg":"bad_jwt"})", 403), refuse },
        { FakeResponse::json(R"({"msg":"User not found"})", 404), refuse },
        { FakeResponse::json(R"({"id":"a"})", 201), injoignable },
        { FakeResponse::json(R"({"msg":"Too many requests"})", 429), injoignable },
        { FakeResponse::json("{}", 408), injoignable },
        { FakeResponse::text("Bad Gateway", 502), injoignable },
        { FakeResponse::json(R"({"message":"upstream"})", 503), injoignable },
    };
    useBackend(server.baseUrl().toString(), u"cle"_s, BackendTimeouts { .accessCheck = 300ms });
    m_acces->definirProprietaire(u"a"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer.status << " " << c.answer.body.toStdString());
        server.route("GET", u"/auth/v1/user"_s, c.answer);
        server.clearRequests();
        EXPECT_EQ(decide(u"jeton"_s), c.decision);
        EXPECT_EQ(decide(u"jeton"_s), c.decision);
        EXPECT_EQ(server.requestCount(u"/auth/v1/user"_s), 2);
    }
    const RecordedRequest sent = server.requests().first();
    EXPECT_EQ(sent.header("authorization"), "Bearer jeton");
    EXPECT_EQ(sent.header("apikey"), "cle");
}

// With the backend out of reach, the owner's valid token was refused as if the backend had refused
// it. It is now a check to make again, and the owner's token is admitted once the backend is back.
TEST_F(AccesDistantTest, TheOwnersTokenIsNeverRefusedWhileTheBackendCannotBeReached)
{
    const QString live = tokenExpiringAt(double(m_clock.now().toSecsSinceEpoch() + 600));
    auto gone = std::make_unique<FakeHttpServer>();
    const QString address = gone->baseUrl().toString();
    gone->close();
    useBackend(address, u"cle"_s);
    m_acces->definirProprietaire(u"a"_s);
    EXPECT_EQ(decide(live), AccesDistant::Decision::injoignable);
    EXPECT_EQ(decide(u"faux"_s), AccesDistant::Decision::injoignable);
    EXPECT_EQ(m_sent, 2);

    useBackend(u"http://?"_s, u"cle"_s);
    m_acces->definirProprietaire(u"a"_s);
    EXPECT_EQ(decide(live), AccesDistant::Decision::injoignable) << "no backend configured";

    FakeHttpServer back;
    back.route("GET", u"/auth/v1/user"_s, FakeResponse::json(R"({"id":"a"})"));
    useBackend(back.baseUrl().toString(), u"cle"_s);
    m_acces->definirProprietaire(u"a"_s);
    EXPECT_EQ(decide(live), AccesDistant::Decision::admis);
}

// Checks beyond the few connections the client keeps to the backend waited for one of them, and
// their time ran from the moment they were made: the owner's token, behind checks of made-up tokens
// the backend sat on, ran out of time before it was even sent, and was refused. Its time now runs
// from its sending; those sat on still run out.
TEST_F(AccesDistantTest, ACheckIsTimedFromItsSendingNotWhileItWaitsForAConnection)
{
    FakeHttpServer server;
    server.route("GET", u"/auth/v1/user"_s, [](const RecordedRequest& request) {
        return request.header("authorization") == "Bearer bon" ? FakeResponse::json(R"({"id":"a"})")
                                                               : FakeResponse { .stall = true };
    });
    useBackend(server.baseUrl().toString(), u"cle"_s, BackendTimeouts { .accessCheck = 2s });
    m_acces->definirProprietaire(u"a"_s);
    // More than the client's connections to one host, each from a host of its own so that all are sent.
    constexpr int SatOn = 8;
    Requests requests(*m_acces, m_clock);
    for (int i = 0; i < SatOn; ++i)
        (void)requests(u"faux%1"_s.arg(i), peer(i));
    const std::optional<bool>& owner = requests(u"bon"_s, peer(SatOn));
    std::optional<AccesDistant::Decision> satOn;
    auto satOnRun = TestTasks::store(m_acces->decide(u"faux0"_s, { peer(0), peer(0) }), satOn);
    ASSERT_EQ(m_sent, SatOn + 1);

    requests.settle();
    TestTasks::turnUntil([&] { return satOn.has_value(); }, m_clock);
    EXPECT_EQ(owner, true);
    EXPECT_EQ(satOn, AccesDistant::Decision::injoignable);
    EXPECT_EQ(server.requestCount(u"/auth/v1/user"_s), SatOn + 1);
}

TEST_F(AccesDistantTest, ManyRequestsWithOneTokenMakeOneCheck)
{
    FakeHttpServer server;
    // Every call below starts before the event loop runs, so before any answer can arrive.
    server.route("GET", u"/auth/v1/user"_s, [](const RecordedRequest& request) {
        return request.header("authorization") == "Bearer bon" ? FakeResponse::json(R"({"id":"a"})")
                                                               : FakeResponse::json("{}", 401);
    });
    useBackend(server.baseUrl().toString(), u"cle"_s);
    m_acces->definirProprietaire(u"a"_s);

    std::vector<std::optional<bool>> verdicts(50);
    std::vector<QCoro::Task<>> runs;
    for (auto& verdict : verdicts)
        runs.push_back(TestTasks::store(m_acces->autorise(u"faux"_s), verdict));
    TestTasks::turnUntil([&] { return std::ranges::all_of(verdicts, [](auto& v) { return v.has_value(); }); }, m_clock);
    EXPECT_TRUE(std::ranges::all_of(verdicts, [](auto& v) { return *v == false; }));
    EXPECT_EQ(server.requestCount(u"/auth/v1/user"_s), 1);
}

// Each check woke every request waiting on any check, and QCoro resumed a request once per
// wake-up: two checks ending in one turn of the event loop resumed requests already gone.
TEST_F(AccesDistantTest, ChecksEndingInOneTurnAnswerEachOfTheirRequestsOnce)
{
    const struct
    {
        int tokens;
        int waitersPerToken;
    } cases[] = { { 2, 1 }, { 2, 3 }, { 4, 1 }, { 4, 3 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tokens << " jetons, " << c.waitersPerToken << " requêtes chacun");
        GatedLookups backend;
        AccesDistant acces(m_clock, backend.lookup());
        acces.definirProprietaire(u"a"_s);
        std::vector<std::optional<bool>> verdicts(std::size_t(c.tokens * c.waitersPerToken));
        std::vector<QCoro::Task<>> runs;
        for (int token = 0; token < c.tokens; ++token) {
            const QString text = token == 0 ? u"bon"_s : u"faux%1"_s.arg(token);
            for (int waiter = 0; waiter < c.waitersPerToken; ++waiter)
                runs.push_back(TestTasks::store(
                    acces.autorise(text, peer(token)), verdicts[std::size_t(token * c.waitersPerToken + waiter)]));
        }
        ASSERT_EQ(backend.asked, c.tokens);

        backend.answerAll();
        TestTasks::turnUntil(
            [&] { return std::ranges::all_of(verdicts, [](auto& v) { return v.has_value(); }); }, m_clock);

        for (std::size_t i = 0; i < verdicts.size(); ++i)
            EXPECT_EQ(*verdicts[i], i < std::size_t(c.waitersPerToken)) << "requête " << i;
        EXPECT_EQ(backend.asked, c.tokens);
    }
}

// Four made-up tokens in flight refused the owner's new token unasked: the phone signing in waited
// behind strangers. Each address now has its few checks; the phone's address and a token already
// admitted never wait for anybody's.
TEST_F(AccesDistantTest, MadeUpTokensHoldUpNeitherAnotherAddressNorThePhone)
{
    GatedLookups backend;
    AccesDistant acces(m_clock, backend.lookup());
    acces.definirProprietaire(u"a"_s);
    Requests request(acces, m_clock);
    const auto answerAll = [&] {
        backend.answerAll();
        request.settle();
    };

    for (int i = 0; i < AccesDistant::MaxChecksPerAddress; ++i)
        (void)request(u"faux%1"_s.arg(i), peer(1));
    EXPECT_EQ(request(u"faux"_s, peer(1)), false) << "past its address's checks, refused unasked";
    const std::optional<bool>& owner = request(u"bon"_s, peer(0));
    EXPECT_EQ(backend.asked, AccesDistant::MaxChecksPerAddress + 1);
    answerAll();
    EXPECT_EQ(owner, true);

    backend.hold();
    for (int i = 0; i < AccesDistant::MaxChecks; ++i)
        (void)request(u"inconnu%1"_s.arg(i), peer(2 + i / AccesDistant::MaxChecksPerAddress));
    const int asked = backend.asked;
    const std::optional<bool>& waiting = request(u"encore"_s, peer(200));
    EXPECT_EQ(waiting, std::nullopt) << "a stranger's new token past every check waits for its turn";
    EXPECT_EQ(request(u"bon"_s, peer(0)), true) << "answered from memory";
    EXPECT_EQ(request(u"bon"_s, peer(201)), true) << "answered from memory, whatever the address";
    EXPECT_EQ(backend.asked, asked);
    const std::optional<bool>& renewed = request(u"bon2"_s, peer(0));
    EXPECT_EQ(backend.asked, asked + 1) << "the phone's renewed token is asked";
    answerAll();
    EXPECT_EQ(renewed, true);
    EXPECT_EQ(waiting, false);
    EXPECT_EQ(backend.asked, asked + 2) << "the waiting token asked once a check ended";

    // A new owner ends what was remembered, admissions and the phone's address alike.
    acces.definirProprietaire(u"b"_s);
    backend.hold();
    for (int i = 0; i < AccesDistant::MaxChecks; ++i)
        (void)request(u"autre%1"_s.arg(i), peer(2 + i / AccesDistant::MaxChecksPerAddress));
    const std::optional<bool>& former = request(u"bon"_s, peer(0));
    EXPECT_EQ(former, std::nullopt) << "the former phone waits for its turn like anybody";
    EXPECT_EQ(backend.asked, asked + 2 + AccesDistant::MaxChecks);
    answerAll();
    EXPECT_EQ(former, false);
}

// A crowd's made-up tokens filled every check, and the checks every place of the phone server: a
// phone not yet known found no place, and its token was refused unasked. Past a share of the places
// a check now waits for its turn, the stranger with the fewest under way first, so that the crowd's
// many checks never come before it. A check whose request's connection went keeps its place in line.
TEST_F(AccesDistantTest, ChecksPastTheirShareWaitTheStrangerWithFewestUnderWayFirst)
{
    std::map<QString, std::shared_ptr<OneShot>> gates;
    QStringList asked;
    AccesDistant acces(
        m_clock,
        [&](QString token) -> QCoro::Task<TokenAccount> {
            asked.append(token);
            const std::shared_ptr<OneShot> gate = gates.emplace(token, std::make_shared<OneShot>()).first->second;
            auto released = gate->wait();
            co_await released;
            co_return token == u"bon"_s ? TokenAccount::of(u"a"_s) : TokenAccount::refusal();
        },
        2);
    acces.definirProprietaire(u"a"_s);
    Requests requests(acces, m_clock);
    std::map<QString, std::size_t> order;
    std::map<QString, QList<bool>> told;
    std::vector<std::shared_ptr<const AccesDistant::Attente>> held;
    const auto request = [&](const QString& token, const QHostAddress& from) -> const std::optional<bool>& {
        held.push_back(
            std::make_shared<const AccesDistant::Attente>([&told, token](bool waits) { told[token].append(waits); }));
        order[token] = requests.verdicts.size();
        return requests(token, from, held.back());
    };
    const auto answer = [&](const QString& token) {
        gates.at(token)->fire();
        TestTasks::turnUntil([&] { return requests.verdicts[order[token]].has_value(); }, m_clock);
    };

    (void)request(u"faux1"_s, peer(1));
    (void)request(u"faux2"_s, peer(1));
    EXPECT_EQ(request(u"faux3"_s, peer(1)), false) << "past its stranger's checks";
    (void)request(u"x1"_s, peer(2));
    (void)request(u"x2"_s, peer(2));
    EXPECT_EQ(request(u"x3"_s, peer(2)), false) << "its waiting checks count as its own";
    (void)request(u"abandonne"_s, peer(4));
    const std::optional<bool>& phone = request(u"bon"_s, peer(3));
    held[order[u"abandonne"_s]].reset(); // its connection went
    EXPECT_EQ(asked, QStringList({ u"faux1"_s, u"faux2"_s }));

    answer(u"faux1"_s);
    EXPECT_EQ(asked.last(), u"x1"_s) << "no check under way for either, the longest waiting first";
    answer(u"faux2"_s);
    EXPECT_EQ(asked.last(), u"abandonne"_s) << "before x2, whose stranger has one under way; its request gone";
    answer(u"abandonne"_s);
    EXPECT_EQ(asked.last(), u"bon"_s) << "before x2 too";
    EXPECT_EQ(told[u"abandonne"_s], QList({ true })) << "not told once its request went";
    answer(u"bon"_s);
    EXPECT_EQ(phone, true);
    EXPECT_EQ(told[u"bon"_s], QList({ true, false }));
    EXPECT_EQ(told[u"faux1"_s], QList<bool>());
    answer(u"x1"_s);
    answer(u"x2"_s);
    EXPECT_EQ(requests.verdicts[order[u"abandonne"_s]], false);
}

// A check waiting for its turn was dropped unasked once its request's connection went, which a
// crowd's newcomers take from a connection that waits: the phone's check, in line behind the crowd's,
// was dropped, nothing was remembered, and each try of the phone started again at the end of the
// line. Every check in line is now asked in its turn and its answer remembered; the line is bounded
// by turning newcomers away as busy while it is full.
TEST_F(AccesDistantTest, AFullLineTurnsNewcomersAwayAndAsksEveryCheckInIt)
{
    constexpr int Checks = 2;
    constexpr int InLine = AccesDistant::RoundsInLine * Checks;
    GatedLookups backend;
    AccesDistant acces(m_clock, backend.lookup(), Checks);
    acces.definirProprietaire(u"a"_s);
    Requests requests(acces, m_clock);
    std::vector<std::shared_ptr<const AccesDistant::Attente>> connections;
    const auto request = [&](const QString& token, int from) -> const std::optional<bool>& {
        connections.push_back(std::make_shared<const AccesDistant::Attente>([](bool) {}));
        return requests(token, peer(from), connections.back());
    };
    for (int i = 0; i < Checks; ++i)
        (void)request(u"faux%1"_s.arg(i), i);
    // The phone's token in the middle of the line, behind a crowd's and before more of it.
    for (int i = Checks; i < Checks + InLine / 2; ++i)
        (void)request(u"faux%1"_s.arg(i), i);
    (void)request(u"bon"_s, 100);
    for (int i = Checks + InLine / 2; i < Checks + InLine - 1; ++i)
        (void)request(u"faux%1"_s.arg(i), i);
    ASSERT_EQ(backend.asked, Checks);
    EXPECT_TRUE(acces.attendSonTour(u"bon"_s));
    connections.clear(); // every connection given up to newcomers

    std::optional<AccesDistant::Decision> past;
    auto pastRun = TestTasks::store(acces.decide(u"encore"_s, { peer(200), peer(200) }), past);
    EXPECT_EQ(past, AccesDistant::Decision::occupe) << "the line full";

    backend.answerAll();
    requests.settle();
    EXPECT_EQ(backend.asked, Checks + InLine) << "every check in line asked";
    const int asked = backend.asked;
    EXPECT_EQ(request(u"bon"_s, 100), true) << "its answer remembered";
    EXPECT_EQ(backend.asked, asked);
}

// The addresses of one IPv6 /64 are one stranger: a host that takes many of them has the checks of
// one. The phone's address counts for itself, even among them. Another address of the /64 with none
// under way may be a neighbour's, the phone's among them: it waited behind the crowd's made-up tokens
// and was refused unasked. It now waits for its turn; an address past its share with its own under
// way is told busy, which the server answers 503, never refused.
TEST_F(AccesDistantTest, AnIPv6NetworkHasTheChecksOfOneStranger)
{
    GatedLookups backend;
    AccesDistant acces(m_clock, backend.lookup());
    acces.definirProprietaire(u"a"_s);
    Requests requests(acces, m_clock);
    const auto request = [&](const QString& token, const char* from) -> const std::optional<bool>& {
        return requests(token, QHostAddress(QString::fromLatin1(from)));
    };
    const std::optional<bool>& phone = request(u"bon"_s, "fd00::99");
    backend.answerAll();
    requests.settle();
    ASSERT_EQ(phone, true);

    backend.hold();
    (void)request(u"faux1"_s, "fd00::1");
    (void)request(u"faux2"_s, "fd00::2:3");
    const std::optional<bool>& neighbour = request(u"bon3"_s, "fd00::4");
    EXPECT_EQ(neighbour, std::nullopt) << "another address of the same /64, none of its own under way";
    const QHostAddress crowd(u"fd00::1"_s);
    std::optional<AccesDistant::Decision> past;
    auto pastRun = TestTasks::store(acces.decide(u"faux5"_s, { crowd, strangerOf(crowd) }), past);
    EXPECT_EQ(past, AccesDistant::Decision::occupe) << "its own under way, past its /64's share";
    EXPECT_EQ(request(u"faux4"_s, "fe80::1"), std::nullopt) << "link-local, counted by its address";
    EXPECT_EQ(request(u"bon2"_s, "fd00::99"), std::nullopt) << "the phone, beside the crowd";
    EXPECT_EQ(backend.asked, 5) << "the neighbour in line, not asked yet";
    backend.answerAll();
    requests.settle();
    EXPECT_EQ(neighbour, true) << "asked once a check of its /64 ended";
    EXPECT_EQ(backend.asked, 6);
}

// The owner's valid token, checked while the owner changed and back, was answered 401: now busy, and
// admitted when asked again.
TEST_F(AccesDistantTest, ACheckDuringWhichTheOwnerChangedIsToldBusyAndForgotten)
{
    FakeHttpServer server;
    FakeResponse slow = FakeResponse::json(R"({"id":"a"})");
    slow.delay = 200ms;
    server.route("GET", u"/auth/v1/user"_s, slow);
    useBackend(server.baseUrl().toString(), u"cle"_s);
    m_acces->definirProprietaire(u"a"_s);
    std::optional<AccesDistant::Decision> verdict;
    auto run = TestTasks::store(m_acces->decide(u"jeton"_s), verdict);
    m_acces->definirProprietaire(u"b"_s);
    m_acces->definirProprietaire(u"a"_s);
    TestTasks::turnUntil([&] { return verdict.has_value(); }, m_clock);
    EXPECT_EQ(verdict, AccesDistant::Decision::occupe);
    EXPECT_TRUE(autorise(u"jeton"_s));
    EXPECT_EQ(m_sent, 2);
}
