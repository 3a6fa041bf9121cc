#include "MetadataServiceTestSupport.h"
#include "Services/Metadata/SeriesEpisodes.h"

using namespace MetadataServiceTest;

namespace {

TMDBTVDetail seriesWithSeasons(QList<TMDBSeasonSummary> seasons)
{
    TMDBTVDetail series;
    series.id = 1399;
    series.seasons = std::move(seasons);
    return series;
}

QList<VideoFile> filesNumbered(qint64 season, qint64 first, qint64 last)
{
    QList<VideoFile> files;
    for (qint64 episode = first; episode <= last; ++episode)
        files.append(episodeFile(season, episode));
    return files;
}

using Placement = std::pair<qint64, qint64>; ///< season, episode

QList<Placement> placements(const QList<VideoFile>& files)
{
    QList<Placement> result;
    for (const VideoFile& file : files)
        result.append({ file.season.value_or(-1), file.episode.value_or(-1) });
    return result;
}

struct RemapCase
{
    const char* name;
    QList<TMDBSeasonSummary> plan;
    QList<VideoFile> files;
    bool remapped;
};

const QList<TMDBSeasonSummary> TenThenTwelve { { .seasonNumber = 1, .episodeCount = 10 },
    { .seasonNumber = 2, .episodeCount = 12 } };

const RemapCase RemapCases[] = {
    { "singleSeasonOnTMDB", { { .seasonNumber = 1, .episodeCount = 10 } }, filesNumbered(1, 1, 14), false },
    { "filesInTwoSeasons", TenThenTwelve, filesNumbered(1, 1, 3) + filesNumbered(2, 11, 14), false },
    { "withinTheFirstSeason", TenThenTwelve, filesNumbered(1, 1, 8), false },
    { "beyondThePlanPlusTwo", TenThenTwelve, filesNumbered(1, 28, 30), false },
    { "acrossTwoSeasons", TenThenTwelve, filesNumbered(1, 1, 22), true },
};

class AbsoluteNumberingTest : public ::testing::TestWithParam<RemapCase>
{
};

TEST_P(AbsoluteNumberingTest, RemapsOnlyFilesThatCountAcrossTheSeries)
{
    const RemapCase& c = GetParam();
    QList<VideoFile> files = c.files;

    const std::optional<QString> note = SeriesEpisodes::remapAbsoluteNumbering(files, seriesWithSeasons(c.plan));

    EXPECT_EQ(note.has_value(), c.remapped);
    if (!c.remapped) {
        EXPECT_EQ(files, c.files);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AbsoluteNumberingTest, ::testing::ValuesIn(RemapCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AbsoluteNumbering, WalksThePlanWithoutSpecialsOrUncountedSeasons)
{
    QList<VideoFile> files = filesNumbered(1, 9, 12) + filesNumbered(1, 23, 24);
    VideoFile unnumbered = episodeFile(1, 0);
    unnumbered.episode.reset();
    files.append(unnumbered);
    const TMDBTVDetail series = seriesWithSeasons({ { .seasonNumber = 2, .episodeCount = 12 },
        { .seasonNumber = 0, .episodeCount = 6 }, { .seasonNumber = 3 }, { .seasonNumber = 1, .episodeCount = 10 } });

    const std::optional<QString> note = SeriesEpisodes::remapAbsoluteNumbering(files, series);

    EXPECT_EQ(note, "Numérotation absolue détectée : 7 épisodes répartis sur 2 saisons.");
    EXPECT_EQ(placements(files),
        (QList<Placement> { { 1, 9 }, { 1, 10 }, { 2, 1 }, { 2, 2 }, { 1, 23 }, { 1, 24 }, { 1, -1 } }));
}

// A bare number the scan read as a season and an episode for want of signs ("Detective Conan - 998":
// 9x98) is the episode it counts across the show when the show's record holds that many episodes in
// one season; an ordinary show's numbers, and a marker's, stay as they were.
TEST(AbsoluteNumbering, ALongSeasonTakesTheNumbersItHolds)
{
    const auto named = [](const QString& name, qint64 season, qint64 episode) {
        VideoFile file = episodeFile(season, episode);
        file.filename = name;
        return file;
    };
    const struct
    {
        const char* what;
        QList<TMDBSeasonSummary> plan;
        VideoFile file;
        Placement after;
    } cases[] = {
        { "a show of one long season", { { .seasonNumber = 1, .episodeCount = 1100 } },
            named("Detective Conan - 998.mkv", 9, 98), { 1, 998 } },
        { "a long season after a short one",
            { { .seasonNumber = 1, .episodeCount = 50 }, { .seasonNumber = 2, .episodeCount = 1050 } },
            named("Show 998.mkv", 9, 98), { 2, 998 } },
        { "an ordinary show", TenThenTwelve, named("Lost 101.mkv", 1, 1), { 1, 1 } },
        { "a marker", { { .seasonNumber = 1, .episodeCount = 1100 } }, named("Show.S09E98.mkv", 9, 98), { 9, 98 } },
        { "already counted across", { { .seasonNumber = 1, .episodeCount = 1100 } },
            named("Detective Conan - 998.mkv", 1, 998), { 1, 998 } },
    };
    for (const auto& c : cases) {
        QList<VideoFile> files { c.file };

        SeriesEpisodes::countAcrossLongSeasons(files, seriesWithSeasons(c.plan));

        EXPECT_EQ(placements(files), QList<Placement> { c.after }) << c.what;
    }
}

class SeasonDetailsTest : public Environment
{
protected:
    void SetUp() override
    {
        tmdbHost.route("GET", "/3/tv/1399", jsonFixture("tmdb/metadata/tv_1399.json"));
        tmdbHost.route("GET", "/3/tv/1399/season/1", jsonFixture("tmdb/metadata/season_1399_1.json"));
        tmdbHost.route("GET", "/3/tv/1399/season/2", jsonFixture("tmdb/metadata/season_1399_2.json"));
        tmdbHost.route("GET", "/3/tv/1399/season/3", FakeResponse::json("{}", 404));
        omdbAnswers("omdb/metadata/got.json");
    }

    EnrichmentResult enrichGameOfThrones(QList<VideoFile> files)
    {
        Media media = scannedTitle(MediaKind::series, "Game of Thrones", std::nullopt, "/Séries/Game of Thrones");
        media.tmdbID = 1399;
        return run(service->enrich(media, std::move(files), false));
    }

    [[nodiscard]] int seasonRequests(int season) const
    {
        return tmdbHost.requestCount(QStringLiteral("/3/tv/1399/season/%1").arg(season));
    }
};

TEST_F(SeasonDetailsTest, EpisodesTakeTheirSeasonsDetailsAndAFailingSeasonCostsANote)
{
    VideoFile renamed = episodeFile(1, 2);
    renamed.episodeTitle = "Titre lu dans le nom";
    renamed.episodeOverview = "Ancien synopsis";
    const QList<VideoFile> files { episodeFile(3, 1), episodeFile(1, 1), renamed, episodeFile(1, 10),
        episodeFile(2, 12), episodeFile(1, 11) };

    const EnrichmentResult result = enrichGameOfThrones(files);

    EXPECT_EQ(result.notes, QStringList { "Saison 3 : détails indisponibles." });
    EXPECT_EQ(result.media.metadataState, MetadataState::matched);
    const VideoFile& first = result.files.at(1);
    EXPECT_EQ(first.episodeTitle, "L'hiver vient");
    EXPECT_EQ(first.episodeOverview, "Un déserteur…");
    EXPECT_EQ(first.episodeStill, ImageBase + "w300/s1e1.jpg");
    EXPECT_EQ(first.episodeAirDate, "2011-04-17");
    EXPECT_EQ(first.episodeRating, 8.1);
    EXPECT_EQ(first.runtime, 62);
    const VideoFile& second = result.files.at(2);
    EXPECT_EQ(second.episodeTitle, "Titre lu dans le nom"); // TMDB's blank name does not erase it
    EXPECT_EQ(second.episodeOverview, std::nullopt); // an empty synopsis does
    EXPECT_EQ(second.episodeStill, "http://stills.example/s1e2.jpg");
    EXPECT_EQ(second.runtime, 60); // the series' runtime stands in
    EXPECT_EQ(result.files.at(3).episodeStill, std::nullopt);
    EXPECT_EQ(result.files.at(4).episodeTitle, "Épisode douze");
    EXPECT_EQ(result.files.at(0), files.at(0)); // season 3 could not be read
    EXPECT_EQ(result.files.at(5), files.at(5)); // TMDB lists no episode 11 in season 1
    EXPECT_EQ(tmdbHost.requests().last().path, "/3/tv/1399/season/3"); // seasons in ascending order
}

TEST_F(SeasonDetailsTest, SeasonsAreFetchedOncePerConfigurationAndFailuresAreNotKept)
{
    const QList<VideoFile> files = filesNumbered(1, 1, 2) + filesNumbered(2, 1, 1) + filesNumbered(3, 1, 1);

    enrichGameOfThrones(files);
    const EnrichmentResult again = enrichGameOfThrones(files);

    EXPECT_EQ(again.files.at(0).episodeTitle, "L'hiver vient");
    EXPECT_EQ(seasonRequests(1), 1);
    EXPECT_EQ(seasonRequests(2), 1);
    EXPECT_EQ(seasonRequests(3), 2);

    service->update(MetadataConfiguration { "cle-tmdb", "cle-omdb", "en-US" });
    enrichGameOfThrones(files);

    EXPECT_EQ(seasonRequests(1), 2);
    EXPECT_EQ(tmdbHost.requests("/3/tv/1399/season/1").last().queryValue("language"), "en-US");
}

TEST_F(SeasonDetailsTest, AbsoluteNumbersAreMovedToTheirSeasonsBeforeTheDetails)
{
    const EnrichmentResult result = enrichGameOfThrones(filesNumbered(1, 1, 22));

    ASSERT_FALSE(result.notes.isEmpty());
    EXPECT_EQ(result.notes.first(), "Numérotation absolue détectée : 22 épisodes répartis sur 2 saisons.");
    EXPECT_EQ(placements(result.files).at(21), (Placement { 2, 12 }));
    EXPECT_EQ(result.files.at(21).episodeTitle, "Épisode douze");
    EXPECT_EQ(result.files.at(10).episodeTitle, "Le Nord se souvient");
    EXPECT_EQ(seasonRequests(3), 0);
}

// A show's film or special whose name gives no number takes a special's number and details only where
// its name spells that special's title; a number an earlier scan gave it by its place goes, with the
// title, synopsis and runtime it brought. A special its name numbers is filled as ever.
TEST_F(SeasonDetailsTest, ASpecialWithoutANumberTakesOnlyTheSpecialItsNameSpells)
{
    tmdbHost.route("GET", "/3/tv/1399/season/0", FakeResponse::json(R"({"season_number": 0, "episodes": [
            {"episode_number": 1, "name": "Inside Game of Thrones", "overview": "Les coulisses.", "runtime": 30},
            {"episode_number": 2, "name": "Le Making-of", "overview": "Dix ans de tournage.", "runtime": 25,
             "air_date": "2019-05-26"}]})"));
    const auto special = [](const QString& name, std::optional<qint64> episode) {
        VideoFile file = episodeFile(0, episode.value_or(0));
        file.id = name;
        file.filename = name;
        file.episode = episode;
        return file;
    };
    VideoFile placedBefore = special("Game.of.Thrones.The.Last.Watch.2019.1080p.WEB-DL.mkv", 2);
    placedBefore.episodeTitle = "Le Making-of";
    placedBefore.episodeOverview = "Dix ans de tournage.";
    placedBefore.episodeAirDate = "2019-05-26";
    placedBefore.runtime = 25;
    const QList<VideoFile> files { placedBefore, special("Game of Thrones - Inside Game of Thrones.mkv", {}),
        special("Game.of.Thrones.Conquest.and.Rebellion.2017.mkv", {}), special("Game.of.Thrones.S00E02.mkv", 2) };

    const EnrichmentResult result = enrichGameOfThrones(files);

    const VideoFile& film = result.files.at(0);
    EXPECT_EQ(film.season, 0);
    EXPECT_EQ(film.episode, std::nullopt);
    EXPECT_EQ(film.episodeTitle, std::nullopt);
    EXPECT_EQ(film.episodeOverview, std::nullopt);
    EXPECT_EQ(film.episodeAirDate, std::nullopt);
    EXPECT_EQ(film.runtime, std::nullopt);
    EXPECT_EQ(film.displayTitle(), film.filename);
    const VideoFile& inside = result.files.at(1);
    EXPECT_EQ(inside.episode, 1);
    EXPECT_EQ(inside.episodeTitle, "Inside Game of Thrones");
    EXPECT_EQ(inside.episodeOverview, "Les coulisses.");
    EXPECT_EQ(result.files.at(2), files.at(2));
    EXPECT_EQ(result.files.at(3).episodeTitle, "Le Making-of");
    EXPECT_EQ(result.files.at(3).episode, 2);
}

} // namespace
