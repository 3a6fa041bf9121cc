// The sync's rows as the backend answers them and as they are sent.
#include "Services/Account/SyncRows.h"

#include "Services/Account/FriendActivity.h"
#include "Services/Account/SupabaseClient.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Has no milliseconds, so it equals the whole-second dates written in the answers below, whether
// they end in "Z" or "+00:00".
const QDateTime Noon = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

// The fixed values mirror those of row(): season 1, episode 2, 3300 of duration, not watched,
// played once. A change to one needs the same change in the other, or the read cases stop
// matching. Only the position and the last play vary.
ProgressRow episode(double position, std::optional<QDateTime> lastPlayedAt = Noon)
{
    return ProgressRow { u"u-1"_s, u"series:tmdb:1399"_s, 1, 2, position, 3300, false, 1, lastPlayedAt, Noon };
}

struct ReadCase
{
    const char* name;
    QByteArray answer;
    // An empty list is a successful read of "[]", unlike none.
    std::optional<QList<ProgressRow>> expected; ///< none: the whole answer is refused
};

void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.name;
}

/// One fetched progress row of `episode`'s title and file, with `fields` (position, last play and
/// whatever else) between the identity and the rest.
QByteArray row(const QByteArray& fields)
{
    // The text goes straight in before "duration", so `fields` must end with a comma, as in
    // "position":60, or the row is no longer valid JSON.
    return R"({"user_id":"u-1","media_key":"series:tmdb:1399","season":1,"episode":2,)" + fields
        + R"("duration":3300,"watched":false,"play_count":1,"updated_at":"2024-05-01T12:00:00+00:00"})";
}

// An absent and a null last play read alike, while a null or textual position refuses the answer.
// Two rows of one key are both kept, in the order received, since reading does not merge them.
// 14:00:00.123456 at +02:00 reads as noon plus 123 ms. In "oneBadRowAmongGoodOnes", the first row
// is valid and is still not returned.
const ReadCase ReadCases[] = {
    { "whole", "[" + row(R"("position":60,"last_played_at":"2024-05-01T12:00:00Z",)") + "]", QList { episode(60) } },
    { "noLastPlayedAt", "[" + row(R"("position":60,)") + "]", QList { episode(60, std::nullopt) } },
    { "nullLastPlayedAt", "[" + row(R"("position":60,"last_played_at":null,)") + "]",
        QList { episode(60, std::nullopt) } },
    { "unknownColumns", "[" + row(R"("position":60,"id":17,"device":{"name":"salon"},)") + "]",
        QList { episode(60, std::nullopt) } },
    { "twoRowsOfOneKeyBothReadInOrder", "[" + row(R"("position":60,)") + "," + row(R"("position":900,)") + "]",
        QList { episode(60, std::nullopt), episode(900, std::nullopt) } },
    { "microsecondsAndOffset", "[" + row(R"("position":60,"last_played_at":"2024-05-01T14:00:00.123456+02:00",)") + "]",
        QList { episode(60, Noon.addMSecs(123)) } },
    { "empty", "[]", QList<ProgressRow> {} },
    { "noUpdatedAt",
        R"([{"user_id":"u-1","media_key":"k","season":1,"episode":2,"position":60,"duration":3300,"watched":false,)"
        R"("play_count":1}])",
        std::nullopt },
    { "nullPosition", "[" + row(R"("position":null,)") + "]", std::nullopt },
    { "positionAsText", "[" + row(R"("position":"60",)") + "]", std::nullopt },
    { "unreadableDate", "[" + row(R"("position":60,"last_played_at":"hier",)") + "]", std::nullopt },
    { "oneBadRowAmongGoodOnes", "[" + row(R"("position":60,)") + "," + row(R"("position":"loin",)") + "]",
        std::nullopt },
    { "notAnArray", row(R"("position":60,)"), std::nullopt },
};

class SyncRowsReadTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(SyncRowsReadTest, AnswersAreReadWholeOrRefusedWhole)
{
    // rowsOf() is called on the class, so these cases need no client, server or event loop.
    const Result<QList<ProgressRow>, AccountError> read = SupabaseClient::rowsOf<ProgressRow>(GetParam().answer);

    // The error is read only when there is one. A mismatch ends the test here, before the branch
    // below takes out rows that do not exist or were not expected.
    ASSERT_EQ(read.ok(), GetParam().expected.has_value()) << (read ? "" : read.error().description().toStdString());
    if (read) {
        EXPECT_EQ(*read, *GetParam().expected);
    } else {
        EXPECT_EQ(read.error().kind, AccountError::Kind::invalidData);
    }
}

