/*
 * Checks an HTTP client against a local fake server: how statuses become results, when it retries
 * and how long it waits, how it spaces requests, and how it ends on time-outs, size caps,
 * cancellation and its own destruction. Waits between attempts and start slots run on a test
 * clock, so tests can demand exact durations, while time-outs run on real time. Tests script a
 * route, drive a call to its end, then compare the result, the elapsed test time and the number of
 * requests received. Tests with several calls in flight use store() and turn the event loop
 * themselves, since the server and the client share it.
 */
#include "Services/Network/HTTPClient.h"

#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "LogCapture.h"
#include "Services/Metadata/TMDBRecords.h"
#include "TestClock.h"
#include "TestSandbox.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

using TestTasks::drive;
using TestTasks::store;

// Real time, so tests with these limits really wait: 200 ms for a stalled answer, up to 2 s for
// one that keeps trickling.
constexpr HTTPTimeouts ShortTimeouts { 200ms, 200ms, 2s };

class HTTPClientTest : public ::testing::Test
{
protected:
    [[nodiscard]] QUrl url(const QString& path, const QString& query = {}) const
    {
        QUrl url = server.baseUrl();
        url.setPath(path);
        // QUrl tells an empty query from an absent one; setting an empty string could leave a bare
        // "?" in the address.
        if (!query.isEmpty())
            url.setQuery(query);
        return url;
    }

    // Requests the fixed path "/a", so a test must route that path before it calls this. The call
    // has ended when this returns.
    Result<QByteArray, HTTPError> fetch(int maxAttempts, HTTPClient::Headers headers = {})
    {
        return drive(client.data(url(QStringLiteral("/a")), std::move(headers), maxAttempts), clock);
    }

    // Server and clock come before the clients, which hold on to the clock: members are destroyed
    // in reverse order, so the clients go first.
    FakeHttpServer server;
    TestClock clock;
    // Time-outs run on the real clock: only the tests about them may use short ones, or a loaded
    // machine's late answer reads as a time-out.
    HTTPClient client { clock, 60ms, {} };
    HTTPClient impatient { clock, 60ms, ShortTimeouts };
};

// One row of the status table. Either body or error must be set: the test reads error without
// checking it when body is empty.
struct StatusCase
{
    const char* name;
    // Served in order. A list shorter than the number of requests relies on its last answer being
    // repeated, as with the single 503 that is fetched three times.
    QList<FakeResponse> answers;
    // Counts the first try too: 1 means no retry, 0 means that nothing is sent.
    int maxAttempts;
    std::optional<QByteArray> body; ///< the body delivered, or
    std::optional<HTTPError> error; ///< the failure
    std::chrono::milliseconds waited; ///< time spent in the client's waits
    int requests;
};

// GoogleTest finds this by the argument's type and prints the row's name in place of its raw
// bytes. It must stay in the same namespace as the type.
void PrintTo(const StatusCase& c, std::ostream* out)
{
    *out << c.name;
}

// An empty argument leaves the header out altogether, which is the case where the client falls
// back to its default wait.
FakeResponse tooMany(const QByteArray& retryAfter = {})
{
    FakeResponse response = FakeResponse::text("lent", 429);
    if (!retryAfter.isEmpty())
        response.withHeader("Retry-After", retryAfter);
    return response;
}

HTTPError kind(HTTPError::Kind kind)
{
    return HTTPError::simple(kind);
}

