// The backend's edge functions as shipped, under Deno, with a fake project on loopback in place of the
// hosted one: its auth server answers what each case scripts (the peer's auth server only ever
// answers right), and a fake TMDB stands behind the relay. The functions are called directly.
#include "EdgeFunctions.h"

#include "FakeHttpServer.h"
#include "TestWait.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the edge functions against two scripted HTTP servers and checks three sides of each
// exchange: the answer to the caller, the request that went upstream and the lines printed for the
// operator. Each test calls start() first, which hands the functions their secrets and sets routes
// for a sign-in that succeeds; the test then replaces routes to script a fault. Calls go through
// call() or signIn(), or through rawStatus() when the request must be one that a normal HTTP
// client would not send. Recorded requests and printed lines add up during a test, so the loops
// either clear them or keep a running count.
const QString AnonKey = u"sb_publishable_projetfactice"_s;
const QString ServiceKey = u"sb_secret_roledeservicefactice"_s;
const QString ForwardingKey = u"sb_secret_transfertdadresse"_s;
const QString TmdbKey = u"cle-tmdb-de-l-operateur"_s;
// The texts are compared whole, so a changed wording in a function has to be changed here too.
const QString Wrong = u"Identifiant ou mot de passe incorrect."_s;
const QString TooMany = u"Trop de tentatives de connexion. Réessayez dans quelques minutes."_s;
const QString Unavailable = u"Connexion impossible pour le moment. Réessayez plus tard."_s;

using Headers = QList<std::pair<QByteArray, QByteArray>>;

struct Called
{
    // Stays 0 when the call ended without an HTTP answer, since the missing attribute converts to
    // 0.
    int status = 0;
    QByteArray body;
    QByteArray retryAfter;

    // Empty when the body is not JSON or has no "error" text, which is also what a successful
    // answer gives.
    [[nodiscard]] QString error() const { return QJsonDocument::fromJson(body)["error"].toString(); }
};

QByteArray credentials(const QString& password, const QString& handle = u"alice"_s)
{
    return QJsonDocument(QJsonObject { { "identifiant", handle }, { "motDePasse", password } })
        .toJson(QJsonDocument::Compact);
}

// Starting is left to each test instead of SetUp, because the secrets differ: some tests add a
// forwarding key, a caller header or an hourly allowance.
class EdgeFunctionsFakeProjectTest : public ::testing::Test
{
protected:
    /// Starts the functions with the project's secrets and `more`.
    void start(const QList<std::pair<QString, QString>>& more = {})
    {
        // Built empty and not from the system's variables, so what is handed to start() holds just
        // the values set here.
        QProcessEnvironment secrets;
        secrets.insert(u"SUPABASE_URL"_s, project.baseUrl().toString());
        secrets.insert(u"SUPABASE_ANON_KEY"_s, AnonKey);
        secrets.insert(u"SUPABASE_SERVICE_ROLE_KEY"_s, ServiceKey);
        secrets.insert(u"TMDB_API_KEY"_s, TmdbKey);
        secrets.insert(u"TMDB_API_BASE"_s, tmdb.baseUrl().toString());
        secrets.insert(u"OMDB_API_KEY"_s, u"cle-omdb"_s);
        // Inserted last, so an entry of `more` replaces a default of the same name.
        for (const auto& [name, value] : more)
            secrets.insert(name, value);
        // By default the handle is known and the password right. A test that needs another outcome
        // routes the same path again.
        project.route("POST", u"/rest/v1/rpc/vimbo_email_for_handle"_s, FakeResponse::json(R"("alice@example.org")"));
        project.route("POST", u"/auth/v1/token"_s, FakeResponse::json(R"({"access_token":"a","refresh_token":"r",)"
                                                                       R"("expires_in":3600,"user":{"id":"u"}})"));
        QString error;
        ASSERT_TRUE(functions.start(secrets, error)) << error.toStdString();
    }

