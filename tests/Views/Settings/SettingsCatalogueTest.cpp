/*
 * Checks which settings pages a typed search finds, how pages and groups are tied together by
 * their identifiers, and what the shell shows as the user selects, folds and searches. The search
 * table goes through matching(), which asks the catalogue about its pages one by one. The shell
 * tests read the group rows as the variant maps a view receives, through listedGroups() and
 * listedGroup(). Each of them builds its own SettingsShell, so page, folding and search text start
 * from their defaults.
 */
#include "Settings/SettingsCatalogue.h"

#include "Settings/SettingsShell.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace C = SettingsCatalogue;
using Page = C::SettingsPage;

namespace {

// The identifiers come out in the order of allPages(), so an expected list fixes the order as well
// as the pages found.
QStringList matching(const QString& searchText)
{
    QStringList found;
    for (Page page : C::allPages()) {
        if (C::matches(page, searchText))
            found.append(C::id(page));
    }
    return found;
}

struct SearchCase
{
    // Becomes the end of the test's name in GoogleTest, so it must be unique in the table and made
    // of letters and digits.
    const char* name;
    QString typed;
    QStringList pages;
};

class SettingsSearchTest : public testing::TestWithParam<SearchCase>
{
};

TEST_P(SettingsSearchTest, ListsThePagesWhoseLabelSummaryOrKeywordsHoldTheQuery)
{
    EXPECT_EQ(matching(GetParam().typed), GetParam().pages);
}

// In catalogue order, since the "blanks" case compares it with a walk through the whole catalogue.
const QStringList everyPage { u"dossiers"_s, u"metadonnees"_s, u"entretien"_s, u"lecteur"_s, u"destination"_s,
    u"sources"_s, u"moteur"_s, u"simultane"_s, u"compte"_s, u"synchronisation"_s, u"apparence"_s, u"aPropos"_s };

// Blanks alone, a no-break space included, count as no query and list every page. Blanks around a
// word are dropped, but a line break is not one: " Port" with a tab finds moteur, "port" with a
// line break finds nothing. Case and accents do not matter, even when the accent is a separate
// U+0300. Plurals find what the singular finds: "CLÉS" gives metadonnees like "clé". A hyphen may
// be typed as a space, and a match may lie inside a word, as "ami" does.
INSTANTIATE_TEST_SUITE_P(Searches, SettingsSearchTest,
    testing::Values(SearchCase { "blanks", u"  \t\u00a0"_s, everyPage },
        SearchCase { "upperCase", u"Dossier"_s, { u"dossiers"_s, u"destination"_s } },
        SearchCase { "accentsIgnored", u"tele"_s, { u"destination"_s, u"simultane"_s } },
        SearchCase { "accentedQuery", u"télé"_s, { u"destination"_s, u"simultane"_s } },
        SearchCase { "accentedKey", u"clé"_s, { u"metadonnees"_s } },
        SearchCase { "pluralKey", u"CLÉS"_s, { u"metadonnees"_s } },
        SearchCase { "pluralInX", u"réseaux"_s, { u"simultane"_s } },
        SearchCase { "pluralOfThePlural", u"dossiers"_s, { u"dossiers"_s, u"destination"_s } },
        SearchCase { "accentedSeries", u"séries"_s, { u"dossiers"_s } },
        SearchCase { "accentedTheme", u"thème"_s, { u"apparence"_s } },
        SearchCase { "plainTheme", u"theme"_s, { u"apparence"_s } },
        SearchCase { "decomposedAccent", u"the\u0300me"_s, { u"apparence"_s } },
        SearchCase { "insideAWord", u"ami"_s, { u"simultane"_s, u"compte"_s } },
        SearchCase { "twoPages", u"affiche"_s, { u"metadonnees"_s, u"apparence"_s } },
        SearchCase { "surroundedByBlanks", u" Port\t"_s, { u"moteur"_s } },
        SearchCase { "capitalAccent", u"À plusieurs"_s, { u"simultane"_s } },
        SearchCase { "acrossASpace", u"mot de"_s, { u"compte"_s } },
        SearchCase { "pluralAcrossASpace", u"mots de passe"_s, { u"compte"_s } },
        SearchCase { "typedHyphen", u"sous-titre"_s, { u"lecteur"_s } },
        SearchCase { "hyphenTypedAsASpace", u"sous titres"_s, { u"lecteur"_s } },
        SearchCase { "crashReports", u"plantage"_s, { u"compte"_s } },
        SearchCase { "programName", u"Vimbo"_s, { u"dossiers"_s, u"sources"_s } },
        SearchCase { "lineBreakIsNotABlank", u"port\n"_s, {} }, SearchCase { "nothing", u"xyz"_s, {} },
        SearchCase { "notAKeyword", u"réglage"_s, {} }),
    [](const testing::TestParamInfo<SearchCase>& info) { return info.param.name; });

TEST(SettingsCatalogueTest, GroupsHoldTheirPagesInCatalogueOrder)
{
    using G = C::SettingsGroup;
    // Both totals are fixed here, so a page or group added to the catalogue must be counted in
    // these lines, and a page in everyPage too.
    EXPECT_EQ(C::allGroups().size(), 5);
    EXPECT_EQ(C::allPages().size(), 12);
    EXPECT_EQ(C::pages(G::lecture), QList<Page> { Page::lecteur });
    EXPECT_EQ(C::pages(G::telechargements),
        (QList<Page> { Page::destination, Page::sources, Page::moteur, Page::simultane }));
    EXPECT_EQ(C::title(G::mediatheque), u"MA MÉDIATHÈQUE"_s);
    // Ties the two directions together: the group a page names must list that page. Summaries must
    // end with a full stop and use the straight apostrophe, not U+2019.
    for (Page page : C::allPages()) {
        EXPECT_TRUE(C::pages(C::group(page)).contains(page));
        EXPECT_TRUE(C::summary(page).endsWith(u'.')) << C::id(page).toStdString();
        EXPECT_FALSE(C::summary(page).contains(u'\u2019'));
    }
}

// Identifiers are compared to the letter, unlike searches: "apropos" and "Autre" differ from real
// ones only by a capital and give nullopt.
TEST(SettingsCatalogueTest, RawValuesAreExact)
{
    EXPECT_EQ(C::pageFromID(u"aPropos"_s), Page::aPropos);
    EXPECT_EQ(C::pageFromID(u"apropos"_s), std::nullopt);
    EXPECT_EQ(C::groupFromID(u"telechargements"_s), C::SettingsGroup::telechargements);
    EXPECT_EQ(C::groupFromID(u"Autre"_s), std::nullopt);
}

QStringList listedGroups(const SettingsShell& shell)
{
    QStringList ids;
    for (const QVariant& group : shell.groups())
        ids.append(group.toMap().value(u"id"_s).toString());
    return ids;
}

// A group hidden by the search gives an empty map, whose values read as false or as empty lists.
QVariantMap listedGroup(const SettingsShell& shell, const QString& id)
{
    for (const QVariant& group : shell.groups()) {
        if (group.toMap().value(u"id"_s) == id)
            return group.toMap();
    }
    return {};
}

TEST(SettingsShellTest, OpensOnFoldersWithEveryGroupUnfolded)
{
    SettingsShell shell;
    EXPECT_EQ(shell.page(), u"dossiers"_s);
    EXPECT_EQ(shell.pageLabel(), u"Dossiers"_s);
    EXPECT_EQ(shell.pageSummary(), u"Où sont vos films et vos séries, et comment Vimbo les parcourt."_s);
    EXPECT_EQ(listedGroups(shell).size(), 5);
    EXPECT_FALSE(shell.noResult());
    EXPECT_TRUE(listedGroup(shell, u"autre"_s).value(u"showsEntries"_s).toBool());
}

TEST(SettingsShellTest, ASearchHidesGroupsButNeverChangesThePageShown)
{
    SettingsShell shell;
    shell.select(u"sources"_s);
    shell.setRecherche(u"Dossier"_s);
    // "Dossier" matches the pages dossiers and destination, so the two groups holding them stay
    // and the other three go.
    EXPECT_EQ(listedGroups(shell), (QStringList { u"mediatheque"_s, u"telechargements"_s }));
    // The sources page does not match "Dossier", yet it stays selected and keeps its arguments.
    EXPECT_EQ(shell.page(), u"sources"_s);
    EXPECT_EQ(shell.pageArguments().value(u"only"_s), u"sources"_s);

    shell.setRecherche(u"xyz"_s);
    EXPECT_TRUE(listedGroups(shell).isEmpty());
    EXPECT_TRUE(shell.noResult());
    EXPECT_EQ(shell.pageLabel(), u"Sources"_s);
    shell.clearSearch();
    // Qt compares a null QString equal to an empty one, so this holds for either.
    EXPECT_EQ(shell.recherche(), QString());
    EXPECT_FALSE(shell.noResult());
}

TEST(SettingsShellTest, AFoldedGroupShowsItsMatchesOnlyWhileSomethingIsTyped)
{
    SettingsShell shell;
    // Two values describe a group: "folded" is what the user chose, "showsEntries" is what the
    // view must display.
    shell.toggleGroup(u"telechargements"_s);
    EXPECT_FALSE(listedGroup(shell, u"telechargements"_s).value(u"showsEntries"_s).toBool());
    EXPECT_TRUE(listedGroup(shell, u"telechargements"_s).value(u"folded"_s).toBool());

    // Typing shows the entries without touching "folded", which is how the group closes again once
    // the search is cleared. Of the group's four pages, only the matching one is listed.
    shell.setRecherche(u"moteur"_s);
    const QVariantMap group = listedGroup(shell, u"telechargements"_s);
    EXPECT_TRUE(group.value(u"showsEntries"_s).toBool());
    EXPECT_TRUE(group.value(u"folded"_s).toBool());
    EXPECT_EQ(group.value(u"pages"_s).toList().size(), 1);

    // The catalogue treats blanks as no query, but the shell unfolds as soon as the field holds
    // any text.
    shell.setRecherche(u"  "_s); // blanks alone still unfold
    EXPECT_TRUE(listedGroup(shell, u"telechargements"_s).value(u"showsEntries"_s).toBool());
    shell.clearSearch();
    EXPECT_FALSE(listedGroup(shell, u"telechargements"_s).value(u"showsEntries"_s).toBool());
}

TEST(SettingsShellTest, TheAccountPageShowsTheWholeAccountViewAndSyncOnlyItsRubrique)
{
    SettingsShell shell;
    QSignalSpy pageChanges(&shell, &SettingsShell::pageChanged);
    shell.select(u"compte"_s);
    // Without an "only" argument the view shows itself whole; synchronisation passes its own
    // identifier to restrict it.
    EXPECT_TRUE(shell.pageArguments().isEmpty());
    shell.select(u"synchronisation"_s);
    EXPECT_EQ(shell.pageArguments().value(u"only"_s), u"synchronisation"_s);
    shell.select(u"synchronisation"_s); // the selected entry again changes nothing
    shell.select(u"inconnu"_s);
    // Four selections give two signals: compte and synchronisation. The repeated page and the
    // unknown identifier give none.
    EXPECT_EQ(pageChanges.size(), 2);
}

TEST(SettingsShellTest, PagesOfThisProgramHaveTheirViews)
{
    SettingsShell shell;
    for (const char* page : { "dossiers", "metadonnees", "entretien", "lecteur", "apparence", "aPropos" }) {
        // The page must be selected first, as pageSource() answers for the page currently shown.
        shell.select(QString::fromLatin1(page));
        EXPECT_FALSE(shell.pageSource().isEmpty()) << page;
    }
}

} // namespace
