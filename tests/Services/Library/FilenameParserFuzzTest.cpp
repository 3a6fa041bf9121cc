/*
 * Feeds FilenameParser names that no one would write and checks rules that hold for any input, not
 * exact titles. One test parses a fixed list of long repetitive strings; the other draws 100,000
 * names from NameMaker, built from Pieces or by damaging SeedNames. Both pass their results to
 * expectSound, which holds the rules on a ParsedName. Where a result is discarded, the call only
 * has to return.
 */
#include "Services/Library/FilenameParser.h"
#include "TestClock.h"

#include <gtest/gtest.h>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// Pieces that stress the parser: markers, years, release words, separators, white space and
// control characters, combining marks without a base, emoji sequences, right-to-left scripts,
// non-ASCII digits, and a lone surrogate.
const QStringList Pieces = {
    u"S01E02"_s,
    u"s1 e3"_s,
    u"Saison"_s,
    u"Épisode"_s,
    u"episode"_s,
    u"ep"_s,
    u"1x02"_s,
    u"x"_s,
    u"E"_s,
    u"1999"_s,
    u"2049"_s,
    u"1915"_s,
    u"(2001)"_s,
    u"[2010]"_s,
    u"(US)"_s,
    u"[ABCD1234]"_s,
    u"1080p"_s,
    u"x264"_s,
    u"MULTi"_s,
    u"FRENCH"_s,
    u"WEB-DL"_s,
    u"sample"_s,
    u"rarbg"_s,
    u"complete"_s,
    u"Intégrale"_s,
    u"."_s,
    u"_"_s,
    u"-"_s,
    u"+"_s,
    u"("_s,
    u")"_s,
    u"["_s,
    u"]"_s,
    u"{"_s,
    u"}"_s,
    u" "_s,
    u"  "_s,
    u"\t"_s,
    u"\r\n"_s,
    u"\u0000"_s,
    u"\u001B"_s,
    u"'"_s,
    u"''"_s,
    u"’’"_s,
    u"\""_s,
    u"«"_s,
    u"»"_s,
    u"\u0301"_s,
    u"\u0301\u0302\u0303"_s,
    u" \u0301"_s,
    u"👍"_s,
    u"👨‍👩‍👧"_s,
    u"🇫🇷"_s,
    u"\u200D"_s,
    u"\u200F"_s,
    u"\uFEFF"_s,
    u"שלום"_s,
    u"مرحبا"_s,
    u"٣٤"_s,
    u"東京"_s,
    u"İ"_s,
    u"ß"_s,
    u"Ω"_s,
    u"a"_s,
    u"Z"_s,
    u"0"_s,
    u"12"_s,
    u"123"_s,
    u"4567"_s,
    u"Season IV"_s,
    u"xl"_s,
    QString(QChar(0xD800)),
    QString(QChar(0xDFFF)),
};

// Well-formed names to start from: a few edits leave most of their structure, so they reach
// parsing paths that random pieces seldom form.
const QStringList SeedNames = {
    u"Le.Fabuleux.Destin.d'Amelie.Poulain.2001.FRENCH.1080p.BluRay.x264-GROUP.mkv"_s,
    u"The.Office.US.S02E05.Halloween.720p.WEB-DL.x264.mkv"_s,
    u"Friends 1x02 The One with the Sonogram.avi"_s,
    u"[SubsPlease] One Piece - 1071 (1080p) [ABCD1234].mkv"_s,
    u"Blade Runner 2049 (2017).mkv"_s,
    u"Twin Peaks (1990) Season 1-2 Integrale"_s,
    u"Dark Saison 2 Episode 3 Titre.mkv"_s,
};

// The generator starts from a fixed seed, so a failing name comes back on the next run of the same
// build. Each draw advances the shared state: adding or reordering one changes the names after it.
class NameMaker
{
public:
    QString randomName()
    {
        QString name;
        // Gives 0 to 39 pieces, so the empty name is tried too.
        const int count = below(40);
        for (int i = 0; i < count; ++i)
            name += Pieces.at(below(int(Pieces.size())));
        return name;
    }

    QString mutatedName()
    {
        QString name = SeedNames.at(below(int(SeedNames.size())));
        const int mutations = 1 + below(6);
        for (int i = 0; i < mutations; ++i)
            mutate(name);
        return name;
    }

