// Rows other accounts wrote are read one by one: a friend's row the program cannot read is left
// aside and said once in the log, and every other row of the list still arrives.
#include "Services/Account/ForeignRows.h"

#include "LogCapture.h"
#include "Persistence/AppSettings.h"
#include "Services/Account/ActivityService.h"
#include "Services/Account/FriendActivity.h"
#include "SocialFixture.h"
#include "UnreadableDates.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

// `updatedAt` is any JSON value, so that a date the reader cannot take may be planted as it is.
QJsonObject activityOf(const QString& userID, const QJsonValue& updatedAt)
{
    return { { u"user_id"_s, userID }, { u"display_name"_s, userID }, { u"title"_s, u"Alien"_s },
        { u"is_public"_s, true }, { u"updated_at"_s, updatedAt } };
}

QByteArray answerOf(const QJsonArray& rows)
{
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

// Runs once for each of the unreadable dates the tests share.
class ForeignRowsReadingTest : public ::testing::TestWithParam<UnreadableDates::Case>
{
};

TEST_P(ForeignRowsReadingTest, TheRowsAroundAnUnreadableOneArriveInTheirOrderAndItIsNamed)
{
    const QJsonValue good = u"2026-12-13T12:00:00+00:00"_s;
    // The unreadable row stands in the middle, so the test sees both that reading goes on after it
    // and that the order of the others holds.
    const QJsonArray rows { activityOf(u"a"_s, good), activityOf(u"b"_s, GetParam().value), activityOf(u"c"_s, good) };

    const Result<ForeignRows<FriendActivity>, AccountError> read
        = SupabaseClient::foreignRowsOf<FriendActivity>(answerOf(rows));

    ASSERT_TRUE(read.ok()) << read.error().description().toStdString();
    ASSERT_EQ(read->rows.size(), 2);
    EXPECT_EQ(read->rows.at(0).userID, u"a"_s);
    EXPECT_EQ(read->rows.at(1).userID, u"c"_s);
    ASSERT_EQ(read->unread.size(), 1);
    EXPECT_EQ(read->unread.first().identity, u"b"_s);
    // The fault names the column, so the log can tell which value was at issue.
    EXPECT_TRUE(read->unread.first().fault.contains(u"updated_at"_s)) << read->unread.first().fault.toStdString();
    // The strict reading of the same answer refuses it whole.
    EXPECT_FALSE(SupabaseClient::rowsOf<FriendActivity>(answerOf(rows)).ok());
}

INSTANTIATE_TEST_SUITE_P(Dates, ForeignRowsReadingTest, ::testing::ValuesIn(UnreadableDates::all()),
    [](const auto& info) { return std::string(info.param.name); });

// Each element is read on its own, whatever it is; only an answer that is no list fails whole.
TEST(ForeignRowsAnswer, AnyElementMayBeLeftAsideButAnAnswerThatIsNoListFails)
{
    // Only the last of the seven elements reads. The sixth lacks a date but has a user_id, which
    // becomes its identity; its `id` of 5 is not used.
    const QJsonArray rows { 7, u"texte"_s, QJsonValue(), QJsonArray {}, QJsonObject {},
        QJsonObject { { u"id"_s, 5 }, { u"user_id"_s, u"sans date"_s } },
        activityOf(u"bon"_s, u"2026-12-13T12:00:00Z"_s) };

    const Result<ForeignRows<FriendActivity>, AccountError> read
        = SupabaseClient::foreignRowsOf<FriendActivity>(answerOf(rows));

    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->rows.size(), 1);
    EXPECT_EQ(read->rows.first().userID, u"bon"_s);
    QStringList identities;
    for (const UnreadRow& row : read->unread)
        identities.append(row.identity);
    // Elements without a user_id are still reported, with an empty identity, in the order of the
    // answer.
    EXPECT_EQ(identities, (QStringList { {}, {}, {}, {}, {}, u"sans date"_s }));
    // An object, a text that is not JSON and an empty answer are not lists, so there is no row to
    // save and the whole reading fails.
    for (const QByteArray& answer : { QByteArray(R"({"user_id":"a"})"), QByteArray("pas du JSON"), QByteArray() })
        EXPECT_FALSE(SupabaseClient::foreignRowsOf<FriendActivity>(answer).ok()) << answer.toStdString();
}