// Back-offs double from 500 ms and also follow the last attempt: three 503 give 500 + 1000 + 2000
// = 3500 ms, and a single 502 still costs 500 ms. After a 429 the wait is the Retry-After value,
// capped at 10 s, though the error still reports the 30 s asked for. A missing or unreadable value
// counts as 2 s, so two attempts take 4 s. With -5 there is no wait beyond the 60 ms between two
// starts.
const StatusCase StatusCases[] = {
    { "ok", { FakeResponse::json("{}") }, 3, "{}", {}, 0ms, 1 },
    { "noContent", { FakeResponse::text("", 204) }, 3, "", {}, 0ms, 1 },
    { "serverErrorThenSuccess", { FakeResponse::text("x", 500), FakeResponse::json("[1]") }, 3, "[1]", {}, 500ms, 2 },
    { "serverErrorsExhausted", { FakeResponse::text("panne", 503) }, 3, {}, HTTPError::server(503, "panne"), 3500ms,
        3 },
    { "serverErrorBodyNotUtf8", { FakeResponse::text("\xff\xfe", 502) }, 1, {}, HTTPError::server(502, {}), 500ms, 1 },
    { "rateLimitedAboveCap", { tooMany("30") }, 1, {}, HTTPError::rateLimited(30s), 10s, 1 },
    { "rateLimitedFractionThenSuccess", { tooMany("1.5"), FakeResponse::json("{}") }, 3, "{}", {}, 1500ms, 2 },
    { "rateLimitedWithoutHeader", { tooMany() }, 2, {}, HTTPError::rateLimited(2s), 4s, 2 },
    { "rateLimitedHttpDate", { tooMany("Wed, 21 Oct 2026 07:28:00 GMT") }, 1, {}, HTTPError::rateLimited(2s), 2s, 1 },
    { "rateLimitedNegative", { tooMany("-5") }, 2, {}, HTTPError::rateLimited(-5s), 60ms, 2 }, // spacing only
    { "unauthorized", { FakeResponse::text("", 401) }, 3, {},
        HTTPError::answered(HTTPError::Kind::unauthorized, 401, ""), 0ms, 1 },
    { "forbidden", { FakeResponse::text("non", 403) }, 3, {},
        HTTPError::answered(HTTPError::Kind::unauthorized, 403, "non"), 0ms, 1 },
    { "notFound", { FakeResponse::json("{}", 404) }, 3, {}, HTTPError::answered(HTTPError::Kind::notFound, 404, "{}"),
        0ms, 1 },
    { "conflictAtOnce", { FakeResponse::text("non", 409) }, 3, {}, HTTPError::server(409, "non"), 0ms, 1 },
    { "noAttemptAllowed", { FakeResponse::json("{}") }, 0, {}, kind(HTTPError::Kind::notFound), 0ms, 0 },
};

class HTTPClientStatusTest : public HTTPClientTest, public ::testing::WithParamInterface<StatusCase>
{
};

TEST_P(HTTPClientStatusTest, MapsStatusesWaitsAndRetries)
{
    const StatusCase& c = GetParam();
    server.routeSequence("GET", QStringLiteral("/a"), c.answers);

    const Result<QByteArray, HTTPError> result = fetch(c.maxAttempts);

    // An empty string is a body and {} is none, which is how the 204 row expects a success with
    // nothing in it.
    if (c.body) {
        ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
        EXPECT_EQ(*result, *c.body);
    } else {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), *c.error);
    }
    // Each case gets a fresh clock, so its reading is the sum of the client's waits. Time spent on
    // the network is real time and does not show here.
    EXPECT_EQ(clock.monotonic(), c.waited);
    EXPECT_EQ(server.requestCount(QStringLiteral("/a")), c.requests);
}

