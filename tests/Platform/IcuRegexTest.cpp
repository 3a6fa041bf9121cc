/*
 * Checks how regex searches draw on a thread's work budget and how compiled patterns are cached
 * and shared. The budget tests declare a WorkBudget as a local and never pass it to a search, so
 * it counts by being in scope: where it stands in a block is part of the test. The cache tests
 * compare the pattern pointers themselves, then search with them, also from several threads at
 * once.
 */
#include "Platform/IcuRegex.h"

#include "Models/WorkBudget.h"

#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <unicode/regex.h>
#include <vector>

namespace {

const icu::RegexPattern* digits()
{
    return IcuRegex::cached(QStringLiteral(R"(\d+)"));
}

/// Backtracks without end on a run of "a" with no "b": each search stops at its own step limit.
const icu::RegexPattern* nested()
{
    // Compiled on the first call and owned by the static, so the raw pointer handed out stays
    // valid for later searches.
    static const std::unique_ptr<icu::RegexPattern> pattern = IcuRegex::compiledExactCase(QStringLiteral("(a+)+b"));
    return pattern.get();
}

// A run of n letters splits into groups in 2^(n-1) ways: forty give 2^39 to try from the first
// position alone.
const QString Trap = QString("a").repeated(40);

} // namespace

TEST(IcuRegexStepBudget, EachSearchTakesAStepUntilNoneIsLeft)
{
    WorkBudget budget(2);

    EXPECT_TRUE(IcuRegex::firstMatch(digits(), u"page 12"));
    EXPECT_EQ(IcuRegex::matches(digits(), u"1 2 3").size(), 3u) << "one step for the whole search";
    // Using the budget up is not running out: used() is 2 of 2 here, and ranOut() turns true only
    // when a third search is refused.
    EXPECT_FALSE(budget.ranOut());
    EXPECT_EQ(budget.used(), 2);

    EXPECT_FALSE(IcuRegex::firstMatch(digits(), u"page 12")) << "refused: nothing found";
    EXPECT_TRUE(budget.ranOut());
    // A refused replacement gives its input back unchanged, not an empty string.
    EXPECT_EQ(IcuRegex::replaced(digits(), u"page 12", [](const QString&) { return QStringLiteral("x"); }),
        QStringLiteral("page 12"));
}

TEST(IcuRegexStepBudget, BacktrackingTakesTheEngineSteps)
{
    {
        WorkBudget ample(1'000);
        EXPECT_FALSE(IcuRegex::firstMatch(nested(), Trap));
        EXPECT_FALSE(ample.ranOut()) << "the search's own limit stopped it";
        EXPECT_GT(ample.used(), 10);
    }
    WorkBudget small(5);
    EXPECT_FALSE(IcuRegex::firstMatch(nested(), Trap));
    EXPECT_TRUE(small.ranOut());
    EXPECT_EQ(small.used(), 5);
}

TEST(IcuRegexStepBudget, CountsTheInnermostBudgetOfItsOwnThreadOnly)
{
    WorkBudget outer(1);
    {
        WorkBudget inner(3);
        EXPECT_TRUE(IcuRegex::firstMatch(digits(), u"1"));
        EXPECT_TRUE(IcuRegex::firstMatch(digits(), u"1"));
        EXPECT_EQ(inner.used(), 2);
    }
    // Had the two inner searches been charged here as well, this budget of 1 would already be
    // spent.
    EXPECT_EQ(outer.used(), 0);

    bool found = false;
    std::unique_ptr<QThread> other(
        QThread::create([&found] { found = IcuRegex::firstMatch(digits(), u"7").has_value(); }));
    other->start();
    // Waiting for the thread to end is what makes the plain bool found readable here.
    other->wait();
    EXPECT_TRUE(found);
    EXPECT_EQ(outer.used(), 0) << "another thread's search";

    EXPECT_TRUE(IcuRegex::firstMatch(digits(), u"1"));
    EXPECT_FALSE(IcuRegex::firstMatch(digits(), u"1"));
    EXPECT_TRUE(outer.ranOut());
}

TEST(IcuRegexStepBudget, SearchesAreFreeWithoutABudget)
{
    {
        WorkBudget gone(0);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(IcuRegex::firstMatch(digits(), u"42"));
}

namespace {

// Patterns are found again by their text's address: a pattern made at run time and gone must
// never answer for another text later given the same storage.
TEST(IcuRegex, APatternIsFoundByItsTextWhateverStorageHeldIt)
{
    // Freeing the first text before building the second, of the same length, invites the allocator
    // to reuse its storage.
    for (int round = 0; round < 50; ++round) {
        auto first = std::make_unique<QString>(QStringLiteral("a+%1").arg(round));
        const icu::RegexPattern* a = IcuRegex::cached(*first);
        first.reset();
        const QString second = QStringLiteral("b+%1").arg(round);
        const icu::RegexPattern* b = IcuRegex::cached(second);

        ASSERT_NE(a, b) << round;
        EXPECT_TRUE(IcuRegex::firstMatch(b, QStringLiteral("bb%1").arg(round)).has_value());
        EXPECT_FALSE(IcuRegex::firstMatch(b, QStringLiteral("aa%1").arg(round)).has_value());
        EXPECT_EQ(IcuRegex::cached(QStringLiteral("a+%1").arg(round)), a) << "one compiled pattern per text";
    }
}

TEST(IcuRegex, ThreadsShareTheCompiledPatternsAndMatchOnTheirOwn)
{
    const QString pattern = QStringLiteral(R"((\d{4})\.(\d{2}))");
    const icu::RegexPattern* compiled = IcuRegex::cached(pattern);
    ASSERT_NE(compiled, nullptr);
    std::vector<std::thread> threads;
    std::vector<int> found(8, 0);
    for (int thread = 0; thread < 8; ++thread) {
        threads.emplace_back([&, thread] {
            for (int year = 1990; year < 2090; ++year) {
                // Thread 3 in 1994 searches "Film.1994.03.mkv" and must read back 1994 and 3;
                // groups mixed up between threads would leave its count under 100.
                const auto match = IcuRegex::firstMatch(IcuRegex::cached(pattern),
                    QStringLiteral("Film.%1.%2.mkv").arg(year).arg(thread, 2, 10, QChar(u'0')));
                if (match && IcuRegex::groupInteger(*match, 1) == year && IcuRegex::groupInteger(*match, 2) == thread)
                    ++found[std::size_t(thread)];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(found, std::vector<int>(8, 100));
}

} // namespace
