/*
 * Exercises the backend's tables and functions through the account client, as two signed-in
 * accounts whose rights differ row by row. A test writes as one account and reads as the other, so
 * both the rows and who may see or change them are checked. Row rules show in two ways: a
 * forbidden write is refused with a status and a database code, while a read or a delete out of
 * reach succeeds and touches nothing. `ok`, `rows` and `refusal` turn client results into those
 * checks. Steps within a test build on one another, friendships above all, so their order matters.
 */
#include "PeerFixture.h"
#include "Services/Account/BackendDate.h"

namespace {

using Query = SupabaseClient::Query;

/// Two accounts on a fresh backend: A and B.
class PeerTablesTest : public PeerFixture
{
protected:
    // A failed assertion in `startPeer` returns from that function only, so `SetUp` would go on.
    // Without the `HasFatalFailure` check, `account` would then use a client that was never made.
    void SetUp() override
    {
        startPeer();
        if (!HasFatalFailure()) {
            a = account("a@example.org");
            b = account("b@example.org");
        }
    }

    // Reports a failure without stopping the test, so later steps still run after a write that was
    // refused.
    void ok(const Result<Done, AccountError>& result)
    {
        EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().description().toStdString());
    }

    // A failed read also returns an empty array, but it is reported first. A test that expects no
    // rows therefore cannot pass because the request was refused.
    QJsonArray rows(const QString& table, const Query& query, const AccountSession& session)
    {
        const auto result = run(m_client->selectRows(table, query, session));
        EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().description().toStdString());
        return result.ok() ? *result : QJsonArray();
    }

    /// The refusal's status and its database code.
    static std::pair<int, QString> refusal(const Result<Done, AccountError>& result)
    {
        // An accepted write gives status 0 and no code, which matches none of the expected
        // refusals, so a write that wrongly passes fails the comparison.
        if (result.ok())
            return { 0, {} };
        // The error's message holds the JSON answer; its "code" is either a PostgreSQL code such
        // as 42501 or a PGRST code of the REST layer.
        return { result.error().status, QJsonDocument::fromJson(result.error().message.toUtf8())["code"].toString() };
    }

    // Each account inserts its own profile under its own session.
    void makeProfiles()
    {
        ok(run(m_client->insertRows(
            { QJsonObject { { "user_id", a.userID }, { "handle", "alice" } } }, "vimbo_profiles", a)));
        ok(run(m_client->insertRows(
            { QJsonObject { { "user_id", b.userID }, { "handle", "bob" } } }, "vimbo_profiles", b)));
    }

    // Media key, season and episode are fixed, so two calls for one owner describe the same row
    // and differ only in position. The owner is apart from the session that sends the row, which
    // lets a test send A's row as B.
    QJsonObject progress(const AccountSession& owner, double position) const
    {
        return { { "user_id", owner.userID }, { "media_key", "film:603" }, { "season", 0 }, { "episode", 0 },
            { "position", position }, { "duration", 8160.0 }, { "watched", false }, { "play_count", 1 },
            { "updated_at", "2024-05-01T12:00:00Z" } };
    }

    AccountSession a;
    AccountSession b;
};

TEST_F(PeerTablesTest, SyncRowsAreTheOwnersAlone)
{
    ok(run(m_client->upsertRows({ progress(a, 120) }, "vimbo_progress", a)));
    // The same key again: the upsert replaces position 120 with 300 instead of adding a row.
    ok(run(m_client->upsertRows({ progress(a, 300) }, "vimbo_progress", a)));
    QJsonObject second = progress(a, 10);
    second["media_key"] = "film:604";
    // This row has a column the other lacks, so the batch also covers rows of unequal keys. With
    // film:603 sent once more beside film:604, two rows must remain.
    second["last_played_at"] = "2024-05-02T08:00:00Z";
    ok(run(m_client->upsertRows({ progress(a, 300), second }, "vimbo_progress", a)));

    const QJsonArray mine = rows("vimbo_progress", { { "select", "*" } }, a);
    ASSERT_EQ(mine.size(), 2);
    EXPECT_EQ(mine[0]["position"].toDouble(), 300);
    // The database writes its own date form; the client reads it.
    EXPECT_EQ(BackendDate::parse(mine[0]["updated_at"].toString()), QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC))
        << mine[0]["updated_at"].toString().toStdString();
    // B's read is not an error: the row rules filter A's rows out and leave an empty list. Writing
    // a row in A's name is refused outright, with 42501, PostgreSQL's code for insufficient
    // privilege.
    EXPECT_TRUE(rows("vimbo_progress", { { "select", "*" } }, b).isEmpty());
    EXPECT_EQ(refusal(run(m_client->upsertRows({ progress(a, 1) }, "vimbo_progress", b))),
        (std::pair<int, QString> { 403, "42501" }));

    // The delete succeeds although the filter names A's rows, because B reaches none of them. Only
    // the count read as A shows that nothing went.
    ok(run(m_client->deleteRows("vimbo_progress", b, { { "user_id", "eq." + a.userID } })));
    EXPECT_EQ(rows("vimbo_progress", {}, a).size(), 2) << "B's delete reaches none of A's rows";
    // Both filters must hold, so film:603 goes and film:604 stays.
    ok(run(m_client->deleteRows(
        "vimbo_progress", a, { { "user_id", "eq." + a.userID }, { "media_key", "eq.film:603" } })));
    EXPECT_EQ(rows("vimbo_progress", {}, a).size(), 1);
}