INSTANTIATE_TEST_SUITE_P(Cases, HTTPClientStatusTest, ::testing::ValuesIn(StatusCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HTTPErrorTest, DescribesEveryFailureInFrench)
{
    // The texts are compared character by character, including the ellipsis and the non-breaking
    // hyphen in "Vérifiez‑la". The 3 s delay and the "détail" body are given to show that neither
    // reaches the user's text.
    const std::pair<HTTPError, QString> cases[] = {
        { HTTPError::rateLimited(3s), "Trop de requêtes envoyées au service. Nouvelle tentative en cours…" },
        { HTTPError::server(503, "détail"), "Le service a répondu avec l'erreur 503." },
        { HTTPError::transport({ QNetworkReply::TimeoutError }), "Réseau indisponible : la requête a expiré." },
        { HTTPError::transport({ QNetworkReply::ConnectionRefusedError }),
            "Réseau indisponible : impossible de se connecter au serveur." },
        { HTTPError::decoding({}), "Réponse inattendue du service." },
        { HTTPError::missingKey("OMDb"), "Clé d'API OMDb manquante." },
        { kind(HTTPError::Kind::invalidURL), "URL invalide." },
        { kind(HTTPError::Kind::unauthorized), "Clé d'API refusée. Vérifiez‑la dans les Réglages." },
        { kind(HTTPError::Kind::notFound), "Aucun résultat." },
        { kind(HTTPError::Kind::offline), "Aucune connexion Internet." },
        { kind(HTTPError::Kind::noServer),
            "Aucun serveur n'est configuré : ce service demande une clé d'API personnelle valide, à saisir dans les "
            "Réglages." },
    };
    for (const auto& [error, text] : cases)
        EXPECT_EQ(error.description(), text);
}

TEST_F(HTTPClientTest, StalledAnswerTimesOutAndIsRetried)
{
    server.route("GET", QStringLiteral("/a"), FakeResponse { .stall = true });

    // Both attempts hit the real 200 ms limit, yet the test clock shows 1500 ms: just the
    // back-offs of 500 and 1000 ms after them.
    const Result<QByteArray, HTTPError> result = drive(impatient.data(url(QStringLiteral("/a")), {}, 2), clock);

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), HTTPError::transport({ QNetworkReply::TimeoutError }));
    EXPECT_EQ(server.requestCount(QStringLiteral("/a")), 2);
    EXPECT_EQ(clock.monotonic(), 1500ms);
}

TEST_F(HTTPClientTest, AnswerOverItsCapFailsWithoutRetry)
{
    constexpr qint64 Cap = 64 * 1024;
    // Streams 1024 bytes but announces one more than the cap, so this call can fail on the
    // Content-Length alone, before too much data has arrived.
    FakeResponse declared { .streamBytes = 1024 };
    declared.headers.emplaceBack("Content-Length", QByteArray::number(Cap + 1));
    server.route("GET", QStringLiteral("/a"), FakeResponse::json(QByteArray(Cap + 1, ' ')));
    server.route("GET", QStringLiteral("/declared"), declared);
    // Exactly at the cap is still accepted: the limit is inclusive, and one byte more fails.
    server.route("GET", QStringLiteral("/exact"), FakeResponse::json(QByteArray(Cap, ' ')));
    const HTTPError tooLarge = HTTPError::transport(NetworkFailure::oversized());

    const auto received = drive(client.data(url(QStringLiteral("/a")), {}, 3, Cap), clock);
    ASSERT_FALSE(received.ok());
    EXPECT_EQ(received.error(), tooLarge);
    EXPECT_EQ(received.error().description(), "Réseau indisponible : la réponse du serveur est trop volumineuse.");
    EXPECT_EQ(server.requestCount(QStringLiteral("/a")), 1) << "too large once is too large again";
    const auto announced = drive(client.data(url(QStringLiteral("/declared")), {}, 3, Cap), clock);
    ASSERT_FALSE(announced.ok());
    EXPECT_EQ(announced.error(), tooLarge);
    EXPECT_EQ(drive(client.data(url(QStringLiteral("/exact")), {}, 3, Cap), clock).value().size(), Cap);

    // The cap holds for raw requests as well, although they hand back error statuses as ordinary
    // results.
    const auto raw = drive(client.rawData(url(QStringLiteral("/a")), {}, Cap), clock);
    ASSERT_FALSE(raw.ok());
    EXPECT_EQ(raw.error(), tooLarge);
}

