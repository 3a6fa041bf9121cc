#include "MetadataServiceTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

using namespace MetadataServiceTest;

namespace {

/// A page of `count` films (or series) with ids from 1.
QByteArray listPage(int count, MediaKind kind = MediaKind::movie)
{
    const bool series = kind == MediaKind::series;
    QJsonArray results;
    for (int id = 1; id <= count; ++id) {
        results.append(QJsonObject { { "id", id }, { series ? "name" : "title", QStringLiteral("Titre %1").arg(id) },
            { series ? "first_air_date" : "release_date", "2014-11-05" }, { "poster_path", "/p.jpg" } });
    }
    return QJsonDocument(QJsonObject { { "page", 1 }, { "results", results } }).toJson(QJsonDocument::Compact);
}

using Feed = std::function<QCoro::Task<MetadataService::Candidates>(MetadataService&)>;

struct FeedCase
{
    const char* name;
    Feed feed;
    QString path;
    std::optional<QString> page; ///< the "page" item sent, none when absent
};

const FeedCase FeedCases[] = {
    { "cataloguePage1Trending", [](MetadataService& s) { return s.catalogue(MediaKind::movie, 1); },
        "/3/trending/movie/week", "1" },
    { "cataloguePage2Trending", [](MetadataService& s) { return s.catalogue(MediaKind::series, 2); },
        "/3/trending/tv/week", "2" },
    { "cataloguePage0Trending", [](MetadataService& s) { return s.catalogue(MediaKind::movie, 0); },
        "/3/trending/movie/week", "0" },
    { "cataloguePage3PopularFirst", [](MetadataService& s) { return s.catalogue(MediaKind::movie, 3); },
        "/3/discover/movie", "1" },
    { "cataloguePage5PopularThird", [](MetadataService& s) { return s.catalogue(MediaKind::series, 5); },
        "/3/discover/tv", "3" },
    { "topRated", [](MetadataService& s) { return s.topRated(MediaKind::series, 4); }, "/3/discover/tv", "4" },
    { "genre", [](MetadataService& s) { return s.catalogue(MediaKind::movie, 2, 878); }, "/3/discover/movie", "2" },
    { "recommendations", [](MetadataService& s) { return s.recommendations(MediaKind::movie, 603); },
        "/3/movie/603/recommendations", "1" },
    { "similar", [](MetadataService& s) { return s.similar(MediaKind::series, 1399); }, "/3/tv/1399/similar",
        std::nullopt },
    { "trending", [](MetadataService& s) { return s.trending(MediaKind::series); }, "/3/trending/tv/week", "1" },
    { "searchPage", [](MetadataService& s) { return s.searchCandidates(MediaKind::movie, "Dune", 3); },
        "/3/search/movie", "3" },
};

class FeedTest : public Environment, public ::testing::WithParamInterface<FeedCase>
{
};

TEST_P(FeedTest, AsksOneListAndKeepsEveryItemInOrder)
{
    const FeedCase& c = GetParam();
    tmdbHost.route("GET", c.path, FakeResponse::json(listPage(25)));

    const MetadataService::Candidates candidates = run(c.feed(*service));

    ASSERT_TRUE(candidates);
    ASSERT_EQ(candidates->size(), 25);
    EXPECT_EQ(candidates->first().id, 1);
    EXPECT_EQ(candidates->last().id, 25);
    ASSERT_EQ(tmdbHost.requests().size(), 1);
    const RecordedRequest request = tmdbHost.requests().first();
    EXPECT_EQ(request.path, c.path);
    EXPECT_EQ(request.query.hasQueryItem("page") ? std::optional(request.queryValue("page")) : std::nullopt, c.page);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FeedTest, ::testing::ValuesIn(FeedCases), [](const auto& info) { return std::string(info.param.name); });

using FeedsTest = Environment;

TEST_F(FeedsTest, TheFirstSearchPageStopsAtTwentyResults)
{
    tmdbHost.route("GET", "/3/search/tv", FakeResponse::json(listPage(25, MediaKind::series)));

    const MetadataService::Candidates candidates = run(service->searchCandidates(MediaKind::series, "Titre"));

    ASSERT_TRUE(candidates);
    ASSERT_EQ(candidates->size(), 20);
    EXPECT_EQ(candidates->first(),
        (MetadataCandidate { 1, "Titre 1", "", 2014, std::nullopt, ImageBase + "w500/p.jpg", std::nullopt }));
    EXPECT_EQ(tmdbHost.requests().first().queryValue("page"), "1");
    EXPECT_FALSE(tmdbHost.requests().first().query.hasQueryItem("first_air_date_year"));
}

TEST_F(FeedsTest, FailuresReachTheCallerUnchangedAndAnEmptyListIsNoError)
{
    tmdbHost.route("GET", "/3/trending/movie/week", FakeResponse::json("{}", 401));
    tmdbHost.route("GET", "/3/discover/movie", FakeResponse::json(listPage(0)));

    const MetadataService::Candidates refused = run(service->trending(MediaKind::movie));
    const MetadataService::Candidates empty = run(service->catalogue(MediaKind::movie, 4));

    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, HTTPError::Kind::unauthorized);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
}

