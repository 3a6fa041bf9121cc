/*
 * Exercises the navigation and browsing state behind the main window: the sidebar selection, the
 * path of open pages, the search text, filters, scroll places and the pending download request. A
 * recurring rule is that going to another list empties both the path and the search, and the tests
 * check it through direct selection, list entries, the search focus and starting over. Recent
 * searches are the part that is saved: they are written to UserDefaults and read back by building
 * a second AppState on the same defaults. Signal spies check that a change is announced and that a
 * repeated value is not.
 */
#include "App/AppState.h"

#include "Platform/UserDefaults.h"
#include "TestSandbox.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class AppStateTest : public testing::Test
{
protected:
    /// A state with a page open and a search typed, on `selection`.
    void browse(const SidebarSelection& selection)
    {
        // The selection has to come first: changing it empties the path and the search, so setting
        // it last would undo the other two calls.
        state.setSelection(selection);
        state.push(AppRoute::media(u"M-1"_s));
        state.setSearchText(u"dune"_s);
    }

    TestSandbox sandbox;
    UserDefaults defaults;
    // Built from defaults, so it has to stay declared after it. The sandbox comes before both and
    // outlives them, since members are destroyed in reverse order.
    AppState state { defaults };
};

// One row of the selection table: go from one selection to another, and say whether the open page
// and the typed search should be gone afterwards.
struct SelectionChange
{
    const char* name;
    SidebarSelection from;
    SidebarSelection to;
    bool clears;
};

// GoogleTest finds this overload through the argument's namespace and uses it to show a row by its
// name in failure messages, instead of dumping its bytes.
void PrintTo(const SelectionChange& change, std::ostream* os)
{
    *os << change.name;
}

// A parameterised suite needs a TestWithParam base, so it repeats the members of AppStateTest
// instead of deriving from it.
class SelectionRule : public testing::TestWithParam<SelectionChange>
{
protected:
    TestSandbox sandbox;
    UserDefaults defaults;
    AppState state { defaults };
};

TEST_P(SelectionRule, ADifferentSelectionEmptiesThePathAndTheSearch)
{
    const SelectionChange& change = GetParam();
    // The page and the search are added after this call, so whatever happens to them is the effect
    // of the second selection alone.
    state.setSelection(change.from);
    state.push(AppRoute::person(31, u"Tom Hanks"_s));
    state.setSearchText(u"dune"_s);

    state.setSelection(change.to);

    EXPECT_EQ(state.selection(), change.to);
    EXPECT_EQ(state.path().isEmpty(), change.clears);
    EXPECT_EQ(state.searchText().isEmpty(), change.clears);
}

using S = SidebarSection;

// A selection is compared by its whole value. In genreRenamed the number 878 stays the same but
// the name goes from "Science-Fiction" to "SF", which already counts as a different selection and
// clears. The last argument turns each row's name into the test's suffix, so names must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(AppState, SelectionRule,
    testing::Values(SelectionChange { "sameSection", SidebarSelection::ofSection(S::movies),
                        SidebarSelection::ofSection(S::movies), false },
        SelectionChange {
            "otherSection", SidebarSelection::ofSection(S::movies), SidebarSelection::ofSection(S::series), true },
        SelectionChange { "sameCollection", SidebarSelection::ofCollection(u"C-1"_s),
            SidebarSelection::ofCollection(u"C-1"_s), false },
        SelectionChange { "otherCollection", SidebarSelection::ofCollection(u"C-1"_s),
            SidebarSelection::ofCollection(u"C-2"_s), true },
        SelectionChange { "sameGenre", SidebarSelection::ofGenre(878, u"Science-Fiction"_s),
            SidebarSelection::ofGenre(878, u"Science-Fiction"_s), false },
        SelectionChange { "genreRenamed", SidebarSelection::ofGenre(878, u"Science-Fiction"_s),
            SidebarSelection::ofGenre(878, u"SF"_s), true },
        SelectionChange { "otherGenre", SidebarSelection::ofGenre(878, u"Science-Fiction"_s),
            SidebarSelection::ofGenre(12, u"Aventure"_s), true },
        SelectionChange { "sectionToCollection", SidebarSelection::ofSection(S::home),
            SidebarSelection::ofCollection(u"C-1"_s), true }),
    [](const testing::TestParamInfo<SelectionChange>& info) { return std::string(info.param.name); });

