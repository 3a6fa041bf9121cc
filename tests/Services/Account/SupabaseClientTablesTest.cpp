/*
 * Checks the table calls of SupabaseClient from both ends: the requests that writes, reads and
 * procedure calls put on the wire, and the results made of the server's answers. Small row types
 * supply the conversions to and from JSON that the templated calls need. A test first sets a route
 * or relies on the fallback of SetUp(), then runs the call, then compares the recorded requests or
 * the returned result. Invalid input must be refused before anything is sent, so those tests also
 * check that the server saw no request.
 */
#include "Services/Account/BackendDate.h"
#include "SupabaseClientFixture.h"

#include <QJsonDocument>
#include <QThread>
#include <atomic>
#include <functional>
#include <limits>

namespace {

/// A row of the kind sync writes: optional fields are left out when empty.
struct MarkRow
{
    QString mediaKey;
    bool favorite = false;
    std::optional<QString> comment;
    std::optional<qint64> rating;
    QDateTime updatedAt;

    [[nodiscard]] QJsonObject toJson() const
    {
        QJsonObject object { { "media_key", mediaKey }, { "favorite", favorite },
            { "updated_at", BackendDate::text(updatedAt) } };
        // Two rows can therefore have different key sets, which is what the upsert of two rows has
        // to even out.
        if (comment)
            object.insert("comment", *comment);
        if (rating)
            object.insert("rating", *rating);
        return object;
    }

