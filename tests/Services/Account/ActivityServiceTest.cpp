/*
 * Drives the activity service against a fake backend and a hand-moved clock, checking which
 * requests go out and what the feed then shows. A test plants profiles, links or rows, builds an
 * account's service with feed(), refreshes its social service where the announced name matters,
 * then acts through drive() or runFor(). Writes are judged by the recorded requests and the
 * backend's rows, reads by friends(). A reading under way has to end before the clock moves on,
 * which is why time passes in small settled steps. The last two tests call the static filter
 * directly, with rows and a time of their own.
 */
#include "LogCapture.h"
#include "Persistence/AppSettings.h"
#include "Services/Account/ActivityService.h"
#include "SocialFixture.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString Activity = u"/rest/v1/vimbo_activity"_s;
const QString Poster = u"https://image.tmdb.org/t/p/w500/affiche.jpg"_s;

/// Accounts with their settings and activity feed, beside their social service.
class ActivityServiceTest : public SocialFixture
{
protected:
    // Members are destroyed in reverse order, so the service goes before the settings it was built
    // on. The person is only pointed at, not owned here.
    struct Feed
    {
        Person* person = nullptr;
        std::unique_ptr<AppSettings> settings;
        std::unique_ptr<ActivityService> activity;
    };

    // Builds or rebuilds the account's service. The references returned for several accounts can
    // be held together, since a std::map never moves its elements when others are added.
    Feed& feed(const QString& userID, bool sharing = true, bool signedIn = true)
    {
        Feed& made = m_feeds[userID];
        // On a second call for the same user the old service has to go first: the settings it was
        // given are replaced just below.
        made.activity.reset();
        made.person = &person(userID, signedIn);
        made.settings = std::make_unique<AppSettings>(*made.person->defaults);
        made.settings->setShareActivity(sharing);
        made.activity
            = std::make_unique<ActivityService>(*made.person->account, *made.settings, *made.person->social, m_clock);
        return made;
    }
    /// A row of the table, as another program would have written it.
    static QJsonObject row(const QString& userID, const QDateTime& updatedAt, const QString& name = u"Ami"_s)
    {
        // The key, poster and detail columns are absent, so a feed that shows this row has coped
        // without them. The date is written in whole seconds.
        return { { u"user_id"_s, userID }, { u"display_name"_s, name }, { u"title"_s, u"Alien"_s },
            { u"is_public"_s, true }, { u"updated_at"_s, updatedAt.toString(Qt::ISODate) } };
    }
    // Friendship takes a link in each direction; a single link() is a request the other side has
    // not returned.
    void befriend(const QString& a, const QString& b)
    {
        m_backend.link(a, b);
        m_backend.link(b, a);
    }
    void announceAlien(ActivityService& activity)
    {
        drive(activity.announce(QString(), u"Alien"_s, std::nullopt, std::nullopt));
    }
    /// Moves time by `span` a second at a time, letting each reading of the loop end before the next
    /// second.
    void runFor(ActivityService& activity, std::chrono::milliseconds span)
    {
        // The end is fixed before anything runs, so the span is counted from the moment of the
        // call.
        const std::chrono::milliseconds end = m_clock.monotonic() + span;
        settle(activity);
        while (m_clock.monotonic() < end) {
            // The last step is cut to what remains, so the clock stops exactly on the end: a span
            // of 1500 ms moves by 1 s, then by 500 ms.
            m_clock.advance(std::min<std::chrono::milliseconds>(1s, end - m_clock.monotonic()));
            settle(activity);
        }
    }
    /// Runs a call that waits only for the network, leaving the clock alone.
    static void awaitNetwork(QCoro::Task<> task)
    {
        // Nothing here advances the clock, so a task that also waited for a delay would keep this
        // loop turning for ever.
        bool done = false;
        auto runner = TestTasks::markDone(std::move(task), done);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    void settle(ActivityService& activity)
    {
        // One pass that does not block comes first: work made due by the clock only counts as
        // working once its event has been handled. Blocking straight away could wait for an event
        // that never comes.
        QCoreApplication::processEvents();
        while (activity.isWorking())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    std::map<QString, Feed> m_feeds;
};

TEST_F(ActivityServiceTest, TheRowCarriesTheNameTheProfileShows)
{
    struct Case
    {
        // Without a handle no profile is planted at all, whatever the display name says.
        std::optional<QString> handle;
        std::optional<QString> displayName;
        QString shown;
    };
    // The display name wins, then the handle behind an @, then a fixed wording. The index is added
    // to each handle to keep them distinct, so the second case plants "anna1" and expects
    // "@anna1".
    const std::vector<Case> cases {
        { u"anna"_s, u"Anna K."_s, u"Anna K."_s },
        { u"anna"_s, std::nullopt, u"@anna1"_s },
        { std::nullopt, std::nullopt, u"Un ami"_s },
    };
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case& step = cases[index];
        const QString user = u"a"_s + QString::number(index);
        if (step.handle)
            plantProfile(user, *step.handle + QString::number(index), step.displayName);
        Feed& a = feed(user);
        drive(a.person->social->refresh());
        announceAlien(*a.activity);
        // Each pass announces for a new user, so the table grows by one row each time and the last
        // one is this pass's.
        ASSERT_EQ(m_backend.activityRows().size(), index + 1);
        EXPECT_EQ(m_backend.activityRows().last().value(u"display_name"_s), step.shown);
    }
}

// The merging upsert sets only the columns it names: a poster left out would stay the last title's.
TEST_F(ActivityServiceTest, AnAnnounceWritesOneMergingRowWhoseEmptyFieldsAreNull)
{
    plantProfile(u"a"_s, u"anna"_s);
    Feed& a = feed(u"a"_s);
    drive(a.person->social->refresh());

    // The first title has a poster and a detail, so that the second, which has neither, must clear
    // them.
    drive(a.activity->announce(QString(), u"Heat"_s, Poster, u"1995"_s));
    // Dates the second row five seconds later, which is the 12:00:05Z expected below.
    m_clock.advance(5s);
    announceAlien(*a.activity);

    const QList<RecordedRequest> upserts = requestsTo("POST", Activity);
    ASSERT_EQ(upserts.size(), 2);
    // With no on_conflict named, PostgREST merges on the table's primary key.
    EXPECT_FALSE(upserts.last().query.hasQueryItem(u"on_conflict"_s));
    EXPECT_TRUE(upserts.last().header("prefer").contains("resolution=merge-duplicates"));
    // The whole object is compared, so a column left out fails as surely as a wrong value. An
    // absent poster or detail is an explicit null, while the empty media key stays an empty
    // string.
    EXPECT_EQ(QJsonDocument::fromJson(upserts.last().body).array().first().toObject(),
        (QJsonObject { { u"user_id"_s, u"a"_s }, { u"display_name"_s, u"@anna"_s }, { u"media_key"_s, u""_s },
            { u"title"_s, u"Alien"_s }, { u"poster_url"_s, QJsonValue::Null }, { u"detail"_s, QJsonValue::Null },
            { u"is_public"_s, true }, { u"updated_at"_s, u"2026-12-13T12:00:05Z"_s } }));
    ASSERT_EQ(m_backend.activityRows().size(), 1);
    EXPECT_EQ(m_backend.activityRows().first().value(u"title"_s), u"Alien"_s);
}

TEST_F(ActivityServiceTest, SharingOffWritesNothingButAWithdrawStillDeletes)
{
    plantProfile(u"a"_s, u"anna"_s);
    // Planted straight into the table, since a service with sharing off would not write it.
    m_backend.addActivity(row(u"a"_s, m_clock.now()));
    Feed& a = feed(u"a"_s, false);

    announceAlien(*a.activity);
    // Checked before the withdrawal, whose own request would otherwise hide an unwanted write.
    EXPECT_TRUE(m_server.requests().isEmpty());

    drive(a.activity->withdraw());
    const QList<RecordedRequest> deletes = requestsTo("DELETE", Activity);
    ASSERT_EQ(deletes.size(), 1);
    // The full list of filters is compared: the deletion is bound to the user's own row and to
    // nothing else.
    EXPECT_EQ(deletes.first().query.queryItems(QUrl::FullyDecoded),
        (QList<std::pair<QString, QString>> { { u"user_id"_s, u"eq.a"_s } }));
    EXPECT_TRUE(m_backend.activityRows().isEmpty());
}

TEST_F(ActivityServiceTest, SignedOutNothingIsSent)
{
    Feed& a = feed(u"a"_s, true, false);
    announceAlien(*a.activity);
    drive(a.activity->withdraw());
    a.activity->startIfNeeded();
    // Long enough for three readings, at 0, 90 and 180 seconds, had the account been signed in.
    runFor(*a.activity, 200s);
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(ActivityServiceTest, FailuresAreOnlyLogged)
{
    const std::vector<std::tuple<QByteArray, QString>> cases {
        { "POST", u"publication:"_s },
        { "DELETE", u"retrait:"_s },
    };
    Feed& a = feed(u"a"_s);
    for (const auto& [method, logged] : cases) {
        // A fresh capture for each case, so a message from the publication cannot satisfy the
        // check on the withdrawal.
        LogCapture log;
        // The body is empty, which leaves the status as the only thing the logged sentence can
        // report.
        m_backend.interpose(method, Activity, FakeResponse::json("", 503));
        if (method == "POST")
            announceAlien(*a.activity);
        else
            drive(a.activity->withdraw());
        EXPECT_TRUE(log.contains(logged + u" Le serveur a répondu 503."_s)) << method.toStdString();
    }
}

TEST_F(ActivityServiceTest, TheFeedReadsTheNewestTwentyPublicRowsAndShowsFriendsOnly)
{
    plantProfile(u"a"_s, u"anna"_s);
    plantProfile(u"b"_s, u"bob"_s);
    plantProfile(u"c"_s, u"cleo"_s);
    befriend(u"a"_s, u"b"_s);
    m_backend.link(u"a"_s, u"c"_s); // Cléo never added Anna back
    Feed& b = feed(u"b"_s);
    drive(b.person->social->refresh());
    announceAlien(*b.activity);
    Feed& c = feed(u"c"_s);
    announceAlien(*c.activity);
    Feed& a = feed(u"a"_s);
    drive(a.person->social->refresh());
    // Three public rows now stand in the table: Anna's own, Bob's and Cléo's. Only Bob's may reach
    // her feed.
    announceAlien(*a.activity);
    m_server.clearRequests();

    a.activity->startIfNeeded();
    settle(*a.activity);

    const QList<RecordedRequest> reads = requestsTo("GET", Activity);
    ASSERT_EQ(reads.size(), 1);
    // No filter on friends is sent, so they are picked out after the answer arrives. The order
    // matters to the limit: without it the twenty rows kept would not be the newest.
    EXPECT_EQ(reads.first().query.queryItems(QUrl::FullyDecoded),
        (QList<std::pair<QString, QString>> {
            { u"is_public"_s, u"eq.true"_s }, { u"order"_s, u"updated_at.desc"_s }, { u"limit"_s, u"20"_s } }));
    ASSERT_EQ(a.activity->friends().size(), 1);
    EXPECT_EQ(a.activity->friends().first().userID, u"b"_s);
    EXPECT_EQ(a.activity->friends().first().displayName, u"@bob"_s);
}

TEST_F(ActivityServiceTest, TheLoopStartsOnceReadsAtOnceThenNinetySecondsAfterEachReading)
{
    Feed& a = feed(u"a"_s);
    m_backend.setDelay(20ms);
    std::vector<std::chrono::milliseconds> readAt;
    // Notes the clock at each request the server receives, whatever its path, so an extra request
    // of another kind would show up in the list too.
    QObject::connect(&m_server, &FakeHttpServer::requestReceived, &m_server,
        [&](const RecordedRequest&) { readAt.push_back(m_clock.monotonic()); });

    a.activity->startIfNeeded();
    // A second loop would make its own readings and add further instants to the list.
    a.activity->startIfNeeded();
    runFor(*a.activity, 200s);

    // The next reading would fall at 270 s, beyond the 200 s run.
    EXPECT_EQ(readAt, (std::vector<std::chrono::milliseconds> { 0s, 90s, 180s }));
}

TEST_F(ActivityServiceTest, ASignOutEmptiesTheFeedWithoutWorking)
{
    plantProfile(u"a"_s, u"anna"_s);
    plantProfile(u"b"_s, u"bob"_s);
    befriend(u"a"_s, u"b"_s);
    m_backend.addActivity(row(u"b"_s, m_clock.now()));
    Feed& a = feed(u"a"_s);
    a.activity->startIfNeeded();
    runFor(*a.activity, 1s);
    ASSERT_EQ(a.activity->friends().size(), 1);
    awaitNetwork(a.person->account->signOut()); // the loop's clock stays where it is
    // The spy starts after the sign-out, so the changes made by the first reading are not counted.
    QSignalSpy working(a.activity.get(), &ActivityService::isWorkingChanged);

    // The clock goes from 1 s to 91 s and so passes the reading due at 90 s. That turn finds no
    // session, empties the feed and never reports itself as working.
    runFor(*a.activity, 90s);

    EXPECT_TRUE(a.activity->friends().isEmpty());
    EXPECT_TRUE(working.isEmpty());
}

// An answer that is no list of rows at all keeps the feed as it was (a row that does not read is
// left aside alone: ForeignRowsTest).
TEST_F(ActivityServiceTest, AnUnreadableAnswerKeepsThePreviousFeed)
{
    plantProfile(u"a"_s, u"anna"_s);
    plantProfile(u"b"_s, u"bob"_s);
    befriend(u"a"_s, u"b"_s);
    m_backend.addActivity(row(u"b"_s, m_clock.now()));
    Feed& a = feed(u"a"_s);
    a.activity->startIfNeeded();
    runFor(*a.activity, 1s);
    ASSERT_EQ(a.activity->friends().size(), 1);
    LogCapture log;
    // A lone object with the fields of a friend's row, not an array: looking like a row is not
    // enough to be taken as a list of one.
    m_backend.interpose("GET", Activity,
        FakeResponse::json(R"({"user_id":"b","display_name":"b","is_public":true,"updated_at":"2026-12-13T12:01:00Z"})"));

    runFor(*a.activity, 90s);

    // The kept row is 91 seconds old by now, far from the thirty-minute cut, so only the
    // unreadable answer could have removed it.
    EXPECT_EQ(a.activity->friends().size(), 1);
    EXPECT_FALSE(a.activity->isWorking());
    EXPECT_TRUE(log.contains(u"lecture:"_s));
}

TEST(ActivityShown, RowsAreCutAtThirtyMinutesAndTheOwnRowIsLeftOut)
{
    const QDateTime now(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);
    struct Case
    {
        QString userID;
        qint64 age; ///< seconds
        bool shown;
    };
    // The limit itself is excluded: 1799 seconds is still shown, 1800 is not. The user's own row
    // is ten seconds old, so its age cannot be what removes it.
    const std::vector<Case> cases {
        { u"b"_s, 0, true },
        { u"a"_s, 10, false }, // the user's own
        { u"c"_s, 1799, true },
        { u"d"_s, 1800, false },
        { u"e"_s, 4000, false },
    };
    QList<FriendActivity> rows;
    QStringList expected;
    for (const Case& step : cases) {
        rows.append({ step.userID, u"Ami"_s, {}, u"Alien"_s, {}, {}, true, now.addSecs(-step.age) });
        if (step.shown)
            expected.append(step.userID);
    }
    QStringList shown;
    for (const FriendActivity& row : ActivityService::shown(rows, u"a"_s, now))
        shown.append(row.userID);
    // Lists are compared in order, so the filter must also keep the rows in the order they came:
    // b, then c.
    EXPECT_EQ(shown, expected);
}

TEST(ActivityShown, APosterOutsideTmdbImagesIsNotShown)
{
    const QDateTime now(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);
    // The host must match as a whole. The third address starts with the right host's text but
    // belongs to another domain, so comparing beginnings without the closing slash would let it
    // through.
    const std::vector<std::pair<QString, std::optional<QString>>> cases {
        { Poster, Poster },
        { u"http://127.0.0.1:9/traceur.png"_s, std::nullopt },
        { u"https://image.tmdb.org.exemple.com/t/p/a.jpg"_s, std::nullopt },
        { u"file:///etc/passwd"_s, std::nullopt },
    };
    for (const auto& [written, kept] : cases) {
        const QList<FriendActivity> shown = ActivityService::shown(
            { { u"b"_s, u"Ami"_s, {}, u"Alien"_s, written, {}, true, now } }, u"a"_s, now);
        // Only the picture is dropped; the friend's row itself stays in the feed.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first().posterURL, kept) << written.toStdString();
    }
}

} // namespace