TEST_F(HTTPClientTest, TrickleEndsAtTheTotalDeadline)
{
    // Bytes keep coming with pauses of 50 ms, well under the 200 ms limits, so an inactivity limit
    // would not end this answer. The 2 s limit on the whole transfer has to.
    server.route(
        "GET", QStringLiteral("/a"), FakeResponse { .body = "{", .streamBytes = 1024 * 1024, .streamPause = 50ms });

    const auto result = drive(impatient.rawData(url(QStringLiteral("/a")), {}), clock);

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), HTTPError::transport({ QNetworkReply::TimeoutError }));
}

TEST_F(HTTPClientTest, RefusedConnectionIsRetriedThenReported)
{
    server.close();

    const Result<QByteArray, HTTPError> result = fetch(3);

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), HTTPError::transport({ QNetworkReply::ConnectionRefusedError }));
    // Same back-offs as for server errors: 500 + 1000 + 2000 ms for three attempts, the last one
    // included.
    EXPECT_EQ(clock.monotonic(), 3500ms);
}

TEST_F(HTTPClientTest, DroppedConnectionIsAPassingFailure)
{
    // The connection is accepted and then closed without an answer. That counts as temporary,
    // hence a second attempt and 500 + 1000 ms of waits.
    server.route("GET", QStringLiteral("/a"), FakeResponse { .dropConnection = true });

    const Result<QByteArray, HTTPError> result = fetch(2);

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), HTTPError::transport({ QNetworkReply::RemoteHostClosedError }));
    EXPECT_EQ(clock.monotonic(), 1500ms);
}

TEST_F(HTTPClientTest, CancelledRequestIsNotRetried)
{
    server.route("GET", QStringLiteral("/a"), FakeResponse { .stall = true });
    // Cancels once the request is known to have arrived. The queued connection runs cancelAll()
    // from the event loop, not in the middle of the server's signal, and the stalled route ensures
    // that no answer can win the race.
    QObject::connect(
        &server, &FakeHttpServer::requestReceived, &client, [this] { client.cancelAll(); }, Qt::QueuedConnection);

    const Result<QByteArray, HTTPError> result = fetch(3);

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, HTTPError::Kind::cancelled);
    EXPECT_EQ(server.requestCount(QStringLiteral("/a")), 1);
    // A cancelled call ends without a back-off, so the clock has not moved.
    EXPECT_EQ(clock.monotonic(), 0ms);
}