// The filters beyond "eq." and "in.(…)": truths, negations and logic trees, as the REST layer reads
// them; what the peer cannot read is refused, never taken as no filter.
TEST_F(PeerTablesTest, TruthsNegationsAndLogicTreesFilterAsTheRestLayerDoes)
{
    QJsonArray written;
    // Three rows that the filters can tell apart: film:1 is watched with count 1, film:2 unwatched
    // with count 1, film:3 unwatched with count 2. `last_played_at` is left out of all three,
    // which the "is.null" case relies on.
    for (const auto& [key, watched, count] :
        { std::tuple { "film:1", true, 1 }, { "film:2", false, 1 }, { "film:3", false, 2 } }) {
        QJsonObject row = progress(a, 10);
        row["media_key"] = key;
        row["watched"] = watched;
        row["play_count"] = count;
        written.append(row);
    }
    ok(run(m_client->upsertRows(written, "vimbo_progress", a)));
    // Sorted, so a case compares which rows match and not the order they come in.
    const auto keys = [&](const Query& query) {
        QStringList found;
        for (const QJsonValue row : rows("vimbo_progress", query, a))
            found.append(row["media_key"].toString());
        found.sort();
        return found;
    };
    struct Case
    {
        const char* what;
        Query query;
        QStringList keys;
    };
    // In the nested "or", film:1 matches as watched and film:3 through count 2 with its key. In
    // the negated tree, film:2 alone is unwatched with count 1, so the negation keeps film:1 and
    // film:3; film:9 does not exist and adds nothing. The "and" tree is joined to the filter
    // beside it, and both must hold.
    const Case cases[] {
        { "is.true", { { "watched", "is.true" } }, { "film:1" } },
        { "not.is.true", { { "watched", "not.is.true" } }, { "film:2", "film:3" } },
        { "is.null", { { "last_played_at", "is.null" } }, { "film:1", "film:2", "film:3" } },
        { "not.eq.", { { "play_count", "not.eq.1" } }, { "film:3" } },
        { "or of a truth and an and",
            { { "or", "(watched.is.true,and(play_count.eq.2,media_key.eq.film:3))" } }, { "film:1", "film:3" } },
        { "and beside another filter", { { "and", "(watched.is.false,play_count.eq.1)" }, { "media_key", "in.(film:2)" } },
            { "film:2" } },
        { "a negated tree", { { "or", "(not.and(watched.is.false,play_count.eq.1),media_key.eq.film:9)" } },
            { "film:1", "film:3" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys(c.query), c.keys) << c.what;

    // An unknown truth word and a tree without its closing parenthesis fail as the filter is
    // parsed, with PGRST100. A well-formed filter on a column that does not exist gets
    // PostgreSQL's 42703 instead.
    for (const auto& [query, code] : { std::pair { Query { { "watched", "is.maybe" } }, "PGRST100" },
             { Query { { "or", "(watched.is.true" } }, "PGRST100" },
             { Query { { "or", "(nothing.eq.1,watched.is.true)" } }, "42703" } }) {
        const auto refused = run(m_client->selectRows("vimbo_progress", query, a));
        ASSERT_FALSE(refused.ok()) << query.first().second.toStdString();
        EXPECT_EQ(refused.error().status, 400);
        EXPECT_EQ(QJsonDocument::fromJson(refused.error().message.toUtf8())["code"].toString(), code);
    }
}

TEST_F(PeerTablesTest, MarksCollectionsAndHistoryGoBothWays)
{
    const QJsonObject plain { { "user_id", a.userID }, { "media_key", "film:1" }, { "favorite", true },
        { "updated_at", "2024-05-01T12:00:00Z" } };
    // The same row with one key more, "comment". This difference is what the raw request further
    // down is refused for, while the client's own upsert of the two passes.
    QJsonObject commented = plain;
    commented["media_key"] = "film:2";
    commented["comment"] = "Superbe";
    ok(run(m_client->upsertRows({ plain, commented }, "vimbo_user_data", a)));
    ok(run(m_client->upsertRows({ QJsonObject { { "id", "col-1" }, { "user_id", a.userID }, { "name", "Noël" },
                                    { "sort_index", 0 }, { "created_at", "2024-05-01T12:00:00Z" },
                                    { "updated_at", "2024-05-01T12:00:00Z" }, { "deleted", false } } },
        "vimbo_collections", a)));
    ok(run(m_client->upsertRows({ QJsonObject { { "user_id", a.userID }, { "collection_id", "col-1" },
                                    { "media_key", "film:1" }, { "added_at", "2024-05-01T12:00:00Z" } } },
        "vimbo_collection_items", a)));
    // The columns that make two history rows the same. The moment and the event are among them, so
    // a start and a finish of one episode are two rows.
    const QStringList historyKey { "user_id", "media_key", "season", "episode", "played_at", "event" };
    const auto event = [this](const char* at, const char* kind) {
        return QJsonObject { { "user_id", a.userID }, { "media_key", "serie:9" }, { "season", 1 }, { "episode", 2 },
            { "played_at", at }, { "position", 60.0 }, { "duration", 1500.0 }, { "event", kind } };
    };
    ok(run(m_client->upsertRows({ event("2024-05-01T12:00:00Z", "started"), event("2024-05-01T12:20:00Z", "finished") },
        "vimbo_history", a, historyKey)));
    // Sends the first event again in a request of its own: it falls on the existing row, so the
    // history still counts two.
    ok(run(m_client->upsertRows({ event("2024-05-01T12:00:00Z", "started") }, "vimbo_history", a, historyKey)));

    // Sent as is, without the client's key alignment, the same two rows are refused.
    const Answer unaligned = post(
        "/rest/v1/vimbo_user_data", QJsonDocument(QJsonArray { plain, commented }).toJson(QJsonDocument::Compact), a);
    EXPECT_EQ(unaligned.status, 400);
    EXPECT_EQ(QJsonDocument::fromJson(unaligned.body)["code"], "PGRST102");

    const QJsonArray marks = rows("vimbo_user_data", { { "select", "*" } }, a);
    // Newest first, so the "finished" event of 12:20 comes before the "started" one of 12:00.
    const QJsonArray history = rows(
        "vimbo_history", { { "user_id", "eq." + a.userID }, { "order", "played_at.desc" }, { "limit", "2000" } }, a);
    EXPECT_EQ(marks.size(), 2);
    EXPECT_EQ(rows("vimbo_collections", { { "select", "*" } }, a).size(), 1);
    EXPECT_EQ(rows("vimbo_collection_items", { { "select", "*" } }, a).size(), 1);
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0]["event"], "finished");
    // The same key twice within one request, unlike the repeat above: PostgreSQL will not let one
    // upsert touch a row twice and answers 21000.
    EXPECT_EQ(refusal(run(m_client->upsertRows(
                  { event("2024-05-03T09:00:00Z", "started"), event("2024-05-03T09:00:00Z", "started") },
                  "vimbo_history", a, historyKey))),
        (std::pair<int, QString> { 400, "21000" }));
    EXPECT_TRUE(rows("vimbo_collections", {}, b).isEmpty());
}

