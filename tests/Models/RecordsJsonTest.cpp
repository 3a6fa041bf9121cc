/*
 * Checks the JSON form of dates, cast members and wishlist entries, and the strict reader behind
 * typed records. Round trips show that what is written reads back equal, while fixed JSON texts
 * pin the key names, so that a key renamed on both the writing and reading side is still caught.
 * Tables of faulty objects check which kind of fault is reported and for which key. A small record
 * made for the test exercises the reader apart from the real types.
 */
#include "Models/CastMember.h"
#include "Models/JsonDate.h"
#include "Models/StrictJson.h"
#include "Models/WishlistEntry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Text that is not a valid JSON object gives an empty object, so a slip in a test's literal shows
// up as missing keys and not as a parse error.
QJsonObject parsed(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

// One required real, one optional real and one optional whole number, enough to meet the reader's
// different rules.
struct Sample
{
    double rating = 0;
    std::optional<double> popularity;
    std::optional<qint64> votes;
};

// recordFromJson reaches this through the argument types, so it must stay in a namespace tied to
// them. The order of the reads matters: it decides which fault is reported when several fields are
// wrong.
void readFields(StrictJson::FieldReader& in, Sample& out)
{
    out.rating = in.required<double>(QLatin1StringView("rating"));
    out.popularity = in.optional<double>(QLatin1StringView("popularity"));
    out.votes = in.optional<qint64>(QLatin1StringView("votes"));
}

} // namespace

TEST(RecordsJson, DatesAreSecondsSince2001)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(JsonDate::toJson(reference), QJsonValue(0.0));
    // One day is 86,400,000 milliseconds; the 250 left over become the fraction .25.
    EXPECT_EQ(JsonDate::toJson(reference.addMSecs(86'400'250)), QJsonValue(86400.25));
    // Dates before the reference are negative. The year 2000 had 366 days, and 366 times 86,400 is
    // 31,622,400 seconds.
    EXPECT_EQ(JsonDate::fromJson(QJsonValue(-31'622'400.0)), QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC));

    // A fraction of .457 has no exact binary form, so the round trip holds only if reading lands
    // on the same millisecond.
    const QDateTime withMilliseconds = QDateTime::fromMSecsSinceEpoch(1'765'000'123'457, Qt::UTC);
    EXPECT_EQ(JsonDate::fromJson(JsonDate::toJson(withMilliseconds)), withMilliseconds);

    EXPECT_EQ(JsonDate::fromJson(QJsonValue(u"2001-01-01"_qs)), std::nullopt);
    EXPECT_EQ(JsonDate::fromJson(QJsonValue()), std::nullopt);
    // This many seconds is far beyond a 64-bit count of milliseconds, so it must give no date and
    // not an overflowed one.
    EXPECT_EQ(JsonDate::fromJson(QJsonValue(1e300)), std::nullopt);
}

TEST(RecordsJson, CastMemberWritesExactlyItsKeys)
{
    const CastMember full { .id = 6384,
        .name = u"Keanu Reeves"_qs,
        .character = u"Neo"_qs,
        .profilePath = u"https://image.tmdb.org/t/p/w185/keanu.jpg"_qs,
        .order = 0 };
    // Objects compare by keys and values: the order of keys in the text does not matter, but an
    // extra or missing key fails.
    EXPECT_EQ(full.toJson(), parsed(R"({"id":6384,"name":"Keanu Reeves","character":"Neo",
                                        "profilePath":"https://image.tmdb.org/t/p/w185/keanu.jpg","order":0})"));
    EXPECT_EQ(CastMember::fromJson(full.toJson()).value(), full);

    // Unset fields must leave their key out altogether, not write it as null.
    const CastMember bare { .id = 2, .name = u"Carrie-Anne Moss"_qs, .order = 1 };
    EXPECT_EQ(bare.toJson(), parsed(R"({"id":2,"name":"Carrie-Anne Moss","order":1})"));
}

TEST(RecordsJson, CastMemberReadsNullAsAbsentAndIgnoresOtherKeys)
{
    const auto withNull = CastMember::fromJson(parsed(R"({"id":2,"name":"M","character":null,"order":1})"));
    const auto without = CastMember::fromJson(parsed(R"({"id":2,"name":"M","order":1,"extra":[1]})"));
    ASSERT_TRUE(withNull.ok());
    EXPECT_EQ(withNull.value(), without.value());
    EXPECT_FALSE(withNull->toJson().contains(u"character"));
}

TEST(RecordsJson, CastMemberRefusesMissingOrMistypedFields)
{
    using Kind = JsonError::Kind;
    // An explicit null in a required field counts as a missing key. A value of the wrong type is
    // refused even in an optional field, and 2.5 is a wrong type for an id because it is not
    // whole.
    const std::tuple<const char*, Kind, const char*> cases[] = {
        { R"({"name":"M","order":1})", Kind::missingKey, "id" },
        { R"({"id":2,"order":1})", Kind::missingKey, "name" },
        { R"({"id":2,"name":"M"})", Kind::missingKey, "order" },
        { R"({"id":null,"name":"M","order":1})", Kind::missingKey, "id" },
        { R"({"id":"2","name":"M","order":1})", Kind::wrongType, "id" },
        { R"({"id":2.5,"name":"M","order":1})", Kind::wrongType, "id" },
        { R"({"id":2,"name":3,"order":1})", Kind::wrongType, "name" },
        { R"({"id":2,"name":"M","order":1,"character":7})", Kind::wrongType, "character" },
        { R"({"id":2,"name":"M","order":1,"profilePath":false})", Kind::wrongType, "profilePath" },
    };
    for (const auto& [json, kind, key] : cases) {
        const auto result = CastMember::fromJson(parsed(json));
        ASSERT_FALSE(result.ok()) << json;
        EXPECT_EQ(result.error().kind, kind) << json;
        EXPECT_EQ(result.error().key, QLatin1StringView(key)) << json;
        EXPECT_FALSE(result.error().description().isEmpty());
    }
    // A value that is not an object at all is refused as a wrong type too.
    EXPECT_EQ(CastMember::fromJson(QJsonArray { 1 }).error().kind, Kind::wrongType);
}