    bool operator==(const MarkRow&) const = default;
};

// A required field that is missing fails the read, as the "missingDate" case expects. An optional
// one reads as none both when absent and when null: "wholeSecondsZ" has a null comment and no
// rating, and expects neither.
void readFields(StrictJson::FieldReader& in, MarkRow& out)
{
    out.mediaKey = in.required<QString>(QLatin1StringView("media_key"));
    out.favorite = in.required<bool>(QLatin1StringView("favorite"));
    out.comment = in.optional<QString>(QLatin1StringView("comment"));
    out.rating = in.optional<qint64>(QLatin1StringView("rating"));
    // Reading through BackendDate applies the backend's date rules, so text without a time or an
    // offset is refused; the row keeps only the QDateTime inside.
    out.updatedAt = in.required<BackendDate>(QLatin1StringView("updated_at")).value;
}

/// A row that notes the thread it was read on.
struct ThreadNotingRow
{
    QString mediaKey;
    bool operator==(const ThreadNotingRow&) const = default;
};
// Global because readFields() receives nothing but the reader and the row, and atomic because it
// is written on the reading thread and looked at from the test's.
std::atomic<QThread*> RowReadingThread = nullptr;

void readFields(StrictJson::FieldReader& in, ThreadNotingRow& out)
{
    RowReadingThread = QThread::currentThread();
    out.mediaKey = in.required<QString>(QLatin1StringView("media_key"));
}

const QDateTime TablesNoon = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

// The moment lies 250 ms past noon so that a sent date shows whether the fraction was dropped. The
// rating stays empty, so no row made here can bring in a "rating" key.
MarkRow mark(const char* key, std::optional<QString> comment = std::nullopt)
{
    return MarkRow { key, true, std::move(comment), std::nullopt, TablesNoon.addMSecs(250) };
}

QJsonArray sentArray(const RecordedRequest& request)
{
    // A body that is not a JSON array gives an empty array here, which the callers' size checks
    // then catch.
    return QJsonDocument::fromJson(request.body).array();
}

class SupabaseTablesTest : public SupabaseClientFixture
{
protected:
    void SetUp() override
    {
        // Reads and procedures need a JSON array to succeed, while table writes are answered by
        // 201 with no body. A route set by a test takes precedence over this answer.
        m_server.fallback([](const RecordedRequest& request) {
            return request.method == "GET" || request.path.contains("/rpc/") ? FakeResponse::json("[]")
                                                                             : FakeResponse::text("", 201);
        });
    }
};

TEST_F(SupabaseTablesTest, TwoRowsCarryTheSameKeysWithNullWhereOneHasNone)
{
    // Row "a" has no comment and row "b" has one, so the keys of both together are media_key,
    // favorite, updated_at and comment; "a" must gain the last as null.
    const auto result = run(m_client->upsert(QList { mark("a"), mark("b", "bien") }, "vimbo_user_data", session()));

    ASSERT_TRUE(result.ok());
    const QJsonArray rows = sentArray(onlyRequest());
    // Stops the test here on a wrong count, since the lines below index both rows.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toObject().value("media_key"), "a");
    EXPECT_TRUE(rows[0].toObject().contains("comment"));
    EXPECT_TRUE(rows[0].toObject().value("comment").isNull());
    EXPECT_EQ(rows[1].toObject().value("comment"), "bien");
    // No row has a rating: none is made up.
    EXPECT_FALSE(rows[0].toObject().contains("rating"));
    EXPECT_FALSE(rows[1].toObject().contains("rating"));
}

TEST_F(SupabaseTablesTest, OneRowIsSentAsWrittenWithWholeSecondDates)
{
    (void)run(m_client->upsert(QList { mark("a") }, "vimbo_user_data", session()));

    const QJsonArray rows = sentArray(onlyRequest());
    ASSERT_EQ(rows.size(), 1);
    // With no other row to line up with, the missing comment stays absent instead of becoming
    // null.
    EXPECT_FALSE(rows[0].toObject().contains("comment"));
    // mark() gives 12:00:00.250, and the text sent ends at the whole second.
    EXPECT_EQ(rows[0].toObject().value("updated_at"), "2024-05-01T12:00:00Z");
}

TEST_F(SupabaseTablesTest, EmptyWritesSendNothing)
{
    // An empty list counts as a success although no answer ever came, so callers need not test for
    // it first.
    EXPECT_TRUE(run(m_client->upsert(QList<MarkRow> {}, "vimbo_user_data", session())).ok());
    EXPECT_TRUE(run(m_client->insert(QList<MarkRow> {}, "vimbo_crashes", session())).ok());

    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(SupabaseTablesTest, EachOperationSendsItsMethodQueryPreferAndBody)
{
    // Each call is run to its end before the next begins, so the requests are recorded in this
    // order. The expected table below is matched by position: a call added or moved here needs the
    // same change there.
    const AccountSession s = session();
    (void)run(m_client->upsert(QList { mark("a") }, "vimbo_progress", s));
    (void)run(m_client->upsert(QList { mark("a") }, "vimbo_downloads", s, { "user_id" }));
    (void)run(m_client->upsert(QList { mark("a") }, "vimbo_history", s,
        { "user_id", "media_key", "season", "episode", "played_at", "event" }));
    (void)run(m_client->insert(QList { mark("a") }, "vimbo_crashes", s));
    (void)run(m_client->update(mark("a"), "vimbo_profiles", { { "user_id", "eq.utilisateur-a" } }, s));
    (void)run(m_client->deleteRows("vimbo_friends", s, { { "user_id", "eq.utilisateur-a" }, { "friend_id", "eq.b" } }));
    (void)run(m_client->select<MarkRow>(
        "vimbo_history", { { "user_id", "eq.utilisateur-a" }, { "order", "played_at.desc" }, { "limit", "2000" } }, s));
    (void)run(m_client->callFunction<MarkRow>("vimbo_friend_favorites", s));
    (void)run(m_client->callFunction<MarkRow>("vimbo_seance", { { "code", "AB12CD" } }, s));

    // Upserts differ from inserts only by the merge preference, and "on_conflict" appears only
    // when conflict columns were passed. An empty prefer means that the request states no
    // preference.
    const struct
    {
        QByteArray method;
        QByteArray target;
        QByteArray prefer;
    } expected[] = {
        { "POST", "/rest/v1/vimbo_progress", "resolution=merge-duplicates,return=minimal" },
        { "POST", "/rest/v1/vimbo_downloads?on_conflict=user_id", "resolution=merge-duplicates,return=minimal" },
        { "POST", "/rest/v1/vimbo_history?on_conflict=user_id,media_key,season,episode,played_at,event",
            "resolution=merge-duplicates,return=minimal" },
        { "POST", "/rest/v1/vimbo_crashes", "return=minimal" },
        { "PATCH", "/rest/v1/vimbo_profiles?user_id=eq.utilisateur-a", "return=minimal" },
        { "DELETE", "/rest/v1/vimbo_friends?user_id=eq.utilisateur-a&friend_id=eq.b", "" },
        { "GET", "/rest/v1/vimbo_history?user_id=eq.utilisateur-a&order=played_at.desc&limit=2000", "" },
        { "POST", "/rest/v1/rpc/vimbo_friend_favorites", "" },
        { "POST", "/rest/v1/rpc/vimbo_seance", "" },
    };
    const QList<RecordedRequest> sent = m_server.requests();
    // The loop uses one index for both lists, so unequal lengths have to end the test before it.
    ASSERT_EQ(sent.size(), std::size(expected));
    for (qsizetype i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(expected[i].target.toStdString());
        EXPECT_EQ(sent[i].method, expected[i].method);
        EXPECT_EQ(sent[i].target, expected[i].target);
        EXPECT_EQ(sent[i].header("prefer"), expected[i].prefer);
        EXPECT_EQ(sent[i].header("apikey"), ApiKey.toUtf8());
        EXPECT_EQ(sent[i].header("authorization"), "Bearer jeton-acces-secret");
        EXPECT_EQ(sent[i].header("content-type"), "application/json");
    }
    // Positions 5 and 6 are the DELETE and the GET, whose whole meaning is in the target.
    EXPECT_TRUE(sent[5].body.isEmpty());
    EXPECT_TRUE(sent[6].body.isEmpty());
    // A procedure called without arguments still sends an empty object, not an empty body.
    EXPECT_EQ(sent[7].body, "{}");
    EXPECT_EQ(sent[8].body, R"({"code":"AB12CD"})");
    // An update sends one object, its empty optionals left out so that their columns keep their values.
    EXPECT_EQ(QJsonDocument::fromJson(sent[4].body).object(), mark("a").toJson());
}

TEST_F(SupabaseTablesTest, FilterValuesReachTheServerExactly)
{
    const QString date = QStringLiteral("eq.2024-05-01T12:00:00+00:00");
    // Each character here would do harm if sent bare: "&" starts another parameter, "#" ends the
    // query and "%" opens an escape. The space and the "é" cannot stand in a URL as they are.
    const QString odd = QStringLiteral("eq.a&b=c#d %é");

    (void)run(m_client->selectRows("vimbo_history",
        { { "played_at", date }, { "media_key", odd }, { "state", "in.(pending,accepted)" } }, session()));

    const RecordedRequest request = onlyRequest();
    // queryValue() gives the decoded text, so these comparisons cover the trip there and back; the
    // raw target is checked separately below.
    EXPECT_EQ(request.queryValue("played_at"), date);
    EXPECT_EQ(request.queryValue("media_key"), odd);
    EXPECT_EQ(request.queryValue("state"), "in.(pending,accepted)");
    // A bare "+" would read back as a space.
    EXPECT_TRUE(request.target.contains("%2B00:00"));
}

TEST_F(SupabaseTablesTest, AnUpdateOrDeleteWithoutFilterIsRefusedUnsent)
{
    // Without a filter the request would carry no condition and so address the whole table. Both
    // calls must fail on their own side, before the server can act on them.
    const auto update = run(m_client->update(mark("a"), "vimbo_profiles", {}, session()));
    const auto removal = run(m_client->deleteRows("vimbo_progress", session(), {}));

    EXPECT_EQ(update.error().kind, AccountError::Kind::invalidData);
    EXPECT_EQ(removal.error().kind, AccountError::Kind::invalidData);
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(SupabaseTablesTest, ANumberJsonCannotCarryIsRefusedUnsent)
{
    // JSON has no NaN, and Qt writes one as null. Without the refusal, the position would silently
    // reach the backend as an empty value.
    const QJsonArray rows { QJsonObject { { "position", std::numeric_limits<double>::quiet_NaN() } } };

    const auto result = run(m_client->upsertRows(rows, "vimbo_progress", session()));

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, AccountError::Kind::invalidData);
    // The error names the field, so that the bad value can be found among the rows.
    EXPECT_TRUE(result.error().description().contains("position"));
    EXPECT_TRUE(m_server.requests().isEmpty());
}

struct RefusedCase
{
    const char* name;
    int status;
    QByteArray body;
    QString message; ///< what the error keeps of the body, for the log and the callers' checks
    // Left empty, it makes the test expect the general sentence built from the status.
    QString told = {}; ///< what the user reads, when not the status alone
};

// GoogleTest finds this by the argument's type and prints the case's name instead of the raw bytes
// of the struct.
void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.name;
}

// "notUtf8" expects an empty message because its bytes cannot be read as text. It shares status
// 400 with "checkRefused" but expects the general sentence, so the special one must depend on the
// body and not on the status.
const RefusedCase RefusedCases[] = {
    { "conflictWithBody", 409, R"({"code":"23505","message":"duplicate key"})",
        R"({"code":"23505","message":"duplicate key"})" },
    { "forbiddenEmpty", 403, "", "" },
    { "notUtf8", 400, "\xff\xfe", "" },
    // A value past one of the backend's checks (a text too long, a moment out of its years).
    { "checkRefused", 400, R"({"code":"23514","message":"new row violates check constraint"})",
        R"({"code":"23514","message":"new row violates check constraint"})",
        QStringLiteral("Le serveur a refusé une valeur hors de ses limites.") },
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SupabaseRefusedTest : public SupabaseClientFixture, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(SupabaseRefusedTest, ARefusedTableRequestIsAServerErrorKeepingTheBodyOutOfItsText)
{
    m_server.route("POST", "/rest/v1/vimbo_crashes", FakeResponse::json(GetParam().body, GetParam().status));

    // The row's content does not matter, since the route answers with the refusal whatever is
    // posted.
    const auto result = run(m_client->insertRows({ QJsonObject { { "a", 1 } } }, "vimbo_crashes", session()));

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, AccountError::Kind::server);
    EXPECT_EQ(result.error().status, GetParam().status);
    EXPECT_EQ(result.error().message, GetParam().message);
    // The comparison is exact, so none of the body can slip into what the user reads: a 409 gives
    // "Le serveur a répondu 409." and nothing more, while the body stays in message.
    EXPECT_EQ(result.error().description(),
        GetParam().told.isEmpty() ? QStringLiteral("Le serveur a répondu %1.").arg(GetParam().status)
                                  : GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(Refusals, SupabaseRefusedTest, ::testing::ValuesIn(RefusedCases),
    [](const auto& info) { return std::string(info.param.name); });

struct AnswerCase
{
    const char* name;
    QByteArray body;
    // An empty list is not the same as none: the answer "[]" is a successful read of no rows.
    std::optional<QList<MarkRow>> rows; ///< none: the read fails
    QString failure; ///< the failure's description, when it is known in full
};

void PrintTo(const AnswerCase& c, std::ostream* out)
{
    *out << c.name;
}

// Dates are brought to UTC and cut to milliseconds: .123456 becomes 123 ms, and 14:00 at +02:00
// becomes noon. An unknown key such as "extra" is ignored. A date without a time or without an
// offset is refused rather than guessed, and the failure quotes it.
const AnswerCase AnswerCases[] = {
    { "empty", "[]", QList<MarkRow> {}, {} },
    { "microsecondsWithOffset",
        R"([{"media_key":"k","favorite":true,"updated_at":"2024-05-01T12:00:00.123456+00:00"}])",
        QList { MarkRow { "k", true, {}, {}, TablesNoon.addMSecs(123) } }, {} },
    { "wholeSecondsZ",
        R"([{"media_key":"k","favorite":false,"updated_at":"2024-05-01T14:00:00+02:00","comment":null,"extra":1}])",
        QList { MarkRow { "k", false, {}, {}, TablesNoon } }, {} },
    { "dateAlone", R"([{"media_key":"k","favorite":true,"updated_at":"2024-05-01"}])", std::nullopt,
        "date illisible : 2024-05-01" },
    { "noOffset", R"([{"media_key":"k","favorite":true,"updated_at":"2024-05-01T12:00:00"}])", std::nullopt,
        "date illisible : 2024-05-01T12:00:00" },
    { "emptyBody", "", std::nullopt, {} },
    { "object", R"({"media_key":"k"})", std::nullopt, {} },
    { "missingDate", R"([{"media_key":"k","favorite":true}])", std::nullopt, {} },
};

class SupabaseAnswerTest : public SupabaseClientFixture, public ::testing::WithParamInterface<AnswerCase>
{
};

TEST_P(SupabaseAnswerTest, ReadsRowsOrSaysWhyNot)
{
    m_server.route("GET", "/rest/v1/vimbo_user_data", FakeResponse::json(GetParam().body));

    // The route above names only the path, and it still matches when the call adds a query.
    const auto result = run(m_client->select<MarkRow>("vimbo_user_data", { { "select", "*" } }, session()));

    if (GetParam().rows) {
        ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
        EXPECT_EQ(*result, *GetParam().rows);
        return;
    }
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, AccountError::Kind::invalidData);
    // Cases with an empty failure check only the kind of error, leaving its wording free.
    if (!GetParam().failure.isEmpty()) {
        EXPECT_EQ(result.error().description(), GetParam().failure);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, SupabaseAnswerTest, ::testing::ValuesIn(AnswerCases),
    [](const auto& info) { return std::string(info.param.name); });

// Rows another account wrote can be many and long: the interface thread gets only the records.
TEST_F(SupabaseTablesTest, RecordsAreReadOnThePoolNotOnTheCallingThread)
{
    m_server.route("GET", "/rest/v1/vimbo_activity", FakeResponse::json(R"([{"media_key":"k"}])"));
    m_server.route("POST", "/rest/v1/rpc/vimbo_seance", FakeResponse::json(R"([{"media_key":"k"}])"));
    using Read = std::function<QCoro::Task<Result<QList<ThreadNotingRow>, AccountError>>()>;
    // Held as functions because a QCoro task starts running as soon as it is created: each request
    // must begin after the reset in the loop.
    const std::pair<const char*, Read> reads[] = {
        { "select", [this] { return m_client->select<ThreadNotingRow>("vimbo_activity", {}, session()); } },
        { "procedure",
            [this] {
                return m_client->callFunction<ThreadNotingRow>("vimbo_seance", { { "code", "ABC234" } }, session());
            } },
    };
    for (const auto& [name, read] : reads) {
        // Forgets the thread noted by the previous read, which could otherwise make the next one
        // pass.
        RowReadingThread = nullptr;

        const auto rows = run(read());

        ASSERT_TRUE(rows.ok()) << name;
        EXPECT_EQ(*rows, QList { ThreadNotingRow { "k" } }) << name;
        // Shows that readFields() ran at all; a null pointer would also differ from the current
        // thread and satisfy the next check.
        EXPECT_NE(RowReadingThread.load(), nullptr) << name;
        EXPECT_NE(RowReadingThread.load(), QThread::currentThread()) << name;
    }
}

TEST_F(SupabaseTablesTest, SeveralRequestsAreInFlightTogether)
{
    // Counts the requests that reached the server. Each answer is held back 300 ms, which leaves
    // the second request time to arrive while the first is still open.
    int waiting = 0;
    m_server.route("GET", "/rest/v1/vimbo_progress", [&waiting](const RecordedRequest&) {
        ++waiting;
        FakeResponse answer = FakeResponse::json("[]");
        answer.delay = std::chrono::milliseconds(300);
        return answer;
    });
    std::optional<Result<QJsonArray, AccountError>> first;
    std::optional<Result<QJsonArray, AccountError>> second;

    // Both tasks are started before either is waited for. Using run() here would finish the first
    // request before the second existed.
    auto one = TestTasks::store(m_client->selectRows("vimbo_progress", {}, session()), first);
    auto two = TestTasks::store(m_client->selectRows("vimbo_progress", {}, session()), second);
    // Also stops once the first answer is in: a client sending one request at a time would then
    // fail the checks below instead of going through the wait unnoticed.
    while (waiting < 2 && !first)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    EXPECT_EQ(waiting, 2);
    EXPECT_FALSE(first.has_value());
    // The tasks store into locals of this test, so both must be done before it returns.
    while (!first || !second)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_TRUE(first->ok());
    EXPECT_TRUE(second->ok());
}

} // namespace