TEST(HTTPClientLifetimeTest, CallsEndCancelledWhenTheClientGoesAway)
{
    FakeHttpServer server;
    server.route("GET", QStringLiteral("/attente"), FakeResponse::text("panne", 503));
    server.route("GET", QStringLiteral("/bloque"), FakeResponse { .stall = true });
    TestClock clock;
    auto client = std::make_unique<HTTPClient>(clock, 60ms, ShortTimeouts);
    // Declared before the tasks that write into them, so they outlive the tasks when the test
    // ends.
    std::optional<Result<QByteArray, HTTPError>> waiting;
    std::optional<Result<QByteArray, HTTPError>> travelling;
    auto first = store(client->data(server.baseUrl().resolved(QUrl("/attente")), {}, 3), waiting);
    auto second = store(client->data(server.baseUrl().resolved(QUrl("/bloque")), {}, 3), travelling);
    // Both calls must have reached the server before the client goes. The second is held back 60
    // ms by the spacing, so the clock has to be moved for it; that deadline comes before the first
    // call's 500 ms retry.
    while (server.requests().size() < 2) {
        if (clock.pendingSleepers() > 0)
            clock.advanceToNextDeadline(); // the second call's start slot
        else
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    while (clock.pendingSleepers() == 0) // the first call's wait after its 503
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    client.reset(); // one call sleeps before its retry, the other waits for its answer
    // The owner of a client is being destroyed around it: no caller resumes inside the destructor.
    EXPECT_FALSE(travelling);
    // With the client gone, the callers still have to be resumed: one may need its sleep to end,
    // the other an event. Advancing reports false when nothing sleeps, and then the event loop
    // gets its turn.
    while (!(waiting && travelling)) {
        if (!clock.advanceToNextDeadline())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    ASSERT_TRUE(waiting && travelling);
    EXPECT_EQ(waiting->error().kind, HTTPError::Kind::cancelled);
    EXPECT_EQ(travelling->error().kind, HTTPError::Kind::cancelled);
    // The first call woke up after the client's end and must not have sent its retry.
    EXPECT_EQ(server.requestCount(QStringLiteral("/attente")), 1);
}

TEST_F(HTTPClientTest, OwnIdentificationReplacesTheCallersInData)
{
    server.route("GET", QStringLiteral("/a"), FakeResponse::json("{}"));
    // Lower-case names on purpose: header names ignore case, so the client must replace these
    // entries instead of sending a second Accept or User-Agent.
    const HTTPClient::Headers headers { { "accept", "text/html" }, { "user-agent", "autre" }, { "X-Cle", "1" } };

    ASSERT_TRUE(fetch(1, headers).ok());
    ASSERT_TRUE(drive(client.rawData(url(QStringLiteral("/a")), headers), clock).ok());

    const QList<RecordedRequest> requests = server.requests(QStringLiteral("/a"));
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].header("Accept"), "application/json");
    EXPECT_EQ(requests[0].header("User-Agent"), "Vimbo/1.0 (Linux)");
    EXPECT_EQ(requests[0].header("X-Cle"), "1");
    // The raw request keeps the caller's Accept, unlike data(), which asks for JSON. The
    // User-Agent is replaced in both.
    EXPECT_EQ(requests[1].header("Accept"), "text/html");
    EXPECT_EQ(requests[1].header("User-Agent"), "Vimbo/1.0 (Linux)");
}

TEST_F(HTTPClientTest, RawDataHandsBackAnyStatusWithoutRetry)
{
    server.route("GET", QStringLiteral("/a"), FakeResponse::text("page absente", 404));

    // A raw request treats a 404 as a result with its body and status, leaving the judgement to
    // the caller.
    const auto result = drive(client.rawData(url(QStringLiteral("/a")), {}), clock);

    ASSERT_TRUE(result.ok());
    EXPECT_EQ(*result, (HTTPClient::RawResponse { "page absente", 404 }));
}

TEST_F(HTTPClientTest, UndecodableAnswerIsLoggedWithoutTheKey)
{
    // Both must exist before the request: the sandbox so that files written during the call land
    // under its root, the capture so that the log line is seen.
    TestSandbox sandbox;
    LogCapture log;
    // The id 1.5 is not an integer, so strict decoding fails at results[0].id. The status is 200:
    // the failure comes from the content alone.
    server.route("GET", QStringLiteral("/3/search/movie"), FakeResponse::json(R"({"results":[{"id":1.5}]})"));

    const auto result = drive(client.get<TMDBSearchResponse<TMDBMovieSummary>>(
                                  url(QStringLiteral("/3/search/movie"), QStringLiteral("api_key=SECRET42")), {}, 3),
        clock);

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, HTTPError::Kind::decoding);
    EXPECT_EQ(result.error().decodingError.path, "results[0].id");
    // The log names the path without its query, because the query is where the key travels.
    EXPECT_TRUE(log.contains(QStringLiteral("Décodage impossible pour /3/search/movie: ")));
    EXPECT_FALSE(log.contains(QStringLiteral("SECRET42")));
    // Nothing of the answer to a keyed request may be kept on disk.
    QDirIterator files(sandbox.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("SECRET42")) << file.fileName().toStdString();
    }
}

/// A record that notes the thread it was decoded on.
struct DecodedWhere
{
    // Written on the decoding thread and read on the test's, hence atomic; static, because the
    // decoded record itself carries nothing back.
    static inline std::atomic<QThread*> thread = nullptr;