    Called call(const QString& function, const QByteArray& method, const QString& path, const QByteArray& body = {},
        const Headers& headers = {})
    {
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(u"http://127.0.0.1:%1%2"_s.arg(functions.port(function)).arg(path)));
        request.setRawHeader("apikey", AnonKey.toUtf8());
        if (!body.isEmpty())
            request.setRawHeader("Content-Type", "application/json");
        for (const auto& [name, value] : headers)
            request.setRawHeader(name, value);
        QNetworkReply* reply = network.sendCustomRequest(request, method, body);
        // The reply arrives through the event loop, so a local one runs until it has finished,
        // which makes the call synchronous for the test.
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // Everything is copied out here: the reply belongs to `network`, which ends with this
        // method.
        Called called { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
            reply->rawHeader("Retry-After") };
        reply->deleteLater();
        return called;
    }

    Called signIn(const QByteArray& body, const Headers& headers = {})
    {
        return call(u"vimbo-connexion"_s, "POST", u"/functions/v1/vimbo-connexion"_s, body, headers);
    }

    /// Sends `bytes` as they are; the status of the answer, 0 when none came.
    int rawStatus(const QString& function, const QByteArray& bytes)
    {
        // A plain socket, because QNetworkAccessManager writes a Content-Length that fits the body
        // and could not announce more than it sends.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(functions.port(function)));
        if (!TestWait::until([&] { return socket.state() == QAbstractSocket::ConnectedState; }))
            return 0;
        socket.write(bytes);
        QByteArray received;
        // Waits for the first line end only, or for the connection to close: the function may
        // answer while the request is still unfinished, and the status line is all that is needed.
        TestWait::until([&] {
            received += socket.readAll();
            return received.contains("\r\n") || socket.state() == QAbstractSocket::UnconnectedState;
        });
        // "HTTP/1.1 " is nine characters, so in "HTTP/1.1 413 ..." the three from position 9 are
        // "413".
        return received.startsWith("HTTP/1.1 ") ? received.mid(9, 3).toInt() : 0;
    }

    /// The lines a function has printed since it listens.
    QStringList printed(const QString& function) const
    {
        // Empty parts are skipped so that the newline ending the last line does not count as one
        // more line.
        return functions.printed(function).split(u'\n', Qt::SkipEmptyParts);
    }

    // In order of arrival, since the last clearRequests(); tests index into it to tell the calls
    // apart.
    QList<RecordedRequest> grants() const { return project.requests(u"/auth/v1/token"_s); }

    FakeHttpServer project;
    FakeHttpServer tmdb;
    EdgeFunctions functions; ///< ended first: their connections to the fakes with them
};

