#include "Models/TitleMatcher.h"

#include "Models/Text.h"

#include <gtest/gtest.h>

using TitleMatcher::Candidate;

TEST(TitleMatcher, NormalizeKeepsOnlyFoldedLettersDigitsAndSingleSpaces)
{
    const std::pair<QString, QString> cases[] = {
        { u"L'Été meurtrier!"_qs, u"l ete meurtrier"_qs },
        { u"  Amélie   Poulain \t"_qs, u"amelie poulain"_qs },
        { u"!!!"_qs, u""_qs },
        { u""_qs, u""_qs },
        { u"Blade Runner 2049"_qs, u"blade runner 2049"_qs },
        { u"Mission: Impossible – Fallout"_qs, u"mission impossible fallout"_qs },
        { u"Ça\u00a0tourne à Manhattan"_qs, u"ca tourne a manhattan"_qs },
        { u"Spider-Man"_qs, u"spider man"_qs },
        { u"東京物語"_qs, u"東京物語"_qs },
        { u"Сталкер (1979)"_qs, u"сталкер 1979"_qs },
        { u"WALL·E"_qs, u"wall e"_qs },
    };
    for (const auto& [title, expected] : cases)
        EXPECT_EQ(TitleMatcher::normalize(title), expected) << title.toStdString();
}

TEST(TitleMatcher, NormalizeKeepsMarksWithTheirLetter)
{
    // Devanagari vowel signs are spacing marks: they must not break the word apart.
    const QString dilwale = u"दिलवाले"_qs;
    EXPECT_EQ(TitleMatcher::normalize(dilwale), Text::folded(dilwale));
    EXPECT_FALSE(TitleMatcher::normalize(dilwale).contains(u' '));
}

TEST(TitleMatcher, LevenshteinCountsScalars)
{
    EXPECT_EQ(TitleMatcher::levenshtein(u"kitten", u"sitting"), 3);
    EXPECT_EQ(TitleMatcher::levenshtein(u"", u"abc"), 3);
    EXPECT_EQ(TitleMatcher::levenshtein(u"abc", u""), 3);
    EXPECT_EQ(TitleMatcher::levenshtein(u"東京", u"東京物語"), 2);
    EXPECT_EQ(TitleMatcher::levenshtein(u"\U0001D538", u"A"), 1); // one scalar, two UTF-16 units
}

TEST(TitleMatcher, SimilarityTable)
{
    struct Case
    {
        QString a, b;
        double low, high;
    };
    const Case cases[] = {
        { u"Amélie"_qs, u"AMELIE"_qs, 1, 1 },
        { u"L'Été meurtrier"_qs, u"l ete   meurtrier!"_qs, 1, 1 },
        { u"Spider-Man"_qs, u"Spiderman"_qs, 0.9, 0.9 }, // one word against two: edit score only
        { u"Alien"_qs, u"Aliens"_qs, 0.86, 0.86 }, // prefix floor
        { u"Le Parrain"_qs, u"Le Parrain 2"_qs, 0.86, 0.86 },
        { u"Star Wars"_qs, u"The Star Wars Saga"_qs, 0.78, 0.78 }, // containment floor
        { u"La Haine"_qs, u"La Reine"_qs, 0.52, 0.53 }, // 0.55 × 1/3 + 0.45 × 0.75
        { u"Dune"_qs, u"Matrix"_qs, 0, 0 },
        { u""_qs, u""_qs, 0, 0 },
        { u"!!!"_qs, u"!!!"_qs, 0, 0 },
        { u"Dune"_qs, u"..."_qs, 0, 0 },
    };
    for (const Case& c : cases) {
        const double forward = TitleMatcher::similarity(c.a, c.b);
        EXPECT_EQ(forward, TitleMatcher::similarity(c.b, c.a)) << c.a.toStdString();
        EXPECT_GE(forward, c.low - 1e-12) << c.a.toStdString() << " / " << c.b.toStdString();
        EXPECT_LE(forward, c.high + 1e-12) << c.a.toStdString() << " / " << c.b.toStdString();
    }
}

TEST(TitleMatcher, BestPrefersTheRightYearOverPopularity)
{
    const QList<Candidate> candidates {
        { .id = 841,
            .title = u"Dune"_qs,
            .originalTitle = u"Dune"_qs,
            .year = 1984,
            .popularity = 80,
            .voteCount = 5000 },
        { .id = 438631,
            .title = u"Dune"_qs,
            .originalTitle = u"Dune"_qs,
            .year = 2021,
            .popularity = 5,
            .voteCount = 10 },
        { .id = 1, .title = u"Dune World"_qs, .originalTitle = u"Dune World"_qs, .year = 2021 },
    };
    EXPECT_EQ(TitleMatcher::best(candidates, u"Dune", 2021, 0.55)->id, 438631);
    EXPECT_EQ(TitleMatcher::best(candidates, u"Dune", std::nullopt, 0.55)->id, 841); // votes and popularity
    EXPECT_EQ(TitleMatcher::best({}, u"Dune", 2021, 0.55), std::nullopt);
}