    QString hugeName()
    {
        QString name;
        // Size counts UTF-16 units and is tested before each append, so the last piece may carry
        // the name slightly past 10,000.
        while (name.size() < 10'000)
            name += Pieces.at(below(int(Pieces.size())));
        return name;
    }

private:
    // Returns 0 to bound - 1. The max keeps the modulus from being zero, so a bound of 0 gives 0.
    int below(int bound) { return int(m_random() % std::uint32_t(std::max(bound, 1))); }

    void mutate(QString& name)
    {
        // The extra 1 lets an edit land at the very end, and gives position 0 when earlier
        // removals have emptied the name.
        const int at = below(int(name.size()) + 1);
        switch (below(4)) {
        case 0:
            name.insert(at, Pieces.at(below(int(Pieces.size()))));
            break;
        case 1:
            name.remove(at, below(8));
            break;
        case 2:
            // Any UTF-16 unit may come up, including NUL and half of a surrogate pair.
            name.insert(at, QChar(char16_t(below(0x10000))));
            break;
        default:
            // Repeats up to 11 units of the name elsewhere in it; mid stops at the end of the
            // string and may cut a surrogate pair in two.
            name.insert(at, name.mid(below(int(name.size()) + 1), below(12)));
            break;
        }
    }

    std::mt19937 m_random { 20261213 };
};

void expectSound(const ParsedName& parsed, const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    EXPECT_LE(parsed.tags.size(), 4);
    // Deduplicating again must change nothing, so the tags must already be free of repeats.
    EXPECT_EQ(FilenameParser::dedupe(parsed.tags), parsed.tags);
    if (parsed.year) {
        // The piece 1915 falls below this range and must not come out as a year, while 2049 may.
        EXPECT_TRUE(*parsed.year >= 1920 && *parsed.year <= 2099);
    }
    EXPECT_EQ(parsed.hasExplicitEpisode, parsed.episode.has_value());
    // A loose number is only a candidate for an episode, so it must not appear beside an explicit
    // one.
    if (parsed.looseNumber) {
        EXPECT_FALSE(parsed.episode.has_value());
        EXPECT_GE(*parsed.looseNumber, 1);
    }
    EXPECT_EQ(parsed.title, parsed.title.trimmed());
}

// Names built to make a backtracking engine or a pass-by-pass loop work hard.
TEST(FilenameParserFuzz, HostileNamesAreParsed)
{
    const QString names[] = {
        u"X"_s + QString(10'000, u' ') + u"y"_s,
        u"X"_s + u" S1"_s.repeated(3'300),
        u"[(("_s.repeated(3'300),
        u"1 "_s.repeated(5'000),
        u"s 1 e"_s.repeated(2'000),
        u"a"_s + QString(10'000, QChar(0x301)),
        u"👨‍👩‍👧"_s.repeated(2'000),
        u"sample"_s.repeated(1'500),
    };
    for (const QString& name : names) {
        // Only the first 40 units label a failure, as the whole name runs to thousands.
        expectSound(FilenameParser::parse(name), name.left(40));
        expectSound(FilenameParser::parseSeriesFolder(name), name.left(40));
        (void)FilenameParser::seasonHint(name);
        (void)FilenameParser::seasonNumber(name);
    }
}

TEST(FilenameParserFuzz, AnyNameGivesASoundValue)
{
    // Static, so the clock outlives the test body should the parser still refer to it.
    static TestClock clock;
    FilenameParser::useClock(clock);
    NameMaker maker;
    for (int i = 0; i < 100'000; ++i) {
        // Five names are huge, at 0, 20,000 and so on to 80,000; the other even turns are random
        // and the odd ones mutated.
        const QString name = i % 20'000 == 0 ? maker.hugeName() : i % 2 == 0 ? maker.randomName() : maker.mutatedName();
        expectSound(FilenameParser::parse(name), name);
        if (i % 10 == 0) {
            expectSound(FilenameParser::parseSeriesFolder(name), name);
            const std::optional<int> season = FilenameParser::seasonNumber(name);
            EXPECT_TRUE(!season || (*season >= 0 && *season <= 99)) << name.toStdString();
            const std::optional<int> roman = FilenameParser::romanNumeral(name);
            EXPECT_TRUE(!roman || (*roman >= 1 && *roman <= 59)) << name.toStdString();
            (void)FilenameParser::seasonHint(name);
        }
        // Stops at the first bad name, so that one fault does not fill the log with thousands of
        // traces.
        if (::testing::Test::HasFailure())
            break;
    }
}

} // namespace
