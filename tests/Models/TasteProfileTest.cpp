/*
 * Checks how weighted samples become a ranking of genres, and what is then read from it: the top
 * genres, a title's affinity and equality between profiles. The ranking runs from the heaviest
 * genre down, and affinity is measured against its first entry.
 */
#include "Models/TasteProfile.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Pairs = QList<TasteProfile::GenreWeight>;

// The weights are all 1 because equality looks only at the order of genres.
TasteProfile profileOf(const QStringList& genres)
{
    TasteProfile profile;
    for (const QString& genre : genres)
        profile.ranked.append({ genre, 1 });
    return profile;
}

TEST(TasteProfileTest, samplesSpreadTheirWeightAndOnlyPositiveTotalsRemain)
{
    // A sample's weight is split among its genres: Drame gets 2 + 1/2 = 2.5 and Comédie 0.5.
    // Action totals -4 and is dropped.
    const TasteProfile profile = TasteProfile::build({
        { { u"Drame"_s }, 2 },
        { { u"Drame"_s, u"Comédie"_s }, 1 },
        { {}, 5 },
        { { u"Action"_s }, 0 },
        { { u"Action"_s }, -4 },
    });

    EXPECT_EQ(profile.ranked, (Pairs { { u"Drame"_s, 2.5 }, { u"Comédie"_s, 0.5 } }));
    EXPECT_EQ(profile.topGenres(), (QStringList { u"Drame"_s, u"Comédie"_s }));
}

TEST(TasteProfileTest, fewerThanThreeCountedSamplesGiveNoProfile)
{
    // A weight of 0 does not count as a sample, which leaves two and no profile. A weight of -1 in
    // the same place does count, so the profile exists, though Action itself is dropped.
    EXPECT_EQ(TasteProfile::build({ { { u"Drame"_s }, 10 }, { { u"Drame"_s }, 10 }, { { u"Action"_s }, 0 } }).ranked,
        Pairs {});
    EXPECT_EQ(TasteProfile::build({ { { u"Drame"_s }, 10 }, { { u"Drame"_s }, 10 }, { { u"Action"_s }, -1 } }).ranked,
        (Pairs { { u"Drame"_s, 20 } }));
    const TasteProfile allNegative
        = TasteProfile::build({ { { u"A"_s }, -1 }, { { u"B"_s }, -1 }, { { u"C"_s }, -1 } });
    EXPECT_TRUE(allNegative.ranked.isEmpty());
    EXPECT_EQ(allNegative, TasteProfile::empty());
}

TEST(TasteProfileTest, repeatedGenreTakesOneSharePerOccurrence)
{
    // Each mention takes half of the weight of 1 and both go to Drame, whose total is 1 and ranks
    // below the two 3s.
    const TasteProfile profile
        = TasteProfile::build({ { { u"Drame"_s, u"Drame"_s }, 1 }, { { u"X"_s }, 3 }, { { u"Y"_s }, 3 } });
    EXPECT_EQ(profile.ranked.last(), (TasteProfile::GenreWeight { u"Drame"_s, 1 }));
}

TEST(TasteProfileTest, equalWeightsRankByCodePointsWithoutFolding)
{
    const TasteProfile profile = TasteProfile::build({
        { { u"drame"_s }, 1 },
        { { u"Drame"_s }, 1 },
        { { u"Comédie"_s }, 1 },
        { { u"Comedie"_s }, 1 },
        { { u"Aventure"_s }, 1 },
        { { u"Action"_s }, 1 },
    });
    // Capitals come before small letters, and "e" before "é". All six are ranked, but topGenres
    // stops at five.
    EXPECT_EQ(profile, profileOf({ u"Action"_s, u"Aventure"_s, u"Comedie"_s, u"Comédie"_s, u"Drame"_s, u"drame"_s }));
    EXPECT_EQ(profile.topGenres().size(), 5);
}

TEST(TasteProfileTest, affinityIsTheBestMatchRelativeToTheTopGenre)
{
    // Comédie gives 0.5 / 2.5 = 0.2. The unknown Western beside it does not lower that. Case is
    // ignored in the match, but accents count.
    const TasteProfile profile { { { u"Drame"_s, 2.5 }, { u"Comédie"_s, 0.5 } } };
    const struct
    {
        QStringList genres;
        double expected;
    } cases[] = {
        { { u"drame"_s }, 1 },
        { { u"Comédie"_s, u"Western"_s }, 0.2 },
        { { u"comédie"_s }, 0.2 },
        { { u"Comedie"_s }, 0 },
        { { u"Western"_s }, 0 },
        { {}, 0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(profile.affinity(c.genres), c.expected) << c.genres.join(u',').toStdString();
    EXPECT_EQ(TasteProfile::empty().affinity({ u"Drame"_s }), 0);
}

TEST(TasteProfileTest, equalityComparesTheOrderOfGenresOnly)
{
    EXPECT_EQ((TasteProfile { { { u"A"_s, 3 }, { u"B"_s, 1 } } }), (TasteProfile { { { u"A"_s, 9 }, { u"B"_s, 2 } } }));
    EXPECT_NE((TasteProfile { { { u"A"_s, 3 }, { u"B"_s, 1 } } }), (TasteProfile { { { u"B"_s, 3 }, { u"A"_s, 1 } } }));
}

} // namespace
