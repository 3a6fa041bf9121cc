/*
 * Checks the OMDb client: what it asks, which host it asks, and how it reads the answer. A client
 * built by client() sends its request to OMDb with the user's key, or to the backend relay when
 * the key is empty or the shared relay switch is on. Each fixture provides two fake hosts, so a
 * test can tell the route from which of them was called. Parameterized suites cross request kinds
 * with modes and list answers, keys and number formats as tables. The rating tests at the end
 * decode JSON directly and need no server.
 */
#include "Services/Metadata/OMDbClient.h"

#include "MetadataClientTestSupport.h"
#include "Models/StrictJson.h"

#include <functional>

using namespace MetadataClientTest;

namespace {

using MetadataClientTest::PrintTo;

const QString OMDbRelayPath = QStringLiteral("/functions/v1/omdb");
const QString OMDbUserKey = QStringLiteral("cle-perso-omdb");

class OMDbClientTest : public MetadataClientTest::Environment
{
protected:
    // The client holds the address of the fixture's switch, not its state, so turning the switch
    // on later also affects clients already built.
    [[nodiscard]] OMDbClient client(const QString& key = OMDbUserKey)
    {
        return OMDbClient { .http = &http,
            .apiKey = key,
            .relay = backendRelay(),
            .apiBase = service.baseUrl().toString(),
            .relaySwitch = &relaySwitch };
    }

    // Two ways lead to the relay: noKey passes an empty key, switchedToRelay keeps the user's key
    // and turns the switch on. The switch belongs to the fixture, so it stays on for every client
    // the same test builds afterwards.
    [[nodiscard]] OMDbClient client(Mode mode)
    {
        if (mode == Mode::switchedToRelay)
            relaySwitch.turnOn();
        return client(mode == Mode::noKey ? QString() : OMDbUserKey);
    }

