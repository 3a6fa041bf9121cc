#include "MetadataServiceTestSupport.h"
#include "Services/Metadata/MetadataCopy.h"

#include <QTimer>

using namespace MetadataServiceTest;

namespace {

const QString DuneDetails = QStringLiteral("/3/movie/438631");

/// A film the library already knows, identified earlier, with values every copy must replace or keep.
Media knownDune()
{
    Media media = scannedTitle(MediaKind::movie, "Dune", 2021, "/Films/Dune.2021.2160p.mkv");
    media.tmdbID = 438631;
    media.metadataState = MetadataState::matched;
    media.metadataUpdatedAt = Earlier;
    media.creators = { "Quelqu'un" };
    media.networks = { "Canal+" };
    media.imdbRating = 5.0;
    return media;
}

QList<VideoFile> filmFiles()
{
    VideoFile withoutRuntime;
    withoutRuntime.id = "F-1";
    VideoFile withRuntime;
    withRuntime.id = "F-2";
    withRuntime.runtime = 120;
    return { withoutRuntime, withRuntime };
}

class EnrichmentTest : public Environment
{
protected:
    void serveDune() { tmdbHost.route("GET", DuneDetails, jsonFixture("tmdb/metadata/movie_438631.json")); }

    /// What every complete run writes, whatever the title.
    void expectMatchedNow(Media& expected) const
    {
        expected.metadataState = MetadataState::matched;
        expected.metadataError.reset();
        expected.metadataUpdatedAt = expected.updatedAt = clock.now();
    }
};

TEST_F(EnrichmentTest, FilmDetailsAndOMDbRatingsAreCopiedFieldByField)
{
    serveDune();
    omdbAnswers("omdb/metadata/dune.json");
    const Media before = knownDune();

    const EnrichmentResult result = run(service->enrich(before, filmFiles(), false));

    Media expected = before;
    expected.title = "Dune";
    expected.originalTitle = "Dune";
    expected.sortTitle = Media::sortKey(u"Dune");
    expected.overview = "Paul Atreides, un jeune homme brillant…";
    expected.tagline = "Au-delà de la peur, le destin vous attend.";
    expected.runtime = 155;
    expected.genres = { "Science-Fiction", "Aventure" };
    expected.directors = { "Denis Villeneuve" };
    expected.creators = {};
    expected.cast = { CastMember { 1, "Timothée Chalamet", "Paul Atreides", ImageBase + "w185/tc.jpg", 0 },
        CastMember { 2, "Rebecca Ferguson", "Jessica", ImageBase + "w185/rf.jpg", 1 } };
    expected.posterURL = ImageBase + "w780/poster.jpg";
    expected.backdropURL = ImageBase + "original/backdrop.jpg";
    expected.trailerURL = "https://www.youtube.com/watch?v=trailerFR";
    expected.tmdbRating = 7.8;
    expected.tmdbVotes = 10000;
    expected.imdbID = "tt1160419"; // the film's own id wins over its external ids
    expected.certification = "TP"; // France's first non-empty certification
    expected.status = "Released";
    expected.networks = {};
    expected.production = { "Legendary Pictures", "Villeneuve Films" };
    expected.language = "en";
    expected.imdbRating = 8.0;
    expected.imdbVotes = "812,345";
    expected.rottenTomatoes = 83;
    expected.metascore = 74;
    expectMatchedNow(expected);
    EXPECT_SAME_TITLE(result.media, expected);
    EXPECT_TRUE(result.notes.isEmpty()) << result.notes.join(" | ").toStdString();
    EXPECT_EQ(result.files.at(0).runtime, 155);
    EXPECT_EQ(result.files.at(1).runtime, 120);
    EXPECT_EQ(tmdbHost.requestCount("/3/search/movie"), 0);
    ASSERT_EQ(omdbHost.requestCount("/"), 1);
    EXPECT_EQ(omdbHost.requests("/").first().queryValue("i"), "tt1160419");
}

TEST_F(EnrichmentTest, BlankDetailsKeepTheTitleAndYearAndTheEnglishOverviewStandsIn)
{
    tmdbHost.route("GET", "/3/movie/500", [](const RecordedRequest& request) {
        return jsonFixture(request.queryValue("language") == "en-US" ? "tmdb/metadata/movie_overview_en.json"
                                                                     : "tmdb/metadata/movie_bare.json");
    });
    omdbAnswers("omdb/metadata/sparse.json");
    Media before = scannedTitle(MediaKind::movie, "Mon Film", 1999);
    before.tmdbID = 500;
    before.imdbRating = 6.0;
    before.imdbVotes = "1,000";
    before.rottenTomatoes = 50;

    const EnrichmentResult result = run(service->enrich(before, filmFiles(), false));

    Media expected = before;
    expected.overview = "An English synopsis.";
    expected.imdbID = "tt0000777"; // a blank IMDb id of TMDB, so OMDb's by title
    expected.runtime = 97; // none from TMDB, so OMDb's
    expectMatchedNow(expected);
    EXPECT_SAME_TITLE(result.media, expected);
    EXPECT_EQ(result.notes, QStringList { "Synopsis français indisponible : version anglaise affichée." });
    EXPECT_EQ(result.files.at(0).runtime, 97);
    const RecordedRequest omdbRequest = omdbHost.requests("/").value(0);
    EXPECT_EQ(omdbRequest.queryValue("t"), "Mon Film");
    EXPECT_EQ(omdbRequest.queryValue("y"), "1999");
}

TEST_F(EnrichmentTest, SeriesDetailsAreCopiedByTheSeriesColumn)
{
    tmdbHost.route("GET", "/3/tv/1399", jsonFixture("tmdb/metadata/tv_1399.json"));
    omdbAnswers("omdb/metadata/got.json");
    Media before = scannedTitle(MediaKind::series, "Game of Thrones", std::nullopt, "/Séries/Game of Thrones");
    before.tmdbID = 1399;
    before.directors = { "Ancien" };
    before.metascore = 40;

    const EnrichmentResult result = run(service->enrich(before, {}, false));

    Media expected = before;
    expected.title = "Le Trône de fer";
    expected.originalTitle = "Game of Thrones";
    expected.sortTitle = Media::sortKey(u"Le Trône de fer");
    expected.year = 2011;
    expected.overview = "Il y a très longtemps…";
    expected.runtime = 60;
    expected.genres = { "Science-Fiction & Fantastique" };
    expected.directors = {};
    expected.creators = { "David Benioff", "D. B. Weiss" };
    expected.cast = { CastMember { 22970, "Peter Dinklage", std::nullopt, std::nullopt, 0 } };
    expected.posterURL = ImageBase + "w780/got.jpg";
    expected.backdropURL = "http://images.example/got-backdrop.jpg";
    expected.trailerURL = "https://vimeo.com/vimeo42";
    expected.tmdbRating = 8.4;
    expected.tmdbVotes = 22000;
    expected.imdbID = "tt0944947";
    expected.certification = "TV-MA"; // "fr" in lower case is not France
    expected.status = "Ended";
    expected.networks = { "HBO" };
    expected.production = { "Revolution Sun Studios" };
    expected.language = "en";
    expected.imdbRating = 9.2;
    expected.imdbVotes = "2,300,000";
    expected.rottenTomatoes = 89; // and no Metascore from OMDb: the earlier one stays
    expectMatchedNow(expected);
    EXPECT_SAME_TITLE(result.media, expected);
}

struct OMDbCase
{
    const char* name;
    QList<FakeResponse> direct; ///< OMDb's answers to the user's key
    QList<FakeResponse> relay; ///< the relay's answers
    bool switchOnBefore;
    QStringList notes;
    std::optional<double> imdbRating;
    bool switchOnAfter;
    std::optional<int> requests; ///< to OMDb and its relay together (Qt may resend on a dropped connection)
};

const OMDbCase OMDbCases[] = {
    { "answered", { jsonFixture("omdb/metadata/dune.json") }, {}, false, {}, 8.0, false, 1 },
    { "refusedKeyAskedAgainThroughTheRelay", { FakeResponse::json("{}", 401) },
        { jsonFixture("omdb/metadata/dune.json") }, false, {}, 8.0, true, 2 },
    { "rateLimitedLikeARefusedKey", { FakeResponse::json("{}", 429) }, { jsonFixture("omdb/metadata/dune.json") },
        false, {}, 8.0, true, 3 + 1 },
    { "refusedThroughTheRelayToo", { FakeResponse::json("{}", 401) }, { FakeResponse::json("{}", 403) }, false,
        { "Le serveur refuse de relayer OMDb (erreur 403)." }, 5.0, true, 2 },
    { "relayAlreadyOnAndRefused", {}, { FakeResponse::json("{}", 401) }, true,
        { "Le serveur refuse de relayer OMDb (erreur 401)." }, 5.0, true, 1 },
    { "unknownTitle", { jsonFixture("omdb/metadata/not_found.json") }, {}, false,
        { "Notes IMDb/Rotten Tomatoes introuvables pour ce titre." }, 5.0, false, 1 },
    { "omdbDown", { FakeResponse::text("panne", 503) }, {}, false,
        { "Service OMDb indisponible : notes IMDb non mises à jour." }, 5.0, false, 3 },
    { "omdbUnreachable", { FakeResponse { .dropConnection = true } }, {}, false,
        { "Service OMDb indisponible : notes IMDb non mises à jour." }, 5.0, false, std::nullopt },
};

class OMDbRatingsTest : public EnrichmentTest, public ::testing::WithParamInterface<OMDbCase>
{
};

TEST_P(OMDbRatingsTest, RatingsOrTheirNoteAndTheTitleStillMatches)
{
    const OMDbCase& c = GetParam();
    serveDune();
    if (!c.direct.isEmpty())
        omdbHost.routeSequence("GET", "/", c.direct);
    if (!c.relay.isEmpty())
        backend.routeSequence("GET", OMDbRelay, c.relay);
    if (c.switchOnBefore)
        omdbSwitch.turnOn();

    const EnrichmentResult result = run(service->enrich(knownDune(), {}, false));

    EXPECT_EQ(result.notes, c.notes);
    EXPECT_EQ(result.media.imdbRating, c.imdbRating);
    EXPECT_EQ(result.media.metadataState, MetadataState::matched);
    EXPECT_EQ(omdbSwitch.isOn(), c.switchOnAfter);
    EXPECT_FALSE(tmdbSwitch.isOn());
    if (c.requests) {
        EXPECT_EQ(omdbHost.requests().size() + backend.requests().size(), *c.requests);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OMDbRatingsTest, ::testing::ValuesIn(OMDbCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OMDbRating, ReadsOnlyAPlainDecimal)
{
    const QList<std::pair<std::optional<QString>, std::optional<double>>> cases { { "7.5", 7.5 }, { "10", 10.0 },
        { "+6.1", 6.1 }, { "N/A", std::nullopt }, { " 7.5", std::nullopt }, { "7.5 ", std::nullopt },
        { "7,5", std::nullopt }, { "", std::nullopt }, { "nan", std::nullopt }, { std::nullopt, std::nullopt } };
    for (const auto& [text, rating] : cases)
        EXPECT_EQ(MetadataCopy::imdbRating(text), rating) << text.value_or("(absent)").toStdString();
}

// Identity: what the user chose, and what enrichment never touches.

TEST_F(EnrichmentTest, AManualMatchKeepsItsTMDBIdEvenWhenARematchIsAsked)
{
    serveDune();
    Media manual = knownDune();
    manual.manualMatch = true;
    manual.title = "Un autre nom sur le disque";

    const EnrichmentResult result = run(service->enrich(manual, {}, true));

    EXPECT_EQ(result.media.tmdbID, 438631);
    EXPECT_TRUE(result.media.manualMatch);
    EXPECT_EQ(result.media.metadataState, MetadataState::matched);
    EXPECT_EQ(tmdbHost.requestCount("/3/search/movie"), 0);
}

TEST_F(EnrichmentTest, ARematchThatFindsNothingKeepsTheEarlierMatchAsUnmatched)
{
    tmdbHost.route("GET", "/3/search/movie", jsonFixture("tmdb/metadata/search_unrelated.json"));
    Media before = knownDune();
    before.title = "Zzyzx Road";
    before.posterURL = "https://exemple.invalid/ancienne.jpg";
    before.overview = "Ancien synopsis";

    const EnrichmentResult result = run(service->enrich(before, {}, true));

    Media expected = before;
    expected.metadataState = MetadataState::unmatched;
    expected.metadataError = "Aucune correspondance TMDB pour « Zzyzx Road ».";
    expected.metadataUpdatedAt = expected.updatedAt = clock.now();
    EXPECT_SAME_TITLE(result.media, expected);
    EXPECT_EQ(tmdbHost.requestCount(DuneDetails), 0);
}

TEST_F(EnrichmentTest, ANetworkFailureKeepsAMatchedTitleAsItWasWithTheErrorText)
{
    tmdbHost.route("GET", DuneDetails, FakeResponse { .dropConnection = true });
    const Media before = knownDune();

    const EnrichmentResult result = run(service->enrich(before, filmFiles(), false));

    Media expected = before;
    expected.metadataError = result.media.metadataError;
    expected.metadataUpdatedAt = expected.updatedAt = clock.now();
    EXPECT_SAME_TITLE(result.media, expected);
    EXPECT_EQ(result.media.metadataState, MetadataState::matched);
    EXPECT_TRUE(result.media.metadataError.value_or("").startsWith("Réseau indisponible : "));
    EXPECT_EQ(result.files, filmFiles());
    EXPECT_TRUE(result.notes.isEmpty());
}

TEST_F(EnrichmentTest, AFailureOfANewTitleIsFailedNeverMatched)
{
    tmdbHost.route("GET", "/3/search/movie", FakeResponse { .dropConnection = true });
    const Media before = scannedTitle(MediaKind::movie, "Dune", 2021);

    const EnrichmentResult result = run(service->enrich(before, {}, false));

    EXPECT_EQ(result.media.metadataState, MetadataState::failed);
    EXPECT_FALSE(result.media.tmdbID);
    EXPECT_TRUE(result.media.metadataError.value_or("").startsWith("Réseau indisponible : "));
    EXPECT_FALSE(result.serviceUnavailable()); // one exchange failed: the next title may fare better
}

TEST_F(EnrichmentTest, ARefusedTMDBKeyFailsTheTitleWithoutTurningTheRelayOn)
{
    tmdbHost.route("GET", DuneDetails, FakeResponse::json("{}", 401));

    const EnrichmentResult result = run(service->enrich(knownDune(), {}, false));

    EXPECT_EQ(result.media.metadataState, MetadataState::failed);
    EXPECT_EQ(result.media.metadataError, "Clé d'API refusée. Vérifiez‑la dans les Réglages.");
    EXPECT_EQ(result.media.tmdbID, 438631);
    EXPECT_FALSE(tmdbSwitch.isOn());
}

TEST_F(EnrichmentTest, WithoutAServerWhatNeedsTheRelayReportsItAndSendsNothing)
{
    MetadataEndpoints withoutServer = endpoints();
    withoutServer.relay = BackendRelay { QString(), MetadataClientTest::PublishableKey };
    const QString noServer = HTTPError::simple(HTTPError::Kind::noServer).description();
    serveDune();
    omdbHost.route("GET", "/", FakeResponse::json("{}", 401));
    MetadataService withKeys(http, clock, MetadataConfiguration { "cle-tmdb", "cle-omdb" }, withoutServer);
    MetadataService withoutKeys(http, clock, MetadataConfiguration {}, withoutServer);

    // A refused OMDb key would go to the relay: the ratings' note says why they are missing.
    const EnrichmentResult refused = run(withKeys.enrich(knownDune(), {}, false));
    EXPECT_EQ(refused.media.metadataState, MetadataState::matched);
    EXPECT_EQ(refused.notes, QStringList { noServer });
    EXPECT_EQ(omdbHost.requests().size(), 1);

    // Without a key at all: a new title fails with the reason, a matched one stays matched.
    const EnrichmentResult fresh = run(withoutKeys.enrich(scannedTitle(MediaKind::movie, "Dune", 2021), {}, false));
    EXPECT_EQ(fresh.media.metadataState, MetadataState::failed);
    EXPECT_EQ(fresh.media.metadataError, noServer);
    const EnrichmentResult known = run(withoutKeys.enrich(knownDune(), {}, false));
    EXPECT_EQ(known.media.metadataState, MetadataState::matched);
    EXPECT_EQ(known.media.metadataError, noServer);
    // Told apart from a title's own failure: a refresh takes no further title after it.
    EXPECT_TRUE(fresh.serviceUnavailable());
    EXPECT_TRUE(known.serviceUnavailable());
    EXPECT_FALSE(refused.serviceUnavailable());
    EXPECT_EQ(tmdbHost.requests().size(), 1);
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(EnrichmentTest, RematchTakesTheChosenTitleOrLeavesTheTitleUntouched)
{
    serveDune();
    tmdbHost.route("GET", "/3/movie/841", FakeResponse::text("panne", 502));
    Media before = knownDune();
    before.tmdbID = 693134;

    const auto failedRematch = run(service->rematch(before, {}, 841));
    const auto rematched = run(service->rematch(before, {}, 438631));

    ASSERT_FALSE(failedRematch);
    EXPECT_EQ(failedRematch.error().kind, HTTPError::Kind::server);
    ASSERT_TRUE(rematched);
    EXPECT_EQ(rematched->media.tmdbID, 438631);
    EXPECT_TRUE(rematched->media.manualMatch);
    EXPECT_EQ(rematched->media.id, before.id);
}

TEST_F(EnrichmentTest, ACancelledRefreshLeavesTheTitleExactlyAsItWas)
{
    tmdbHost.route("GET", DuneDetails, FakeResponse { .stall = true });
    QObject::connect(&tmdbHost, &FakeHttpServer::requestReceived, &http,
        [this] { QTimer::singleShot(0, &http, [this] { http.cancelAll(); }); });
    const Media before = knownDune();

    const EnrichmentResult result = run(service->enrich(before, filmFiles(), false));

    EXPECT_EQ(result, (EnrichmentResult { before, filmFiles(), {} }));
}

TEST_F(EnrichmentTest, TheServiceGoingAwayMidRequestEndsTheCallQuietly)
{
    tmdbHost.route("GET", DuneDetails, FakeResponse { .stall = true });
    QObject::connect(&tmdbHost, &FakeHttpServer::requestReceived, &http, [this] {
        QTimer::singleShot(0, &http, [this] {
            service.reset();
            http.cancelAll();
        });
    });
    const Media before = knownDune();

    const EnrichmentResult result = run(service->enrich(before, {}, false));

    EXPECT_EQ(result.media, before);
    EXPECT_FALSE(service);
}

} // namespace
