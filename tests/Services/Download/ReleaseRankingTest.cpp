/*
 * Checks how a release name is scored against a query and how the scores order a list. The scoring
 * tests read one component of the score at a time, so a changed weight shows up under its own
 * name, while the ranking tests compare the order of the titles. The fixture holds one ranking
 * built on one reputation, and state lasts within a test: a preference stays set until changed,
 * and a recorded failure counts from then on. The last test leaves ranking aside and checks how
 * the search engine merges duplicate answers.
 */
#include "Services/Download/ReleaseRanking.h"

#include "Services/Download/ReleaseSearchEngine.h"
#include "Services/Download/SourceReputation.h"
#include "TestClock.h"
#include "TestSandbox.h"

#include <gtest/gtest.h>

namespace {

// The fields go in the order title, original title, year, season, episode and kind; nullopt means
// the query does not state that field.
const ReleaseQuery Film2019 { "Film", std::nullopt, 2019, std::nullopt, std::nullopt, MediaKind::movie };
const ReleaseQuery Episode105 { "Show", std::nullopt, 2020, 1, 5, MediaKind::series };
const ReleaseQuery WholeSeries { "Show", std::nullopt, 2020, std::nullopt, std::nullopt, MediaKind::series };

// The defaults give releases equal seeders, source and size, so two results built from titles
// alone can differ in score only through their names.
ReleaseResult rankable(
    const QString& title, std::optional<int> seeders = 50, const QString& source = "Jackett", qint64 size = 700'000'000)
{
    ReleaseResult result;
    result.title = title;
    result.seeders = seeders;
    result.source = source;
    result.sizeBytes = size;
    return result;
}

QStringList rankedTitles(const QList<ReleaseResult>& releases)
{
    QStringList list;
    for (const ReleaseResult& r : releases)
        list.append(r.title);
    return list;
}

class ReleaseRankingTest : public ::testing::Test
{
protected:
    TestSandbox sandbox;
    TestClock clock;
    // Declared before ranking because members are built in declaration order and ranking is
    // constructed from it; a failure recorded here later shows in the scores ranking gives.
    SourceReputation reputation { clock };
    ReleaseRanking ranking { reputation };
};

TEST_F(ReleaseRankingTest, YearOfAFilmQueryIsFoundNearOrMissed)
{
    struct Case
    {
        const char* name;
        double match;
    };
    // The exact year earns 22 and a year one off in either direction still earns 4, while a name
    // with no year at all costs 8.
    const Case cases[]
        = { { "Film.2019.1080p", 22 }, { "Film.2020.1080p", 4 }, { "Film.2018.1080p", 4 }, { "Film.1080p", -8 } };
    for (const Case& c : cases)
        EXPECT_EQ(ranking.score(rankable(c.name), Film2019).match, c.match) << c.name;
}

TEST_F(ReleaseRankingTest, EpisodeBeatsSeasonBeatsCompleteSeriesBeatsAnotherSeason)
{
    struct Case
    {
        const char* name;
        double match;
    };
    // An episode of the right season other than the one asked for scores 38, the same as the pack
    // of that season, and a whole-series name scores 20. The query's year 2020 is missing from
    // these names at no cost; a wrong season gives -55.
    const Case cases[] = { { "Show.S01E05.1080p", 48 }, { "Show.S01E06.1080p", 38 }, { "Show.S01.COMPLETE", 38 },
        { "Show.Integrale.MULTi", 20 }, { "Show Complete Series", 20 }, { "Show.S02E05", -55 } };
    for (const Case& c : cases)
        EXPECT_EQ(ranking.score(rankable(c.name), Episode105).match, c.match) << c.name;
}

TEST_F(ReleaseRankingTest, SeriesQueryWithoutSeasonIgnoresSeasonAndYear)
{
    for (const char* name : { "Show.S02E05", "Show.2020", "Show.1999" })
        EXPECT_EQ(ranking.score(rankable(name), WholeSeries).match, 0) << name;
    const ReleaseQuery noYear { "Film", std::nullopt, std::nullopt, std::nullopt, std::nullopt, MediaKind::movie };
    EXPECT_EQ(ranking.score(rankable("Film.1999"), noYear).match, 0);
}

TEST_F(ReleaseRankingTest, FrenchCountsTwiceAsMuchWhenPreferred)
{
    EXPECT_EQ(ranking.score(rankable("Film.MULTi.1080p"), Film2019).french, 12);
    EXPECT_EQ(ranking.score(rankable("Film.1080p"), Film2019).french, 0);
    ranking.setPreferFrench(true);
    EXPECT_EQ(ranking.score(rankable("Film.MULTi.1080p"), Film2019).french, 24);
}

// A title that holds a language word ranks as what its tags say, not as French.
TEST_F(ReleaseRankingTest, ALanguageWordInTheTitleIsNoFrenchRelease)
{
    const ReleaseQuery dispatch { "The French Dispatch", std::nullopt, 2021, std::nullopt, std::nullopt,
        MediaKind::movie };
    const ReleaseResult english = rankable("The.French.Dispatch.2021.1080p.WEB-DL.x264", 80);
    const ReleaseResult french = rankable("The.French.Dispatch.2021.MULTi.1080p.WEB-DL.x264", 60);
    EXPECT_EQ(ranking.score(english, dispatch).french, 0);
    EXPECT_EQ(ranking.score(french, dispatch).french, 12);

    // The preference makes the MULTi tag worth 24 points, far more than the one point or so that
    // 80 seeders gain over 60 (8 × log10(80/60)).
    ranking.setPreferFrench(true);
    EXPECT_EQ(rankedTitles(ranking.rank({ english, french }, dispatch)), QStringList({ french.title, english.title }));
}

TEST_F(ReleaseRankingTest, ResolutionScoresByDistanceFromThePreferredOne)
{
    struct Case
    {
        qint64 minimum; ///< the setting as stored
        const char* name;
        double score;
    };
    // A stored 0 or -5 scores 1080p at 14, as the preferred resolution. The score falls as the gap
    // grows: with 2160 stored, 4K gets 14, 1080p 3 and 720p -2. A name with no known resolution
    // gets 0, not a penalty.
    const Case cases[] = {
        { 0, "Film.2160p", 3 },
        { 0, "Film.1080p", 14 },
        { 0, "Film.720p", 8 },
        { 0, "Film.480p", 3 },
        { 0, "Film.HDTV", 0 },
        { -5, "Film.1080p", 14 },
        { 2160, "Film.720p", -2 },
        { 2160, "Film.1080p", 3 },
        { 2160, "Film.4K", 14 },
        { 720, "Film.1080p", 8 },
    };
    for (const Case& c : cases) {
        ranking.setPreferredResolution(c.minimum);
        EXPECT_EQ(ranking.score(rankable(c.name), Film2019).resolution, c.score) << c.minimum << " " << c.name;
    }
}

TEST_F(ReleaseRankingTest, SeedersAddEightPerDecadeUpToSixteenAndNoneCostTwentyFive)
{
    struct Case
    {
        std::optional<int> seeders;
        double score;
    };
    // The score is 8 × log10(seeders), capped at 16: 10 gives 8, 100 gives 16 and 5000 still 16.
    // One seeder gives 0, well above the -25 of a missing, zero or negative count.
    const Case cases[] = { { std::nullopt, -25 }, { 0, -25 }, { -3, -25 }, { 1, 0 }, { 10, 8 }, { 100, 16 },
        { 5000, 16 }, { std::numeric_limits<int>::max(), 16 } };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ranking.score(rankable("Film", c.seeders), Film2019).seeders, c.score)
            << c.seeders.value_or(-999);
    }
}

