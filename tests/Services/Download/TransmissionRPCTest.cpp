/*
 * Drives TransmissionRPC over HTTP against a fake daemon that gives scripted replies and records
 * the requests it gets. A test routes the replies, runs a call to its end, then checks the Reply,
 * the recorded requests or both. Two helpers build the halves of the session handshake: a 409
 * carrying an id, then a normal answer. A table maps bad replies to typed errors, and the last
 * tests cover a dead port, a change of port and the links torrent-add accepts.
 */
#include "Services/Download/TransmissionRPC.h"

#include "FakeHttpServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

const QString Rpc = QStringLiteral("/transmission/rpc");

FakeResponse conflict(const QByteArray& sessionId)
{
    FakeResponse response = FakeResponse::text("<h1>409: Conflict</h1>", 409);
    // An empty id leaves the header out, which gives the client nothing to resend with.
    if (!sessionId.isEmpty())
        response.withHeader("X-Transmission-Session-Id", sessionId);
    return response;
}

FakeResponse success(const QByteArray& arguments = {})
{
    // The given bytes are pasted in as they stand, so they must be valid JSON. With none, the
    // reply has no arguments member at all, rather than an empty one.
    return FakeResponse::json(arguments.isEmpty() ? QByteArray(R"({"result":"success"})")
                                                  : R"({"result":"success","arguments":)" + arguments + "}");
}

// waitFor needs a default-constructible value.
QCoro::Task<std::optional<TransmissionRPC::Reply>> asOptional(QCoro::Task<TransmissionRPC::Reply> task)
{
    co_return co_await std::move(task);
}

// waitFor runs an event loop until the coroutine ends, so a test can read the reply on its next
// line. The optional is filled by then, hence the bare dereference.
TransmissionRPC::Reply call(TransmissionRPC& rpc, const QString& method, const QJsonObject& arguments = {})
{
    return *QCoro::waitFor(asOptional(rpc.call(method, arguments)));
}

QJsonObject bodyOf(const RecordedRequest& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

// Two calls make three requests: the first goes out without an id and gets the 409, its resend
// carries abc and succeeds, and the second call sends abc at once.
TEST(TransmissionRPC, HandshakeResendsOnceAndReusesTheSessionId)
{
    FakeHttpServer daemon;
    daemon.routeSequence("POST", Rpc, { conflict("abc"), success(R"({"config-dir":"/x"})"), success() });
    TransmissionRPC rpc(daemon.port());

    const auto first = call(rpc, QStringLiteral("session-get"));
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first->value("config-dir").toString(), "/x");
    ASSERT_TRUE(call(rpc, QStringLiteral("session-get")).ok());

    const QList<RecordedRequest> requests = daemon.requests(Rpc);
    // Asserted rather than expected, because the indexing below would run past the end of a
    // shorter list.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_TRUE(requests[0].header("X-Transmission-Session-Id").isEmpty());
    EXPECT_EQ(requests[1].header("X-Transmission-Session-Id"), "abc");
    EXPECT_EQ(requests[2].header("X-Transmission-Session-Id"), "abc");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].header("User-Agent"), "Vimbo");
    // No arguments: no "arguments" member at all.
    EXPECT_EQ(bodyOf(requests[0]), QJsonObject({ { "method", "session-get" } }));
}

TEST(TransmissionRPC, ArgumentsAreSentAndCredentialsGoInABasicHeader)
{
    FakeHttpServer daemon;
    daemon.route("POST", Rpc, success());
    TransmissionRPC rpc(daemon.port());
    rpc.setCredentials(RPCCredentials { "vimbo", "s3cret" });

    ASSERT_TRUE(call(rpc, "torrent-stop", { { "ids", QJsonArray { 4 } } }).ok());

    const RecordedRequest request = daemon.requests(Rpc).first();
    EXPECT_EQ(bodyOf(request),
        QJsonObject({ { "method", "torrent-stop" }, { "arguments", QJsonObject { { "ids", QJsonArray { 4 } } } } }));
    // The header holds the base64 of user and password joined by a colon. It is on the first
    // request already, with no 401 needed to ask for it.
    EXPECT_EQ(request.header("Authorization"), "Basic " + QByteArray("vimbo:s3cret").toBase64());
}

// One row: the replies the daemon gives in order, the error they must end in, and how many
// requests may be spent getting there.
struct FailureCase
{
    const char* name;
    QList<FakeResponse> responses;
    RPCError expected;
    int requestsSent; ///< -1: Qt's network layer may resend on a dropped connection
};

void PrintTo(const FailureCase& failure, std::ostream* out)
{
    *out << failure.name;
}

class TransmissionRPCFailure : public testing::TestWithParam<FailureCase>
{
};

TEST_P(TransmissionRPCFailure, GivesTheTypedErrorAndItsFrenchText)
{
    FakeHttpServer daemon;
    daemon.routeSequence("POST", Rpc, GetParam().responses);
    TransmissionRPC rpc(daemon.port());

    const auto reply = call(rpc, QStringLiteral("torrent-get"));

    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), GetParam().expected);
    // The count shows that a failure is not retried: one request in the counted rows, two only
    // where a first conflict gave an id to resend with.
    if (GetParam().requestsSent >= 0) {
        EXPECT_EQ(daemon.requestCount(Rpc), GetParam().requestsSent);
    }
}