// A wrong password and an unconfirmed address are the user's to mend: they answer 400 and print
// nothing. A 429 stays a 429 but is logged. The other faults become a 502 with one general text,
// and the log names the status the auth server gave.
TEST_F(EdgeFunctionsFakeProjectTest, EachAnswerOfTheAuthServerReadsAsWhatItMeans)
{
    start();
    const struct
    {
        const char* name;
        FakeResponse auth;
        int status;
        QString error;
        bool logged; ///< one line in the operator's log, naming the status
    } cases[] = {
        { "wrongPassword",
            FakeResponse::json(R"({"code":400,"error_code":"invalid_credentials","msg":"Invalid login credentials"})", 400),
            400, Wrong, false },
        { "wrongPasswordOlderServer",
            FakeResponse::json(R"({"error":"invalid_grant","error_description":"Invalid login credentials"})", 400), 400,
            Wrong, false },
        { "notConfirmed",
            FakeResponse::json(R"({"code":400,"error_code":"email_not_confirmed","msg":"Email not confirmed"})", 400),
            400, u"Adresse non confirmée. Vérifiez votre boîte de réception."_s, false },
        { "tooManyTries",
            FakeResponse::json(
                R"({"code":429,"error_code":"over_request_rate_limit","msg":"Request rate limit reached"})", 429),
            429, TooMany, true },
        { "serverFault", FakeResponse::json(R"({"code":500,"msg":"Internal server error"})", 500), 502, Unavailable,
            true },
        { "unprocessable",
            FakeResponse::json(R"({"code":422,"error_code":"validation_failed","msg":"Bad request"})", 422), 502,
            Unavailable, true },
        { "otherRefusal", FakeResponse::json(R"({"code":400,"error_code":"bad_json","msg":"Could not read"})", 400),
            502, Unavailable, true },
        { "refusedKey", FakeResponse::json(R"({"message":"Invalid API key"})", 401), 502, Unavailable, true },
        { "gatewayPage", FakeResponse::text("<html>Bad Gateway</html>", 503), 502, Unavailable, true },
    };
    // The log runs on from case to case, so this counts the lines due so far.
    int lines = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        project.route("POST", u"/auth/v1/token"_s, c.auth);

        const Called answer = signIn(credentials(u"motdepasse"_s));

        EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
        EXPECT_EQ(answer.error(), c.error);
        if (c.logged) {
            ++lines;
            // The line comes from another process and may arrive after the HTTP answer, hence the
            // wait before last() is read.
            ASSERT_TRUE(TestWait::until([&] { return printed(u"vimbo-connexion"_s).size() >= lines; }));
            EXPECT_TRUE(printed(u"vimbo-connexion"_s).last().contains(QString::number(c.auth.status)))
                << printed(u"vimbo-connexion"_s).last().toStdString();
        }
    }
    // Checked once more after the loop, as an exact count: six of the nine cases log, and a line
    // from one of the three quiet cases would make it seven.
    EXPECT_EQ(printed(u"vimbo-connexion"_s).size(), lines) << functions.printed(u"vimbo-connexion"_s).toStdString();
    for (const RecordedRequest& grant : grants()) {
        EXPECT_EQ(grant.header("apikey"), AnonKey.toUtf8());
        EXPECT_FALSE(grant.headers.contains("sb-forwarded-for")) << "forwarding is not configured";
    }
}

// The caller's address is taken from the configured header, reduced to what identifies the caller,
// and passed on as sb-forwarded-for with the secret key. When no address can be read, the function
// falls back to the public key and sends no address. For example, 2001:db8:1:2::7 and
// 2001:db8:1:2:aaaa:bbbb:cccc:dddd both go out as 2001:db8:1:2::.
TEST_F(EdgeFunctionsFakeProjectTest, WithForwardingTheAuthServerCountsEachCallerApart)
{
    start({ { u"AUTH_FORWARDING_KEY"_s, ForwardingKey }, { u"CALLER_ADDRESS_HEADER"_s, u"X-Real-IP"_s } });
    const struct
    {
        const char* name;
        Headers headers;
        QByteArray forwarded; ///< empty: the function's own address counts
    } cases[] = {
        { "ipv4", { { "X-Real-IP", "192.0.2.7" } }, "192.0.2.7" },
        // One line holds a whole /64: the auth server counts the tries of all its addresses together.
        { "ipv6", { { "X-Real-IP", " 2001:db8:1:2::7 " } }, "2001:db8:1:2::" },
        { "ipv6OfTheSameLine", { { "X-Real-IP", "2001:db8:1:2:aaaa:bbbb:cccc:dddd" } }, "2001:db8:1:2::" },
        { "ipv4AsIpv6", { { "X-Real-IP", "::ffff:192.0.2.7" } }, "192.0.2.7" },
        // The gateway's forms: the port, the brackets and the zone are no part of the caller.
        { "ipv4WithPort", { { "X-Real-IP", "192.0.2.7:51234" } }, "192.0.2.7" },
        { "bracketedWithPort", { { "X-Real-IP", "[2001:db8:1:2::7]:443" } }, "2001:db8:1:2::" },
        { "zone", { { "X-Real-IP", "fe80::1%eth0" } }, "fe80::" },
        // The gateway appends the address it sees to a list.
        { "list", { { "X-Real-IP", "192.0.2.7, 10.0.0.1" } }, "10.0.0.1" },
        { "listEndingElsewhere", { { "X-Real-IP", "10.0.0.1, unknown" } }, {} },
        { "notAnAddress", { { "X-Real-IP", "<script>" } }, {} },
        { "otherHeader", { { "X-Forwarded-For", "192.0.2.7" } }, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the grants of earlier cases would still be there, and the count of one
        // below would fail.
        project.clearRequests();

        ASSERT_EQ(signIn(credentials(u"motdepasse"_s), c.headers).status, 200);

        ASSERT_EQ(grants().size(), 1);
        const RecordedRequest grant = grants().first();
        EXPECT_EQ(grant.header("sb-forwarded-for"), c.forwarded);
        EXPECT_EQ(grant.header("apikey"), (c.forwarded.isEmpty() ? AnonKey : ForwardingKey).toUtf8())
            << "forwarding needs the secret key";
    }
    project.route("POST", u"/auth/v1/token"_s,
        FakeResponse::json(R"({"code":429,"error_code":"over_request_rate_limit"})", 429));
    // With forwarding on, a limit reached must still come back as a 429 with the same text as
    // without it.
    const Called limited = signIn(credentials(u"motdepasse"_s), { { "X-Real-IP", "192.0.2.7" } });
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.error(), TooMany);
}

