#include "MetadataServiceTestSupport.h"
#include "Services/Library/FilenameParser.h"

#include <QMap>

using namespace MetadataServiceTest;

namespace {

const QString MovieSearch = QStringLiteral("/3/search/movie");
const QString SeriesSearch = QStringLiteral("/3/search/tv");

/// One search as the fake TMDB answers it: the text searched and the year filter ("" for none).
using SearchKey = std::pair<QString, QString>;

struct IdentifyCase
{
    const char* name;
    Media media;
    QMap<SearchKey, QString> pages; ///< fixture per search; any other search finds nothing
    std::optional<qint64> expectedID;
    QStringList expectedNotes;
    int searches; ///< how many searches the lookup made
};

Media film(const QString& title, std::optional<qint64> year, const QString& key = {})
{
    return scannedTitle(MediaKind::movie, title, year, key);
}

Media show(const QString& title, std::optional<qint64> year, const QString& key)
{
    return scannedTitle(MediaKind::series, title, year, key);
}

const QString Dune = QStringLiteral("tmdb/metadata/search_dune.json");
const QString Shawshank = QStringLiteral("tmdb/metadata/search_shawshank.json");

const IdentifyCase IdentifyCases[] = {
    { "sameTitleTheFileYearChooses", film("Dune", 2021), { { { "Dune", "2021" }, Dune } }, 438631, {}, 1 },
    { "sameTitleOtherYearChooses", film("Dune", 1984), { { { "Dune", "1984" }, Dune } }, 841, {}, 1 },
    { "noYearThePopularOneWins", film("Dune", std::nullopt), { { { "Dune", "" }, Dune } }, 438631, {}, 1 },
    { "originalTitleMatchesTheFrenchResult", film("The Shawshank Redemption", 1994),
        { { { "The Shawshank Redemption", "1994" }, Shawshank } }, 278, {}, 1 },
    { "foundOnlyWithoutTheYear", film("The Shawshank Redemption", 1999),
        { { { "The Shawshank Redemption", "" }, Shawshank } }, 278,
        { "Identifié sans tenir compte de l'année du fichier." }, 2 },
    { "foundWithAShorterQuery", film("Mission Impossible 2", 2000),
        { { { "Mission Impossible", "2000" }, "tmdb/metadata/search_mission_impossible.json" } }, 955,
        { "Identifié via la recherche « Mission Impossible »." }, 3 },
    { "filmSearchForAFilm", film("Fargo", 1996), { { { "Fargo", "1996" }, "tmdb/metadata/search_fargo_movie.json" } },
        275, {}, 1 },
    { "seriesFromItsFolderName", show("The Office US Version", 2005, "/Séries/The Office - Saisons 1 à 9"),
        { { { "The Office", "2005" }, "tmdb/metadata/search_the_office.json" } }, 2316,
        { "Identifiée via la recherche « The Office »." }, 3 },
    { "seriesWithoutYearAddsNoNote", show("Fargo", 2016, "/Séries/Fargo"),
        { { { "Fargo", "" }, "tmdb/metadata/search_fargo_tv.json" } }, 60622, {}, 2 },
    { "unrelatedResultsAreRefused", film("Le Grand Bleu", 1988),
        { { { "Le Grand Bleu", "1988" }, "tmdb/metadata/search_unrelated.json" },
            { { "Le Grand Bleu", "" }, "tmdb/metadata/search_unrelated.json" } },
        std::nullopt, {}, 4 },
    { "nothingToSearch", film("X", 2001, "/Films/X.mkv"), {}, std::nullopt, {}, 0 },
    // A shortened query's answer stands for the file only when its year agrees with the file's.
    { "shortenedQueryRefusesAFilmOfAnotherYear", film("Le Grand Restaurant", 1966),
        { { { "Le Grand", "" }, "tmdb/metadata/search_le_grand.json" } }, std::nullopt, {}, 4 },
    { "shortenedQueryTakesAFilmOfTheFileYearGiveOrTakeOne", film("Mission Impossible 2", 2001),
        { { { "Mission Impossible", "" }, "tmdb/metadata/search_mission_impossible.json" } }, 955,
        { "Identifié via la recherche « Mission Impossible ».", "Identifié sans tenir compte de l'année du fichier." },
        4 },
    { "seriesOfTheCountryItsFilesName", show("The Office UK", std::nullopt, "/Séries/the office uk"),
        { { { "The Office", "" }, "tmdb/metadata/search_the_office.json" } }, 2996,
        { "Identifiée via la recherche « The Office »." }, 2 },
    { "shortenedSeriesQueryRefusesASeriesOfAnotherYear", show("The Office US Version", 2015, "/Séries/The Office US"),
        { { { "The Office", "" }, "tmdb/metadata/search_the_office.json" } }, std::nullopt, {}, 6 },
};

class SearchServing : public Environment
{
protected:
    /// Answers each search by its text and year from the case's pages.
    void serveSearches(const QString& path, const QMap<SearchKey, QString>& pages)
    {
        tmdbHost.route("GET", path, [pages](const RecordedRequest& request) {
            const QString year = request.queryValue("year") + request.queryValue("first_air_date_year");
            const QString page = pages.value({ request.queryValue("query"), year });
            return jsonFixture(page.isEmpty() ? QStringLiteral("tmdb/metadata/empty_page.json") : page);
        });
    }
};

class IdentificationTest : public SearchServing, public ::testing::WithParamInterface<IdentifyCase>
{
};

TEST_P(IdentificationTest, ChoosesTheTMDBTitleOfTheNames)
{
    const IdentifyCase& c = GetParam();
    const bool series = c.media.kind == MediaKind::series;
    serveSearches(series ? SeriesSearch : MovieSearch, c.pages);
    tmdbHost.route("GET", QStringLiteral("/3/%1/%2").arg(series ? "tv" : "movie").arg(c.expectedID.value_or(0)),
        FakeResponse::json(
            QStringLiteral(R"({"id": %1, "title": "T", "name": "T"})").arg(c.expectedID.value_or(0)).toUtf8()));

    const EnrichmentResult result = run(service->enrich(c.media, {}, false));

    EXPECT_EQ(result.media.tmdbID, c.expectedID);
    EXPECT_EQ(result.media.metadataState, c.expectedID ? MetadataState::matched : MetadataState::unmatched);
    EXPECT_EQ(result.notes.mid(0, c.expectedNotes.size()), c.expectedNotes);
    EXPECT_EQ(tmdbHost.requestCount(series ? SeriesSearch : MovieSearch), c.searches);
    EXPECT_EQ(tmdbHost.requestCount(series ? MovieSearch : SeriesSearch), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, IdentificationTest, ::testing::ValuesIn(IdentifyCases),
    [](const auto& info) { return std::string(info.param.name); });

using SequelIdentificationTest = SearchServing;

// A file named for a sequel without its year gives the sequel's title, and the catalogue's sequel,
// numbered its own way, is chosen over its more popular first film.
TEST_F(SequelIdentificationTest, AFileNamedForASequelIsIdentifiedAsTheSequel)
{
    const QString godfather = QStringLiteral("tmdb/metadata/search_godfather.json");
    const struct
    {
        QString fileName;
        QString page;
        qint64 expectedID;
    } cases[] = {
        { QStringLiteral("Dune.Part.2.2160p.WEB-DL.mkv"), Dune, 693134 },
        { QStringLiteral("The.Godfather.Part.2.1080p.BluRay.mkv"), godfather, 240 },
        { QStringLiteral("The.Godfather.Part.II.1974.1080p.BluRay.mkv"), godfather, 240 },
        { QStringLiteral("The.Godfather.1080p.BluRay.mkv"), godfather, 238 },
    };
    for (const auto& c : cases) {
        const ParsedName parsed = FilenameParser::parse(c.fileName);
        const QString year = parsed.year ? QString::number(*parsed.year) : QString();
        serveSearches(MovieSearch, { { { parsed.title, year }, c.page } });
        tmdbHost.route("GET", QStringLiteral("/3/movie/%1").arg(c.expectedID),
            FakeResponse::json(QStringLiteral(R"({"id": %1, "title": "T"})").arg(c.expectedID).toUtf8()));

        const EnrichmentResult result = run(service->enrich(film(parsed.title, parsed.year), {}, false));

        EXPECT_EQ(result.media.tmdbID, c.expectedID)
            << c.fileName.toStdString() << " read as " << parsed.title.toStdString();
    }
}

using CountryIdentificationTest = SearchServing;

// Two shows of one title from two countries are searched by their title and told apart by their
// country: each is identified as its own, keeps its country in its title and remembers the reading
// it was identified by.
TEST_F(CountryIdentificationTest, EachShowIsIdentifiedAsTheOneOfItsCountry)
{
    serveSearches(SeriesSearch, { { { "The Office", "" }, "tmdb/metadata/search_the_office.json" } });
    for (const qint64 id : { 2316, 2996 })
        tmdbHost.route("GET", QStringLiteral("/3/tv/%1").arg(id),
            FakeResponse::json(QStringLiteral(R"({"id": %1, "name": "The Office"})").arg(id).toUtf8()));
    const struct
    {
        QString folderTitle;
        qint64 expectedID;
    } cases[] = { { "The Office (US)", 2316 }, { "The Office (UK)", 2996 }, { "The Office [UK]", 2996 } };
    for (const auto& c : cases) {
        const Media media = show(c.folderTitle, std::nullopt, "/Séries/" + c.folderTitle);

        const EnrichmentResult result = run(service->enrich(media, {}, false));

        EXPECT_EQ(result.media.tmdbID, c.expectedID) << c.folderTitle.toStdString();
        EXPECT_EQ(result.media.title, "The Office (" + c.folderTitle.right(3).left(2) + ")");
        EXPECT_EQ(result.media.identifiedAs, c.folderTitle);
    }
}

using OtherTitlesTest = SearchServing;

// A copy named by another title than the catalogue's (a French film under its English title) is
// identified when the answer of its year lists that title among its other titles, as TMDB's records
// list them ("alternative_titles": a film's "titles", a show's "results"); an answer of another year,
// or whose titles none spells the file's, is refused. Only the title searched with its year asks,
// and only of a few answers.
TEST_F(OtherTitlesTest, AnAnswerIsAcceptedByAnyOfItsTitlesOfTheFilesYear)
{
    const QByteArray cercle = R"({"page": 1, "total_results": 2, "results": [
        {"id": 15947, "title": "Le Cercle rouge", "original_title": "Le Cercle rouge", "release_date": "1970-10-20",
         "vote_count": 900, "popularity": 12.0},
        {"id": 52000, "title": "Le Cercle", "original_title": "Le Cercle", "release_date": "1969-05-01",
         "vote_count": 3, "popularity": 0.4}]})";
    const QByteArray cercleRecord = R"({"id": 15947, "title": "Le Cercle rouge", "original_title": "Le Cercle rouge",
        "release_date": "1970-10-20", "overview": "Corey sort de prison.", "alternative_titles": {"titles": [
            {"iso_3166_1": "US", "title": "The Red Circle", "type": ""},
            {"iso_3166_1": "IT", "title": "I senza nome", "type": ""}]}})";
    const QByteArray engrenages = R"({"page": 1, "total_results": 1, "results": [
        {"id": 1819, "name": "Engrenages", "original_name": "Engrenages", "first_air_date": "2005-12-13",
         "origin_country": ["FR"], "vote_count": 30, "popularity": 2.0}]})";
    const QByteArray engrenagesRecord = R"({"id": 1819, "name": "Engrenages", "original_name": "Engrenages",
        "first_air_date": "2005-12-13", "overview": "Paris, ses juges, ses flics.", "alternative_titles": {"results": [
            {"iso_3166_1": "GB", "title": "Spiral", "type": ""}]}})";
    const struct
    {
        const char* what;
        Media media;
        std::optional<qint64> identified;
        int recordsAsked; ///< before the identified record's own
    } cases[] = {
        { "a film's English title, its year", film("The Red Circle", 1970), 15947, 2 },
        { "a film's English title, a year after", film("The Red Circle", 1971), 15947, 1 },
        { "a film's English title, another year", film("The Red Circle", 1985), std::nullopt, 0 },
        { "a film's English title, no year", film("The Red Circle", std::nullopt), std::nullopt, 0 },
        { "a title none of the answer's spells", film("The Blue Square", 1970), std::nullopt, 2 },
        { "a show's English title", show("Spiral", 2005, "/Séries/Spiral"), 1819, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tmdbHost.clearRequests();
        const bool series = c.media.kind == MediaKind::series;
        tmdbHost.route("GET", series ? SeriesSearch : MovieSearch, FakeResponse::json(series ? engrenages : cercle));
        tmdbHost.route("GET", "/3/movie/15947", FakeResponse::json(cercleRecord));
        tmdbHost.route("GET", "/3/movie/52000",
            FakeResponse::json(R"({"id": 52000, "title": "Le Cercle", "overview": "Un cercle."})"));
        tmdbHost.route("GET", "/3/tv/1819", FakeResponse::json(engrenagesRecord));

        const EnrichmentResult result = run(service->enrich(c.media, {}, false));

        EXPECT_EQ(result.media.tmdbID, c.identified);
        const int records = tmdbHost.requestCount("/3/movie/15947") + tmdbHost.requestCount("/3/movie/52000")
            + tmdbHost.requestCount("/3/tv/1819");
        EXPECT_EQ(records, c.recordsAsked + (c.identified ? 1 : 0));
        if (c.identified) {
            EXPECT_EQ(result.media.identifiedAs, c.media.title);
            EXPECT_TRUE(result.media.alternativeTitles.contains(c.media.title));
        }
    }
}