TEST_F(ReleaseRankingTest, TitleClosenessUsesTheBetterOfBothTitles)
{
    const ReleaseQuery translated { "Le Voyage de Chihiro", QStringLiteral("Spirited Away"), 2001, std::nullopt,
        std::nullopt, MediaKind::movie };

    EXPECT_EQ(ranking.score(rankable("Spirited.Away"), translated).title, 40);
    EXPECT_EQ(ranking.score(rankable("Le voyage de Chihiro"), translated).title, 40);
    EXPECT_LT(ranking.score(rankable("Sans.Rapport.2001"), translated).title, 20);
}

TEST_F(ReleaseRankingTest, ATroubledSourceLosesSixtyAndFallsBelowCloseRivals)
{
    // With equal seeders, 1080p leads 720p by 14 to 8; that six-point lead cannot outweigh the 60
    // points one recorded failure takes away.
    const QList<ReleaseResult> releases
        = { rankable("Film.2019.1080p", 100, "Fragile"), rankable("Film.2019.720p", 100, "Fiable") };
    EXPECT_EQ(rankedTitles(ranking.rank(releases, Film2019)).first(), "Film.2019.1080p");

    reputation.recordFailure("Fragile");

    EXPECT_EQ(ranking.score(releases.first(), Film2019).troubledSource, -60);
    EXPECT_EQ(rankedTitles(ranking.rank(releases, Film2019)), QStringList({ "Film.2019.720p", "Film.2019.1080p" }));
}