// The bound is 4096 bytes, tried in three ways: a length announced too large, a body that grows
// with no length announced, and bodies just at the bound and one byte over it.
TEST_F(EdgeFunctionsFakeProjectTest, TheHandleSignInReadsNoMoreThanAFewKilobytes)
{
    start();
    const QByteArray head = "POST /functions/v1/vimbo-connexion HTTP/1.1\r\nHost: fonction\r\n"
                            "Content-Type: application/json\r\n";
    // Announced at 200 MB, of which nothing more will come: only an answer before the body ends this.
    EXPECT_EQ(rawStatus(u"vimbo-connexion"_s, head + "Content-Length: 200000000\r\n\r\n{\"identifiant\":"), 413);
    // No length announced: the function stops reading past its bound.
    QByteArray chunked = head + "Transfer-Encoding: chunked\r\n\r\n";
    // The chunk size is written in hexadecimal: "2000" announces 8192 bytes. Eight chunks make
    // 65536 bytes, sixteen times the bound.
    for (int chunk = 0; chunk < 8; ++chunk)
        chunked += "2000\r\n" + QByteArray(0x2000, ' ') + "\r\n";
    // The closing zero chunk makes the request well formed, so the 413 can only come from its
    // size.
    EXPECT_EQ(rawStatus(u"vimbo-connexion"_s, chunked + "0\r\n\r\n"), 413);
    // Both refusals came before the password was tried at the auth server.
    EXPECT_TRUE(grants().isEmpty());
    // A body at the bound is read.
    const QByteArray json = credentials(u"motdepasse"_s);
    // Spaces after the object are valid JSON, so the padding changes the length and nothing else:
    // 4096 bytes in all here, 4097 in the call below.
    const Called atTheBound = signIn(json + QByteArray(4096 - json.size(), ' '));
    EXPECT_EQ(atTheBound.status, 200) << atTheBound.body.toStdString();
    EXPECT_EQ(signIn(json + QByteArray(4097 - json.size(), ' ')).status, 413);
    // The single grant is that of the body at the bound; the longer one added none.
    EXPECT_EQ(grants().size(), 1);
}