    bool operator==(const DecodedWhere&) const = default;
};

// Reads no field, so the answer "{}" is enough to decode the record.
void readFields(StrictJson::FieldReader&, DecodedWhere&)
{
    DecodedWhere::thread = QThread::currentThread();
}

TEST_F(HTTPClientTest, AnswerIsDecodedOnThePool)
{
    // A page at the 8 MiB cap took 1.5 s to decode: the interface thread gets the record only.
    server.route("GET", QStringLiteral("/a"), FakeResponse::json("{}"));

    const auto result = drive(client.get<DecodedWhere>(url(QStringLiteral("/a")), {}, 1), clock);

    ASSERT_TRUE(result.ok());
    // Checked first, since a null pointer would also differ from the current thread and let the
    // next check pass without any decoding.
    ASSERT_NE(DecodedWhere::thread.load(), nullptr);
    EXPECT_NE(DecodedWhere::thread.load(), QThread::currentThread());
}

/// Starts `count` calls at once and records the test clock's time at which each reached the server.
QList<qint64> arrivalTimes(HTTPClient& client, FakeHttpServer& server, TestClock& clock, int count)
{
    server.route("GET", QStringLiteral("/a"), FakeResponse::json("{}"));
    QList<qint64> arrivals;
    const QObject listening; // the recording ends with this call
    QObject::connect(
        &server, &FakeHttpServer::requestReceived, &listening, [&] { arrivals.append(clock.monotonic().count()); });
    // Sized once, before the calls start: each task keeps a reference to its slot, and a vector
    // that grew would move the slots away.
    std::vector<std::optional<Result<QByteArray, HTTPError>>> results(size_t(count), std::nullopt);
    std::vector<QCoro::Task<>> calls;
    for (auto& result : results)
        calls.push_back(store(client.data(server.baseUrl().resolved(QUrl("/a")), {}, 1), result));
    // Move the clock only once every call let through has reached the server.
    while (std::ranges::any_of(results, [](const auto& r) { return !r.has_value(); })) {
        // Calls that are not asleep must have arrived before time moves. With 10 calls and 9
        // asleep, one arrival is needed; after the next step, 8 asleep need two. Moving earlier
        // would stamp an arrival with a later time. The cast keeps the subtraction signed.
        if (arrivals.size() >= count - qsizetype(clock.pendingSleepers()) && clock.pendingSleepers() > 0)
            clock.advanceToNextDeadline();
        else
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return arrivals;
}

TEST_F(HTTPClientTest, CallersWaitingSideBySideStartAnIntervalApart)
{
    // The usual time-outs: a short one that a loaded machine passes would add a retry's arrival.
    HTTPClient spaced { clock, 60ms, {} };
    // The first call starts at once and call n waits for n times 60 ms, so ten calls that start
    // together reach the server from 0 to 540 ms.
    const QList<qint64> arrivals = arrivalTimes(spaced, server, clock, 10);

    EXPECT_EQ(arrivals, (QList<qint64> { 0, 60, 120, 180, 240, 300, 360, 420, 480, 540 }));
}

/// Time from a test clock, waits from timers that keep it badly, as coarse system timers do: every
/// other wait ends 5 % early, the others 7 ms late.
class SloppyTimerClock final : public Clock
{
public:
    explicit SloppyTimerClock(TestClock& time)
        : m_time(time)
    {
    }

    [[nodiscard]] QDateTime now() const override { return m_time.now(); }
    [[nodiscard]] std::chrono::milliseconds monotonic() const override { return m_time.monotonic(); }
    [[nodiscard]] QCoro::Task<> sleep(std::chrono::milliseconds delay) override
    {
        // A 60 ms wait lasts 57 ms when early and 67 ms when late; a 10 s wait that ends early
        // lasts 9.5 s. The count is shared by all calls on this clock, so early and late ends
        // alternate across them.
        const bool early = m_sleeps++ % 2 == 0;
        auto wait = m_time.sleep(early ? delay - delay / 20 : delay + 7ms);
        co_await wait;
    }

private:
    TestClock& m_time;
    int m_sleeps = 0;
};

TEST(HTTPClientSpacingTest, SloppyTimersNeitherBringStartsCloserNorEndWaitsEarly)
{
    TestClock time;
    SloppyTimerClock sloppy(time);
    FakeHttpServer server;
    HTTPClient client(sloppy, 60ms, {});

    // The client sleeps on the sloppy clock, but its sleepers are registered on the underlying
    // one, which is therefore the clock to advance and read here.
    const QList<qint64> arrivals = arrivalTimes(client, server, time, 10);

    // Lower bounds, not exact times: late timers may widen a gap, but an early one must not shrink
    // it below 60 ms. The client has to look at the clock again after waking.
    for (qsizetype i = 1; i < arrivals.size(); ++i)
        EXPECT_GE(arrivals[i] - arrivals[i - 1], 60) << "request " << i;

    // Retry waits: a 10 s cap, and the back-offs of 0.5 s and 1 s after server errors.
    const struct
    {
        FakeResponse answer;
        int attempts;
        std::chrono::milliseconds least;
    } waits[] = { { tooMany("30"), 1, 10s }, { FakeResponse::text("panne", 503), 2, 1500ms } };
    for (const auto& wait : waits) {
        server.route("GET", QStringLiteral("/attente"), wait.answer);
        const auto started = time.monotonic();
        (void)drive(client.data(server.baseUrl().resolved(QUrl("/attente")), {}, wait.attempts), time);
        // Measured from the start of this call, as the clock has already moved on with the earlier
        // requests.
        EXPECT_GE(time.monotonic() - started, wait.least) << wait.least.count() << " ms";
    }
}

// The one spacing test on the system clock: it shows that the real timers, the network and the
// default interval work together, at the price of a tolerance.
TEST(HTTPClientSpacingTest, ConcurrentRequestsReachTheServerAnIntervalApart)
{
    constexpr auto Interval = HTTPClient::DefaultMinimumInterval;
    FakeHttpServer server;
    server.route("GET", QStringLiteral("/a"), FakeResponse::json("{}"));
    HTTPClient client(Clock::system(), Interval);
    const QUrl address = server.baseUrl().resolved(QUrl("/a"));
    const auto fetchAtOnce = [&](std::size_t count) {
        // Filled to its full size first, because the tasks started below write into its elements
        // by reference.
        std::vector<std::optional<Result<QByteArray, HTTPError>>> results(count, std::nullopt);
        std::vector<QCoro::Task<>> calls;
        for (auto& result : results)
            calls.push_back(store(client.data(address, {}, 1), result));
        while (std::ranges::any_of(results, [](const auto& r) { return !r.has_value(); }))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    // A first request opens the connection, so that no arrival below waits for a handshake.
    fetchAtOnce(1);
    fetchAtOnce(10);

    const QList<RecordedRequest> requests = server.requests(QStringLiteral("/a"));
    // One request that opens the connection plus the ten measured; the span therefore starts at
    // index 1.
    ASSERT_EQ(requests.size(), 11);
    // Arrivals are measured at the server. A delivery held up on a loaded machine shortens one gap
    // and lengthens its neighbour, and with every job of a suite running a median gap still moved
    // by 3 ms: the span of the nine gaps is checked, with half an interval allowed for the two
    // deliveries at its ends. Timers that keep time badly are checked on a test clock above.
    const std::chrono::duration<double, std::milli> span = requests.last().receivedAt - requests[1].receivedAt;
    // Nine gaps less half an interval: the span must reach at least 8.5 intervals.
    EXPECT_GE(span, 9 * Interval - Interval / 2) << "nine gaps in " << span.count() << " ms";
}

} // namespace
