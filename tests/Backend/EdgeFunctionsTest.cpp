// The backend's edge functions as shipped, under Deno behind the test peer's gateway: the relays
// against fake TMDB and OMDb servers on loopback, the handle sign-in against the peer itself.
#include "EdgeFunctions.h"

#include "FakeHttpServer.h"
#include "PeerDatabase.h"
#include "PeerFixture.h"

#include <QDir>
#include <QProcess>
#include <QUrl>

namespace {

// Exercises the relays and the handle sign-in through the peer's gateway, with fake film services
// behind the relays. SetUp gives the peer the addresses of the two fakes, so a relayed request
// ends in a server whose records the test can read. Tables of cases cover what is passed on and
// what is refused. One test goes round the gateway and starts two sets of functions of its own, to
// show that their counts meet in the peer's database. The type check stands apart and needs no
// peer.
class EdgeFunctionsTest : public PeerFixture
{
protected:
    void SetUp() override
    {
        BackendPeer::Options options;
        options.tmdbApiBase = tmdb.baseUrl().toString();
        options.omdbApiBase = omdb.baseUrl().toString();
        startPeer(options);
    }

    // A body that is not a JSON object gives an empty object, which then differs from the one
    // expected.
    static QJsonObject answered(const Answer& answer) { return QJsonDocument::fromJson(answer.body).object(); }

