/*
 * Checks that TMDB client operations ask the expected path and query of the expected host, and
 * turn a recorded answer into the expected value. A test sets routes on a fake host, makes a
 * client for one mode, drives the coroutine to its end with the test clock, then compares the
 * result and the recorded requests. The describe overloads and described flatten unrelated result
 * types to text, so one table can hold many operations and run in several modes. Routes must be
 * set before the drive. Further tests cover failures, the typed key, image addresses and the relay
 * switches.
 */
#include "Services/Metadata/TMDBClient.h"

#include "TMDBClientFixture.h"
#include "Services/Metadata/OMDbClient.h"

#include <algorithm>
#include <functional>

using namespace MetadataClientTest;
using namespace std::chrono_literals;

namespace {

using MetadataClientTest::PrintTo;


// Writes "-" for an absent title, so that absence stays visible in the expected text: film 551
// shows as "551 -", which an empty title would not give.
QString describe(const QList<TMDBMovieSummary>& items)
{
    QStringList parts;
    for (const TMDBMovieSummary& item : items)
        parts.append(QString::number(item.id) + QLatin1Char(' ') + item.title.value_or(QStringLiteral("-")));
    return parts.join(QStringLiteral(", "));
}

// Series carry their title in name, hence a separate overload, with the same "-" for an absent
// one.
QString describe(const QList<TMDBTVSummary>& items)
{
    QStringList parts;
    for (const TMDBTVSummary& item : items)
        parts.append(QString::number(item.id) + QLatin1Char(' ') + item.name.value_or(QStringLiteral("-")));
    return parts.join(QStringLiteral(", "));
}

// Mixes top-level fields with one value from the credits and one from the external ids, so the
// text also depends on the appended parts being read.
QString describe(const TMDBMovieDetail& detail)
{
    // Credits, cast and externalIds are dereferenced without a check and first() needs an entry,
    // so the recorded answer must hold both parts and a non-empty cast. The last two texts go in
    // through one arg call, which fills %4 and %5 in a single pass: a percent sign in the name is
    // not taken for the next placeholder.
    return QStringLiteral("%1 %2, %3 min, %4, %5")
        .arg(detail.id)
        .arg(detail.title.value_or(QString()))
        .arg(detail.runtime.value_or(0))
        .arg(detail.credits->cast->first().name, detail.externalIds->imdbId.value_or(QString()));
}

// Same approach for a series, with the first content rating in place of the external id. The
// recorded answer must therefore hold a cast and at least one rating.
QString describe(const TMDBTVDetail& detail)
{
    return QStringLiteral("%1 %2, %3 saisons, %4, %5")
        .arg(detail.id)
        .arg(detail.name.value_or(QString()))
        .arg(detail.numberOfSeasons.value_or(0))
        .arg(detail.credits->cast->first().name, detail.contentRatings->results->first().rating.value_or(QString()));
}

// An absent episode list reads like an empty one here and leaves just the season name and the
// separator, so the recorded season needs episodes for the text to prove that they were decoded.
QString describe(const TMDBSeasonDetail& season)
{
    QStringList parts;
    for (const TMDBEpisode& episode : season.episodes.value_or(QList<TMDBEpisode>()))
        parts.append(
            QString::number(episode.episodeNumber.value_or(0)) + QLatin1Char(' ') + episode.name.value_or(QString()));
    return season.name.value_or(QString()) + QStringLiteral(" : ") + parts.join(QStringLiteral(", "));
}

// An absent author becomes an empty text, so such a review would start with "/" and still show its
// id.
QString describe(const QList<TMDBReview>& reviews)
{
    QStringList parts;
    for (const TMDBReview& review : reviews)
        parts.append(review.author.value_or(QString()) + QLatin1Char('/') + review.id);
    return parts.join(QStringLiteral(", "));
}

QString describe(const QList<TMDBGenre>& genres)
{
    QStringList parts;
    for (const TMDBGenre& genre : genres)
        parts.append(QString::number(genre.id) + QLatin1Char(' ') + genre.name);
    return parts.join(QStringLiteral(", "));
}

// Keeps the order of the list, so the text also pins the sorting done by the people search.
QString describe(const QList<PersonHit>& people)
{
    QStringList parts;
    for (const PersonHit& person : people)
        parts.append(person.name);
    return parts.join(QStringLiteral(", "));
}

// A candidate's title is a plain QString with no absent state: film 552 comes out as "552 " here,
// where the summary overload gives "552 -".
QString describe(const QList<MetadataCandidate>& candidates)
{
    QStringList parts;
    for (const MetadataCandidate& candidate : candidates)
        parts.append(QString::number(candidate.id) + QLatin1Char(' ') + candidate.title);
    return parts.join(QStringLiteral(", "));
}

// Turns a task of a describable result into a task of text, which lets lambdas with unrelated
// result types share the one TMDBCall type. The task is taken by value, so it lives in this
// coroutine's frame while it is awaited.
template <typename T> QCoro::Task<QString> described(QCoro::Task<Result<T, HTTPError>> task)
{
    const Result<T, HTTPError> result = co_await std::move(task);
    // A failure becomes text too, with a prefix that no expected value in the table has, so it
    // shows up as a mismatch that carries its own reason.
    co_return result ? describe(*result) : QStringLiteral("échec : ") + result.error().description();
}

using TMDBCall = std::function<QCoro::Task<QString>(const TMDBClient&)>;
using Items = QList<std::pair<QString, QString>>;

/// One operation: the TMDB path it asks, its own query items, the answer it reads and what it makes of it.
struct OperationCase
{
    const char* name;
    // Path as TMDB knows it; target() turns it into the host and path of the mode under test.
    QString path;
    Items items;
    // File name below tmdb/client/, the folder that the test puts in front.
    QString fixture;
    // Takes the client as an argument because the same case runs with a different client for each
    // mode.
    TMDBCall call;
    // Text made by the describe overload of the result type. It is the same in the three modes:
    // the way an answer travels must not change what is read from it.
    QString expected;
};

// These strings have to stay above OperationCases: globals of one file are initialised in order of
// definition, and the table copies them while it is built.
const QString FilmIds = QStringLiteral("550 Fight Club, 551 -, 552 -, 553 Affiche absolue");
const QString SeriesIds = QStringLiteral("1396 Breaking Bad, 1397 -");
// Page 2 rather than 1, so that a call which ignored its argument and asked for the first page
// would be noticed.
const QString Page2 = QStringLiteral("2");

// Items common to the popular, top-rated and by-genre lists, which differ in sort key and vote
// floor: popular films take "popularity.desc" with 80, top-rated films "vote_average.desc" with
// 500. The by-genre cases append with_genres to this list.
Items discoverItems(const QString& sortBy, const QString& minimumVotes)
{
    return { { "page", Page2 }, { "sort_by", sortBy }, { "include_adult", "false" },
        { "vote_count.gte", minimumVotes } };
}

// The search text "Fight & Club +1" holds a space, an ampersand and a plus, which would split or
// alter the query if they were sent unencoded. A search with std::nullopt as its year has no year
// item at all, instead of an empty one. Film and series searches are not symmetric: films use
// "year" and send a region, series use "first_air_date_year" and send none.
const OperationCase OperationCases[] = {
    { "movie", "/3/movie/27205",
        { { "append_to_response", "credits,videos,release_dates,external_ids,alternative_titles" },
            { "include_video_language", "fr,en,null" } },
        "movie_detail.json", [](const TMDBClient& c) { return described(c.movie(27205)); },
        "27205 Inception, 148 min, Leonardo DiCaprio, tt1375666" },
    { "series", "/3/tv/1399",
        { { "append_to_response", "credits,videos,external_ids,content_ratings,alternative_titles" },
            { "include_video_language", "fr,en,null" } },
        "tv_detail.json", [](const TMDBClient& c) { return described(c.series(1399)); },
        "1399 Le Trône de fer, 8 saisons, Peter Dinklage, 16" },
    { "season", "/3/tv/1399/season/1", {}, "season_detail.json",
        [](const TMDBClient& c) { return described(c.season(1399, 1)); },
        "Saison 1 : 1 L'hiver vient, 2 La route royale" },
    { "searchMoviesWithYear", "/3/search/movie",
        { { "query", "Fight & Club +1" }, { "year", "1999" }, { "include_adult", "false" }, { "page", "1" },
            { "region", "FR" } },
        "movie_list.json", [](const TMDBClient& c) { return described(c.searchMovies("Fight & Club +1", 1999, 1)); },
        FilmIds },
    { "searchMoviesWithoutYear", "/3/search/movie",
        { { "query", "Fight Club" }, { "include_adult", "false" }, { "page", "1" }, { "region", "FR" } },
        "movie_list.json", [](const TMDBClient& c) { return described(c.searchMovies("Fight Club", std::nullopt, 1)); },
        FilmIds },
    { "searchSeriesWithYear", "/3/search/tv",
        { { "query", "Breaking Bad" }, { "first_air_date_year", "2008" }, { "include_adult", "false" },
            { "page", "3" } },
        "tv_list.json", [](const TMDBClient& c) { return described(c.searchSeries("Breaking Bad", 2008, 3)); },
        SeriesIds },
    { "trendingMovies", "/3/trending/movie/week", { { "page", Page2 } }, "movie_list.json",
        [](const TMDBClient& c) { return described(c.trendingMovies(2)); }, FilmIds },
    { "trendingSeries", "/3/trending/tv/week", { { "page", Page2 } }, "tv_list.json",
        [](const TMDBClient& c) { return described(c.trendingSeries(2)); }, SeriesIds },
    { "popularMovies", "/3/discover/movie", discoverItems("popularity.desc", "80"), "movie_list.json",
        [](const TMDBClient& c) { return described(c.popularMovies(2)); }, FilmIds },
    { "popularSeries", "/3/discover/tv", discoverItems("popularity.desc", "40"), "tv_list.json",
        [](const TMDBClient& c) { return described(c.popularSeries(2)); }, SeriesIds },
    { "topRatedMovies", "/3/discover/movie", discoverItems("vote_average.desc", "500"), "movie_list.json",
        [](const TMDBClient& c) { return described(c.topRatedMovies(2)); }, FilmIds },
    { "topRatedSeries", "/3/discover/tv", discoverItems("vote_average.desc", "200"), "tv_list.json",
        [](const TMDBClient& c) { return described(c.topRatedSeries(2)); }, SeriesIds },
    { "moviesInGenre", "/3/discover/movie", discoverItems("popularity.desc", "60") + Items { { "with_genres", "878" } },
        "movie_list.json", [](const TMDBClient& c) { return described(c.moviesInGenre(878, 2)); }, FilmIds },
    { "seriesInGenre", "/3/discover/tv", discoverItems("popularity.desc", "30") + Items { { "with_genres", "18" } },
        "tv_list.json", [](const TMDBClient& c) { return described(c.seriesInGenre(18, 2)); }, SeriesIds },
    { "recommendationsForMovie", "/3/movie/550/recommendations", { { "page", Page2 } }, "movie_list.json",
        [](const TMDBClient& c) { return described(c.recommendationsForMovie(550, 2)); }, FilmIds },
    { "recommendationsForSeries", "/3/tv/1396/recommendations", { { "page", Page2 } }, "tv_list.json",
        [](const TMDBClient& c) { return described(c.recommendationsForSeries(1396, 2)); }, SeriesIds },
    { "similarToMovie", "/3/movie/550/similar", {}, "movie_list.json",
        [](const TMDBClient& c) { return described(c.similarToMovie(550)); }, FilmIds },
    { "similarToSeries", "/3/tv/1396/similar", {}, "tv_list.json",
        [](const TMDBClient& c) { return described(c.similarToSeries(1396)); }, SeriesIds },
    { "movieReviews", "/3/movie/550/reviews", {}, "reviews.json",
        [](const TMDBClient& c) { return described(c.reviews(MediaKind::movie, 550)); },
        "Goddard/5b1c13b9c3a36848f2026384, Anonyme/5b1c13b9c3a36848f2026385" },
    { "seriesReviews", "/3/tv/1396/reviews", {}, "reviews.json",
        [](const TMDBClient& c) { return described(c.reviews(MediaKind::series, 1396)); },
        "Goddard/5b1c13b9c3a36848f2026384, Anonyme/5b1c13b9c3a36848f2026385" },
    { "movieGenres", "/3/genre/movie/list", {}, "genres.json",
        [](const TMDBClient& c) { return described(c.genres(MediaKind::movie)); },
        "28 Action, 12 Aventure, 35 Comédie" },
    { "seriesGenres", "/3/genre/tv/list", {}, "genres.json",
        [](const TMDBClient& c) { return described(c.genres(MediaKind::series)); },
        "28 Action, 12 Aventure, 35 Comédie" },
    { "searchPeople", "/3/search/person", { { "query", "Brad Pitt" }, { "include_adult", "false" } },
        "person_search.json", [](const TMDBClient& c) { return described(c.searchPeople("Brad Pitt")); },
        "Star Célèbre, Gérard Modeste, Sans Popularité, Autre Sans Popularité" },
    { "discoverMovies", "/3/discover/movie",
        { { "page", Page2 }, { "with_genres", "28|12" }, { "sort_by", "popularity.desc" }, { "include_adult", "false" },
            { "vote_average.gte", "6.2" }, { "vote_count.gte", "150" } },
        "movie_list.json",
        [](const TMDBClient& c) {
            // Genres 28 and 12 travel as one with_genres item, "28|12". The result holds
            // candidates, not summaries, so the expected text is not FilmIds: film 551, which has
            // no title there, has a name here.
            return described(c.discover(MediaKind::movie, { 28, 12 }, 2));
        },
        "550 Fight Club, 551 Le Samouraï, 552 , 553 Affiche absolue" },
    { "discoverSeries", "/3/discover/tv",
        { { "page", Page2 }, { "with_genres", "18" }, { "sort_by", "popularity.desc" }, { "include_adult", "false" },
            { "vote_average.gte", "6.2" }, { "vote_count.gte", "60" } },
        "tv_list.json", [](const TMDBClient& c) { return described(c.discover(MediaKind::series, { 18 }, 2)); },
        "1396 Breaking Bad, 1397 Kaamelott" },
};

// Pairs an operation with a mode. gtest makes a new fixture object for each pair, so its members
// do not carry requests or routes over from one pair to the next.
class TMDBOperationTest : public TMDBClientTest, public ::testing::WithParamInterface<std::tuple<OperationCase, Mode>>
{
};

// Checks the value, the number of requests, the query and the headers together, so an operation
// that decodes well but asks the wrong host, or asks twice, still fails.
TEST_P(TMDBOperationTest, AsksItsPathAndItemsAndDecodesTheAnswer)
{
    const auto& [operation, mode] = GetParam();
    // The route and the later lookups have to use this path, not operation.path, because the mode
    // decides which host is asked and under which path.
    const auto [host, path] = target(mode, operation.path);
    host->route("GET", path, FakeResponse::json(fixture(QStringLiteral("tmdb/client/") + operation.fixture)));

    // The temporary client lives until the end of this full expression, so it is still there while
    // drive runs the coroutine that was started from it.
    const QString result = drive(operation.call(client(mode)), clock);

    EXPECT_EQ(result, operation.expected);
    // ASSERT rather than EXPECT, because first() below needs a recorded request. One request
    // overall and one on this path leave no room for a request elsewhere.
    ASSERT_EQ(requestCount(), 1);
    ASSERT_EQ(host->requestCount(path), 1);
    const RecordedRequest request = host->requests(path).first();
    expectQuery(request, operation.items, mode);
    expectHeaders(request, mode);
}

// 25 operations in 3 modes make 75 tests; a new row in the table is run in the three modes without
// further work.
INSTANTIATE_TEST_SUITE_P(Operations, TMDBOperationTest,
    ::testing::Combine(
        ::testing::ValuesIn(OperationCases), ::testing::Values(Mode::direct, Mode::noKey, Mode::switchedToRelay)),
    caseAndModeName);

// A suite of its own over the same parameters, because it is instantiated without Mode::direct. A
// TEST_P belongs to the suite it names, so the parent's test is not run again here.
class TMDBWithoutServerTest : public TMDBOperationTest
{
};

// Without a server the relay modes must fail with noServer before anything is sent. In particular
// they must not turn to TMDB directly, which the count of 0 would reveal.
TEST_P(TMDBWithoutServerTest, RelayModesReportThatNoServerIsConfiguredAndSendNothing)
{
    const auto& [operation, mode] = GetParam();
    TMDBClient withoutServer = client(mode);
    // Swapped before the operation is called, so the whole call sees a relay without a server.
    withoutServer.relay = relayWithoutServer();

    const QString result = drive(operation.call(withoutServer), clock);

    EXPECT_EQ(result, "échec : " + HTTPError::simple(HTTPError::Kind::noServer).description());
    EXPECT_EQ(requestCount(), 0);
}

// Mode::direct is left out because the expected noServer error applies to the relay modes: 25
// operations in 2 modes make 50 tests.
INSTANTIATE_TEST_SUITE_P(Operations, TMDBWithoutServerTest,
    ::testing::Combine(::testing::ValuesIn(OperationCases), ::testing::Values(Mode::noKey, Mode::switchedToRelay)),
    caseAndModeName);

// For tests that need one run per mode but follow several requests, which a row of OperationCases
// cannot express.
class TMDBModeTest : public TMDBClientTest, public ::testing::WithParamInterface<Mode>
{
};

// gtest needs suffixes that are unique within the suite and made of letters, digits or
// underscores; modeName supplies them.
INSTANTIATE_TEST_SUITE_P(Modes, TMDBModeTest, ::testing::Values(Mode::direct, Mode::noKey, Mode::switchedToRelay),
    [](const auto& info) { return modeName(info.param); });

// Two answers are combined into one result: the details give name, biography and photo, the
// credits give the roles.
TEST_P(TMDBModeTest, FilmographyAsksDetailsThenCreditsAndKeepsOneRolePerTitle)
{
    const Mode mode = GetParam();
    const auto [host, detailPath] = target(mode, QStringLiteral("/3/person/287"));
    // Built from the mapped path, so whatever the mode puts in front of the TMDB path is kept for
    // the second request as well.
    const QString creditsPath = detailPath + QStringLiteral("/combined_credits");
    host->route("GET", detailPath, FakeResponse::json(fixture("tmdb/client/person_detail.json")));
    host->route("GET", creditsPath, FakeResponse::json(fixture("tmdb/client/person_credits.json")));

    const auto result = drive(client(mode).filmography(287), clock);

    ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
    EXPECT_EQ(result->name, "Brad Pitt");
    EXPECT_EQ(result->biography, "Acteur et producteur américain.");
    EXPECT_EQ(result->photo, "https://image.tmdb.org/t/p/w500/brad.jpg");
    // The second credit of the same film is left out; the series sharing its id stays; a credit
    // without a title is dropped; no media type means a film.
    const QList<PersonRole> expected {
        { 550, MediaKind::movie, "Fight Club", "Tyler Durden", 1999, "https://image.tmdb.org/t/p/w500/fight.jpg",
            61.4 },
        { 550, MediaKind::series, "Fight Club : la série", "Lui-même", 2020, std::nullopt, 2.0 },
        { 702, MediaKind::movie, "Sans type", std::nullopt, 2015, std::nullopt, 0 },
    };
    // Compares whole lists, so a surplus role or a changed order fails as well as a wrong field.
    EXPECT_EQ(result->roles, expected);
    // Both requests must go to the host of the mode and carry its query and headers, not just the
    // first one.
    for (const QString& path : { detailPath, creditsPath }) {
        ASSERT_EQ(host->requestCount(path), 1);
        expectQuery(host->requests(path).first(), {}, mode);
        expectHeaders(host->requests(path).first(), mode);
    }
}

// The fallback reads just the overview, and its language must not depend on the one set in the
// client.
TEST_P(TMDBModeTest, OverviewFallbackAsksInEnglishOfTheHostOfTheMode)
{
    // Without a key of the user's own the fallback goes through the relay: sent to TMDB itself
    // it could only fail, and would carry the backend's key to a third party.
    const Mode mode = GetParam();
    const auto [moviesHost, moviePath] = target(mode, QStringLiteral("/3/movie/27205"));
    const auto [seriesHost, seriesPath] = target(mode, QStringLiteral("/3/tv/1399"));
    moviesHost->route("GET", moviePath, FakeResponse::json(fixture("tmdb/client/movie_overview_en.json")));
    seriesHost->route("GET", seriesPath, FakeResponse::json(fixture("tmdb/client/tv_overview_en.json")));
    TMDBClient french = client(mode);
    // Set to French so that the "en-US" checked below can come from nowhere but the fallback
    // itself.
    french.language = QStringLiteral("fr-FR");

    const auto movieOverview = drive(french.movieOverviewFallback(27205), clock);
    const auto seriesOverview = drive(french.seriesOverviewFallback(1399), clock);

    ASSERT_TRUE(movieOverview.ok());
    EXPECT_EQ(*movieOverview, std::optional<QString>("Cobb steals secrets from dreams."));
    ASSERT_TRUE(seriesOverview.ok());
    // An empty overview is handed on as an empty text. The comparison of optionals tells it from
    // std::nullopt, which would mean that there is none.
    EXPECT_EQ(*seriesOverview, std::optional<QString>(""));
    // The same checks for both calls; the two hosts may be one and the same, so requests are told
    // apart by path.
    for (const auto& [host, path] : { std::pair { moviesHost, moviePath }, std::pair { seriesHost, seriesPath } }) {
        ASSERT_EQ(host->requestCount(path), 1);
        expectQuery(host->requests(path).first(), { { "language", "en-US" } }, mode, "en-US");
        expectHeaders(host->requests(path).first(), mode);
    }
    expectNoBackendKeyAtService();
}

// Unlike the ordinary operations, the fallback treats an address that cannot be built as "no
// overview": it succeeds with std::nullopt instead of reporting an error.
TEST_F(TMDBClientTest, OverviewFallbackWithoutAnAddressAnswersNone)
{
    TMDBClient broken = client();
    // The IPv6 bracket is left open, which makes the address invalid for QUrl whatever path is
    // added to it.
    broken.apiBase = QStringLiteral("http://[::1");

    const auto overview = drive(broken.movieOverviewFallback(27205), clock);

    ASSERT_TRUE(overview.ok());
    EXPECT_EQ(*overview, std::nullopt);
    EXPECT_EQ(requestCount(), 0);
}

// Same broken base as for the fallback, but a detail request reports it as invalidURL, and does so
// before sending anything.
TEST_F(TMDBClientTest, AnAddressThatCannotBeBuiltIsInvalidURL)
{
    TMDBClient broken = client();
    broken.apiBase = QStringLiteral("http://[::1");

    const auto result = drive(broken.movie(1), clock);

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, HTTPError::Kind::invalidURL);
    EXPECT_EQ(requestCount(), 0);
}


