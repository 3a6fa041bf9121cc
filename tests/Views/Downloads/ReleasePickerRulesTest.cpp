/*
 * Checks the picker's rules as plain functions, without services or a sheet: which folder kind a
 * title calls for, which releases the filters and blocked sources leave visible, and the French
 * texts built from counts and sizes. Releases come from pickable(), which fills in just a title
 * and a source. Destination rules run from a table, one named test per row; the others compare
 * whole lists, so the order of the results is checked too.
 */
#include "Views/Downloads/ReleasePickerRules.h"

#include <gtest/gtest.h>

using namespace ReleasePickerRules;

namespace {

// One title with the kind the user asked for and the kind its folder should have. `name` ends up
// in the test's name, so it must be unique and made of letters, digits or underscores.
struct KindCase
{
    const char* name;
    const char* title;
    MediaKind requested;
    MediaKind expected;
};

// GoogleTest finds this by its name and argument type, and prints the case's name on failure
// instead of its raw bytes.
void PrintTo(const KindCase& c, std::ostream* out)
{
    *out << c.name;
}

// A film request turns into a series when the title carries a season, episode or complete-series
// mark, unless a collection word such as "Trilogie" or "Saga" is there too. The last rows are near
// misses: "Sisters" starts with S, and "DTS5.1" holds "S5" without naming a season. A series
// request stays a series even with no mark.
const KindCase KindCases[] = {
    { "seasonMarker", "Film.S01.1080p", MediaKind::movie, MediaKind::series },
    { "collectionWins", "Film.S01.Trilogie.1080p", MediaKind::movie, MediaKind::movie },
    { "sagaWins", "Star Saga S02", MediaKind::movie, MediaKind::movie },
    { "plainFilm", "Film.2019.1080p.WEB", MediaKind::movie, MediaKind::movie },
    { "episode", "show.s02e05.720p", MediaKind::movie, MediaKind::series },
    { "seasonRange", "Show S1 - S3", MediaKind::movie, MediaKind::series },
    { "frenchSeason", "Série Saison 2 FRENCH", MediaKind::movie, MediaKind::series },
    { "englishSeason", "Show Season 4", MediaKind::movie, MediaKind::series },
    { "integrale", "Show Intégrale", MediaKind::movie, MediaKind::series },
    { "integraleWithoutAccent", "Show INTEGRALE", MediaKind::movie, MediaKind::series },
    { "completeSeries", "Show Complete Series", MediaKind::movie, MediaKind::series },
    { "serieComplete", "Show série complète", MediaKind::movie, MediaKind::series },
    { "completeMulti", "Show COMPLETE 1080p MULTI", MediaKind::movie, MediaKind::series },
    { "seriesStaysSeries", "Show.2019", MediaKind::series, MediaKind::series },
    { "wordStartingWithS", "Sisters.2015", MediaKind::movie, MediaKind::movie },
    { "audioTagIsNoSeason", "Oppenheimer.2023.FRENCH.1080p.BluRay.DTS5.1.x264", MediaKind::movie, MediaKind::movie },
};

class DestinationKind : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(DestinationKind, SeasonPacksGoToTheSeriesFolder)
{
    const KindCase& c = GetParam();
    EXPECT_EQ(destinationKind(QString::fromUtf8(c.title), c.requested), c.expected);
}

// The generator turns a row's name into the test's suffix, so a failing title can be run alone.
INSTANTIATE_TEST_SUITE_P(Titles, DestinationKind, ::testing::ValuesIn(KindCases),
    [](const auto& info) { return std::string(info.param.name); });

// Leaves size, seeders and the rest at their defaults. Text is read as UTF-8 because of names such
// as "Refusé".
ReleaseResult pickable(const char* title, const char* source = "Index A")
{
    ReleaseResult result;
    result.title = QString::fromUtf8(title);
    result.source = QString::fromUtf8(source);
    return result;
}

QStringList titles(const QList<ReleaseResult>& releases)
{
    QStringList names;
    for (const ReleaseResult& r : releases)
        names.append(r.title);
    return names;
}

TEST(VisibleReleases, FiltersHideWhatThePreferencesRuleOut)
{
    // A French word inside another word ("VFFilm") or in the title ("The French Dispatch") is no tag.
    const QList<ReleaseResult> shown { pickable("Film.2020.MULTi.1080p"), pickable("Film.VF.1080p"),
        pickable("Film.2020.1080p.ENG"), pickable("VFFilm"), pickable("Film.720p.FRENCH"), pickable("Film.2160p.MULTI"),
        pickable("Film.FRENCH"), pickable("Film.MULTI.1080p", "Refusé"),
        pickable("The.French.Dispatch.2021.1080p.WEB-DL"), pickable("The.French.Dispatch.2021.MULTi.720p.WEB-DL") };

    // Three of the ten go: the one marked ENG, "VFFilm", and the 1080p "French Dispatch", whose
    // only French word belongs to its title. Its 720p twin stays thanks to MULTi. The order of the
    // input is kept.
    EXPECT_EQ(titles(visible(shown, { .preferFrench = true })),
        QStringList({ "Film.2020.MULTi.1080p", "Film.VF.1080p", "Film.720p.FRENCH", "Film.2160p.MULTI", "Film.FRENCH",
            "Film.MULTI.1080p", "The.French.Dispatch.2021.MULTi.720p.WEB-DL" }));
    // Only the two 720p releases go. "VFFilm" and "Film.FRENCH" state no resolution and stay: an
    // unknown resolution is not taken for a low one.
    EXPECT_EQ(titles(visible(shown, { .minimumResolution = 1080 })),
        QStringList({ "Film.2020.MULTi.1080p", "Film.VF.1080p", "Film.2020.1080p.ENG", "VFFilm", "Film.2160p.MULTI",
            "Film.FRENCH", "Film.MULTI.1080p", "The.French.Dispatch.2021.1080p.WEB-DL" }));

    // The two calls above gave no `isBlocked`, so the release from "Refusé" was kept. With the
    // function set it is hidden, unless `showBlocked` asks for it.
    const auto refused = [](const QString& source) { return source == QStringLiteral("Refusé"); };
    EXPECT_FALSE(titles(visible(shown, { .isBlocked = refused })).contains("Film.MULTI.1080p"));
    EXPECT_TRUE(titles(visible(shown, { .showBlocked = true, .isBlocked = refused })).contains("Film.MULTI.1080p"));
}

// The sources come as Zeta, Alpha, Zeta, Sain. The result is sorted by name, not by first
// appearance, with Zeta once and the accepted source left out.
TEST(VisibleReleases, BlockedSourcesAreNamedOnceInOrder)
{
    const QList<ReleaseResult> shown { pickable("a", "Zeta"), pickable("b", "Alpha"), pickable("c", "Zeta"),
        pickable("d", "Sain") };
    const auto blocked = [](const QString& source) { return source != QStringLiteral("Sain"); };

    EXPECT_EQ(blockedSources(shown, blocked), QStringList({ "Alpha", "Zeta" }));
    // The argument is the number of blocked sources; it chooses between "cette source" and "ces
    // sources".
    EXPECT_TRUE(blockedExplanation(1).startsWith(QStringLiteral("Le tracker de cette source a refusé")));
    EXPECT_TRUE(blockedExplanation(2).startsWith(QStringLiteral("Le tracker de ces sources a refusé")));
}

TEST(PickerTexts, CountsAndSummaries)
{
    EXPECT_EQ(filterSummary(true, 1080), QStringLiteral("Filtres actifs : piste française, ≥ 1080p"));
    EXPECT_EQ(filterSummary(false, 720), QStringLiteral("Filtres actifs : ≥ 720p"));
    // With no filter on, the summary is empty, so there is nothing to show.
    EXPECT_EQ(filterSummary(false, 0), QString());
    EXPECT_EQ(filteredOutMessage(1), QStringLiteral("1 publication trouvée mais écartée par vos filtres."));
    EXPECT_EQ(filteredOutMessage(3), QStringLiteral("3 publications trouvées mais écartées par vos filtres."));
    EXPECT_EQ(footerCount(4, 9), QStringLiteral("4 sur 9 publications"));
    EXPECT_EQ(footerCount(1, 1), QStringLiteral("1 sur 1 publication"));
    // Zero and negative sizes both mean that the source gave no usable size, and read as a dash.
    EXPECT_EQ(sizeText(0), QStringLiteral("—"));
    EXPECT_EQ(sizeText(-5), QStringLiteral("—"));
    EXPECT_EQ(sizeText(1), QStringLiteral("1 octet"));

    ReleaseResult best = pickable("Film.1080p");
    // Units are decimal and the comma is French: 4,200,000,000 bytes read as "4,2 Go", where
    // binary units would give about 3.9.
    best.sizeBytes = 4'200'000'000;
    best.seeders = 57;
    EXPECT_EQ(bestHelp(best), QStringLiteral("1080p · 4,2 Go · 57 sources"));
    // A release with defaults only: no resolution gives "?", no size a dash, and zero takes the
    // singular in French.
    EXPECT_EQ(bestHelp(pickable("Film")), QStringLiteral("? · — · 0 source"));
}

} // namespace
