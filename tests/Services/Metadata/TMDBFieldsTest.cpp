/*
 * Checks the functions that derive display values from decoded TMDB records: year, directors,
 * cast, trailer, certification, image address and genre symbol. Records are built in code and
 * passed straight in, with no network or files. Small helpers fill the fields that a test does not
 * vary, and trailers use a table of cases because their choice depends on several fields at once.
 * Absent input is expected to give an absent or empty result, not an error.
 */
#include "Services/Metadata/TMDBFields.h"

#include <gtest/gtest.h>

namespace {

// The first four characters must form a number as a whole: "20a9" gives nothing rather than 20,
// and "199" is too short. A leading space is refused but a plus sign is accepted, so "+201" gives
// 201.
TEST(TMDBFieldsTest, YearIsTheWholeNumberOfTheFirstFourCharacters)
{
    const std::pair<std::optional<QString>, std::optional<qint64>> cases[] = {
        { std::nullopt, std::nullopt },
        { "", std::nullopt },
        { "199", std::nullopt },
        { "abcd", std::nullopt },
        { "20a9-01-01", std::nullopt },
        { " 201", std::nullopt },
        { "2021", 2021 },
        { "2021-10-03", 2021 },
        { "+201", 201 },
    };
    for (const auto& [date, year] : cases)
        EXPECT_EQ(TMDBFields::year(date), year) << date.value_or("(absent)").toStdString();
}

// Fixes the id at 1, so the directors test cannot depend on ids; a job of std::nullopt is allowed.
TMDBCrewEntry crew(const char* name, std::optional<QString> job)
{
    return TMDBCrewEntry { 1, name, std::move(job), std::nullopt };
}

// The job is compared as a whole, so "Co-Director" does not count. Order and repeats are kept: a
// name credited twice appears twice.
TEST(TMDBFieldsTest, DirectorsMatchTheJobInAnyCaseAndKeepRepeats)
{
    const TMDBCredits credits { std::nullopt,
        QList<TMDBCrewEntry> { crew("Lana", "Director"), crew("Kim", "Co-Director"), crew("Sans poste", std::nullopt),
            crew("Lilly", "DIRECTOR"), crew("Lana", "director") } };

    EXPECT_EQ(TMDBFields::directors(credits), (QStringList { "Lana", "Lilly", "Lana" }));
    EXPECT_EQ(TMDBFields::directors(TMDBCredits {}), QStringList {});
    EXPECT_EQ(TMDBFields::directors(std::nullopt), QStringList {});
}

// Listed in the order 2, none, 0, 1 to show that the result follows the billing order, not the
// input.
TEST(TMDBFieldsTest, CastIsSortedByBillingOrderAndLimited)
{
    const TMDBCredits credits { QList<TMDBCastEntry> {
                                    { 2, "Deux", "Rôle", "/abc.jpg", 2 },
                                    { 99, "Sans ordre", "", std::nullopt, std::nullopt },
                                    { 0, "Zéro", std::nullopt, "http://images.example.org/z.jpg", 0 },
                                    { 1, "Un", "Héros", "", 1 },
                                },
        std::nullopt };

    const QList<CastMember> all = TMDBFields::cast(credits, 25);
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[0], (CastMember { 0, "Zéro", std::nullopt, "http://images.example.org/z.jpg", 0 }));
    EXPECT_EQ(all[1], (CastMember { 1, "Un", "Héros", std::nullopt, 1 }));
    EXPECT_EQ(all[2], (CastMember { 2, "Deux", "Rôle", "https://image.tmdb.org/t/p/w185/abc.jpg", 2 }));
    // An entry without an order gets 999 and so lands behind the billed ones. Empty role and empty
    // picture path become std::nullopt.
    EXPECT_EQ(all[3], (CastMember { 99, "Sans ordre", std::nullopt, std::nullopt, 999 }));