TEST_F(FeedsTest, ANewConfigurationReachesTheNextRequest)
{
    tmdbHost.route("GET", "/3/trending/movie/week", FakeResponse::json(listPage(1)));
    backend.route("GET", TMDBRelay + "/3/trending/movie/week", FakeResponse::json(listPage(1)));

    (void)run(service->trending(MediaKind::movie));
    service->update(MetadataConfiguration { QString(), QString(), "en-US" });
    (void)run(service->trending(MediaKind::movie));

    EXPECT_EQ(tmdbHost.requests().first().queryValue("api_key"), "cle-tmdb");
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_FALSE(backend.requests().first().query.hasQueryItem("api_key"));
    EXPECT_EQ(backend.requests().first().queryValue("language"), "en-US");
}

TEST_F(FeedsTest, ARemoteDetailIsAFullRecordOutsideTheLibrary)
{
    tmdbHost.route("GET", "/3/tv/1399", jsonFixture("tmdb/metadata/tv_1399.json"));
    omdbAnswers("omdb/metadata/got.json");
    const QDateTime asked = clock.now();

    const Result<Media, HTTPError> first = run(service->remoteDetail(MediaKind::series, 1399));
    const Result<Media, HTTPError> second = run(service->remoteDetail(MediaKind::series, 1399));

    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(first->libraryKey, "tmdb:series:1399");
    EXPECT_EQ(first->kind, MediaKind::series);
    EXPECT_EQ(first->title, "Le Trône de fer");
    EXPECT_EQ(first->imdbRating, 9.2);
    EXPECT_EQ(first->metadataState, MetadataState::matched);
    EXPECT_EQ(first->addedAt, asked);
    EXPECT_FALSE(first->manualMatch);
    EXPECT_NE(first->id, second->id);
    EXPECT_EQ(second->libraryKey, first->libraryKey);
    EXPECT_EQ(tmdbHost.requestCount("/3/search/tv"), 0);
}

TEST_F(FeedsTest, ARemoteDetailThatFailsReportsTheFailure)
{
    tmdbHost.route("GET", "/3/movie/603", FakeResponse::json("{}", 404));

    const Result<Media, HTTPError> detail = run(service->remoteDetail(MediaKind::movie, 603));

    ASSERT_FALSE(detail);
    EXPECT_EQ(detail.error().kind, HTTPError::Kind::notFound);
}

TEST_F(FeedsTest, AFeedIsAnsweredWhileAnEnrichmentWaitsForItsDetails)
{
    tmdbHost.route("GET", "/3/movie/603", FakeResponse { .stall = true });
    tmdbHost.route("GET", "/3/trending/movie/week", FakeResponse::json(listPage(3)));
    Media waiting = scannedTitle(MediaKind::movie, "Matrix", 1999);
    waiting.tmdbID = 603;
    std::optional<EnrichmentResult> enriched;
    QCoro::Task<> enrichment = MetadataClientTest::store(service->enrich(waiting, {}, false), enriched);

    const MetadataService::Candidates feed = run(service->trending(MediaKind::movie));

    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->size(), 3);
    EXPECT_FALSE(enriched);
    http.cancelAll();
    while (!enriched)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(enriched->media, waiting);
}

// IMDb notes of catalogue tiles.

TEST_F(FeedsTest, IMDbNotesAreCachedPerTitleAndAFailureIsNotAskedAgain)
{
    omdbHost.route("GET", "/", [](const RecordedRequest& request) {
        return request.queryValue("t") == "Dune" ? jsonFixture("omdb/metadata/dune.json") : FakeResponse::text("", 500);
    });

    const IMDbNote dune = run(service->noteIMDb(438631, "Dune", 2021, MediaKind::movie));
    const IMDbNote duneAgain = run(service->noteIMDb(438631, "Autre titre", std::nullopt, MediaKind::movie));
    const IMDbNote broken = run(service->noteIMDb(7, "Panne", std::nullopt, MediaKind::series));
    const IMDbNote brokenAgain = run(service->noteIMDb(7, "Panne", std::nullopt, MediaKind::series));

    EXPECT_EQ(dune, (IMDbNote { 8.0, "812,345" }));
    EXPECT_EQ(duneAgain, dune);
    EXPECT_EQ(broken, IMDbNote {});
    EXPECT_EQ(brokenAgain, IMDbNote {});
    EXPECT_EQ(omdbHost.requestCount("/"), 1 + 3);
    EXPECT_FALSE(omdbSwitch.isOn());
}

TEST_F(FeedsTest, NoMoreThanTwoHundredIMDbLookupsARunAndTheCacheOutlivesANewConfiguration)
{
    omdbAnswers("omdb/metadata/dune.json");

    for (qint64 id = 1; id <= MetadataService::IMDbLookupBudget; ++id)
        (void)run(service->noteIMDb(id, "Dune", std::nullopt, MediaKind::movie));
    service->update(MetadataConfiguration { "autre-cle", "autre-cle" });
    const IMDbNote beyond = run(service->noteIMDb(201, "Dune", std::nullopt, MediaKind::movie));
    const IMDbNote beyondAgain = run(service->noteIMDb(201, "Dune", std::nullopt, MediaKind::movie));
    const IMDbNote cached = run(service->noteIMDb(1, "Dune", std::nullopt, MediaKind::movie));

    EXPECT_EQ(beyond, IMDbNote {});
    EXPECT_EQ(beyondAgain, IMDbNote {});
    EXPECT_EQ(cached, (IMDbNote { 8.0, "812,345" }));
    EXPECT_EQ(omdbHost.requestCount("/"), MetadataService::IMDbLookupBudget);
}

} // namespace
