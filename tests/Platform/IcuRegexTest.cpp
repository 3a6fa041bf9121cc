#include "Platform/IcuRegex.h"

#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Patterns are found again by their text's address: a pattern made at run time and gone must
// never answer for another text later given the same storage.
TEST(IcuRegex, APatternIsFoundByItsTextWhateverStorageHeldIt)
{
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
