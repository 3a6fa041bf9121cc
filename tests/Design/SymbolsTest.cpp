/*
 * Checks that symbol names and text styles end up in the installed fonts instead of a silent
 * substitute. Symbol names are turned into one-character strings and looked up in the raw symbol
 * font, and genre names go through their symbol name first. Text styles are checked for size,
 * weight and the family Qt really resolves. These tests depend on the fonts of the machine they
 * run on.
 */
#include "Design/Symbols.h"

#include "Design/TypeScale.h"
#include "Services/Metadata/TMDBRecords.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <gtest/gtest.h>

namespace {

TEST(SymbolsTest, EveryNameDrawsAGlyphOfTheSymbolFont)
{
    QFont font(Symbols::fontFamily());
    // QFont accepts a missing family and substitutes another, so QFontInfo is asked which one is
    // really used. Without this stop, the glyph checks below would query the wrong font.
    ASSERT_EQ(QFontInfo(font).family(), Symbols::fontFamily()) << "fonts-material-design-icons-iconfont is missing";
    const QRawFont raw = QRawFont::fromFont(font);
    const QList<QString> names = Symbols::names();
    EXPECT_GT(names.size(), 100);
    for (const QString& name : names) {
        const QString glyph = Symbols::glyph(name);
        // Has to hold before at(0) is read. A size of 1 also means that the glyph fits in a single
        // UTF-16 unit.
        ASSERT_EQ(glyph.size(), 1) << name.toStdString();
        EXPECT_TRUE(raw.supportsCharacter(glyph.at(0))) << name.toStdString();
    }
}

TEST(SymbolsTest, StarsAreDistinctGlyphsAndUnknownNamesDrawNothing)
{
    const QString full = Symbols::glyph(u"star.fill");
    const QString half = Symbols::glyph(u"star.leadinghalf.filled");
    const QString empty = Symbols::glyph(u"star");
    EXPECT_NE(full, half);
    EXPECT_NE(full, empty);
    EXPECT_NE(half, empty);
    // Unknown and empty names both give an empty string, not a placeholder glyph.
    EXPECT_EQ(Symbols::glyph(u"pas.un.symbole"), QString());
    EXPECT_EQ(Symbols::glyph(u""), QString());
}

TEST(SymbolsTest, EveryGenreTileDrawsItsSymbol)
{
    const char* const genres[] = { "Action", "Aventure", "Animation", "Comédie", "Crime", "Documentaire", "Drame",
        "Familial", "Fantastique", "Histoire", "Horreur", "Musique", "Mystère", "Romance", "Science-Fiction",
        "Téléfilm", "Thriller", "Guerre", "Western", "Action & Aventure", "Kids", "Feuilleton", "Politique",
        "Téléréalité", "Talk-show", "Nouveautés" };
    for (const char* name : genres) {
        // The id is the same for each row, so only the name varies. A symbol name that the font
        // table does not know would give an empty glyph and fail below.
        const QString symbol = TMDBGenre { 1, QString::fromUtf8(name) }.symbol();
        EXPECT_EQ(Symbols::glyph(symbol).size(), 1) << name << " → " << symbol.toStdString();
    }
}

TEST(TypeScaleTest, StylesUseInterAtTheirSizesAndWeights)
{
    using TypeScale::TextStyle;
    const struct
    {
        TextStyle style;
        qreal points;
        QFont::Weight weight;
        const char* family;
    } cases[] = {
        { TextStyle::hero, 46, QFont::Bold, "Inter Display" },
        { TextStyle::title, 28, QFont::Bold, "Inter Display" },
        { TextStyle::section, 19, QFont::DemiBold, "Inter" },
        { TextStyle::cardTitle, 13.5, QFont::DemiBold, "Inter" },
        { TextStyle::body, 13.5, QFont::Normal, "Inter" },
        { TextStyle::caption, 11.5, QFont::Medium, "Inter" },
        { TextStyle::badge, 10, QFont::Bold, "Inter" },
    };
    for (const auto& c : cases) {
        const QFont font = TypeScale::font(c.style);
        // Table sizes are scaled by 0.75 to get the font's point size: 46 becomes 34.5.
        EXPECT_DOUBLE_EQ(font.pointSizeF(), c.points * 0.75) << c.family << " " << c.points;
        EXPECT_EQ(font.weight(), c.weight) << c.points;
        // The font is installed (fonts-inter) and really used, not a fallback.
        EXPECT_EQ(QFontInfo(font).family(), QString::fromUtf8(c.family)) << c.points;
    }
}

} // namespace