    /// The only request either host received.
    [[nodiscard]] RecordedRequest onlyRequest()
    {
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. With no request at all, value(0) yields a default-constructed one
        // instead of reading out of range.
        EXPECT_EQ(requestCount(), 1);
        return service.requests().isEmpty() ? backend.requests().value(0) : service.requests().first();
    }
};

using OMDbCall = std::function<QCoro::Task<Result<OMDbResponse, HTTPError>>(const OMDbClient&)>;
using Items = QList<std::pair<QString, QString>>;

// One kind of request and the query it must produce. The call is stored as a function taking the
// client, so that each test can supply a client in the mode it checks.
struct RequestCase
{
    const char* name;
    OMDbCall call;
    Items items; ///< sorted by name, without the key
};

// The first title holds an accent, "&" and "+", characters that would be altered or would split
// the query if they were not encoded properly. The second shows that a missing year leaves "y" out
// instead of sending it empty.
const RequestCase RequestCases[] = {
    { "titleWithYear", [](const OMDbClient& c) { return c.byTitle("Amélie & Nino + 1", 2001, MediaKind::movie); },
        { { "plot", "short" }, { "t", "Amélie & Nino + 1" }, { "tomatoes", "true" }, { "type", "movie" },
            { "y", "2001" } } },
    { "seriesWithoutYear", [](const OMDbClient& c) { return c.byTitle("Kaamelott", std::nullopt, MediaKind::series); },
        { { "plot", "short" }, { "t", "Kaamelott" }, { "tomatoes", "true" }, { "type", "series" } } },
    { "imdbID", [](const OMDbClient& c) { return c.byIMDbID("tt0111161"); },
        { { "i", "tt0111161" }, { "plot", "short" }, { "tomatoes", "true" } } },
};

class OMDbRequestTest : public OMDbClientTest, public ::testing::WithParamInterface<std::tuple<RequestCase, Mode>>
{
};

TEST_P(OMDbRequestTest, AsksItsItemsOfTheHostOfTheMode)
{
    const auto& [c, mode] = GetParam();
    service.route("GET", "/", FakeResponse::json(fixture("omdb/movie.json")));
    backend.route("GET", OMDbRelayPath, FakeResponse::json(fixture("omdb/movie.json")));

    // The client is a temporary that lives until the end of this whole statement, so it outlasts
    // the coroutine that drive() runs to its end.
    const auto result = drive(c.call(client(mode)), clock);

    ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
    EXPECT_EQ(result->imdbID, "tt0111161");
    const RecordedRequest request = onlyRequest();
    Items expected = c.items;
    if (mode == Mode::direct) {
        // Prepending keeps the expected list sorted, as "apikey" comes before "i", "plot" and the
        // other names. Through the relay the list stays without it, so the user's key must not be
        // sent there.
        expected.prepend({ QStringLiteral("apikey"), OMDbUserKey });
        EXPECT_EQ(service.requestCount("/"), 1);
        // The same name is used for two things: in the query it is the user's OMDb key, in the
        // headers it belongs to the backend. A direct request must carry the first and not the
        // second.
        EXPECT_TRUE(request.header("apikey").isEmpty());
        EXPECT_TRUE(request.header("authorization").isEmpty());
    } else {
        EXPECT_EQ(backend.requestCount(OMDbRelayPath), 1);
        expectRelayHeaders(request);
    }
    EXPECT_EQ(request.query.queryItems(QUrl::FullyDecoded), expected);
}

// Three requests in three modes make nine tests.
INSTANTIATE_TEST_SUITE_P(Requests, OMDbRequestTest,
    ::testing::Combine(
        ::testing::ValuesIn(RequestCases), ::testing::Values(Mode::direct, Mode::noKey, Mode::switchedToRelay)),
    caseAndModeName);

// Derives from the suite above only to reuse its fixture and parameter type. The tests of a parent
// suite are not run again for it, and it needs its own instantiation, without the direct mode,
// since that one does not use a relay.
class OMDbWithoutServerTest : public OMDbRequestTest
{
};

TEST_P(OMDbWithoutServerTest, RelayModesReportThatNoServerIsConfiguredAndSendNothing)
{
    const auto& [c, mode] = GetParam();
    OMDbClient withoutServer = client(mode);
    // Only the relay is replaced; the key and the switch stay as the mode set them. With
    // requestCount() at 0, the failure is shown to come before anything is sent, and a client
    // switched to the relay does not fall back on OMDb.
    withoutServer.relay = relayWithoutServer();

    const auto result = drive(c.call(withoutServer), clock);

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, HTTPError::Kind::noServer);
    EXPECT_EQ(requestCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Requests, OMDbWithoutServerTest,
    ::testing::Combine(::testing::ValuesIn(RequestCases), ::testing::Values(Mode::noKey, Mode::switchedToRelay)),
    caseAndModeName);

// An answer served by the fake OMDb and the verdict expected of it; a failure of nullopt means
// that the call must succeed.
struct AnswerCase
{
    const char* name;
    int status;
    QString fixture;
    std::optional<HTTPError::Kind> failure;
};

class OMDbAnswerTest : public OMDbClientTest, public ::testing::WithParamInterface<AnswerCase>
{
};

// OMDb reports an unknown title with status 200, so the status alone does not decide: a Response
// that is false or absent becomes notFound. A rating entry without its value fails the decoding of
// the whole record.
const AnswerCase AnswerCases[] = {
    { "found", 200, "movie.json", std::nullopt },
    { "responseInLowerCase", 200, "not_available.json", std::nullopt },
    { "responseFalse", 200, "not_found.json", HTTPError::Kind::notFound },
    { "responseMissing", 200, "no_response.json", HTTPError::Kind::notFound },
    { "ratingWithoutValue", 200, "rating_without_value.json", HTTPError::Kind::decoding },
    { "keyRefused", 401, "refused.json", HTTPError::Kind::unauthorized },
};

TEST_P(OMDbAnswerTest, JudgesTheAnswer)
{
    const AnswerCase& c = GetParam();
    service.route("GET", "/", FakeResponse::json(fixture("omdb/" + c.fixture), c.status));

    const auto result = drive(client().byIMDbID("tt0000001"), clock);

    if (c.failure) {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().kind, *c.failure);
    } else {
        EXPECT_TRUE(result.ok()) << result.error().description().toStdString();
    }
    // None of these verdicts, refusals included, leads to a second request.
    EXPECT_EQ(service.requestCount("/"), 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, OMDbAnswerTest, ::testing::ValuesIn(AnswerCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OMDbClientTest, RefusedKeyFailsThenTheSwitchSendsTheRequestThroughTheRelay)
{
    service.route("GET", "/", FakeResponse::json(fixture("omdb/refused.json"), 401));
    backend.route("GET", OMDbRelayPath, FakeResponse::json(fixture("omdb/movie.json")));
    // The same constant client serves both calls. What changes its route is the switch it points
    // to, so a refusal by itself does not turn the client to the relay.
    const OMDbClient withKey = client();

    const auto refused = drive(withKey.byTitle("Les Évadés", 1994, MediaKind::movie), clock);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, HTTPError::Kind::unauthorized);

    relaySwitch.turnOn(); // as the metadata service does on a refusal
    const auto relayed = drive(withKey.byTitle("Les Évadés", 1994, MediaKind::movie), clock);

    ASSERT_TRUE(relayed.ok());
    EXPECT_EQ(relayed->title, "The Shawshank Redemption");
    ASSERT_EQ(backend.requestCount(OMDbRelayPath), 1);
    // The client still holds the user's key at this point, and the relay must not receive it.
    EXPECT_FALSE(backend.requests(OMDbRelayPath).first().query.hasQueryItem("apikey"));
    expectNoBackendKeyAtService();
}

TEST_F(OMDbClientTest, ARelayDownOrMissingIsToldAsSuchAfterItsAttempts)
{
    // The answers are used up in order across both calls: the first call takes the three 502 as
    // its attempts, the second takes the 404 and does not try again, 3 + 1 = 4 requests. OMDb
    // itself is not asked as a fallback.
    backend.routeSequence("GET", OMDbRelayPath,
        { FakeResponse::text("indisponible", 502), FakeResponse::text("indisponible", 502),
            FakeResponse::text("indisponible", 502), FakeResponse::json(R"({"code":"NOT_FOUND"})", 404) });

    const auto down = drive(client(QString()).byIMDbID("tt0111161"), clock);
    const auto missing = drive(client(QString()).byIMDbID("tt0111161"), clock);

    ASSERT_FALSE(down.ok());
    EXPECT_EQ(down.error(), HTTPError::relayUnavailable("OMDb", 502));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), HTTPError::relayUnavailable("OMDb", 404));
    EXPECT_EQ(backend.requestCount(OMDbRelayPath), 4);
    EXPECT_EQ(service.requests().size(), 0);
}

