#include "Models/TasteTally.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Weights as the library gives them (ratings in steps of 1.2, a title under way 0.25), spread over
// one to three genres, so that the sums round and their order counts.
QList<TasteProfile::Sample> tallyLibrary()
{
    return {
        { { u"Drame"_s, u"Crime"_s, u"Thriller"_s }, 1.2 * 3.5 - 3 },
        { { u"Drame"_s }, 3.25 },
        { { u"Crime"_s, u"Drame"_s, u"Comédie"_s }, 0.6 * 7 - 3 + 0.25 },
        { { u"Comédie"_s, u"Comédie"_s }, 1 },
        { {}, 3 },
        { { u"Thriller"_s }, -4 },
        { { u"Crime"_s, u"Thriller"_s, u"Drame"_s }, 0.6 * 9 - 3 + 1 },
    };
}

TEST(TasteTallyTest, ProfileIsTheOneBuiltFromTheSamplesAfterEachReplacement)
{
    struct Step
    {
        const char* name;
        qsizetype index;
        TasteProfile::Sample sample;
    };
    const Step steps[] = {
        { "a weight changed", 1, { { u"Drame"_s }, 0.6 * 3 - 3 } },
        { "a genre never seen", 3, { { u"Western"_s, u"Comédie"_s }, 3 + 0.6 * 8 - 3 } },
        { "a title with no say", 6, { { u"Crime"_s, u"Thriller"_s, u"Drame"_s }, 0 } },
        { "genres dropped", 0, { {}, 4.2 } },
        { "a title's say taken back", 2, { { u"Crime"_s }, 0 } },
        { "fewer samples than a profile needs", 5, { { u"Thriller"_s }, 0 } },
        { "the genres given back", 2, { { u"Crime"_s, u"Drame"_s, u"Comédie"_s }, 0.6 * 5 - 3 + 0.25 } },
    };
    QList<TasteProfile::Sample> samples = tallyLibrary();
    TasteTally tally(samples);
    ASSERT_EQ(tally.profile().ranked, TasteProfile::build(samples).ranked);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        samples[step.index] = step.sample;

        tally.replace(step.index, step.sample);

        // Weights compared to the bit: a tie between genres must fall as a fresh count makes it.
        EXPECT_EQ(tally.profile().ranked, TasteProfile::build(samples).ranked);
    }
}

} // namespace