TEST_F(PeerTablesTest, ProfilesFriendsAndFavourites)
{
    ok(run(
        m_client->insertRows({ QJsonObject { { "user_id", a.userID }, { "handle", "alice" } } }, "vimbo_profiles", a)));
    // A handle belongs to one account: B's insert breaks a unique constraint, 23505, which the
    // REST layer answers with 409. B can still take another handle afterwards.
    EXPECT_EQ(refusal(run(m_client->insertRows(
                  { QJsonObject { { "user_id", b.userID }, { "handle", "alice" } } }, "vimbo_profiles", b))),
        (std::pair<int, QString> { 409, "23505" }));
    ok(run(
        m_client->insertRows({ QJsonObject { { "user_id", b.userID }, { "handle", "bob" } } }, "vimbo_profiles", b)));
    ok(run(m_client->upsertRows(
        { QJsonObject { { "user_id", a.userID }, { "handle", "alice" }, { "display_name", "Alice" } } },
        "vimbo_profiles", a, { "user_id" })));
    // This upsert sets the avatar to null and does not mention `display_name`. The name written
    // just before must survive, as the check for "Alice" below shows: columns left out are kept.
    ok(run(m_client->upsertRows(
        { QJsonObject { { "user_id", a.userID }, { "handle", "alice" }, { "avatar", QJsonValue() } } },
        "vimbo_profiles", a, { "user_id" })));
    ok(run(m_client->updateRows(QJsonObject { { "app_version", "1.4.0" }, { "last_seen_at", "2024-05-01T12:00:00Z" } },
        "vimbo_profiles", { { "user_id", "eq." + a.userID } }, a)));
    // A adds B, but B has not added A yet; the favourites call below must find nothing at this
    // stage.
    ok(run(m_client->insertRows(
        { QJsonObject { { "user_id", a.userID }, { "friend_id", b.userID }, { "pinned", false } } }, "vimbo_friends",
        a)));
    ok(run(m_client->upsertRows({ QJsonObject { { "user_id", b.userID }, { "media_key", "film:7" },
                                    { "favorite", true }, { "updated_at", "2024-05-01T12:00:00Z" } } },
        "vimbo_user_data", b)));
    // Favourites are for friends both ways.
    const auto favouritesOfA = [this] { return run(m_client->callFunctionRows("vimbo_friend_favorites", a)); };
    // With the friendship one way the function still succeeds and returns no rows, so a caller
    // sees an empty list and not a refusal.
    ASSERT_TRUE(favouritesOfA().ok());
    EXPECT_TRUE(favouritesOfA()->isEmpty());
    ok(run(m_client->insertRows(
        { QJsonObject { { "user_id", b.userID }, { "friend_id", a.userID }, { "pinned", false } } }, "vimbo_friends",
        b)));

    const QJsonArray own = rows("vimbo_profiles", { { "user_id", "eq." + a.userID } }, a);
    ASSERT_EQ(own.size(), 1);
    EXPECT_EQ(own[0]["display_name"], "Alice");
    EXPECT_EQ(own[0]["app_version"], "1.4.0");
    EXPECT_EQ(rows("vimbo_profiles", { { "user_id", "in.(" + a.userID + "," + b.userID + ")" } }, b).size(), 2);
    // Filtered on A as owner, so B's row towards A does not count.
    EXPECT_EQ(rows("vimbo_friends", { { "user_id", "eq." + a.userID } }, a).size(), 1);
    const auto found = run(m_client->callFunctionRows("vimbo_profil", { { "pseudo", "bob" } }, a));
    ASSERT_TRUE(found.ok());
    ASSERT_EQ(found->size(), 1);
    EXPECT_EQ((*found)[0]["user_id"], b.userID);
    const auto favourites = run(m_client->callFunctionRows("vimbo_friend_favorites", a));
    ASSERT_TRUE(favourites.ok());
    // The whole array is compared, so a further column or row would fail. Bob set no display name,
    // hence the null.
    EXPECT_EQ(*favourites,
        (QJsonArray {
            QJsonObject { { "handle", "bob" }, { "display_name", QJsonValue() }, { "media_key", "film:7" } } }));
    ok(run(m_client->deleteRows(
        "vimbo_friends", a, { { "user_id", "eq." + a.userID }, { "friend_id", "eq." + b.userID } })));
    // The read has no filter: A gets nothing although the test deleted only A's own row and left
    // B's row towards A.
    EXPECT_TRUE(rows("vimbo_friends", {}, a).isEmpty());
}