class OMDbKeyTest : public OMDbClientTest, public ::testing::WithParamInterface<KeyTestCase>
{
};

// Read each row as key, switch, status, answer, expected failure, then number of requests to OMDb.
// The rows with the switch on still expect one request there, or none for a blank key, which
// counts as missing just as an empty one does.
const KeyTestCase OMDbKeyCases[] = {
    { "accepted", OMDbUserKey, false, 200, "movie.json", std::nullopt, 1 },
    { "acceptedWhileRelayOn", OMDbUserKey, true, 200, "movie.json", std::nullopt, 1 },
    { "refused", OMDbUserKey, false, 401, "refused.json", HTTPError::Kind::unauthorized, 1 },
    { "refusedWhileRelayOn", OMDbUserKey, true, 401, "refused.json", HTTPError::Kind::unauthorized, 1 },
    { "empty", "", false, 200, "movie.json", HTTPError::Kind::missingKey, 0 },
    { "blank", " ", true, 200, "movie.json", HTTPError::Kind::missingKey, 0 },
};

TEST_P(OMDbKeyTest, TestsTheTypedKeyAgainstOMDbItself)
{
    const KeyTestCase& c = GetParam();
    service.route("GET", "/", FakeResponse::json(fixture("omdb/" + c.answer), c.status));
    backend.route("GET", OMDbRelayPath, FakeResponse::json(fixture("omdb/movie.json")));
    if (c.switchOn)
        relaySwitch.turnOn();

    // Only a direct request says anything about the typed key, since the relay does not use it.
    // The backend is given a good answer so that a check wrongly sent there would show up as a
    // missing request to OMDb.
    const Result<bool, HTTPError> result = drive(client(c.key).validateKey(), clock);

    // The helper's fatal assertions end only the helper; this wrapper makes them stop the test
    // too.
    ASSERT_NO_FATAL_FAILURE(expectKeyVerdict(result, c));
    ASSERT_EQ(service.requestCount("/"), c.requests);
    if (c.requests > 0) {
        const RecordedRequest request = service.requests("/").first();
        EXPECT_EQ(request.queryValue("apikey"), c.key);
        EXPECT_EQ(request.queryValue("i"), OMDbClient::KeyTestIMDbID);
    }
    expectNoBackendKeyAtService();
}

INSTANTIATE_TEST_SUITE_P(Cases, OMDbKeyTest, ::testing::ValuesIn(OMDbKeyCases),
    [](const auto& info) { return std::string(info.param.name); });

// A record that cannot be decoded marks the test as failed and gives an empty one, so the caller's
// remaining checks still run and report.
OMDbResponse decodedOMDb(const QByteArray& json)
{
    Result<OMDbResponse, StrictJson::Error> record = StrictJson::decode<OMDbResponse>(json);
    EXPECT_TRUE(record.ok()) << json.toStdString();
    return record ? *record : OMDbResponse {};
}