// Whatever the auth server answers, an unknown handle reads as a known one with a wrong password:
// once it limits the caller's tries, both are limited alike, and each costs its grant.
TEST_F(EdgeFunctionsFakeProjectTest, AnUnknownHandleReadsAsAKnownOneWhateverTheAuthServerSays)
{
    start();
    const struct
    {
        const char* name;
        FakeResponse auth;
        int status;
        QString error;
    } cases[] = {
        { "wrongPassword",
            FakeResponse::json(
                R"({"code":400,"error_code":"invalid_credentials","msg":"Invalid login credentials"})", 400),
            400, Wrong },
        { "tooManyTries",
            FakeResponse::json(
                R"({"code":429,"error_code":"over_request_rate_limit","msg":"Request rate limit reached"})", 429),
            429, TooMany },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        project.route("POST", u"/auth/v1/token"_s, c.auth);
        // Cleared before the three sign-ins, so that grant 0 is the known handle and grants 1 and
        // 2 are the two tries of the unknown one.
        project.clearRequests();

        project.route("POST", u"/rest/v1/rpc/vimbo_email_for_handle"_s, FakeResponse::json(R"("alice@example.org")"));
        const Called known = signIn(credentials(u"motdepasse"_s));
        // A JSON null stands for a handle that has no address.
        project.route("POST", u"/rest/v1/rpc/vimbo_email_for_handle"_s, FakeResponse::json("null"));
        const Called unknown = signIn(credentials(u"motdepasse"_s, u"personne"_s));
        const Called unknownAgain = signIn(credentials(u"motdepasse"_s, u"personne"_s));

        EXPECT_EQ(known.status, c.status);
        EXPECT_EQ(known.error(), c.error);
        EXPECT_EQ(unknown.status, known.status);
        // The whole body is compared, not just its error text, so that no extra field can tell the
        // two handles apart.
        EXPECT_EQ(unknown.body, known.body);
        ASSERT_EQ(grants().size(), 3) << "an unknown handle is asked as a known one is";
        const auto emailOf
            = [&](int grant) { return QJsonDocument::fromJson(grants().at(grant).body)["email"].toString(); };
        // The function asks with a made-up address. The .invalid domain is reserved and can never
        // belong to a real mailbox.
        EXPECT_TRUE(emailOf(1).endsWith(u"@personne.invalid"_s)) << emailOf(1).toStdString();
        // The same handle gave two different addresses, so the made-up one cannot be worked out
        // from the handle.
        EXPECT_NE(emailOf(1), emailOf(2)) << "an address nobody could have signed up with in advance";
        // The typed password goes along as well, so this grant has the same shape as that of a
        // known handle.
        EXPECT_EQ(QJsonDocument::fromJson(grants().at(1).body)["password"].toString(), u"motdepasse"_s);
        EXPECT_EQ(unknownAgain.status, c.status);
    }
}