    EXPECT_EQ(TMDBFields::cast(credits, 2).size(), 2);
    // Sorting comes before cutting: with a limit of 2 the result holds ids 0 and 1, although 1 is
    // the last entry of the input.
    EXPECT_EQ(TMDBFields::cast(credits, 2)[1].id, 1);
    EXPECT_TRUE(TMDBFields::cast(credits, 0).isEmpty());
    EXPECT_TRUE(TMDBFields::cast(std::nullopt, 25).isEmpty());
    EXPECT_EQ(TMDBFields::cast(credits, 3, QStringLiteral("http://127.0.0.1:9/t/p/"))[2].profilePath,
        "http://127.0.0.1:9/t/p/w185/abc.jpg");
}

// Leaves the fourth field absent, as no case depends on it, and keeps the fields that decide the
// choice and the address.
TMDBVideo video(
    const char* key, std::optional<QString> site, const char* type, std::optional<bool> official, const char* language)
{
    return TMDBVideo { key, std::move(site), type, std::nullopt, official, language };
}

struct TrailerCase
{
    const char* name;
    QList<TMDBVideo> videos;
    std::optional<QString> expected;
};

// gtest finds this by argument lookup and prints the case name on failure instead of the raw bytes
// of the struct.
void PrintTo(const TrailerCase& c, std::ostream* out)
{
    *out << c.name;
}

// An official English trailer beats an unofficial French teaser, but a French trailer beats both
// even with no official flag. Site, type and language match in any case, and equal scores go to
// the earlier video. Keys are percent-encoded so that they stay one value: "&", "=" and "#" cannot
// add parameters or a fragment, and "/" cannot add a path segment.
const TrailerCase TrailerCases[] = {
    { "officialEnglishTrailerBeatsFrenchTeaser",
        { video("teaserFr", "YouTube", "Teaser", false, "fr"), video("trailerEn", "YouTube", "Trailer", true, "en") },
        "https://www.youtube.com/watch?v=trailerEn" },
    { "frenchTrailerBeatsBoth",
        { video("teaserFr", "YouTube", "Teaser", false, "fr"), video("trailerEn", "YouTube", "Trailer", true, "en"),
            video("trailerFr", "youtube", "trailer", std::nullopt, "FR") },
        "https://www.youtube.com/watch?v=trailerFr" },
    { "firstOfEqualScoresWins",
        { video("a", "YouTube", "Clip", true, "en"), video("b", "YouTube", "Clip", true, "en") },
        "https://www.youtube.com/watch?v=a" },
    { "emptyKeyIsSkipped", { video("", "YouTube", "Trailer", true, "fr") }, std::nullopt },
    { "noVideo", {}, std::nullopt },
    { "vimeoInAnyCase", { video("76979871", "VIMEO", "Trailer", true, "fr") }, "https://vimeo.com/76979871" },
    { "noSiteGivesYouTube", { video("k", std::nullopt, "Trailer", true, "fr") }, "https://www.youtube.com/watch?v=k" },
    { "otherSiteGivesYouTube", { video("k", "Dailymotion", "Trailer", true, "fr") },
        "https://www.youtube.com/watch?v=k" },
    { "keyIsEncoded", { video("a&autoplay=1#x", "YouTube", "Trailer", true, "fr") },
        "https://www.youtube.com/watch?v=a%26autoplay%3D1%23x" },
    { "vimeoKeyCannotLeaveItsPath", { video("../evil?x=1", "Vimeo", "Trailer", true, "fr") },
        "https://vimeo.com/..%2Fevil%3Fx%3D1" },
};

class TrailerTest : public ::testing::TestWithParam<TrailerCase>
{
};

