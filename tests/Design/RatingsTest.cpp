/*
 * Checks how a title's ratings become display pills, and how a personal rating counted in half
 * stars becomes star symbols and text. The pill tests build a title from its six rating fields,
 * pass it to the pill function and compare the whole list, so order, text, detail and tint are all
 * fixed. The star tests need no title, just the number of half stars.
 */
#include "Design/Ratings.h"

#include "Models/Media.h"

#include <gtest/gtest.h>

namespace {

// Arguments follow the order of the pills: IMDb, critics, TMDB, Metacritic. An empty pair of
// braces in a call means the value is absent, which differs from zero.
Media rated(std::optional<double> imdb, std::optional<QString> imdbVotes, std::optional<qint64> critics,
    std::optional<double> tmdb, std::optional<qint64> tmdbVotes, std::optional<qint64> metascore)
{
    Media media;
    media.imdbRating = imdb;
    media.imdbVotes = imdbVotes;
    media.rottenTomatoes = critics;
    media.tmdbRating = tmdb;
    media.tmdbVotes = tmdbVotes;
    media.metascore = metascore;
    return media;
}

TEST(RatingsTest, PillsComeInOrderWithTheirTextsAndTints)
{
    // Ratings are rounded to one decimal, so 7.84 gives 7.8 and 8.26 gives 8.3. The IMDb count is
    // already text and passes through as it is, while the numeric TMDB count gets its "votes"
    // suffix.
    const Media media = rated(7.84, QStringLiteral("1,234,567"), 92, 8.26, 15230, 74);
    const QList<RatingPill> expected {
        { "IMDb", "7.8", QStringLiteral("1,234,567"), PillTint::gold },
        { "🍅", "92 %", std::nullopt, PillTint::fresh },
        { "Public", "8.3", QStringLiteral("15230 votes"), PillTint::accentSoft },
        { "Metacritic", "74", std::nullopt, PillTint::fresh },
    };
    EXPECT_EQ(Ratings::pills(media, false), expected);
}

TEST(RatingsTest, CompactRowDropsTheVoteCounts)
{
    const QList<RatingPill> pills
        = Ratings::pills(rated(6.0, QStringLiteral("812"), std::nullopt, 6.5, 90, std::nullopt), true);
    // Stops the test here if a pill is lacking, because the lines below index the list.
    ASSERT_EQ(pills.size(), 2);
    EXPECT_EQ(pills[0].detail, std::nullopt);
    EXPECT_EQ(pills[1].detail, std::nullopt);
}

TEST(RatingsTest, EachPillFollowsItsOwnRule)
{
    const struct
    {
        const char* name;
        Media media;
        // The rows sit on both sides of each threshold: critics turn fresh at 60, while Metacritic
        // needs 61 for fresh and is gold from 60 down to 40. A TMDB rating of 0 hides its pill
        // even with 12 votes, but an IMDb 0 is shown.
        QList<RatingPill> pills;
    } cases[] = {
        { "no rating at all", rated({}, {}, {}, {}, {}, {}), {} },
        { "IMDb 0 still shows", rated(0.0, {}, {}, {}, {}, {}), { { "IMDb", "0.0", std::nullopt, PillTint::gold } } },
        { "TMDB 0 does not", rated({}, {}, {}, 0.0, 12, {}), {} },
        { "TMDB without votes", rated({}, {}, {}, 7.0, {}, {}),
            { { "Public", "7.0", std::nullopt, PillTint::accentSoft } } },
        { "critics 59", rated({}, {}, 59, {}, {}, {}), { { "🥀", "59 %", std::nullopt, PillTint::rotten } } },
        { "critics 60", rated({}, {}, 60, {}, {}, {}), { { "🍅", "60 %", std::nullopt, PillTint::fresh } } },
        { "Metacritic 61", rated({}, {}, {}, {}, {}, 61), { { "Metacritic", "61", std::nullopt, PillTint::fresh } } },
        { "Metacritic 60", rated({}, {}, {}, {}, {}, 60), { { "Metacritic", "60", std::nullopt, PillTint::gold } } },
        { "Metacritic 40", rated({}, {}, {}, {}, {}, 40), { { "Metacritic", "40", std::nullopt, PillTint::gold } } },
        { "Metacritic 39", rated({}, {}, {}, {}, {}, 39), { { "Metacritic", "39", std::nullopt, PillTint::accent } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ratings::pills(c.media, false), c.pills) << c.name;
}

TEST(RatingsTest, StarsShowWholeAndHalfStars)
{
    // Seven half stars: three full, a half, an empty one.
    const struct
    {
        int displayed;
        std::array<const char*, 5> symbols;
        // A half star counts as lit, so 7 half stars light four stars: three full ones and the
        // half.
        int lit;
    } cases[] = {
        { 0, { "star", "star", "star", "star", "star" }, 0 },
        { 1, { "star.leadinghalf.filled", "star", "star", "star", "star" }, 1 },
        { 4, { "star.fill", "star.fill", "star", "star", "star" }, 2 },
        { 7, { "star.fill", "star.fill", "star.fill", "star.leadinghalf.filled", "star" }, 4 },
        { 9, { "star.fill", "star.fill", "star.fill", "star.fill", "star.leadinghalf.filled" }, 5 },
        { 10, { "star.fill", "star.fill", "star.fill", "star.fill", "star.fill" }, 5 },
    };
    for (const auto& c : cases) {
        int lit = 0;
        for (int star = 1; star <= 5; ++star) {
            // Stars are numbered from 1. With 7 half stars, star 3 is full because it needs 6,
            // star 4 is half because it needs 8 and has 7, and star 5 is empty.
            EXPECT_EQ(Ratings::starSymbol(star, c.displayed), QString::fromUtf8(c.symbols[size_t(star - 1)]))
                << c.displayed << " star " << star;
            lit += Ratings::starLit(star, c.displayed) ? 1 : 0;
        }
        EXPECT_EQ(lit, c.lit) << c.displayed;
    }
}

TEST(RatingsTest, OwnRatingOutOfFiveWithAPoint)
{
    // Whole values keep their decimal: 8 half stars read 4.0, not 4.
    const std::pair<int, const char*> cases[] = { { 1, "0.5" }, { 7, "3.5" }, { 8, "4.0" }, { 10, "5.0" } };
    for (const auto& [halfStars, text] : cases)
        EXPECT_EQ(Ratings::outOfFive(halfStars), QString::fromUtf8(text));
}

} // namespace