// A password past the 72 bytes the auth server compares goes to it as typed, as the address sign-in
// sends it: the auth server's rule decides for both sign-ins, and no account it takes by address is
// refused by handle.
TEST_F(EdgeFunctionsFakeProjectTest, APasswordPastTheAuthServersMaximumGoesToItAsTyped)
{
    start();
    // Each é takes two bytes in UTF-8, so 36 of them fill the 72 bytes exactly. The second
    // password adds one letter: 73 bytes but only 37 characters, which sets a limit in bytes apart
    // from one in characters.
    const QString longest = QString(36, u'é');
    ASSERT_EQ(longest.toUtf8().size(), 72);

    const Called atTheMaximum = signIn(credentials(longest));
    const Called pastIt = signIn(credentials(longest + u"a"_s));

    EXPECT_EQ(atTheMaximum.status, 200);
    EXPECT_EQ(pastIt.status, 200) << pastIt.body.toStdString();
    ASSERT_EQ(grants().size(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(grants().at(0).body)["password"].toString(), longest);
    EXPECT_EQ(QJsonDocument::fromJson(grants().at(1).body)["password"].toString(), longest + u"a"_s);
}

// The upstream status is passed on as it came. A title that does not exist is an ordinary answer
// and is not logged; a refused key, a spent allowance and an outage each print one line with the
// status.
TEST_F(EdgeFunctionsFakeProjectTest, TheRelaysLogWhatWentWrongAndNeverTheKey)
{
    start();
    const struct
    {
        const char* name;
        FakeResponse upstream;
        int status;
        QString logged; ///< empty: nothing to tell the operator
    } cases[] = {
        { "unknownTitle", FakeResponse::json(R"({"status_code":34})", 404), 404, {} },
        { "refusedKey", FakeResponse::json(R"({"status_code":7})", 401), 401, u"TMDB a répondu 401."_s },
        { "allowanceSpent", FakeResponse::json(R"({"status_code":25})", 429), 429, u"TMDB a répondu 429."_s },
        { "outage", FakeResponse::json(R"({"status_code":11})", 503), 503, u"TMDB a répondu 503."_s },
    };
    qsizetype lines = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tmdb.route("GET", u"/3/movie/1"_s, c.upstream);

        // The function's own name is dropped on the way: /tmdb/3/movie/1 is asked upstream as
        // /3/movie/1.
        EXPECT_EQ(call(u"tmdb"_s, "GET", u"/tmdb/3/movie/1?language=fr-FR"_s).status, c.status);

        if (!c.logged.isEmpty()) {
            ++lines;
            ASSERT_TRUE(TestWait::until([&] { return printed(u"tmdb"_s).size() >= lines; }));
            EXPECT_EQ(printed(u"tmdb"_s).last(), c.logged);
        }
    }
    // No answer at all: the log says why, without the address, which carries the key.
    tmdb.close();
    // With the fake closed there is no status to pass on, so the relay answers with one of its
    // own.
    EXPECT_EQ(call(u"tmdb"_s, "GET", u"/tmdb/3/movie/1?language=fr-FR"_s).status, 502);
    // Strictly more than the three lines counted so far, so last() below cannot be an old one.
    ASSERT_TRUE(TestWait::until([&] { return printed(u"tmdb"_s).size() > lines; }));
    const QString failure = printed(u"tmdb"_s).last();
    EXPECT_TRUE(failure.startsWith(u"TMDB injoignable : "_s)) << failure.toStdString();
    EXPECT_TRUE(failure.contains(u"Connection refused"_s)) << failure.toStdString();
    // The whole log is searched, the lines of the earlier cases included, and not just the last
    // failure.
    const QString log = functions.printed(u"tmdb"_s);
    EXPECT_FALSE(log.contains(TmdbKey) || log.contains(u"api_key"_s) || log.contains(u"http://"_s))
        << log.toStdString();
}

// The allowance is set to two calls an hour: the first caller's third call is refused, while
// another address still gets through.
TEST_F(EdgeFunctionsFakeProjectTest, EachCallerHasItsOwnAllowanceOfRelayedCalls)
{
    start({ { u"RELAY_CALLS_PER_HOUR"_s, u"2"_s }, { u"CALLER_ADDRESS_HEADER"_s, u"X-Real-IP"_s } });
    tmdb.route("GET", u"/3/movie/1"_s, FakeResponse::json(R"({"id":1})"));
    const auto from = [&](const QByteArray& address) {
        return call(u"tmdb"_s, "GET", u"/tmdb/3/movie/1"_s, {},
            address.isEmpty() ? Headers {} : Headers { { "X-Real-IP", address } });
    };

    const int first = from("192.0.2.1").status;
    const int second = from("192.0.2.1").status;
    const Called third = from("192.0.2.1");
    const int other = from("192.0.2.2").status;

    EXPECT_EQ(first, 200);
    EXPECT_EQ(second, 200);
    EXPECT_EQ(third.status, 429);
    EXPECT_EQ(third.error(), u"Trop de demandes au relais TMDB : réessayez plus tard."_s);
    // A missing or unreadable Retry-After converts to 0 and fails the check. The upper limit is
    // the hour over which the calls are counted.
    const int wait = third.retryAfter.toInt();
    EXPECT_TRUE(wait > 0 && wait <= 3600) << third.retryAfter.toStdString();
    EXPECT_EQ(other, 200);
    // Two calls of the first caller and one of the second.
    EXPECT_EQ(tmdb.requestCount(u"/3/movie/1"_s), 3) << "the refused call never reached the service";
}

} // namespace
