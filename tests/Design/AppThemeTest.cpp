/*
 * Checks the theme table and the choice of the current theme. The first test compares the names,
 * colours and order of the themes with a fixed list; the second writes values under the stored
 * setting and reads back which theme they lead to, with violet as the answer for whatever is not
 * recognised.
 */
#include "Design/AppTheme.h"

#include "Platform/UserDefaults.h"
#include "TestSandbox.h"

#include <gtest/gtest.h>

namespace {

QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b));
}

TEST(AppThemeTest, EachThemeHasItsNameAndTwoColours)
{
    const struct
    {
        AppTheme theme;
        const char* raw;
        const char* displayName;
        QColor accent;
        QColor accentSoft;
    } cases[] = {
        { AppTheme::violet, "violet", "Violet", rgb(0.545, 0.361, 0.965), rgb(0.667, 0.514, 1.0) },
        { AppTheme::rouge, "rouge", "Rouge", rgb(0.918, 0.145, 0.192), rgb(1.0, 0.34, 0.37) },
        { AppTheme::cyan, "cyan", "Cyan", rgb(0.133, 0.827, 0.933), rgb(0.42, 0.9, 0.97) },
        { AppTheme::ambre, "ambre", "Ambre", rgb(0.961, 0.647, 0.141), rgb(1.0, 0.78, 0.4) },
        { AppTheme::emeraude, "emeraude", "Émeraude", rgb(0.063, 0.725, 0.506), rgb(0.32, 0.85, 0.66) },
        { AppTheme::magenta, "magenta", "Magenta", rgb(0.925, 0.282, 0.6), rgb(1.0, 0.49, 0.74) },
    };
    // Collected from the table, so a theme added to all(), dropped or moved without the same
    // change here fails the last check.
    QList<AppTheme> order;
    for (const auto& c : cases) {
        EXPECT_EQ(AppThemes::rawValue(c.theme), QString::fromUtf8(c.raw));
        EXPECT_EQ(AppThemes::displayName(c.theme), QString::fromUtf8(c.displayName));
        // Compared through rgb(), at 8 bits a channel, so finer differences do not count.
        EXPECT_EQ(AppThemes::accent(c.theme).rgb(), c.accent.rgb()) << c.raw;
        EXPECT_EQ(AppThemes::accentSoft(c.theme).rgb(), c.accentSoft.rgb()) << c.raw;
        order.append(c.theme);
    }
    EXPECT_EQ(AppThemes::all(), order);
}

TEST(AppThemeTest, CurrentIsTheStoredThemeOrViolet)
{
    TestSandbox sandbox;
    UserDefaults defaults;
    // Relies on nothing being stored yet in the fresh sandbox.
    EXPECT_EQ(AppThemes::current(defaults), AppTheme::violet);
    const struct
    {
        QJsonValue stored;
        AppTheme theme;
    } cases[] = {
        { "emeraude", AppTheme::emeraude },
        { "magenta", AppTheme::magenta },
        { "Rouge", AppTheme::violet },
        { "noir", AppTheme::violet },
        { "", AppTheme::violet },
        { 3, AppTheme::violet },
    };
    for (const auto& c : cases) {
        // One UserDefaults serves the whole loop, so current() must follow each new value. "Rouge"
        // falls back to violet because raw names match by exact case, and 3 because it is not a
        // string.
        defaults.setValue(QStringLiteral("appearance.theme"), c.stored);
        EXPECT_EQ(AppThemes::current(defaults), c.theme) << c.stored.toVariant().toString().toStdString();
    }
}

} // namespace