TEST(TitleMatcher, BestMatchesOriginalTitleAndKeepsEarlierOnTies)
{
    const QList<Candidate> candidates {
        { .id = 1, .title = u"Untouchable"_qs, .originalTitle = u"Intouchables"_qs, .year = 2011 },
        { .id = 2, .title = u"Intouchables"_qs, .originalTitle = u"Intouchables"_qs, .year = 2011 },
        { .id = 3, .title = u"Les Intouchables"_qs, .originalTitle = u""_qs, .year = 2011 },
    };
    EXPECT_EQ(TitleMatcher::best(candidates, u"intouchables", 2011, 0.55)->id, 1);
}

TEST(TitleMatcher, BestScoreBonusesAgainstTheThreshold)
{
    struct Case
    {
        const char* what;
        Candidate candidate;
        std::optional<qint64> year;
        double score;
    };
    const Candidate exact { .id = 7, .title = u"Amélie"_qs, .originalTitle = u"Amélie"_qs, .year = 2001 };
    const auto with = [&exact](auto change) {
        Candidate c = exact;
        change(c);
        return c;
    };
    const Case cases[] = {
        { "no year asked", exact, std::nullopt, 1.0 },
        { "same year", exact, 2001, 1.3 },
        { "one year off", exact, 2002, 1.16 },
        { "two years off", exact, 1999, 0.94 },
        { "three years off", exact, 2004, 0.78 },
        { "candidate without year", with([](Candidate& c) { c.year.reset(); }), 2001, 0.96 },
        { "vote bonus capped", with([](Candidate& c) { c.voteCount = 1'000'000'000; }), std::nullopt, 1.08 },
        { "vote bonus", with([](Candidate& c) { c.voteCount = 1000; }), std::nullopt, 1.05 },
        { "popularity capped", with([](Candidate& c) { c.popularity = 5000; }), std::nullopt, 1.05 },
        { "popularity", with([](Candidate& c) { c.popularity = 40; }), std::nullopt, 1.02 },
        { "all bonuses", with([](Candidate& c) {
             c.voteCount = 70'000;
             c.popularity = 100;
         }),
            2001, 1.43 },
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(TitleMatcher::best({ c.candidate }, u"Amélie", c.year, c.score - 1e-9).has_value()) << c.what;
        EXPECT_FALSE(TitleMatcher::best({ c.candidate }, u"Amélie", c.year, c.score + 1e-9).has_value()) << c.what;
    }
}

TEST(TitleMatcher, BestAcceptsAScoreEqualToTheMinimum)
{
    // One word each, 9 edits over 20 characters and no floor: the score is exactly 1 − 9/20 = 0.55.
    const Candidate candidate { .id = 5, .title = u"abcdefghijkrstuvwxyz"_qs };
    EXPECT_EQ(TitleMatcher::similarity(u"abcdefghijklmnopqrst", candidate.title), 0.55);
    EXPECT_TRUE(TitleMatcher::best({ candidate }, u"abcdefghijklmnopqrst", std::nullopt, 0.55).has_value());
    EXPECT_FALSE(TitleMatcher::best({ candidate }, u"abcdefghijklmnopqrst", std::nullopt, 0.5500001).has_value());
}

// A file's "Part 2" is the catalogue's "Part II" or "Part Two": the sequel is the title that carries
// it, and its first film, however popular, only shares a prefix.
TEST(TitleMatcher, ASequelsNumberReadsAlikeInDigitsRomanNumeralsAndWords)
{
    // id, title, original title, year, popularity, votes: as TMDB answers in French.
    const auto film
        = [](qint64 id, const QString& title, const QString& original, qint64 year, double popularity, qint64 votes) {
              return Candidate { id, title, original, year, popularity, votes };
          };
    const Candidate godfather = film(238, u"Le Parrain"_qs, u"The Godfather"_qs, 1972, 150, 20'000);
    const Candidate godfatherII = film(240, u"Le Parrain, 2e partie"_qs, u"The Godfather Part II"_qs, 1974, 60, 12'000);
    const Candidate dune = film(438631, u"Dune"_qs, u"Dune"_qs, 2021, 100, 10'000);
    const Candidate duneTwo = film(693134, u"Dune : Deuxième partie"_qs, u"Dune: Part Two"_qs, 2024, 300, 5'000);
    const struct
    {
        QString query;
        QList<Candidate> candidates;
        qint64 chosen;
    } cases[] = {
        { u"The Godfather Part 2"_qs, { godfather, godfatherII }, 240 },
        { u"The Godfather Part II"_qs, { godfather, godfatherII }, 240 },
        { u"The Godfather"_qs, { godfather, godfatherII }, 238 },
        { u"Dune Part 2"_qs, { dune, duneTwo }, 693134 },
        { u"Dune Part Two"_qs, { dune, duneTwo }, 693134 },
        { u"Dune"_qs, { dune, duneTwo }, 438631 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TitleMatcher::best(c.candidates, c.query, std::nullopt, 0.55)->id, c.chosen) << c.query.toStdString();

    EXPECT_EQ(TitleMatcher::similarity(u"Rocky IV", u"Rocky 4"), 1.0);
    EXPECT_EQ(TitleMatcher::similarity(u"Kill Bill: Volume 2", u"Kill Bill Volume Two"), 1.0);
    // A lone letter stays a letter: "I, Robot" is no "1 Robot", "Malcolm X" no "Malcolm 10".
    EXPECT_LT(TitleMatcher::similarity(u"I Robot", u"1 Robot"), 1.0);
    EXPECT_LT(TitleMatcher::similarity(u"Malcolm X", u"Malcolm 10"), 1.0);
}