TEST_F(PeerTablesTest, ActivityAndTheDownloadRelay)
{
    makeProfiles();
    ok(run(m_client->insertRows(
        { QJsonObject { { "user_id", a.userID }, { "friend_id", b.userID }, { "pinned", false } } }, "vimbo_friends",
        a)));
    // Both calls give B's user id and the same date; only the title changes, so the second upsert
    // replaces the first and one row, "Second", is left.
    const auto playing = [this](const char* title) {
        return QJsonObject { { "user_id", b.userID }, { "display_name", "b" }, { "title", title },
            { "is_public", true }, { "updated_at", "2024-05-01T12:00:00Z" } };
    };
    ok(run(m_client->upsertRows({ playing("Premier") }, "vimbo_activity", b)));
    ok(run(m_client->upsertRows({ playing("Second") }, "vimbo_activity", b)));
    const Query feed { { "is_public", "eq.true" }, { "order", "updated_at.desc" }, { "limit", "20" } };
    // Until B adds A back, A sees nothing of B.
    EXPECT_TRUE(rows("vimbo_activity", feed, a).isEmpty());
    ok(run(m_client->insertRows(
        { QJsonObject { { "user_id", b.userID }, { "friend_id", a.userID }, { "pinned", false } } }, "vimbo_friends",
        b)));

    const QJsonArray seen = rows("vimbo_activity", feed, a);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0]["title"], "Second");
    // Deleting the row is how B's activity leaves the feed; the friendship still stands.
    ok(run(m_client->deleteRows("vimbo_activity", b, { { "user_id", "eq." + b.userID } })));
    EXPECT_TRUE(rows("vimbo_activity", feed, a).isEmpty());

    const auto charge = [this](int rate) {
        return QJsonObject {
            { "user_id", a.userID }, { "device_name", "Bureau" }, { "updated_at", "2024-05-01T12:00:00Z" },
            { "payload", QJsonObject { { "actif", true }, { "debitDescendant", rate }, { "elements", QJsonArray {} } } }
        };
    };
    // Conflicts are settled on `user_id`, so the second payload replaces the first: one row, with
    // the rate 20 and not 10.
    ok(run(m_client->upsertRows({ charge(10) }, "vimbo_downloads", a, { "user_id" })));
    ok(run(m_client->upsertRows({ charge(20) }, "vimbo_downloads", a, { "user_id" })));
    const QJsonArray relayed = rows("vimbo_downloads", {}, a);
    ASSERT_EQ(relayed.size(), 1);
    EXPECT_EQ(relayed[0]["payload"]["debitDescendant"].toInt(), 20);
}