// Separates two failures: an answer that arrives but lacks a required part is a decoding error,
// while a 404 is notFound even though its body is valid JSON.
TEST_F(TMDBClientTest, AnswersThatDoNotDecodeOrFindNothingFail)
{
    service.route(
        "GET", "/3/movie/550/reviews", FakeResponse::json(fixture("tmdb/client/reviews_without_results.json")));
    service.route("GET", "/3/tv/9/season/4", FakeResponse::json(R"({"status_code":34})", 404));

    const auto reviews = drive(client().reviews(MediaKind::movie, 550), clock);
    const auto season = drive(client().season(9, 4), clock);

    ASSERT_FALSE(reviews.ok());
    EXPECT_EQ(reviews.error().kind, HTTPError::Kind::decoding);
    ASSERT_FALSE(season.ok());
    EXPECT_EQ(season.error().kind, HTTPError::Kind::notFound);
}

// An empty genre list succeeds with an empty result and costs no request, so callers need not
// check the list first.
TEST_F(TMDBClientTest, DiscoverWithoutGenresAsksNothing)
{
    const auto result = drive(client().discover(MediaKind::movie, {}, 1), clock);

    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result->isEmpty());
    EXPECT_EQ(requestCount(), 0);
}

TEST_F(TMDBClientTest, DiscoverBuildsCandidatesOfItsOwn)
{
    service.route("GET", "/3/discover/movie", FakeResponse::json(fixture("tmdb/client/movie_list.json")));

    const auto result = drive(client().discover(MediaKind::movie, { 28 }, 1), clock);

    ASSERT_TRUE(result.ok());
    // Title and original title are equal in these candidates. Film 551 takes its name from a field
    // other than title, and 552, with no name at all, stays in the list with empty texts. A
    // relative poster gets the image base and w500, an absolute one is kept unchanged.
    const QList<MetadataCandidate> expected {
        { 550, "Fight Club", "Fight Club", 1999, "Un employé de bureau insomniaque.",
            "https://image.tmdb.org/t/p/w500/fight.jpg", 8.4 },
        { 551, "Le Samouraï", "Le Samouraï", 1967, std::nullopt, std::nullopt, 7.9 }, // blank overview dropped
        { 552, "", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt }, // "19" has no year
        { 553, "Affiche absolue", "Affiche absolue", std::nullopt, std::nullopt, "https://images.example/affiche.jpg",
            std::nullopt },
    };
    EXPECT_EQ(*result, expected);
}