INSTANTIATE_TEST_SUITE_P(Progress, SyncRowsReadTest, ::testing::ValuesIn(ReadCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SyncRowsRead, MarksAndNotesMissingOrNullReadAsNone)
{
    // Row "a" leaves the optional keys out, "b" gives them as null and "c" fills them. The first
    // two must read alike, and "c" shows that real values are not lost on the way.
    const auto marks = SupabaseClient::rowsOf<UserDataRow>(R"([
        {"user_id":"u","media_key":"a","favorite":true,"updated_at":"2024-05-01T12:00:00Z"},
        {"user_id":"u","media_key":"b","favorite":false,"disliked":null,"rating":null,"comment":null,
         "updated_at":"2024-05-01T12:00:00Z"},
        {"user_id":"u","media_key":"c","favorite":false,"disliked":true,"rating":7,"comment":"Bien",
         "updated_at":"2024-05-01T12:00:00Z"}])");
    const auto collections = SupabaseClient::rowsOf<CollectionRow>(R"([{"id":"c1","user_id":"u","name":"Noël",
        "note":null,"sort_index":0,"created_at":"2024-05-01T12:00:00Z","updated_at":"2024-05-01T12:00:00Z",
        "deleted":false,"colour":"rouge"}])");

    // Both reads must have succeeded before at() and first() take rows from them.
    ASSERT_TRUE(marks.ok() && collections.ok());
    EXPECT_EQ(marks->at(0), (UserDataRow { u"u"_s, u"a"_s, true, std::nullopt, std::nullopt, std::nullopt, Noon }));
    EXPECT_EQ(marks->at(1), (UserDataRow { u"u"_s, u"b"_s, false, std::nullopt, std::nullopt, std::nullopt, Noon }));
    EXPECT_EQ(marks->at(2), (UserDataRow { u"u"_s, u"c"_s, false, true, 7, u"Bien"_s, Noon }));
    EXPECT_EQ(collections->first().note, std::nullopt);
}

// An upsert sets only the columns its objects name: a value left out would keep what the backend
// held, and objects of one request with other keys are refused whole.
TEST(SyncRowsWrite, EmptyValuesGoAsNullUnderTheSameKeysAsFullOnes)
{
    // Compares a row with every optional filled to one with them empty. `emptied` lists the keys
    // that must be null in the second.
    const auto expectSameKeysNullWhereEmpty
        = [](const QJsonObject& full, const QJsonObject& empty, const QStringList& emptied) {
              // keys() returns the names sorted, so the order in which toJson() inserts them plays
              // no part.
              EXPECT_EQ(empty.keys(), full.keys());
              for (const QString& key : emptied)
                  EXPECT_TRUE(empty.value(key).isNull()) << key.toStdString();
          };
    // The only difference is the last play: the second object must still have its key, so that an
    // upsert clears the column.
    expectSameKeysNullWhereEmpty(episode(60).toJson(), episode(60, std::nullopt).toJson(), { u"last_played_at"_s });
    expectSameKeysNullWhereEmpty(UserDataRow { u"u"_s, u"k"_s, true, true, 8, u"Bien"_s, Noon }.toJson(),
        UserDataRow { u"u"_s, u"k"_s, false, std::nullopt, std::nullopt, std::nullopt, Noon }.toJson(),
        { u"disliked"_s, u"rating"_s, u"comment"_s });
    expectSameKeysNullWhereEmpty(CollectionRow { u"c"_s, u"u"_s, u"Noël"_s, u"En famille"_s, 0, Noon, Noon }.toJson(),
        CollectionRow { u"c"_s, u"u"_s, u"Noël"_s, std::nullopt, 0, Noon, Noon }.toJson(), { u"note"_s });
    expectSameKeysNullWhereEmpty(FriendActivity { u"u"_s, u"Anne"_s, u""_s, u"Heat"_s,
                                     u"https://image.tmdb.org/t/p/w500/h.jpg"_s, u"1995"_s, true, Noon }
                                     .toJson(),
        FriendActivity { u"u"_s, u"Anne"_s, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true, Noon }
            .toJson(),
        { u"media_key"_s, u"title"_s, u"poster_url"_s, u"detail"_s });
}

// The account keeps a comment of 20,000 characters and a collection's name of 200: an older, longer
// text of the library goes cut there, a character of two code units whole or not at all, so that
// the sync is never refused for it.
TEST(SyncRowsWrite, OwnFreeTextsGoWithinTheAccountsBounds)
{
    // The last character takes two code units, so the comment has 20,000 characters but a size()
    // of 20,001, and the name 200 characters in 201 units. Both sit exactly at their bound, and a
    // cut that counted code units would wrongly shorten them.
    const QString comment = QString(19'999, u'a') + u"🎬"_s;
    const QString name = QString(199, u'n') + u"🎬"_s;
    // Each text is tried three ways. At the bound it goes unchanged. With one letter added at the
    // end, only that letter is dropped. With one added in front, the two-unit character becomes
    // number 20,001, or 201 for the name, and goes entirely: chopped(2) removes both of its units,
    // leaving 20,000 or 200 letters.
    const struct
    {
        QJsonObject written;
        const char* key;
        QString expected;
    } cases[] = {
        { UserDataRow { u"u"_s, u"k"_s, true, {}, {}, comment, Noon }.toJson(), "comment", comment },
        { UserDataRow { u"u"_s, u"k"_s, true, {}, {}, comment + u"b"_s, Noon }.toJson(), "comment", comment },
        { UserDataRow { u"u"_s, u"k"_s, true, {}, {}, u"a"_s + comment, Noon }.toJson(), "comment",
            u"a"_s + comment.chopped(2) },
        { CollectionRow { u"c"_s, u"u"_s, name, {}, 0, Noon, Noon }.toJson(), "name", name },
        { CollectionRow { u"c"_s, u"u"_s, name + u"x"_s, {}, 0, Noon, Noon }.toJson(), "name", name },
        { CollectionRow { u"c"_s, u"u"_s, u"x"_s + name, {}, 0, Noon, Noon }.toJson(), "name",
            u"x"_s + name.chopped(2) },
    };
    // toString() gives an empty text for a missing key or a value that is not a string, so either
    // would fail the comparison too.
    for (const auto& c : cases)
        EXPECT_EQ(c.written.value(QLatin1String(c.key)).toString(), c.expected) << c.key;
}

} // namespace