using IdentifyOnceTest = Environment;

TEST_F(IdentifyOnceTest, OneSearchGivesTheChosenResultAsACandidate)
{
    tmdbHost.route("GET", MovieSearch, jsonFixture(Shawshank));

    const auto candidate = run(service->identify("The Shawshank Redemption", 1994, MediaKind::movie));

    ASSERT_TRUE(candidate);
    EXPECT_EQ(*candidate,
        (MetadataCandidate { 278, "Les Évadés", "The Shawshank Redemption", 1994,
            QStringLiteral("En 1947, Andy Dufresne…"), ImageBase + "w500/evades.jpg", 8.7 }));
    ASSERT_EQ(tmdbHost.requestCount(MovieSearch), 1);
    EXPECT_EQ(tmdbHost.requests(MovieSearch).first().queryValue("year"), "1994");
}

TEST_F(IdentifyOnceTest, NothingFittingOrAnUnreachableTMDBGivesNone)
{
    tmdbHost.route("GET", SeriesSearch, jsonFixture("tmdb/metadata/search_unrelated.json"));
    EXPECT_FALSE(run(service->identify("Kaamelott", std::nullopt, MediaKind::series)));

    tmdbHost.route("GET", SeriesSearch, FakeResponse::text("panne", 503));
    EXPECT_FALSE(run(service->identify("Fargo", std::nullopt, MediaKind::series)));
}

TEST_F(IdentifyOnceTest, ASearchFailingOnTheSecondTextFailsTheLookupWithoutMatching)
{
    tmdbHost.route("GET", MovieSearch, [](const RecordedRequest& request) {
        return request.queryValue("query") == "Mission Impossible 2" ? jsonFixture("tmdb/metadata/empty_page.json")
                                                                     : FakeResponse::text("panne", 500);
    });
    Media media = film("Mission Impossible 2", std::nullopt);

    const EnrichmentResult result = run(service->enrich(media, {}, false));

    EXPECT_EQ(result.media.metadataState, MetadataState::failed);
    EXPECT_EQ(result.media.metadataError, "Le service a répondu avec l'erreur 500.");
    EXPECT_FALSE(result.media.tmdbID);
    EXPECT_EQ(tmdbHost.requestCount(MovieSearch), 1 + 3); // the second text's three attempts, then no more
}

} // namespace