// A row counts as already told when its table, its identity and its fault are all the same; a
// change in one of them makes it fresh again.
TEST(UnreadRowLog, EachRowAndFaultIsToldOnce)
{
    UnreadRowLog log;
    const UnreadRow infinite { u"r1"_s, u"date illisible : infinity"_s };
    const UnreadRow other { u"r2"_s, u"date illisible : infinity"_s };

    const QStringList first = log.fresh(u"vimbo_activity"_s, { infinite, other });
    // The repeat of `infinite` within a single call is silent as well.
    const QStringList again = log.fresh(u"vimbo_activity"_s, { infinite, other, infinite });
    const QStringList elsewhere = log.fresh(u"vimbo_profiles"_s, { infinite });
    const QStringList changed = log.fresh(u"vimbo_activity"_s, { { u"r1"_s, u"date illisible : -infinity"_s } });

    ASSERT_EQ(first.size(), 2);
    EXPECT_TRUE(first.first().contains(u"vimbo_activity"_s));
    EXPECT_TRUE(first.first().contains(u"r1"_s));
    EXPECT_TRUE(first.first().contains(u"infinity"_s));
    EXPECT_TRUE(again.isEmpty());
    EXPECT_EQ(elsewhere.size(), 1);
    EXPECT_EQ(changed.size(), 1);
}

/// Anna's friends Bob and Cléo: Bob's rows carry the unreadable date, Cléo's are sound.
class ForeignRowsServiceTest : public SocialFixture
{
protected:
    // Only Anna's profile is planted here. Each test plants those of her friends, since it decides
    // which of their dates can be read. The links run both ways for both friends.
    ForeignRowsServiceTest()
    {
        plantProfileWith(u"a"_s, u"anna"_s, u"2026-12-13T11:00:00+00:00"_s);
        for (const QString& friendID : { u"b"_s, u"c"_s }) {
            m_backend.link(u"a"_s, friendID);
            m_backend.link(friendID, u"a"_s);
        }
    }

    // Unlike the fixture's plantProfile(), this takes the last-seen date as raw JSON, so it can be
    // of a wrong type or form.
    void plantProfileWith(const QString& userID, const QString& handle, const QJsonValue& lastSeenAt)
    {
        m_backend.addProfile({ { u"user_id"_s, userID }, { u"handle"_s, handle }, { u"last_seen_at"_s, lastSeenAt } });
    }

    /// Anna's friends, by handle, as her social service lists them after each of two refreshes.
    QStringList friendsRead(int refreshes)
    {
        Person& anna = person(u"a"_s);
        QStringList handles;
        // Each refresh reads the same rows again, which gives the log a chance to repeat itself.
        for (int pass = 0; pass < refreshes; ++pass)
            drive(anna.social->refresh());
        for (const Friend& listed : anna.social->friends())
            handles.append(listed.profile.handle);
        return handles;
    }