TEST_F(AppStateTest, StartsAtHomeWithNothingOpen)
{
    EXPECT_EQ(state.selection(), SidebarSelection::ofSection(SidebarSection::home));
    EXPECT_TRUE(state.path().isEmpty());
    EXPECT_FALSE(state.pendingDownload());
    EXPECT_FALSE(state.hasActiveFilters());
    EXPECT_EQ(state.sort(), AppSettings::LibrarySort::titleAscending);
    EXPECT_EQ(state.watchedFilter(), AppState::WatchedFilter::all);
}

TEST_F(AppStateTest, RoutesAreEqualByCaseAndEveryPayloadValue)
{
    EXPECT_EQ(AppRoute::remote(603, MediaKind::movie), AppRoute::remote(603, MediaKind::movie));
    EXPECT_NE(AppRoute::remote(603, MediaKind::movie), AppRoute::remote(603, MediaKind::series));
    EXPECT_NE(AppRoute::person(31, u"Tom Hanks"_s), AppRoute::person(31, u"T. Hanks"_s));
    // The same text under two different cases must not compare equal: the case is part of the
    // route's identity, not just its payload.
    EXPECT_NE(AppRoute::media(u"X"_s), AppRoute::collection(u"X"_s));
    EXPECT_NE(AppRoute::collection(u"X"_s), AppRoute::friendProfile(u"X"_s));
}

TEST_F(AppStateTest, PagesStackUpAndTheBackActionRemovesTheLast)
{
    state.push(AppRoute::media(u"M-1"_s));
    state.push(AppRoute::person(31, u"Tom Hanks"_s));

    state.popRoute();
    state.popRoute();
    state.popRoute(); // nothing left: harmless

    EXPECT_TRUE(state.path().isEmpty());
}

// One thing goes per call. With two pages and a search, the first call empties the search and
// leaves both pages, the second closes the person, and the third closes M-1. The fourth finds
// nothing to undo and returns false, which lets the caller pass the key on. The selection is not
// touched at any point.
TEST_F(AppStateTest, SteppingBackEmptiesTheSearchThenClosesThePagesOneByOne)
{
    browse(SidebarSelection::ofSection(SidebarSection::movies));
    state.push(AppRoute::person(31, u"Tom Hanks"_s));

    EXPECT_TRUE(state.stepBack());
    EXPECT_TRUE(state.searchText().isEmpty());
    EXPECT_EQ(state.path().size(), 2);
    EXPECT_TRUE(state.stepBack());
    EXPECT_EQ(state.path(), QList<AppRoute> { AppRoute::media(u"M-1"_s) });
    EXPECT_TRUE(state.stepBack());
    EXPECT_FALSE(state.stepBack()) << "nothing left: the key goes on";
    EXPECT_EQ(state.selection(), SidebarSelection::ofSection(SidebarSection::movies));
}

// A list's entry (the sidebar's, a menu item or its shortcut, "Accueil") shows that list: over search
// results or a page opened from the list itself too, where the selection does not change.
TEST_F(AppStateTest, AListsEntryShowsItFromItsOwnPagesAndSearchResults)
{
    // Each row pairs a list with the call that its entry makes. The first goes through goHome()
    // and the others through showList(), and both must give the same result.
    const struct
    {
        const char* entry;
        SidebarSelection list;
        std::function<void(AppState&)> choose;
    } entries[] = {
        { "Accueil", SidebarSelection::ofSection(SidebarSection::home), [](AppState& s) { s.goHome(); } },
        { "Téléchargements", SidebarSelection::ofSection(SidebarSection::downloads),
            [](AppState& s) { s.showList(SidebarSelection::ofSection(SidebarSection::downloads)); } },
        { "a collection", SidebarSelection::ofCollection(u"C-1"_s),
            [](AppState& s) { s.showList(SidebarSelection::ofCollection(u"C-1"_s)); } },
    };
    for (const auto& entry : entries) {
        // The same state serves every row, so this fills the page and the search again after the
        // previous row emptied them. It already selects the row's list, so the choice that follows
        // changes no selection and has to do its clearing regardless.
        browse(entry.list);

        entry.choose(state);

        EXPECT_EQ(state.selection(), entry.list) << entry.entry;
        EXPECT_TRUE(state.path().isEmpty()) << entry.entry;
        EXPECT_TRUE(state.searchText().isEmpty()) << entry.entry << ": the search results stay";
    }
}