TEST_F(TMDBClientTest, PeopleSearchDropsTheNamelessAndSortsByPopularity)
{
    service.route("GET", "/3/search/person", FakeResponse::json(fixture("tmdb/client/person_search.json")));

    const auto result = drive(client().searchPeople("Gérard"), clock);

    ASSERT_TRUE(result.ok());
    // Sorted by falling popularity: 12.0, 3.5, 0, 0. The two entries at 0 are expected in the
    // order 3, 6.
    const QList<PersonHit> expected {
        { 4, "Star Célèbre", "https://image.tmdb.org/t/p/w500/star.jpg", "Acting", 12.0 },
        { 1, "Gérard Modeste", "https://image.tmdb.org/t/p/w500/modeste.jpg", "Acting", 3.5 },
        { 3, "Sans Popularité", std::nullopt, "Directing", 0 },
        { 6, "Autre Sans Popularité", std::nullopt, std::nullopt, 0 },
    };
    EXPECT_EQ(*result, expected);
    // The accented letter has to survive the encoding of the query and its decoding by the fake
    // host.
    EXPECT_EQ(service.requests("/3/search/person").first().queryValue("query"), "Gérard");
}

// Follows three persons: 288 with blank details and no cast, 404 unknown, and 289 with good
// details but credits that do not decode.
TEST_F(TMDBClientTest, FilmographyOfAnUnnamedPersonAndItsFailures)
{
    service.route("GET", "/3/person/288", FakeResponse::json(fixture("tmdb/client/person_detail_blank.json")));
    service.route("GET", "/3/person/288/combined_credits", FakeResponse::json(R"({"crew":[]})"));
    service.route("GET", "/3/person/404", FakeResponse::json("{}", 404));
    service.route("GET", "/3/person/289", FakeResponse::json(fixture("tmdb/client/person_detail.json")));
    // The id is a text where a number is expected. One such entry makes the whole filmography
    // fail, although the details of 289 were read.
    service.route("GET", "/3/person/289/combined_credits", FakeResponse::json(R"({"cast":[{"id":"1"}]})"));

    const auto unnamed = drive(client().filmography(288), clock);
    const auto missing = drive(client().filmography(404), clock);
    const auto badCredits = drive(client().filmography(289), clock);

    ASSERT_TRUE(unnamed.ok());
    // Equal to a default Filmography: blank details and credits without a cast list give empty
    // fields and no roles, not an error.
    EXPECT_EQ(*unnamed, TMDBClient::Filmography {});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, HTTPError::Kind::notFound);
    // Credits are requested after the details have succeeded, so a 404 on the person ends the call
    // there.
    EXPECT_EQ(service.requestCount("/3/person/404/combined_credits"), 0);
    ASSERT_FALSE(badCredits.ok());
    EXPECT_EQ(badCredits.error().kind, HTTPError::Kind::decoding);
}