TEST_F(PeerTablesTest, WatchingTogether)
{
    const QJsonObject session { { "id", "ABC234" }, { "host_id", a.userID }, { "host_name", "a" },
        { "media_key", "film:1" }, { "title", "Film" }, { "position", 0.0 }, { "duration", 0.0 },
        { "is_playing", false }, { "updated_at", "2024-05-01T12:00:00Z" } };
    ok(run(m_client->insertRows({ session }, "vimbo_watch_sessions", a)));
    // The same session id with a new position. An upsert moves the session on, while a plain
    // insert of that id is refused as a duplicate just below.
    QJsonObject beat = session;
    beat["position"] = 42.5;
    ok(run(m_client->upsertRows({ beat }, "vimbo_watch_sessions", a)));
    EXPECT_EQ(refusal(run(m_client->insertRows({ session }, "vimbo_watch_sessions", a))),
        (std::pair<int, QString> { 409, "23505" }));

    // B knows only the code and goes through the function, which returns the session with the
    // position last written, 42.5.
    const auto joined = run(m_client->callFunctionRows("vimbo_seance", { { "code", "ABC234" } }, b));
    ASSERT_TRUE(joined.ok());
    ASSERT_EQ(joined->size(), 1);
    EXPECT_EQ((*joined)[0]["position"].toDouble(), 42.5);
    ok(run(m_client->upsertRows({ QJsonObject { { "session_id", "ABC234" }, { "user_id", b.userID },
                                    { "display_name", "b" }, { "last_seen", "2024-05-01T12:00:05Z" } } },
        "vimbo_watch_participants", b)));
    const Query presence { { "session_id", "eq.ABC234" } };
    EXPECT_EQ(rows("vimbo_watch_participants", presence, b).size(), 1);
    EXPECT_EQ(rows("vimbo_watch_participants", presence, a).size(), 1);
    // Reading the table itself gives B nothing, even as a participant: B gets at the session
    // through the function, by its code.
    EXPECT_TRUE(rows("vimbo_watch_sessions", {}, b).isEmpty());

    ok(run(m_client->deleteRows(
        "vimbo_watch_participants", b, { { "session_id", "eq.ABC234" }, { "user_id", "eq." + b.userID } })));
    ok(run(m_client->deleteRows("vimbo_watch_sessions", a, { { "id", "eq.ABC234" } })));
    // After the host deletes the session, its code gives an empty list and not an error.
    EXPECT_TRUE(run(m_client->callFunctionRows("vimbo_seance", { { "code", "ABC234" } }, b))->isEmpty());
}