// An HTTP success is not enough: a 204, a body that is no JSON object, or a result other than
// success still fails. The daemon's own refusal text is kept word for word, while a missing result
// gets a default one. Wrong credentials and a dropped connection are told by their kind alone,
// with an empty message.
INSTANTIATE_TEST_SUITE_P(Replies, TransmissionRPCFailure,
    testing::Values(FailureCase { "SecondConflict", { conflict("a"), conflict("b") },
                        { RPCError::Kind::Transport, "jeton de session refusé" }, 2 },
        FailureCase {
            "ConflictWithoutHeader", { conflict({}) }, { RPCError::Kind::Transport, "jeton de session refusé" }, 1 },
        FailureCase { "NoContent", { FakeResponse::text({}, 204) }, { RPCError::Kind::Transport, "code HTTP 204" }, 1 },
        FailureCase {
            "NotJson", { FakeResponse::text("<html>") }, { RPCError::Kind::Transport, "réponse illisible" }, 1 },
        FailureCase {
            "JsonArray", { FakeResponse::json("[1]") }, { RPCError::Kind::Transport, "réponse illisible" }, 1 },
        FailureCase { "DaemonRefuses", { FakeResponse::json(R"({"result":"invalid or corrupt torrent file"})") },
            { RPCError::Kind::Server, "invalid or corrupt torrent file" }, 1 },
        FailureCase {
            "NoResult", { FakeResponse::json(R"({"arguments":{}})") }, { RPCError::Kind::Server, "échec inconnu" }, 1 },
        FailureCase {
            "WrongLogin", { FakeResponse::text("Unauthorized", 401) }, { RPCError::Kind::Unauthorized, {} }, 1 },
        FailureCase { "Dropped", { FakeResponse { .dropConnection = true } }, { RPCError::Kind::NotRunning, {} }, -1 }),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(TransmissionRPC, ErrorDescriptionsAreFrench)
{
    // Of the three kinds checked here, Transport puts a French prefix before its message, Server
    // gives its message untouched, and NotRunning has a fixed sentence that needs no message.
    EXPECT_EQ(RPCError({ RPCError::Kind::Transport, "code HTTP 500" }).description(),
        "Communication impossible : code HTTP 500");
    EXPECT_EQ(RPCError({ RPCError::Kind::Server, "duplicate torrent" }).description(), "duplicate torrent");
    EXPECT_EQ(RPCError({ RPCError::Kind::NotRunning, {} }).description(), "Le moteur de téléchargement ne répond pas.");
}

TEST(TransmissionRPC, SuccessWithoutArgumentsIsAnEmptyObject)
{
    FakeHttpServer daemon;
    daemon.route("POST", Rpc, success());
    TransmissionRPC rpc(daemon.port());

    const auto reply = call(rpc, QStringLiteral("torrent-start"));

    ASSERT_TRUE(reply.ok());
    // A missing arguments member reads as an empty object, so it is a success and not an
    // unreadable reply.
    EXPECT_TRUE(reply->isEmpty());
}

TEST(TransmissionRPC, NothingListeningMeansNotRunning)
{
    // Listening without naming a port lets the system pick a free one. Once the probe is closed,
    // nothing should answer there, so the call meets a refused connection.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    TransmissionRPC rpc(port);

    const auto reply = call(rpc, QStringLiteral("session-get"));

    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error().description(), "Le moteur de téléchargement ne répond pas.");
}

TEST(TransmissionRPC, UpdatePortForgetsTheSessionId)
{
    FakeHttpServer first;
    first.routeSequence("POST", Rpc, { conflict("old"), success() });
    FakeHttpServer second;
    second.route("POST", Rpc, success());
    TransmissionRPC rpc(first.port());
    ASSERT_TRUE(call(rpc, QStringLiteral("session-get")).ok());

    rpc.updatePort(second.port());
    ASSERT_TRUE(call(rpc, QStringLiteral("session-get")).ok());

    EXPECT_EQ(rpc.port(), second.port());
    // A session id belongs to the daemon that issued it, so the first request to the new port must
    // carry none, as from a fresh client.
    EXPECT_TRUE(second.requests(Rpc).first().header("X-Transmission-Session-Id").isEmpty());
}

TEST(TransmissionRPC, OnlyMagnetAndWebLinksReachTheDaemon)
{
    FakeHttpServer daemon;
    daemon.route("POST", Rpc, success(R"({"torrent-added":{"id":1}})"));
    TransmissionRPC rpc(daemon.port());

    // The daemon can also take a filename as a path on its own disk, so the client turns away a
    // bare path, a file or ftp URL and an empty string.
    for (const char* link : { "/home/user/.ssh/id_rsa", "file:///etc/passwd", "ftp://example.invalid/a.torrent", "" }) {
        const auto reply = call(rpc, "torrent-add", { { "filename", link } });
        ASSERT_FALSE(reply.ok()) << link;
        EXPECT_EQ(reply.error().kind, RPCError::Kind::Server);
    }
    // The error kind is Server although the daemon saw no request: the client refuses before
    // sending.
    EXPECT_EQ(daemon.requestCount(Rpc), 0);

    // The scheme is matched whatever its case, as the HTTPS link shows. The fake daemon answers
    // success without fetching the link, so only its passing through is tested.
    for (const char* link : { "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567",
             "http://127.0.0.1:1/a.torrent", "HTTPS://127.0.0.1:1/b.torrent" })
        EXPECT_TRUE(call(rpc, "torrent-add", { { "filename", link } }).ok()) << link;
}