// The key cases have a parameter type of their own because they vary the key, the switch and the
// status, not the mode.
class TMDBKeyTest : public TMDBClientTest, public ::testing::WithParamInterface<KeyTestCase>
{
};

// Columns are name, typed key, relay switch on, HTTP status, answer file, expected error and
// expected number of requests. The empty key and the blank one, made of two spaces and a tab, give
// missingKey with 0 requests even though a good answer is waiting. A 401 gives unauthorized with
// the switch on or off.
const KeyTestCase TMDBKeyCases[] = {
    { "accepted", TMDBUserKey, false, 200, "configuration.json", std::nullopt, 1 },
    { "acceptedWhileRelayOn", TMDBUserKey, true, 200, "configuration.json", std::nullopt, 1 },
    { "refused", TMDBUserKey, false, 401, "refused.json", HTTPError::Kind::unauthorized, 1 },
    { "refusedWhileRelayOn", TMDBUserKey, true, 401, "refused.json", HTTPError::Kind::unauthorized, 1 },
    { "empty", "", false, 200, "configuration.json", HTTPError::Kind::missingKey, 0 },
    { "blank", "  \t", true, 200, "configuration.json", HTTPError::Kind::missingKey, 0 },
};

// Validation has to judge the key as typed, so it goes to TMDB even when the relay switch is on.
TEST_P(TMDBKeyTest, TestsTheTypedKeyAgainstTMDBItself)
{
    const KeyTestCase& c = GetParam();
    service.route("GET", "/3/configuration", FakeResponse::json(fixture("tmdb/client/" + c.answer), c.status));
    // The relay path answers too, so a check sent there by mistake gets a reply and is caught by
    // the request count at TMDB.
    backend.route("GET", TMDBRelayPath + "/3/configuration", FakeResponse::json("{}"));
    if (c.switchOn)
        relaySwitch.turnOn();

    const Result<bool, HTTPError> result = drive(client(c.key).validateKey(), clock);

    // A failed ASSERT inside a helper leaves just the helper; this wrapper ends the test too.
    ASSERT_NO_FATAL_FAILURE(expectKeyVerdict(result, c));
    ASSERT_EQ(service.requestCount("/3/configuration"), c.requests);
    // With 0 expected requests there is nothing recorded to look at, and first() would have no
    // entry. Mode::direct is expected even in the rows with the switch on.
    if (c.requests > 0)
        expectQuery(service.requests("/3/configuration").first(), {}, Mode::direct);
    expectNoBackendKeyAtService();
}