TEST_F(AppStateTest, GoingHomeFromElsewhereClosesBoth)
{
    browse(SidebarSelection::ofCollection(u"C-1"_s));

    state.goHome();

    EXPECT_EQ(state.selection(), SidebarSelection::ofSection(SidebarSection::home));
    EXPECT_TRUE(state.path().isEmpty());
    EXPECT_TRUE(state.searchText().isEmpty());
}

// Runs from home and from another section. From home the selection does not change, so the
// clearing cannot depend on that change. The recent searches are the exception: they survive, and
// remembering "dune" again in the second round still leaves a single entry.
TEST_F(AppStateTest, StartingOverLeavesNothingOfTheLastSession)
{
    for (const SidebarSelection& where :
        { SidebarSelection::ofSection(SidebarSection::home), SidebarSelection::ofSection(SidebarSection::friends) }) {
        browse(where);
        state.push(AppRoute::friendProfile(u"margot"_s));
        state.setSearchFocused(true);
        state.setShowsProfile(true);
        state.setScrollAnchor(u"films"_s, u"M-1"_s);
        ASSERT_TRUE(state.requestDownload({ { u"title"_s, u"Dune"_s } }));
        state.rememberSearch(u"dune"_s);

        state.startOver();

        EXPECT_EQ(state.selection(), SidebarSelection::ofSection(SidebarSection::home));
        EXPECT_TRUE(state.path().isEmpty());
        EXPECT_TRUE(state.searchText().isEmpty());
        EXPECT_FALSE(state.isSearchFocused());
        EXPECT_FALSE(state.showsProfile());
        EXPECT_FALSE(state.pendingDownload());
        EXPECT_FALSE(state.scrollAnchor(u"films"_s));
        EXPECT_EQ(state.recentSearches(), QStringList { u"dune"_s });
    }
}

