/*
 * Checks how strictly TMDB answers are decoded into records: which fields may be absent, which
 * must be there, and how an error names its place. Good answers come from recorded files or short
 * JSON texts and go through decoded, which reports a failure and hands back a default record. Bad
 * answers go through failureOf, which hands back the error, and a table lists them with the
 * expected kind and path. The last tests cover error texts, comparison and hashing.
 */
#include "Services/Metadata/TMDBRecords.h"

#include "Models/MetadataCandidate.h"
#include "Services/Metadata/TMDBOperationRecords.h"
#include "TestPaths.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

// An unreadable file is reported with ADD_FAILURE, since ASSERT macros need a function that
// returns void. The function then returns an empty array, so the decoding that follows reports a
// failure as well.
QByteArray tmdbFixture(const char* name)
{
    QFile file(TestPaths::fixture(QStringLiteral("tmdb/") + QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "fixture absente : " << name;
    return file.readAll();
}

// For answers that are expected to decode. On failure it records the reason and returns an empty
// record, so the comparisons that follow fail too instead of the process stopping here.
template <typename T> T decoded(const QByteArray& json)
{
    // Not const, so that the record can be moved out at the end rather than copied.
    Result<T, StrictJson::Error> result = StrictJson::decode<T>(json);
    if (!result) {
        ADD_FAILURE() << result.error().description().toStdString();
        return T {};
    }
    return std::move(result).value();
}

// The appended parts arrive inside the one detail answer, so credits, videos, release dates and
// external ids are each checked through a sample entry.
TEST(TMDBRecordsTest, MovieDetailKeepsEveryAppendedPart)
{
    const auto movie = decoded<TMDBMovieDetail>(tmdbFixture("movie_detail.json"));

    EXPECT_EQ(movie.id, 550);
    EXPECT_EQ(movie.runtime, 139); // sent as 139.0
    EXPECT_EQ(movie.voteAverage, 8.0); // sent as 8
    EXPECT_EQ(movie.backdropPath, std::nullopt);
    EXPECT_EQ(movie.genres, (QList<TMDBGenre> { { 18, "Drame" }, { 53, "Thriller" } }));
    // A company may lack its id and still decode, in which case the id is std::nullopt.
    EXPECT_EQ(movie.productionCompanies,
        (QList<TMDBCompany> { { 508, "Regency Enterprises" }, { std::nullopt, "Fox 2000 Pictures" } }));
    // Both levels are optional, so they are checked before at() goes through them.
    ASSERT_TRUE(movie.credits && movie.credits->cast);
    EXPECT_EQ(movie.credits->cast->at(1), (TMDBCastEntry { 287, "Brad Pitt", "Tyler Durden", std::nullopt, 1 }));
    EXPECT_EQ(movie.credits->cast->at(2).character, QString()); // an empty text stays a text
    EXPECT_EQ(movie.credits->crew->at(0).job, "Director");
    EXPECT_EQ(
        movie.videos->results->at(0), (TMDBVideo { "abc123", "YouTube", "Trailer", "Bande-annonce", true, "fr" }));
    EXPECT_EQ(movie.releaseDates->results->at(0),
        (TMDBReleaseDateCountry { "FR", QList<TMDBReleaseDateEntry> { { "-16", 3 } } }));
    EXPECT_EQ(movie.externalIds, TMDBExternalIDs { "tt0137523" });
}

// An empty list means that TMDB sent one, std::nullopt that it sent none; code that shows or
// replaces a value can rely on the difference.
TEST(TMDBRecordsTest, SeriesDetailTellsAnEmptyListFromAnAbsentOne)
{
    const auto series = decoded<TMDBTVDetail>(tmdbFixture("tv_detail.json"));

    EXPECT_EQ(series.episodeRunTime, QList<qint64> {});
    EXPECT_EQ(series.productionCompanies, QList<TMDBCompany> {});
    // Creators share the company record, since both are an optional id with a required name.
    EXPECT_EQ(series.createdBy, (QList<TMDBCompany> { { 9813, "David Benioff" }, { std::nullopt, "D. B. Weiss" } }));
    EXPECT_EQ(series.seasons->at(0),
        (TMDBSeasonSummary { 3627, 0, "Épisodes spéciaux", "", std::nullopt, std::nullopt, 14 }));
    EXPECT_EQ(series.credits->crew, std::nullopt);
    EXPECT_EQ(series.videos->results, QList<TMDBVideo> {});
    EXPECT_EQ(series.contentRatings->results->at(1), (TMDBContentRating { "US", "TV-MA" }));
    EXPECT_EQ(series.numberOfEpisodes, 73);

    // With the key left out the run times are absent, whereas the recorded series above has an
    // empty list.
    const auto bare = decoded<TMDBTVDetail>(R"({"id": 1})");
    EXPECT_EQ(bare.episodeRunTime, std::nullopt);
}

// A part left out and a part sent as null must decode to the same record, so both texts are
// compared with one expected value.
TEST(TMDBRecordsTest, DetailWithoutAppendedPartsDecodes)
{
    for (const QByteArray& json : { QByteArray(R"({"id": 7})"),
             QByteArray(
                 R"({"id": 7, "credits": null, "videos": null, "release_dates": null, "external_ids": null})") }) {
        const auto movie = decoded<TMDBMovieDetail>(json);
        // Only the id is named; the other members keep their defaults, so the comparison also
        // proves that nothing else was filled in.
        EXPECT_EQ(movie, TMDBMovieDetail { .id = 7 }) << json.toStdString();
    }
}

TEST(TMDBRecordsTest, SearchPagesKeepNullsAbsentAndIgnoreExtraKeys)
{
    const auto films = decoded<TMDBSearchResponse<TMDBMovieSummary>>(tmdbFixture("search_movies.json"));
    ASSERT_EQ(films.results.size(), 2);
    EXPECT_EQ(films.totalResults, 2);
    EXPECT_EQ(films.results[0].originalTitle, "The Matrix");
    EXPECT_EQ(films.results[0].voteAverage, 8.0);
    // Comparing the whole record shows that its other fields stayed absent. The empty release date
    // is kept as an empty text and not turned into std::nullopt.
    EXPECT_EQ(films.results[1], (TMDBMovieSummary { .id = 604, .releaseDate = "", .voteAverage = 6.9 }));

    const auto series = decoded<TMDBSearchResponse<TMDBTVSummary>>(tmdbFixture("search_tv.json"));
    ASSERT_EQ(series.results.size(), 1);
    EXPECT_EQ(series.results[0].firstAirDate, "2008-01-20");
    EXPECT_EQ(series.results[0].popularity, 300.25);

    // An empty page is valid, unlike a page whose results are left out or null.
    EXPECT_EQ(decoded<TMDBSearchResponse<TMDBMovieSummary>>(R"({"results": []})").results, QList<TMDBMovieSummary> {});
}

TEST(TMDBRecordsTest, SeasonDetailListsItsEpisodes)
{
    const auto season = decoded<TMDBSeasonDetail>(tmdbFixture("season_detail.json"));

    EXPECT_EQ(season.seasonNumber, 1);
    ASSERT_EQ(season.episodes->size(), 2);
    EXPECT_EQ(season.episodes->at(0).runtime, 62);
    // The second episode has few fields: number 2 of season 1 and a name, with the rest absent and
    // no error.
    EXPECT_EQ(season.episodes->at(1),
        (TMDBEpisode {
            63057, "La route royale", std::nullopt, 2, 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt }));
}

TEST(TMDBRecordsTest, ReviewsKeepTheirAuthorDetails)
{
    const auto page = decoded<TMDBReviews::Response>(tmdbFixture("reviews.json"));

    ASSERT_EQ(page.results.size(), 3);
    // The avatar is a full address behind a slash. Decoding keeps it exactly as sent, so whoever
    // shows it has to deal with the slash.
    EXPECT_EQ(page.results[0].authorDetails,
        (TMDBReview::AuthorDetails { std::nullopt, "/https://secure.gravatar.com/avatar/f248.jpg" }));
    // Author details that are present but hold no values differ from absent ones.
    EXPECT_EQ(page.results[1].authorDetails, TMDBReview::AuthorDetails {});
    EXPECT_EQ(page.results[1].author, std::nullopt);
    EXPECT_EQ(page.results[2].authorDetails->rating, 7.0);
}

TEST(TMDBRecordsTest, OperationAnswersDecode)
{
    EXPECT_EQ(decoded<TMDBGenres::Response>(tmdbFixture("genres.json")).genres.at(2), (TMDBGenre { 9648, "Mystère" }));

    const auto people = decoded<TMDBSearchPeople::Response>(tmdbFixture("people_search.json"));
    ASSERT_EQ(people.results->size(), 2);
    EXPECT_EQ(people.results->at(0).knownForDepartment, "Acting");
    // A hit without a name is accepted here; leaving it out is the business of the client's people
    // search.
    EXPECT_EQ(people.results->at(1), (TMDBSearchPeople::Hit { 12, std::nullopt, std::nullopt, 1.0, std::nullopt }));
    // Unlike film pages, a people answer may lack its results or have them as null; both read as
    // std::nullopt.
    EXPECT_EQ(decoded<TMDBSearchPeople::Response>("{}").results, std::nullopt);
    EXPECT_EQ(decoded<TMDBSearchPeople::Response>(R"({"results": null})").results, std::nullopt);

    EXPECT_EQ(decoded<TMDBFilmography::Detail>(tmdbFixture("person_detail.json")),
        (TMDBFilmography::Detail { "Brad Pitt", "William Bradley Pitt est un acteur…", std::nullopt }));
    const auto credits = decoded<TMDBFilmography::Credits>(tmdbFixture("person_credits.json"));
    ASSERT_EQ(credits.cast->size(), 2);
    EXPECT_EQ(credits.cast->at(1).name, "Friends");
    EXPECT_EQ(credits.cast->at(1).mediaType, "tv");
    // An answer with crew alone decodes: the cast is optional.
    EXPECT_EQ(decoded<TMDBFilmography::Credits>(R"({"crew": [{"id": 1}]})").cast, std::nullopt);

    EXPECT_EQ(decoded<TMDBValidateKey::Configuration>(tmdbFixture("configuration.json")).images->secureBaseUrl,
        "https://image.tmdb.org/t/p/");
    EXPECT_EQ(decoded<TMDBValidateKey::Configuration>("{}").images, std::nullopt);
}

// A row pairs a JSON text with the exact error that refusing it must give.
struct BadAnswer
{
    const char* name;
    // Hides the record type behind a common signature, so one table can hold rows for different
    // answers.
    std::function<std::optional<StrictJson::Error>(const QByteArray&)> decode;
    QByteArray json;
    StrictJson::Error expected;
};

// Prints the case name on failure, because the decode function has no readable form.
void PrintTo(const BadAnswer& c, std::ostream* out)
{
    *out << c.name;
}

// The counterpart of decoded: success gives std::nullopt, so a bad answer that is accepted fails
// the comparison instead of passing unnoticed.
template <typename T> std::optional<StrictJson::Error> failureOf(const QByteArray& json)
{
    const Result<T, StrictJson::Error> result = StrictJson::decode<T>(json);
    return result ? std::nullopt : std::optional(result.error());
}

using Kind = StrictJson::Error::Kind;
using FilmPage = TMDBSearchResponse<TMDBMovieSummary>;

// Paths join keys with dots and count list entries from 0: "results[1].id" is the id of the second
// entry. A key left out and a key set to null are different kinds of error. Numbers are not
// rounded and texts are not converted, so 12.5 votes or a runtime of "139" is refused. An id of
// 1e30 is a whole number but exceeds 64 bits and gives notWholeNumber as well. Errors about the
// document as a whole have an empty path.
const BadAnswer BadAnswers[] = {
    { "pageWithoutResults", failureOf<FilmPage>, R"({"page": 1})", { Kind::missingKey, "results" } },
    { "pageWithNullResults", failureOf<FilmPage>, R"({"results": null})", { Kind::nullValue, "results" } },
    { "resultsNotAList", failureOf<FilmPage>, R"({"results": {}})", { Kind::wrongType, "results" } },
    { "voteCountWithFraction", failureOf<FilmPage>, R"({"results": [{"id": 1, "vote_count": 12.5}]})",
        { Kind::notWholeNumber, "results[0].vote_count" } },
    { "summaryWithoutId", failureOf<TMDBSearchResponse<TMDBTVSummary>>, R"({"results": [{"id": 1}, {"name": "x"}]})",
        { Kind::missingKey, "results[1].id" } },
    { "runtimeAsText", failureOf<TMDBMovieDetail>, R"({"id": 1, "runtime": "139"})", { Kind::wrongType, "runtime" } },
    { "idBeyond64Bits", failureOf<TMDBMovieDetail>, R"({"id": 1e30})", { Kind::notWholeNumber, "id" } },
    { "castEntryWithoutName", failureOf<TMDBMovieDetail>, R"({"id": 1, "credits": {"cast": [{"id": 3}]}})",
        { Kind::missingKey, "credits.cast[0].name" } },
    { "officialAsText", failureOf<TMDBMovieDetail>, R"({"id": 1, "videos": {"results": [{"official": "true"}]}})",
        { Kind::wrongType, "videos.results[0].official" } },
    { "creatorWithoutName", failureOf<TMDBTVDetail>, R"({"id": 1, "created_by": [{"id": 2}]})",
        { Kind::missingKey, "created_by[0].name" } },
    { "episodeRunTimeWithFraction", failureOf<TMDBTVDetail>, R"({"id": 1, "episode_run_time": [45, 42.5]})",
        { Kind::notWholeNumber, "episode_run_time[1]" } },
    { "episodeNumberAsText", failureOf<TMDBSeasonDetail>, R"({"episodes": [{"episode_number": "1"}]})",
        { Kind::wrongType, "episodes[0].episode_number" } },
    { "genreWithNullName", failureOf<TMDBGenres::Response>, R"({"genres": [{"id": 1, "name": null}]})",
        { Kind::nullValue, "genres[0].name" } },
    { "genreListWithoutGenres", failureOf<TMDBGenres::Response>, "{}", { Kind::missingKey, "genres" } },
    { "reviewIdAsNumber", failureOf<TMDBReviews::Response>, R"({"results": [{"id": 5}]})",
        { Kind::wrongType, "results[0].id" } },
    { "reviewWithoutId", failureOf<TMDBReviews::Response>, R"({"results": [{"author": "x"}]})",
        { Kind::missingKey, "results[0].id" } },
    { "reviewsWithoutResults", failureOf<TMDBReviews::Response>, "{}", { Kind::missingKey, "results" } },
    { "hitWithoutId", failureOf<TMDBSearchPeople::Response>, R"({"results": [{"name": "x"}]})",
        { Kind::missingKey, "results[0].id" } },
    { "creditIdAsText", failureOf<TMDBFilmography::Credits>, R"({"cast": [{"id": "5"}]})",
        { Kind::wrongType, "cast[0].id" } },
    { "notJson", failureOf<TMDBMovieDetail>, "<html>502</html>", { Kind::invalidJson, "" } },
    { "topLevelArray", failureOf<TMDBMovieDetail>, "[]", { Kind::wrongType, "" } },
};

class TMDBBadAnswerTest : public ::testing::TestWithParam<BadAnswer>
{
};

// One bad entry deep in a list is enough to refuse the answer, and both kind and path have to
// match.
TEST_P(TMDBBadAnswerTest, RefusesTheWholeAnswerAndSaysWhere)
{
    EXPECT_EQ(GetParam().decode(GetParam().json), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TMDBBadAnswerTest, ::testing::ValuesIn(BadAnswers),
    [](const auto& info) { return std::string(info.param.name); });

// The path goes into the French sentence unchanged, so a logged message is enough to find the
// field in the answer.
TEST(TMDBRecordsTest, DecodingErrorsDescribeThePlaceInFrench)
{
    EXPECT_EQ((StrictJson::Error { Kind::missingKey, "credits.cast[0].name" }).description(),
        "clé « credits.cast[0].name » absente");
    EXPECT_EQ((StrictJson::Error { Kind::notWholeNumber, "results[0].vote_count" }).description(),
        "nombre entier attendu pour « results[0].vote_count »");
}

// Equality covers the texts and not just the id: genre 18 under two names is two values, and a
// candidate with a changed title no longer equals its source.
TEST(TMDBRecordsTest, GenresAndCandidatesCompareEveryField)
{
    EXPECT_NE((TMDBGenre { 18, "Drame" }), (TMDBGenre { 18, "Drama" }));
    // Equal values must hash alike, or lookups in QSet and QHash would miss them.
    EXPECT_EQ(qHash(TMDBGenre { 18, "Drame" }), qHash(TMDBGenre { 18, "Drame" }));

    const MetadataCandidate matrix { 603, "Matrix", "The Matrix", 1999, std::nullopt, std::nullopt, 8.2 };
    MetadataCandidate renamed = matrix;
    renamed.title = QStringLiteral("The Matrix");
    EXPECT_NE(matrix, renamed);
    EXPECT_EQ(qHash(matrix), qHash(MetadataCandidate(matrix)));
}

} // namespace