TEST_F(ReleaseRankingTest, RankOrdersBestFirstKeepsEqualScoresInOrderAndDropsNothing)
{
    // Match, resolution and seeders add up to 52 for the three 1080p names with the year, 46 for
    // the 720p one and -19 for the first, which has no seeders and no year yet stays in the list.
    const QList<ReleaseResult> releases = {
        rankable("Film.1080p", 0),
        rankable("Film.2019.1080p.A", 100),
        rankable("Film.2019.1080p.B", 100),
        rankable("Film.2019.720p", 100),
        rankable("Film.2019.1080p.C", 100),
    };

    const QList<ReleaseResult> ranked = ranking.rank(releases, Film2019);

    EXPECT_EQ(rankedTitles(ranked),
        QStringList({ "Film.2019.1080p.A", "Film.2019.1080p.B", "Film.2019.1080p.C", "Film.2019.720p", "Film.1080p" }));
    EXPECT_TRUE(ranking.rank({}, Film2019).isEmpty());
}

TEST_F(ReleaseRankingTest, FrenchPreferenceAndMinimumResolutionReorderTheSameAnswer)
{
    const QList<ReleaseResult> releases = { rankable("Film.2019.1080p.x264", 30), rankable("Film.2019.MULTi.720p", 30),
        rankable("Film.2019.2160p.HDR", 30) };

    // MULTi adds 12 to the 8 of 720p, so 20 beats the 14 of 1080p. With 2160 preferred the same
    // name falls to 10 and the 2160p release gets 14.
    EXPECT_EQ(rankedTitles(ranking.rank(releases, Film2019)).first(), "Film.2019.MULTi.720p");
    ranking.setPreferredResolution(2160);
    EXPECT_EQ(rankedTitles(ranking.rank(releases, Film2019)).first(), "Film.2019.2160p.HDR");
    ranking.setPreferFrench(true);
    ranking.setPreferredResolution(0);
    EXPECT_EQ(rankedTitles(ranking.rank(releases, Film2019)),
        QStringList({ "Film.2019.MULTi.720p", "Film.2019.1080p.x264", "Film.2019.2160p.HDR" }));
}

TEST_F(ReleaseRankingTest, EachQueryJudgesTheSameNamesAfresh)
{
    const QList<ReleaseResult> releases = { rankable("Film.2019.1080p"), rankable("Film.2021.1080p") };
    ReleaseQuery film2021 = Film2019;
    film2021.year = 2021;

    EXPECT_EQ(rankedTitles(ranking.rank(releases, Film2019)).first(), "Film.2019.1080p");
    EXPECT_EQ(rankedTitles(ranking.rank(releases, film2021)).first(), "Film.2021.1080p");
    EXPECT_EQ(rankedTitles(ranking.rank(releases, Film2019)).first(), "Film.2019.1080p");
}

TEST(ReleaseDedupe, SameNormalisedNameAndSizeIsOneReleaseWhateverTheSource)
{
    const QList<ReleaseResult> releases = {
        rankable("Amélie.2001.1080p", 5, "Jackett", 700),
        rankable("AMELIE 2001 1080P", 90, "Nyaa", 700),
        rankable("Amélie.2001.1080p", 5, "Jackett", 0),
        rankable("Amelie-2001-1080p", 5, "Torrents-CSV", 701),
    };

    // Case, accents and separators are ignored, so the second entry falls to the first despite its
    // 90 seeders. The size must match exactly: 0 is not a wildcard and 701 is another release.
    const QList<ReleaseResult> kept = ReleaseSearchEngine::dedupe(releases);

    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(kept.at(0).source, "Jackett"); // the first listed wins
    EXPECT_EQ(kept.at(0).sizeBytes, 700);
    EXPECT_EQ(kept.at(1).sizeBytes, 0);
    EXPECT_EQ(kept.at(2).sizeBytes, 701);
    EXPECT_TRUE(ReleaseSearchEngine::dedupe({}).isEmpty());
}

} // namespace
