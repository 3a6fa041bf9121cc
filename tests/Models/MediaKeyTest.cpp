/*
 * Pins the exact keys MediaKey::make builds from a kind, an optional identifier, a title and a
 * year. One table drives a parameterised test that compares whole keys, so a change in how titles
 * are normalised or hashed shows up as a different digest. A second test checks only the form of
 * the hashed part, for titles whose digest is not listed.
 */
#include "Models/MediaKey.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct KeyCase
{
    const char* name;
    MediaKind kind;
    // When set, it replaces the title and year in the key: 603 gives movie:tmdb:603 both for
    // "Matrix" in 1999 and for "Autre titre" without a year.
    std::optional<qint64> tmdbID;
    QString title;
    std::optional<qint64> year;
    QString expected;
};

// Expected digests were computed apart, from the normalised input texts named in each comment.
const KeyCase KeyCases[] = {
    { "identified", MediaKind::movie, 603, u"Matrix"_qs, 1999, u"movie:tmdb:603"_qs },
    { "identifiedIgnoresTitle", MediaKind::movie, 603, u"Autre titre"_qs, std::nullopt, u"movie:tmdb:603"_qs },
    { "identifiedSeries", MediaKind::series, 95, u"Angel"_qs, 1999, u"series:tmdb:95"_qs },
    { "accents", MediaKind::movie, std::nullopt, u"Amélie"_qs, 2001, u"movie:hash:2e0ec4122ad7d84f"_qs }, // amelie|2001
    { "caseAndPunctuation", MediaKind::movie, std::nullopt, u"AMELIE!"_qs, 2001, u"movie:hash:2e0ec4122ad7d84f"_qs },
    { "decomposedAccent", MediaKind::movie, std::nullopt, u"Ame\u0301lie"_qs, 2001, u"movie:hash:2e0ec4122ad7d84f"_qs },
    { "seriesSameDigits", MediaKind::series, std::nullopt, u"Amélie"_qs, 2001, u"series:hash:2e0ec4122ad7d84f"_qs },
    { "noYear", MediaKind::movie, std::nullopt, u"Amélie"_qs, std::nullopt,
        u"movie:hash:3f46e51fefa13005"_qs }, // amelie|
    { "otherYear", MediaKind::movie, std::nullopt, u"Amélie"_qs, 2002,
        u"movie:hash:62bf22e7f54942cc"_qs }, // amelie|2002
    { "apostropheAndBang", MediaKind::movie, std::nullopt, u"L'Été meurtrier!"_qs, 1983,
        u"movie:hash:2c4984b96f8fc320"_qs }, // l ete meurtrier|1983
    { "longTitle", MediaKind::movie, std::nullopt, u"Le Fabuleux Destin d’Amélie Poulain"_qs, 2001,
        u"movie:hash:b113cd612f943d9d"_qs }, // le fabuleux destin d amelie poulain|2001
    { "japanese", MediaKind::movie, std::nullopt, u"東京物語"_qs, 1953, u"movie:hash:9a9e836326415395"_qs },
    { "cyrillic", MediaKind::movie, std::nullopt, u"Сталкер"_qs, 1979, u"movie:hash:17f490d93022e8cf"_qs },
    { "digitsKept", MediaKind::movie, std::nullopt, u"Blade Runner 2049"_qs, 2017, u"movie:hash:da7c88de58485591"_qs },
    { "punctuationOnly", MediaKind::series, std::nullopt, u"!!!"_qs, 1999,
        u"series:hash:dc08e33534067d56"_qs }, // |1999
    { "empty", MediaKind::movie, std::nullopt, u""_qs, std::nullopt, u"movie:hash:cbe5cfdf7c2118a9"_qs }, // |
};

// GoogleTest finds this through the argument's type, so it must stay in the namespace of KeyCase.
void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class MediaKeyTable : public testing::TestWithParam<KeyCase>
{
};

} // namespace

TEST_P(MediaKeyTable, MakesTheExpectedKey)
{
    const KeyCase& c = GetParam();
    EXPECT_EQ(MediaKey::make(c.kind, c.tmdbID, c.title, c.year), c.expected);
}

INSTANTIATE_TEST_SUITE_P(MediaKey, MediaKeyTable, testing::ValuesIn(KeyCases),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(MediaKey, HashPartIsSixteenLowerCaseHexDigits)
{
    const QRegularExpression form(u"^(movie|series):hash:[0-9a-f]{16}$"_qs);
    // A title without letters, such as the emoji or the two spaces, must still give a full digest.
    for (const QString& title : { u"Dune"_qs, u"Ça"_qs, u"🎬"_qs, u"  "_qs })
        EXPECT_TRUE(form.match(MediaKey::make(MediaKind::series, std::nullopt, title, 2021)).hasMatch());
    // Having an identifier is what counts, not its sign: -5 is written as it is and no hash is
    // made.
    EXPECT_EQ(MediaKey::make(MediaKind::movie, -5, u"x"_qs, std::nullopt), "movie:tmdb:-5");
}