    FakeHttpServer tmdb;
    FakeHttpServer omdb;
};

// What the hosted project would refuse to deploy: a type fault that Deno's run alone lets through.
TEST(EdgeFunctionsCode, EveryFunctionPassesTheTypeCheck)
{
    // The pattern leaves out folders whose name starts with an underscore. QDir sorts by name by
    // default, so the list can be compared in a fixed order.
    const QStringList names = QDir(EdgeFunctions::folder()).entryList({ "[^_]*" }, QDir::Dirs | QDir::NoDotAndDotDot);
    // The names are spelled out so that a function added or removed fails here until this list
    // follows.
    ASSERT_EQ(names, QStringList({ "omdb", "tmdb", "vimbo-connexion" }));
    QProcess check;
    // Deno's errors and its normal output are read as one text, so the failure message below shows
    // both.
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.setWorkingDirectory(EdgeFunctions::folder());
    // Starts from the system's variables, which Deno may need to find its cache; the two added
    // ones only keep its output plain.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DENO_NO_UPDATE_CHECK", "1");
    environment.insert("NO_COLOR", "1");
    check.setProcessEnvironment(environment);
    // With --cached-only nothing is downloaded: a module that is not in the cache fails the check
    // instead of reaching the network.
    QStringList arguments { "check", "--no-config", "--cached-only" };
    for (const QString& name : names)
        arguments << name + "/index.ts";

    check.start(EdgeFunctions::deno(), arguments);

    ASSERT_TRUE(check.waitForFinished(120'000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAll().toStdString();
}

// A request goes out with the operator's key added and the program's own key removed, and the
// answer comes back with its status and content unchanged, a 404 or a 503 included.
TEST_F(EdgeFunctionsTest, TheRelaysPassTheProgramsRequestWithTheOperatorsKeyAndTheAnswerAsItCame)
{
    const struct
    {
        const char* name;
        FakeHttpServer* service;
        QString path; ///< at the peer
        QString upstreamPath;
        FakeResponse upstream;
        QStringList items; ///< the query items the service receives, the operator's key included
    } cases[] = {
        { "tmdbSearch", &tmdb,
            "/functions/v1/tmdb/3/search/movie?language=fr-FR&query=Le%20Fabuleux%20Destin&year=2001",
            "/3/search/movie", FakeResponse::json(R"({"page":1,"results":[]})"),
            { "api_key=" + BackendPeer::TmdbRelayKey, "language=fr-FR", "query=Le Fabuleux Destin", "year=2001" } },
        { "tmdbSeason", &tmdb, "/functions/v1/tmdb/3/tv/1399/season/2?language=fr-FR", "/3/tv/1399/season/2",
            FakeResponse::json(R"({"episodes":[]})"), { "api_key=" + BackendPeer::TmdbRelayKey, "language=fr-FR" } },
        { "tmdbUnknownTitle", &tmdb, "/functions/v1/tmdb/3/movie/99?language=fr-FR", "/3/movie/99",
            FakeResponse::json(R"({"status_code":34,"status_message":"introuvable"})", 404),
            { "api_key=" + BackendPeer::TmdbRelayKey, "language=fr-FR" } },
        { "tmdbOutage", &tmdb, "/functions/v1/tmdb/3/trending/movie/week?page=1", "/3/trending/movie/week",
            FakeResponse::json(R"({"status_code":11})", 503), { "api_key=" + BackendPeer::TmdbRelayKey, "page=1" } },
        { "omdbByIdentifier", &omdb, "/functions/v1/omdb?i=tt0211915&plot=short&tomatoes=true", "/",
            FakeResponse::json(R"({"Response":"True","imdbRating":"8.3"})"),
            { "apikey=" + BackendPeer::OmdbRelayKey, "i=tt0211915", "plot=short", "tomatoes=true" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases share the same fake, so its records are cleared for the count of one below
        // to hold.
        c.service->clearRequests();
        c.service->route("GET", c.upstreamPath, c.upstream);

        const Answer answer = call("GET", c.path);

        EXPECT_EQ(answer.status, c.upstream.status);
        // Compared as parsed objects, so spacing and the order of keys do not matter.
        EXPECT_EQ(answered(answer), QJsonDocument::fromJson(c.upstream.body).object());
        ASSERT_EQ(c.service->requests().size(), 1);
        const RecordedRequest sent = c.service->requests().first();
        EXPECT_EQ(sent.path, c.upstreamPath);
        QStringList items;
        // Fully decoded, so the "Le%20Fabuleux%20Destin" of the path is compared as "Le Fabuleux
        // Destin".
        for (const auto& [name, value] : sent.query.queryItems(QUrl::FullyDecoded))
            items << name + "=" + value;
        // The order of the query items is free, so they are sorted; the lists in the table must be
        // written in sorted order too.
        items.sort();
        EXPECT_EQ(items, c.items);
        EXPECT_TRUE(sent.header("apikey").isEmpty() && sent.header("authorization").isEmpty())
            << "the program's key stays with the relay";
    }
}

// The status tells which part was refused: 405 for the method, 404 for the path, 400 for a query
// item. In "climbingOut" the three steps up remove 1, movie and 3, which leaves the same
// /3/account that "accountPath" asks for directly.
TEST_F(EdgeFunctionsTest, TheRelaysRefuseWhatTheProgramNeverAsks)
{
    const struct
    {
        const char* name;
        QByteArray method;
        QString path;
        int status;
    } cases[] = {
        { "write", "POST", "/functions/v1/tmdb/3/movie/1", 405 },
        { "removal", "DELETE", "/functions/v1/omdb?i=tt1", 405 },
        { "accountPath", "GET", "/functions/v1/tmdb/3/account", 404 },
        { "otherVersion", "GET", "/functions/v1/tmdb/4/list/1", 404 },
        { "climbingOut", "GET", "/functions/v1/tmdb/3/movie/1/../../../3/account", 404 },
        { "omdbPath", "GET", "/functions/v1/omdb/posters/tt1.jpg", 404 },
        { "ownTmdbKey", "GET", "/functions/v1/tmdb/3/movie/1?api_key=autre", 400 },
        { "ownOmdbKey", "GET", "/functions/v1/omdb?i=tt1&apikey=autre", 400 },
        { "unknownItem", "GET", "/functions/v1/tmdb/3/search/movie?query=x&callback=y", 400 },
        { "unknownFunction", "GET", "/functions/v1/inconnue", 404 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);

        const Answer answer = call(c.method, c.path);

        EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
    }
    // Every refusal is made before anything is sent: neither service saw a request in the whole
    // table.
    EXPECT_TRUE(tmdb.requests().isEmpty());
    EXPECT_TRUE(omdb.requests().isEmpty());
}

TEST_F(EdgeFunctionsTest, ARelayWhoseServiceDoesNotAnswerSaysSo)
{
    // Closed after the peer has started with its address, so the relay still tries to reach it and
    // finds nobody there.
    tmdb.close();

    const Answer answer = call("GET", "/functions/v1/tmdb/3/movie/1?language=fr-FR");

    EXPECT_EQ(answer.status, 502);
    EXPECT_EQ(answered(answer), QJsonObject({ { "error", "TMDB ne répond pas." } }));
}

// A malformed request gets the same text as a wrong password. Only the method is told apart, with
// a 405.
TEST_F(EdgeFunctionsTest, TheHandleSignInTakesOnlyAPostOfAHandleAndAPassword)
{
    const QJsonObject wrong { { "error", "Identifiant ou mot de passe incorrect." } };
    const struct
    {
        const char* name;
        QByteArray method;
        QByteArray body;
        int status;
    } cases[] = {
        { "read", "GET", {}, 405 },
        { "notJson", "POST", "identifiant=alice", 400 },
        { "noPassword", "POST", R"({"identifiant":"alice"})", 400 },
        { "passwordNotText", "POST", R"({"identifiant":"alice","motDePasse":123456})", 400 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);

        const Answer answer = call(c.method, "/functions/v1/vimbo-connexion", c.body);

        EXPECT_EQ(answer.status, c.status);
        // The body of the 405 is left open; only the 400 answers must match the common text.
        if (c.status == 400) {
            EXPECT_EQ(answered(answer), wrong);
        }
    }
}

/// The status and Retry-After of a GET to a function of `functions`, from `address` as the gateway writes it.
std::pair<int, int> relayed(
    const EdgeFunctions& functions, const QString& name, const QString& path, const QByteArray& address)
{
    // Asks the function on its own port and not through the peer's gateway, so the test itself
    // chooses the address in X-Real-IP.
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(functions.port(name)).arg(path)));
    request.setRawHeader("apikey", BackendPeer::apiKey().toUtf8());
    request.setRawHeader("X-Real-IP", address);
    QNetworkReply* reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // A Retry-After that is absent reads as 0, which the test's check for a positive wait would
    // reject.
    const std::pair answer { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
        reply->rawHeader("Retry-After").toInt() };
    reply->deleteLater();
    return answer;
}

// The platform runs a relay in several instances and starts new ones: with the project's count,
// two instances, and one started again, count each caller's calls together.
TEST_F(EdgeFunctionsTest, EveryInstanceOfARelayCountsInTheProjectsDatabase)
{
    // Both sets are started with the same secrets. The peer's address and its service key are what
    // lets them share one count.
    QProcessEnvironment secrets;
    secrets.insert("SUPABASE_URL", m_peer->baseUrl());
    secrets.insert("SUPABASE_ANON_KEY", BackendPeer::apiKey());
    secrets.insert("SUPABASE_SERVICE_ROLE_KEY", m_peer->serviceKey());
    secrets.insert("TMDB_API_KEY", BackendPeer::TmdbRelayKey);
    secrets.insert("TMDB_API_BASE", tmdb.baseUrl().toString());
    secrets.insert("OMDB_API_KEY", BackendPeer::OmdbRelayKey);
    secrets.insert("OMDB_API_BASE", omdb.baseUrl().toString());
    secrets.insert("CALLER_ADDRESS_HEADER", "X-Real-IP");
    // Two different figures, three for TMDB and one for OMDb, so that a mix-up between the relays
    // would show.
    secrets.insert("RELAY_CALLS_PER_HOUR", "3");
    secrets.insert("OMDB_CALLS_PER_HOUR", "1");
    EdgeFunctions first;
    EdgeFunctions second;
    QString error;
    ASSERT_TRUE(first.start(secrets, error)) << error.toStdString();
    ASSERT_TRUE(second.start(secrets, error)) << error.toStdString();
    tmdb.route("GET", "/3/movie/1", FakeResponse::json(R"({"id":1})"));
    omdb.route("GET", "/", FakeResponse::json(R"({"Response":"True"})"));
    const QString film = "/tmdb/3/movie/1";

    // One line's /64, through either instance.
    EXPECT_EQ(relayed(first, "tmdb", film, "2001:db8:5:6::1").first, 200);
    EXPECT_EQ(relayed(second, "tmdb", film, "2001:db8:5:6::2").first, 200);
    EXPECT_EQ(relayed(first, "tmdb", film, "2001:db8:5:6:a:b:c:d").first, 200);
    // The fourth call from this /64: two went through the first instance and one through the
    // second, and the three together use up the allowance.
    const auto [status, wait] = relayed(second, "tmdb", film, "2001:db8:5:6::4");
    EXPECT_EQ(status, 429);
    EXPECT_TRUE(wait > 0 && wait <= 3600) << wait;
    // Stopping ends the process and whatever it held in memory, so the refusal after the restart
    // can only come from the stored count.
    first.stop();
    ASSERT_TRUE(first.start(secrets, error)) << error.toStdString();
    EXPECT_EQ(relayed(first, "tmdb", film, "2001:db8:5:6::5").first, 429) << "a new instance knows the count";
    // Another caller on the same restarted instance still has its full allowance, so the refusal
    // above belongs to the /64 and not to the instance.
    EXPECT_EQ(relayed(first, "tmdb", film, "192.0.2.5").first, 200);
    EXPECT_EQ(relayed(first, "omdb", "/omdb?i=tt1", "192.0.2.5").first, 200);
    // The IPv4 address written as IPv6 is the same caller, whose one OMDb call was spent through
    // the other instance.
    EXPECT_EQ(relayed(second, "omdb", "/omdb?i=tt1", "::ffff:192.0.2.5").first, 429) << "OMDb's own figure";

    EXPECT_EQ(tmdb.requestCount("/3/movie/1"), 4);
    // The rows are joined into one ordered string, so a single comparison covers the callers,
    // their counts and the absence of any other row.
    const PeerDatabase::Outcome rows = PeerDatabase(m_connectionInfo)
                                           .exec("SELECT string_agg(relay || ' ' || caller || ' ' || hour_calls, ', ' "
                                                 "ORDER BY relay, caller) FROM vimbo_relay_calls");
    // The /64 made five calls but its count stays at 3: a refused call is not added.
    EXPECT_EQ(rows.first().toStdString(), "omdb 192.0.2.5 1, tmdb 192.0.2.5 1, tmdb 2001:db8:5:6::/64 3");
    // Printed lines would mean a relay had something to report, such as a count it could not take.
    for (const EdgeFunctions* functions : { &first, &second })
        EXPECT_EQ(functions->printed("tmdb") + functions->printed("omdb"), QString());
}

// Behind the peer's gateway as behind the hosted one: a body past the bound is refused; a password
// past the 72 bytes the auth server compares (its first 72 alone, as the peer's bcrypt does) signs
// in by handle exactly when it does by address, and an unknown handle reads as a wrong password.
TEST_F(EdgeFunctionsTest, TheHandleSignInTakesWhatTheAddressSignInTakes)
{
    // The chosen password is 74 bytes long, two more than are compared.
    const QString first72 = QString(72, u'x');
    const QString password = first72 + "yz";
    ASSERT_TRUE(run(m_client->signUp("alice@example.org", password)).ok());
    // The handle is written straight into the table, tied to the account just signed up, so that
    // the function can find the address behind it.
    ASSERT_TRUE(PeerDatabase(m_connectionInfo)
                    .exec("INSERT INTO vimbo_profiles (user_id, handle) "
                          "SELECT id, 'alice' FROM auth.users WHERE email = 'alice@example.org'")
                    .ok);
    const auto body = [](const QString& handle, const QString& typed) {
        return QJsonDocument(QJsonObject { { "identifiant", handle }, { "motDePasse", typed } })
            .toJson(QJsonDocument::Compact);
    };
    const QJsonObject wrong { { "error", "Identifiant ou mot de passe incorrect." } };
    // 72 letters followed by "autre" make 77 bytes and are accepted, as the first 72 agree. The
    // wrong password is 72 bytes long and differs in the last of them, so it is refused.
    const struct
    {
        const char* name;
        QString typed;
        bool accepted;
    } cases[] = {
        { "asChosen", password, true },
        { "sameFirst72Bytes", first72 + "autre", true },
        { "first72Alone", first72, true },
        { "wrong", QString(71, u'x') + "w", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);

        // Each password is tried both ways, and both results are held to the same expectation.
        const bool byAddress = run(m_client->signIn("alice@example.org", c.typed)).ok();
        const Answer byHandle = call("POST", "/functions/v1/vimbo-connexion", body("alice", c.typed));

        EXPECT_EQ(byAddress, c.accepted);
        EXPECT_EQ(byHandle.status, c.accepted ? 200 : 400) << byHandle.body.toStdString();
        if (!c.accepted) {
            EXPECT_EQ(answered(byHandle), wrong);
        }
    }
    // The password is the right one for alice, so nothing but the handle can cause this refusal.
    const Answer unknown = call("POST", "/functions/v1/vimbo-connexion", body("personne", password));
    EXPECT_EQ(unknown.status, 400);
    EXPECT_EQ(answered(unknown), wrong);
    // The JSON is valid and the credentials are right; the 65536 spaces after it are the only
    // reason to refuse.
    const Answer padded
        = call("POST", "/functions/v1/vimbo-connexion", body("alice", password) + QByteArray(64 * 1024, ' '));
    EXPECT_EQ(padded.status, 413);
    EXPECT_EQ(answered(padded), QJsonObject({ { "error", "Requête trop volumineuse." } }));
}

} // namespace