TEST_F(PeerTablesTest, ASharedDownloadFromProposalToDeparture)
{
    makeProfiles();
    ok(run(m_client->insertRows(
        { QJsonObject { { "user_id", a.userID }, { "friend_id", b.userID }, { "pinned", false } } }, "vimbo_friends",
        a)));
    // No id is given; the database supplies one, which the test reads back from B's list to
    // address the row.
    const QJsonObject proposal { { "host_id", a.userID }, { "guest_id", b.userID }, { "media_key", "film:1" },
        { "title", "Film" }, { "magnet", "magnet:?xt=urn:btih:abc" }, { "starts_at", "2024-05-01T20:00:00Z" },
        { "state", "pending" } };
    // B has not added A back: no proposal yet.
    EXPECT_EQ(refusal(run(m_client->insertRows({ proposal }, "vimbo_shared_downloads", a))),
        (std::pair<int, QString> { 403, "42501" }));
    ok(run(m_client->insertRows(
        { QJsonObject { { "user_id", b.userID }, { "friend_id", a.userID }, { "pinned", false } } }, "vimbo_friends",
        b)));
    ok(run(m_client->insertRows({ proposal }, "vimbo_shared_downloads", a)));
    const Query live { { "state", "in.(pending,accepted,running)" } };
    // A third account, friend of neither: the proposal must not show in its list.
    const AccountSession c = account("c@example.org");
    EXPECT_TRUE(rows("vimbo_shared_downloads", live, c).isEmpty());
    const QJsonArray invited = rows("vimbo_shared_downloads", live, b);
    ASSERT_EQ(invited.size(), 1);
    const Query row { { "id", "eq." + invited[0]["id"].toString() } };
    // Both sides change the same row, found by its id, so `side` alone decides which columns and
    // states are allowed.
    const auto patch = [&](const AccountSession& side, const QJsonObject& body) {
        return run(m_client->updateRows(body, "vimbo_shared_downloads", row, side));
    };

    // An agreement starts at the present hour, not years away.
    EXPECT_EQ(refusal(patch(b, { { "state", "accepted" }, { "starts_at", "9000-01-01T00:00:00Z" } })),
        (std::pair<int, QString> { 403, "42501" }));
    ok(patch(b, { { "state", "accepted" }, { "starts_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate) } }));
    // Each side reports its own progress: the guest writes the guest columns here and the host the
    // host columns below. The guest changing the magnet or `host_progress` is refused with 42501.
    ok(patch(b, { { "guest_progress", 0.25 }, { "guest_seen_at", "2024-05-01T18:05:00Z" } }));
    ok(patch(a, { { "state", "running" } }));
    ok(patch(a, { { "host_progress", 0.5 }, { "host_seen_at", "2024-05-01T18:05:00Z" } }));
    EXPECT_EQ(
        refusal(patch(b, { { "magnet", "magnet:?xt=urn:btih:autre" } })), (std::pair<int, QString> { 403, "42501" }));
    EXPECT_EQ(refusal(patch(b, { { "host_progress", 1.0 } })), (std::pair<int, QString> { 403, "42501" }));
    ok(patch(a, { { "host_left", true } }));
    // The guest leaves last and cancels in the same change. "cancelled" is not among the states
    // `live` asks for, so the row is in neither side's list afterwards.
    ok(patch(b, { { "guest_left", true }, { "state", "cancelled" } }));

    EXPECT_TRUE(rows("vimbo_shared_downloads", live, a).isEmpty());
    EXPECT_TRUE(rows("vimbo_shared_downloads", live, b).isEmpty());
}

TEST_F(PeerTablesTest, CrashesGoOutAndReleasesComeIn)
{
    ok(run(m_client->insertRows({ QJsonObject { { "user_id", a.userID }, { "signature", "abc" }, { "version", "1.0" },
                                    { "frames", "main\nrun" }, { "occurred_at", "2024-05-01T12:00:00Z" } } },
        "vimbo_crashes", a)));

    // An account may add a crash but not read the table back, not even its own row. The answer is
    // a 403, where the owner-only tables above give an empty list.
    EXPECT_EQ(run(m_client->selectRows("vimbo_crashes", {}, a)).error().status, 403);
    // A fresh database holds no release, so the list is empty; `rows` would report a refusal, so
    // this also shows that accounts may read the table.
    EXPECT_TRUE(rows("vimbo_releases", { { "order", "published_at.desc" }, { "limit", "5" } }, a).isEmpty());
}

} // namespace