TEST_P(TrailerTest, PicksTheBestVideo)
{
    EXPECT_EQ(TMDBFields::trailerURL(TMDBVideos { GetParam().videos }), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrailerTest, ::testing::ValuesIn(TrailerCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TMDBFieldsTest, TrailerHostsArePassedIn)
{
    const TMDBVideos videos { QList<TMDBVideo> { video("k", "YouTube", "Trailer", true, "fr") } };
    // The first host serves YouTube videos; the path and query behind it stay the same.
    EXPECT_EQ(
        TMDBFields::trailerURL(videos, { "http://127.0.0.1:9", "http://127.0.0.1:8" }), "http://127.0.0.1:9/watch?v=k");
    EXPECT_EQ(TMDBFields::trailerURL(std::nullopt), std::nullopt);
    EXPECT_EQ(TMDBFields::trailerURL(TMDBVideos {}), std::nullopt);
}

// Countries are tried in the preferred order, and nothing outside that list is used: an empty list
// gives no certification.
TEST(TMDBFieldsTest, CertificationFollowsThePreferredCountries)
{
    // Trace for FR then US: "fr" does not match because case counts, the first "FR" entry has just
    // an empty and an absent value, so US is tried, where the absent value is passed over and
    // "PG-13" is taken.
    const TMDBReleaseDates releases { QList<TMDBReleaseDateCountry> {
        { "fr", QList<TMDBReleaseDateEntry> { { "-12", 3 } } },
        { "FR", QList<TMDBReleaseDateEntry> { { "", 3 }, { std::nullopt, 4 } } },
        { "US", QList<TMDBReleaseDateEntry> { { std::nullopt, 1 }, { "PG-13", 3 } } },
        { "FR", QList<TMDBReleaseDateEntry> { { "-16", 3 } } }, // only the first entry of a country counts
    } };
    const QStringList franceFirst { "FR", "US" };

    EXPECT_EQ(TMDBFields::certification(releases, franceFirst), "PG-13");
    EXPECT_EQ(TMDBFields::certification(releases, QStringList {}), std::nullopt);
    EXPECT_EQ(TMDBFields::certification(releases, QStringList { "DE" }), std::nullopt);
    // The typed empty optional says which kind of record is meant; a bare std::nullopt would fit
    // release dates and content ratings alike.
    EXPECT_EQ(TMDBFields::certification(std::optional<TMDBReleaseDates>(), franceFirst), std::nullopt);

    const TMDBContentRatings ratings { QList<TMDBContentRating> { { "FR", "" }, { "US", "TV-MA" }, { "FR", "16" } } };
    // The first FR rating is empty, so the search moves on to US and does not look at the later FR
    // entry with "16".
    EXPECT_EQ(TMDBFields::certification(ratings, franceFirst), "TV-MA");
    EXPECT_EQ(TMDBFields::certification(ratings, QStringList { "US", "FR" }), "TV-MA");
    EXPECT_EQ(TMDBFields::certification(TMDBContentRatings {}, franceFirst), std::nullopt);
}

TEST(TMDBFieldsTest, ImageAddresses)
{
    EXPECT_EQ(TMDBFields::imageURL(std::nullopt, "w500"), std::nullopt);
    EXPECT_EQ(TMDBFields::imageURL("", "w500"), std::nullopt);
    EXPECT_EQ(TMDBFields::imageURL("/x.jpg", "w185"), QUrl("https://image.tmdb.org/t/p/w185/x.jpg"));
    EXPECT_EQ(TMDBFields::imageURL("https://cdn.example.org/p.jpg", "w185"), QUrl("https://cdn.example.org/p.jpg"));
}

// Names are compared without case or accents, and the order of the keywords decides, not the order
// of words in the name: "Science-Fiction" gives "atom", yet adding "& Fantastique" gives
// "wand.and.stars". Names without a keyword, such as "Kids", get "tag".
TEST(TMDBFieldsTest, GenreSymbolIsTheFirstKeywordOfTheFoldedName)
{
    const std::pair<const char*, const char*> cases[] = {
        { "Comédie", "theatermasks" },
        { "Science-Fiction", "atom" },
        { "Science-Fiction & Fantastique", "wand.and.stars" },
        { "Action & Aventure", "flame" },
        { "Guerre & Politique", "shield" },
        { "Réalité", "mic" },
        { "MYSTÈRE", "questionmark.circle" },
        { "Téléfilm", "tv" },
        { "Kids", "tag" },
        { "Actualités", "tag" },
    };
    for (const auto& [name, symbol] : cases)
        EXPECT_EQ((TMDBGenre { 1, name }).symbol(), symbol) << name;
}

} // namespace