// Both fixtures go through the same readers: the first has usable values, the second has entries
// that are unavailable or oddly written. The Metacritic score falls back on the ratings list when
// "Metascore" cannot be read, so "/72/100" gives 72.
TEST(OMDbRatings, ReadsTheRecordAndItsRatings)
{
    const OMDbResponse full = decodedOMDb(fixture("omdb/movie.json"));

    EXPECT_EQ(full.title, "The Shawshank Redemption");
    EXPECT_EQ(full.imdbRating, "9.3");
    EXPECT_EQ(full.votesText(), "2,934,567"); // separators kept
    EXPECT_EQ(full.rottenTomatoesScore(), 91);
    EXPECT_EQ(full.metacriticScore(), 82);
    EXPECT_EQ(full.runtimeMinutes(), 142); // blanks around "142 min"
    ASSERT_TRUE(full.ratings.has_value());
    EXPECT_EQ(full.ratings->size(), 3);

    const OMDbResponse unavailable = decodedOMDb(fixture("omdb/not_available.json"));

    EXPECT_EQ(unavailable.votesText(), std::nullopt);
    EXPECT_EQ(unavailable.rottenTomatoesScore(), std::nullopt); // a later Rotten entry is not tried
    EXPECT_EQ(unavailable.metacriticScore(), 72); // "Metascore" N/A, then "/72/100"
    EXPECT_EQ(unavailable.runtimeMinutes(), std::nullopt);
    EXPECT_EQ(unavailable.totalSeasons, "6");
}

// A JSON record and what each reader must make of it. Votes are compared as text, the three others
// as whole numbers, and nullopt stands for a value that could not be read.
struct NumberCase
{
    const char* name;
    QByteArray json;
    std::optional<QString> votes;
    std::optional<qint64> rottenTomatoes;
    std::optional<qint64> metacritic;
    std::optional<qint64> runtime;
};

class OMDbNumberTest : public ::testing::TestWithParam<NumberCase>
{
};

// Votes keep their text, so "12 345" comes back unchanged, while "1,000", "1,020 min" and "9.5%"
// give no number rather than a truncated one. Signs are accepted ("+61" is 61, "-5 min" is -5),
// the source name is matched without regard to case, and percent signs on either side are dropped,
// so "%85%" is 85. "Metascore" wins over a Metacritic rating: 61, not 72.
const NumberCase NumberCases[] = {
    { "nothing", "{}", std::nullopt, std::nullopt, std::nullopt, std::nullopt },
    { "emptyTexts", R"({"imdbVotes":"","Metascore":"","Runtime":"  "})", std::nullopt, std::nullopt, std::nullopt,
        std::nullopt },
    { "separatorsAreNoNumber",
        R"({"imdbVotes":"12 345","Metascore":"1,000","Runtime":"1,020 min",)"
        R"("Ratings":[{"Source":"Rotten Tomatoes","Value":"9.5%"}]})",
        "12 345", std::nullopt, std::nullopt, std::nullopt },
    { "signsAreRead",
        R"({"Metascore":"+61","Runtime":"-5 min","Ratings":[{"Source":"ROTTEN tomatoes","Value":"%85%"}]})",
        std::nullopt, 85, 61, -5 },
    { "hoursAreNoRuntime", R"({"Runtime":"1 h 30"})", std::nullopt, std::nullopt, std::nullopt, std::nullopt },
    { "metascoreBeatsTheRatings", R"({"Metascore":"61","Ratings":[{"Source":"Metacritic","Value":"72/100"}]})",
        std::nullopt, std::nullopt, 61, std::nullopt },
    { "unreadableMetacriticEntry", R"({"Metascore":"N/A","Ratings":[{"Source":"Metacritic","Value":"N/A"}]})",
        std::nullopt, std::nullopt, std::nullopt, std::nullopt },
};

// All four readers are checked on every record, so a row written for one field also shows that the
// others stay empty.
TEST_P(OMDbNumberTest, ReadsOnlyPlainWholeNumbers)
{
    const NumberCase& c = GetParam();
    const OMDbResponse record = decodedOMDb(c.json);

    EXPECT_EQ(record.votesText(), c.votes);
    EXPECT_EQ(record.rottenTomatoesScore(), c.rottenTomatoes);
    EXPECT_EQ(record.metacriticScore(), c.metacritic);
    EXPECT_EQ(record.runtimeMinutes(), c.runtime);
}

INSTANTIATE_TEST_SUITE_P(Numbers, OMDbNumberTest, ::testing::ValuesIn(NumberCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