TEST(RecordsJson, WishlistEntryRoundTripAndIdentity)
{
    const WishlistEntry full { .tmdbID = 1399,
        .kind = MediaKind::series,
        .title = u"Le Trône de fer"_qs,
        .originalTitle = u"Game of Thrones"_qs,
        .year = 2011,
        .posterURL = u"https://image.tmdb.org/t/p/w342/got.jpg"_qs,
        .addedAt = QDateTime::fromMSecsSinceEpoch(1'765'000'000'500, Qt::UTC) };
    // It shares its number with the series above, so only the kind keeps the two ids apart.
    const WishlistEntry bare { .tmdbID = 1399,
        .kind = MediaKind::movie,
        .title = u"X"_qs,
        .addedAt = QDateTime(QDate(2001, 1, 2), QTime(0, 0), Qt::UTC) };

    EXPECT_EQ(full.id(), "series-1399");
    EXPECT_EQ(bare.id(), "movie-1399");
    EXPECT_EQ(WishlistEntry::fromJson(full.toJson()).value(), full);
    EXPECT_EQ(bare.toJson(), parsed(R"({"tmdbID":1399,"kind":"movie","title":"X","addedAt":86400})"));

    // Going through printed text checks that numbers survive being written and parsed, the half
    // second in addedAt included.
    const QJsonArray list { full.toJson(), bare.toJson() };
    const QJsonArray reread = QJsonDocument::fromJson(QJsonDocument(list).toJson()).array();
    EXPECT_EQ(WishlistEntry::fromJson(reread[0]).value(), full);
    EXPECT_EQ(WishlistEntry::fromJson(reread[1]).value(), bare);
}

TEST(RecordsJson, WishlistEntryOptionalKeysMayBeNull)
{
    const auto entry = WishlistEntry::fromJson(parsed(
        R"({"tmdbID":603,"kind":"movie","title":"Matrix","originalTitle":null,"year":null,"posterURL":null,
            "addedAt":0.5,"note":"ignored"})"));
    ASSERT_TRUE(entry.ok());
    EXPECT_EQ(entry->originalTitle, std::nullopt);
    EXPECT_EQ(entry->year, std::nullopt);
    EXPECT_EQ(entry->addedAt, QDateTime(QDate(2001, 1, 1), QTime(0, 0, 0, 500), Qt::UTC));
}

TEST(RecordsJson, WishlistEntryRefusesMissingOrMistypedFields)
{
    using Kind = JsonError::Kind;
    // "Movie" is a string, so its type is right, but kinds are case-sensitive and it is reported
    // as an unknown value. The numbers 1999.5 and 1e30 are wrong types because neither fits a
    // 64-bit whole number.
    const std::tuple<const char*, Kind, const char*> cases[] = {
        { R"({"kind":"movie","title":"M","addedAt":1})", Kind::missingKey, "tmdbID" },
        { R"({"tmdbID":1,"title":"M","addedAt":1})", Kind::missingKey, "kind" },
        { R"({"tmdbID":1,"kind":"movie","addedAt":1})", Kind::missingKey, "title" },
        { R"({"tmdbID":1,"kind":"movie","title":"M"})", Kind::missingKey, "addedAt" },
        { R"({"tmdbID":1,"kind":"Movie","title":"M","addedAt":1})", Kind::unknownValue, "kind" },
        { R"({"tmdbID":1,"kind":"movie","title":"M","addedAt":"2024-01-01"})", Kind::wrongType, "addedAt" },
        { R"({"tmdbID":1,"kind":"movie","title":"M","addedAt":1,"year":"1999"})", Kind::wrongType, "year" },
        { R"({"tmdbID":1,"kind":"movie","title":"M","addedAt":1,"year":1999.5})", Kind::wrongType, "year" },
        { R"({"tmdbID":1e30,"kind":"movie","title":"M","addedAt":1})", Kind::wrongType, "tmdbID" },
    };
    for (const auto& [json, kind, key] : cases) {
        const auto result = WishlistEntry::fromJson(parsed(json));
        ASSERT_FALSE(result.ok()) << json;
        EXPECT_EQ(result.error().kind, kind) << json;
        EXPECT_EQ(result.error().key, QLatin1StringView(key)) << json;
    }
}

TEST(RecordsJson, ReaderKeepsTheFirstFaultAndTakesWholeNumbersAsReals)
{
    const auto decode = [](const char* json) { return recordFromJson<Sample>(parsed(json)); };
    const auto whole = decode(R"({"rating":7,"popularity":null,"votes":12})");
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(whole->rating, 7.0);
    EXPECT_EQ(whole->popularity, std::nullopt);
    EXPECT_EQ(whole->votes, 12);

    // Both fields are wrong here, but rating is read first and its fault is the one kept.
    EXPECT_EQ(decode(R"({"rating":"7","popularity":true})").error(),
        (JsonError { JsonError::Kind::wrongType, u"rating"_qs }));
    EXPECT_EQ(decode(R"({"popularity":"high"})").error(), (JsonError { JsonError::Kind::missingKey, u"rating"_qs }));
    // Once rating is good, the fault in the optional field comes through instead of being read as
    // absent.
    EXPECT_EQ(decode(R"({"rating":7,"popularity":"high"})").error().key, "popularity");
}