// Writing no title forgets a screen's place: it comes back at its top.
TEST_F(AppStateTest, AnEmptyScrollAnchorForgetsThePlace)
{
    // Three signals are expected from four writes: two for the new places and one for forgetting
    // the first. The second empty write finds nothing to remove and stays silent.
    QSignalSpy changes(&state, &AppState::scrollAnchorsChanged);
    state.setScrollAnchor(u"browser.movie"_s, u"M-1"_s);
    state.setScrollAnchor(u"browser.series"_s, u"S-1"_s);

    state.setScrollAnchor(u"browser.movie"_s, QString());
    state.setScrollAnchor(u"browser.movie"_s, QString());

    EXPECT_FALSE(state.scrollAnchor(u"browser.movie"_s));
    // The key itself has to leave the map that QML reads; an entry with an empty title would not
    // be the same as no entry.
    EXPECT_FALSE(state.property("scrollAnchors").toMap().contains(u"browser.movie"_s));
    EXPECT_EQ(state.scrollAnchor(u"browser.series"_s), u"S-1"_s);
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(AppStateTest, FocusingTheSearchFromHomeOnlyAsksForTheFocus)
{
    browse(SidebarSelection::ofSection(SidebarSection::home));
    // Created after browse(), so it counts just the change made by focusSearch().
    QSignalSpy focus(&state, &AppState::isSearchFocusedChanged);

    state.focusSearch();

    EXPECT_TRUE(state.isSearchFocused());
    EXPECT_EQ(focus.count(), 1);
    // Already at home, so the open page and the typed text both stay; compare the next test, where
    // leaving another section empties them.
    EXPECT_EQ(state.path().size(), 1);
    EXPECT_EQ(state.searchText(), u"dune"_s);
}

TEST_F(AppStateTest, FocusingTheSearchFromElsewhereSelectsHomeAndEmptiesTheRest)
{
    // Focusing the search from here also moves to home, and that change of selection comes with
    // the usual clearing of the page and the text.
    browse(SidebarSelection::ofSection(SidebarSection::statistics));

    state.focusSearch();

    EXPECT_EQ(state.selection(), SidebarSelection::ofSection(SidebarSection::home));
    EXPECT_TRUE(state.isSearchFocused());
    EXPECT_TRUE(state.path().isEmpty());
    EXPECT_TRUE(state.searchText().isEmpty());
}

TEST_F(AppStateTest, RecentSearchesAreTrimmedCaseFoldedCappedAndSaved)
{
    state.rememberSearch(u"  x \n"_s); // one character once trimmed: ignored
    EXPECT_TRUE(state.recentSearches().isEmpty());
    EXPECT_FALSE(defaults.contains(AppState::RecentSearchesKey));

    // Fills the list to its limit of eight, newest first. "Élan" then pushes out "recherche 1".
    // "RECHERCHE 8" replaces its lower-case form and moves to the front, so the length stays at
    // eight. "elan" is new because accents count, and it pushes out "recherche 2", which leaves
    // "recherche 3" as the last entry.
    for (int index = 1; index <= 8; ++index)
        state.rememberSearch(u"recherche %1"_s.arg(index));
    state.rememberSearch(u"  Élan  "_s); // a ninth: the oldest goes
    state.rememberSearch(u"RECHERCHE 8"_s); // the same but for case: the new form replaces the old
    state.rememberSearch(u"elan"_s); // differs by an accent: a different search

    const QStringList expected { u"elan"_s, u"RECHERCHE 8"_s, u"Élan"_s, u"recherche 7"_s, u"recherche 6"_s,
        u"recherche 5"_s, u"recherche 4"_s, u"recherche 3"_s };
    EXPECT_EQ(state.recentSearches(), expected);
    EXPECT_EQ(defaults.stringListValue(AppState::RecentSearchesKey), expected);
    // A new AppState on the same defaults stands for the next start of the application: it has to
    // load the list in the same order.
    EXPECT_EQ(AppState(defaults).recentSearches(), expected);
}

TEST_F(AppStateTest, RememberingTheFirstSearchAgainStillSavesIt)
{
    state.rememberSearch(u"dune"_s);
    // Removes the stored copy behind the state's back, so that the list in memory and the saved
    // one differ.
    defaults.remove(AppState::RecentSearchesKey);
    QSignalSpy published(&state, &AppState::recentSearchesChanged);

    state.rememberSearch(u"dune"_s);

    // The list in memory is already right, so nothing is announced, yet the write must still
    // happen. Returning early on an unchanged list would leave the store empty.
    EXPECT_EQ(published.count(), 0);
    EXPECT_EQ(defaults.stringListValue(AppState::RecentSearchesKey), QStringList { u"dune"_s });
}

TEST_F(AppStateTest, ClearingTheRecentSearchesForgetsTheStoredListUntilTheNextSubmit)
{
    state.rememberSearch(u"dune"_s);
    state.rememberSearch(u"amélie"_s);

    state.clearRecentSearches();

    EXPECT_TRUE(state.recentSearches().isEmpty());
    // Clearing removes the key altogether instead of storing an empty list.
    EXPECT_FALSE(defaults.contains(AppState::RecentSearchesKey));
    EXPECT_TRUE(AppState(defaults).recentSearches().isEmpty());
    state.rememberSearch(u"la haine"_s);
    EXPECT_EQ(AppState(defaults).recentSearches(), QStringList { u"la haine"_s });
}

TEST_F(AppStateTest, StoredRecentSearchesThatAreNotTextsStartEmpty)
{
    // The number is stored before the state is built, because the list is read during
    // construction. A value of the wrong type must give an empty list there.
    defaults.setValue(AppState::RecentSearchesKey, 42);

    EXPECT_TRUE(AppState(defaults).recentSearches().isEmpty());
}

// The sort is kept apart from the genre, decade and watched filters: a reset returns those three
// to their defaults and leaves the order the user picked.
TEST_F(AppStateTest, ResettingTheFiltersKeepsTheSort)
{
    state.setSort(AppSettings::LibrarySort::yearDescending);
    state.setSelectedGenre(u"Drame"_s);
    state.setSelectedDecade(1990);
    state.setWatchedFilter(AppState::WatchedFilter::inProgress);
    EXPECT_TRUE(state.hasActiveFilters());

    state.resetFilters();

    EXPECT_FALSE(state.hasActiveFilters());
    EXPECT_FALSE(state.selectedGenre());
    EXPECT_FALSE(state.selectedDecade());
    EXPECT_EQ(state.sort(), AppSettings::LibrarySort::yearDescending);
}

TEST_F(AppStateTest, TheSortAloneIsNoActiveFilter)
{
    state.setSort(AppSettings::LibrarySort::ratingDescending);

    EXPECT_FALSE(state.hasActiveFilters());
}

TEST_F(AppStateTest, EachPickerRequestIsNewEvenForTheSameTitle)
{
    const ReleaseQuery query { u"Dune"_s, std::nullopt, 2021, std::nullopt, std::nullopt, MediaKind::movie };
    const PendingDownload first = PendingDownload::make(query);
    state.setPendingDownload(first);
    QSignalSpy changed(&state, &AppState::pendingDownloadChanged);

    // Each make() gives the request a new identity, so an equal query is still a different value
    // and is announced again. Together with the clearing that follows, this makes the two signals
    // counted below.
    state.setPendingDownload(PendingDownload::make(query));
    state.clearPendingDownload();

    EXPECT_EQ(changed.count(), 2);
    EXPECT_NE(first, PendingDownload::make(query));
    EXPECT_FALSE(state.pendingDownload());
}

TEST_F(AppStateTest, ScreensAskForADownloadWithAMap)
{
    // The title is trimmed before it goes into the query, and the "kind" text is turned into a
    // MediaKind. The key left out of the map, the query's second field, becomes nullopt instead of
    // an empty value.
    ASSERT_TRUE(state.requestDownload({ { u"title"_s, u" The Bear "_s }, { u"kind"_s, u"series"_s },
        { u"year"_s, 2022 }, { u"season"_s, 3 }, { u"episode"_s, 4 }, { u"preferredFolder"_s, u"/Séries/The Bear"_s },
        { u"posterURL"_s, u"https://image.example/bear.jpg"_s } }));
    const PendingDownload episode = *state.pendingDownload();
    EXPECT_EQ(episode.query, (ReleaseQuery { u"The Bear"_s, std::nullopt, 2022, 3, 4, MediaKind::series }));
    EXPECT_EQ(episode.preferredFolder, u"/Séries/The Bear"_s);
    EXPECT_EQ(episode.posterURL, u"https://image.example/bear.jpg"_s);
    // The identifier is exposed as the UUID's text without its surrounding braces.
    EXPECT_EQ(state.pendingDownloadID(), episode.id.toString(QUuid::WithoutBraces));

    // A title is enough. The earlier request is replaced as a whole, so the episode's folder does
    // not carry over to this one.
    ASSERT_TRUE(state.requestDownload({ { u"title"_s, u"Dune"_s } }));
    EXPECT_EQ(state.pendingDownload()->query, (ReleaseQuery { u"Dune"_s }));
    EXPECT_EQ(state.pendingDownload()->preferredFolder, std::nullopt);

    const PendingDownload kept = *state.pendingDownload();
    // A title of spaces is empty once trimmed, and "Movie" with a capital is not an accepted kind.
    // Both requests return false and leave the previous one in place, with its identifier.
    EXPECT_FALSE(state.requestDownload({ { u"title"_s, u"  "_s } }));
    EXPECT_FALSE(state.requestDownload({ { u"title"_s, u"Dune"_s }, { u"kind"_s, u"Movie"_s } }));
    EXPECT_EQ(state.pendingDownload(), kept) << "a refused request changes nothing";
}

TEST(SidebarSections, OrderTitlesAndShortcuts)
{
    const QList<SidebarSection> sections = Sidebar::allSections();
    ASSERT_EQ(sections.size(), 15);
    // Joins the shortcuts in sidebar order, with a dash for a section that has none, so one
    // comparison covers both the order and the keys: ten sections have a digit and the last five
    // have nothing.
    QString keys;
    for (const SidebarSection section : sections)
        keys += Sidebar::shortcut(section).value_or(u'-');
    EXPECT_EQ(keys, u"1239045678-----"_s); // discover is 9 and downloads 0, out of order
    EXPECT_EQ(Sidebar::title(SidebarSection::envies), u"On regarde quoi ?"_s);
    EXPECT_EQ(Sidebar::title(SidebarSection::series), u"Séries"_s);
    EXPECT_EQ(Sidebar::symbol(SidebarSection::downloads), u"arrow.down.circle"_s);
}

} // namespace
