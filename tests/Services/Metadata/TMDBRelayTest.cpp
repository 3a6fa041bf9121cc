// The TMDB client through the server's relay: a refused key switches to it, and a relay that
// refuses, fails or does not answer is told as such.
#include "Services/Metadata/TMDBClient.h"

#include "TMDBClientFixture.h"

using namespace MetadataClientTest;
using namespace std::chrono_literals;

namespace {

using MetadataClientTest::PrintTo;

// The client is built before the switch is turned on and used again afterwards, so the second call
// shows that the switch is consulted per request, not copied at construction. The direct route
// keeps its 401 throughout: the second call can succeed only through the backend's route.
TEST_F(TMDBClientTest, RefusedKeyFailsThenTheSwitchSendsEveryRequestThroughTheRelay)
{
    service.route("GET", "/3/movie/27205", FakeResponse::json(fixture("tmdb/client/refused.json"), 401));
    backend.route("GET", TMDBRelayPath + "/3/movie/27205", FakeResponse::json(fixture("tmdb/client/movie_detail.json")));
    const TMDBClient withKey = client();

    const auto refused = drive(withKey.movie(27205), clock);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, HTTPError::Kind::unauthorized);
    EXPECT_EQ(service.requestCount("/3/movie/27205"), 1); // a refusal is not retried

    relaySwitch.turnOn(); // as the library store does on a refusal
    const auto relayed = drive(withKey.movie(27205), clock);

    ASSERT_TRUE(relayed.ok()) << relayed.error().description().toStdString();
    EXPECT_EQ(relayed->id, 27205);
    // Asserted, not just expected, because first() below needs a non-empty list.
    ASSERT_EQ(backend.requestCount(TMDBRelayPath + "/3/movie/27205"), 1);
    const RecordedRequest request = backend.requests(TMDBRelayPath + "/3/movie/27205").first();
    EXPECT_FALSE(request.query.hasQueryItem("api_key"));
    expectRelayHeaders(request);
    expectNoBackendKeyAtService();
}

struct RelayFailureCase
{
    // Becomes the suffix of the test's name, so it must be unique and keep to letters, digits and
    // underscores.
    const char* name;
    Mode mode;
    std::optional<FakeResponse> answer; ///< none: nothing listens
    HTTPError expected;
    // Requests that reach the host under the path: 3 when a 503 is retried to exhaustion, 0 when
    // the host is closed.
    int requests;
};

// The same status can mean two things, and mode and body decide. Through the relay, a 404 with
// {"status_code":34} is the service's own "not found", while a 404 with an "error" or "code" body
// is a relay failure. A relayed 401 becomes relayUnavailable, not unauthorized, since no personal
// key was refused. Status 0 stands for no answer.
const RelayFailureCase RelayFailureCases[] = {
    { "functionMissing", Mode::noKey,
        FakeResponse::json(R"({"code":"NOT_FOUND","message":"Requested function was not found"})", 404),
        HTTPError::relayUnavailable("TMDB", 404), 1 },
    { "pathRefused", Mode::switchedToRelay, FakeResponse::json(R"({"error":"non relayé"})", 404),
        HTTPError::relayUnavailable("TMDB", 404), 1 },
    { "keyRefused", Mode::noKey, FakeResponse::json(R"({"message":"Invalid API key"})", 401),
        HTTPError::relayUnavailable("TMDB", 401), 1 },
    { "outage", Mode::noKey, FakeResponse::text("panne", 503), HTTPError::relayUnavailable("TMDB", 503), 3 },
    { "noAnswer", Mode::noKey, std::nullopt, HTTPError::relayUnavailable("TMDB", 0), 0 },
    { "tmdbsOwnNotFound", Mode::noKey, FakeResponse::json(R"({"status_code":34})", 404),
        HTTPError::answered(HTTPError::Kind::notFound, 404, R"({"status_code":34})"), 1 },
    { "badRequestStays", Mode::noKey, FakeResponse::text("non", 400), HTTPError::server(400, "non"), 1 },
    { "directNotFoundStays", Mode::direct, FakeResponse::text("", 404),
        HTTPError::answered(HTTPError::Kind::notFound, 404, ""), 1 },
};

class TMDBRelayFailureTest : public TMDBClientTest, public ::testing::WithParamInterface<RelayFailureCase>
{
};

// A relay that refuses, fails or does not answer is no "no such title": every title would fail alike.
TEST_P(TMDBRelayFailureTest, TellsTheRelaysFailuresFromTheServicesOwnAnswers)
{
    const RelayFailureCase& c = GetParam();
    // The mode picks both the host that gets the scripted answer and the path it is expected
    // under, so one test body serves direct and relayed cases.
    const auto [host, path] = target(c.mode, "/3/movie/27205");
    if (c.answer)
        host->route("GET", path, *c.answer);
    else
        host->close();

    const auto detail = drive(client(c.mode).movie(27205), clock);

    ASSERT_FALSE(detail.ok());
    // Compares whole errors, so a case also fails on a wrong status or body, not just on a wrong
    // kind.
    EXPECT_EQ(detail.error(), c.expected) << detail.error().description().toStdString();
    EXPECT_EQ(host->requestCount(path), c.requests);
}

INSTANTIATE_TEST_SUITE_P(Cases, TMDBRelayFailureTest, ::testing::ValuesIn(RelayFailureCases),
    [](const auto& info) { return std::string(info.param.name); });

// The wording follows the status: 0 reads as silence, 502 as a breakdown, 404 as a refusal. The
// service's name is inserted as given.
TEST(RelayFailureText, SaysWhetherTheRelayRefusesFailsOrDoesNotAnswer)
{
    EXPECT_EQ(HTTPError::relayUnavailable("TMDB", 0).description(), "Le relais TMDB du serveur ne répond pas.");
    EXPECT_EQ(
        HTTPError::relayUnavailable("TMDB", 502).description(), "Le relais TMDB du serveur est en panne (erreur 502).");
    EXPECT_EQ(
        HTTPError::relayUnavailable("OMDb", 404).description(), "Le serveur refuse de relayer OMDb (erreur 404).");
}

} // namespace