    /// Anna's feed, by user id, after `readings` of its loop.
    QStringList activityRead(int readings)
    {
        Person& anna = person(u"a"_s);
        AppSettings settings(*anna.defaults);
        // Declared after the settings it refers to, so it is destroyed before them.
        ActivityService feed(*anna.account, settings, *anna.social, m_clock);
        // Reads the friends before the feed starts.
        drive(anna.social->refresh());
        // Drops the requests made so far, so that the loop below counts the feed's alone.
        m_server.clearRequests();
        feed.startIfNeeded();
        for (int reading = 0; reading < readings; ++reading) {
            // The first reading comes from startIfNeeded(); each further one needs the clock moved
            // by a whole period.
            if (reading > 0)
                m_clock.advance(ActivityService::Period);
            // Reading number n, counted from 0, is over once n + 1 requests were recorded and the
            // feed is idle. The request count alone would not do, as the answer may still be on
            // its way or being read.
            while (requestsTo("GET", u"/rest/v1/vimbo_activity"_s).size() <= reading || feed.isWorking())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        QStringList ids;
        for (const FriendActivity& row : feed.friends())
            ids.append(row.userID);
        return ids;
    }
};

// `reader` chooses which of Bob's two rows receives the unreadable date and which service must
// cope with it.
struct ForeignReaderCase
{
    const char* reader;
    UnreadableDates::Case date;
};

// GoogleTest finds this function by its name and argument type and uses it to show the parameter
// of a failed test; without it the raw bytes would be printed.
void PrintTo(const ForeignReaderCase& c, std::ostream* out)
{
    *out << c.reader << "/" << c.date.name;
}

// Pairs each of the two readers with each unreadable date.
std::vector<ForeignReaderCase> foreignReaderCases()
{
    std::vector<ForeignReaderCase> cases;
    for (const char* reader : { "friendProfiles", "friendActivity" }) {
        for (const UnreadableDates::Case& date : UnreadableDates::all())
            cases.push_back({ reader, date });
    }
    return cases;
}

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ForeignReaderTest : public ForeignRowsServiceTest, public ::testing::WithParamInterface<ForeignReaderCase>
{
};

TEST_P(ForeignReaderTest, AFriendsUnreadableDateHidesNoOtherFriendAndIsLoggedOnce)
{
    const QJsonValue poison = GetParam().date.value;
    const bool profiles = QLatin1String(GetParam().reader) == QLatin1String("friendProfiles");
    // Just one of Bob's rows is unreadable in a given run: his profile here, or his activity
    // below. The other stays valid, so the outcome can be laid to a single date.
    plantProfileWith(u"b"_s, u"bob"_s, profiles ? poison : QJsonValue(u"2026-12-13T11:00:00Z"_s));
    plantProfileWith(u"c"_s, u"cleo"_s, u"2026-12-13T11:00:00Z"_s);
    m_backend.addActivity(activityOf(u"b"_s, profiles ? QJsonValue(m_clock.now().toString(Qt::ISODate)) : poison));
    m_backend.addActivity(activityOf(u"c"_s, m_clock.now().toString(Qt::ISODate)));
    LogCapture log;

    const QStringList arrived = profiles ? friendsRead(2) : activityRead(2);

    // The friend list is compared by handle and the feed by user id, hence "cleo" in one and "c"
    // in the other.
    EXPECT_EQ(arrived, profiles ? QStringList { u"cleo"_s } : QStringList { u"c"_s });
    // Two readings met the same row with the same fault, yet one line is logged.
    EXPECT_EQ(log.count(u"Ligne illisible de "_s), 1) << log.text();
    EXPECT_TRUE(log.contains(u"(b)"_s)) << log.text();
}

INSTANTIATE_TEST_SUITE_P(Readers, ForeignReaderTest, ::testing::ValuesIn(foreignReaderCases()),
    [](const auto& info) { return std::string(info.param.reader) + "_" + info.param.date.name; });

// A favourite of a friend's that does not read leaves the others.
TEST_F(ForeignRowsServiceTest, AFriendsUnreadableFavouriteLeavesTheOthers)
{
    plantProfileWith(u"b"_s, u"bob"_s, u"2026-12-13T11:00:00Z"_s);
    Person& anna = person(u"a"_s);
    drive(anna.social->refresh());
    // Answers in place of the backend. The first row has a number where the media key should be a
    // text; the second is sound.
    m_backend.interpose("POST", u"/rest/v1/rpc/vimbo_friend_favorites"_s,
        FakeResponse::json(R"([{"handle":"bob","display_name":null,"media_key":7},
            {"handle":"bob","display_name":null,"media_key":"movie:tmdb:603"}])"));

    drive(anna.social->loadFriendFavorites());

    ASSERT_EQ(anna.social->friendFavorites().size(), 1);
    // A row left aside is not an error for the user.
    EXPECT_FALSE(anna.social->lastError());
}

} // namespace