// The case name becomes the test suffix, so new rows need a unique name without spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, TMDBKeyTest, ::testing::ValuesIn(TMDBKeyCases),
    [](const auto& info) { return std::string(info.param.name); });

// An absent path and an empty one give no address, a relative path is put behind base and size,
// and an absolute address passes through unchanged.
TEST(TMDBImageURL, FormsImageAddresses)
{
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        { std::nullopt, std::nullopt },
        { QString(), std::nullopt },
        { "/x.jpg", "https://image.tmdb.org/t/p/w185/x.jpg" },
        { "https://autre.example/x.jpg", "https://autre.example/x.jpg" },
    };
    for (const auto& [path, expected] : cases) {
        const std::optional<QUrl> url = TMDBClient::imageURL(path, QStringLiteral("w185"));
        // Compared as text, which keeps "no address" apart from an empty one and prints readably
        // on failure.
        EXPECT_EQ(url ? std::optional<QString>(url->toString()) : std::nullopt, expected)
            << path.value_or("∅").toStdString();
    }
    // The third argument replaces the image base. It ends with a slash and the path begins with
    // one, so the size fits between them.
    EXPECT_EQ(TMDBClient::imageURL("/x.jpg", "original", "http://127.0.0.1:9/t/p/")->toString(),
        "http://127.0.0.1:9/t/p/original/x.jpg");
}

// Clients made with defaults share one switch per service, and turning on the one for TMDB must
// leave OMDb alone.
TEST(TMDBRelaySwitch, EachServiceHasItsOwnProcessWideSwitch)
{
    EXPECT_EQ(TMDBClient {}.relaySwitch, &TMDBClient::processRelaySwitch());
    EXPECT_EQ(OMDbClient {}.relaySwitch, &OMDbClient::processRelaySwitch());
    EXPECT_NE(&TMDBClient::processRelaySwitch(), &OMDbClient::processRelaySwitch());
    // Compared with the switch itself, not with a fixed value, because its state belongs to the
    // whole process.
    EXPECT_EQ(TMDBClient::isRelayForced(), TMDBClient::processRelaySwitch().isOn());
    EXPECT_EQ(OMDbClient::isRelayForced(), OMDbClient::processRelaySwitch().isOn());

    // A local switch, because turning on a process-wide one would stay in force for tests that run
    // later in the same process.
    RelaySwitch relaySwitch;
    EXPECT_FALSE(relaySwitch.isOn());
    relaySwitch.turnOn();
    // A second call must leave it on: turnOn sets a state and does not toggle.
    relaySwitch.turnOn();
    EXPECT_TRUE(relaySwitch.isOn());
}

} // namespace
