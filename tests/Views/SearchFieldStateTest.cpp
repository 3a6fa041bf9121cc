// The search field's opening, closing and focus rules over a real navigation state.
#include "Components/SearchFieldState.h"

#include "App/AppState.h"
#include "Platform/UserDefaults.h"
#include "TestSandbox.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

// The order of the members matters: the sandbox comes before the `UserDefaults` made within it,
// the state takes those defaults, and the spies need the field. The constructor's body runs after
// all of them, so the spies already listen when the field receives its state.
class SearchFieldStateTest : public ::testing::Test
{
protected:
    SearchFieldStateTest() { field.setAppState(&appState); }

    TestSandbox sandbox;
    UserDefaults defaults;
    AppState appState { defaults };
    SearchFieldState field;
    QSignalSpy focus { &field, &SearchFieldState::focusRequested };
    QSignalSpy released { &field, &SearchFieldState::focusReleased };
};

TEST_F(SearchFieldStateTest, OpeningAsksForTheFocusFortyMillisecondsLater)
{
    EXPECT_FALSE(field.expanded());
    field.open();
    EXPECT_TRUE(field.expanded());
    // The request must not be sent from within `open()`. The wait below runs the event loop until
    // it comes, for one second at most.
    EXPECT_EQ(focus.count(), 0);
    EXPECT_TRUE(focus.wait(1000));

    field.submit(); // stays open
    EXPECT_TRUE(field.isOpen());
}

TEST_F(SearchFieldStateTest, EscapeEmptiesTheSearchThenLeavesIt)
{
    field.open();
    appState.setSearchText(QStringLiteral("Amélie"));

    // Escape works in two steps: with text it only empties the search, and with none left it
    // closes the field and gives the focus back.
    field.escape();
    EXPECT_EQ(appState.searchText(), "");
    EXPECT_EQ(released.count(), 0) << "the field stays for another search";
    EXPECT_TRUE(field.isOpen());

    field.escape();
    EXPECT_EQ(released.count(), 1);
    EXPECT_FALSE(field.expanded());
}

TEST_F(SearchFieldStateTest, TheClearButtonEmptiesAndCloses)
{
    field.open();
    appState.setSearchText(QStringLiteral("Amélie"));
    // Does in one step what takes Escape two.
    field.clear();
    EXPECT_EQ(appState.searchText(), "");
    EXPECT_EQ(released.count(), 1);
    EXPECT_FALSE(field.expanded());
}

TEST_F(SearchFieldStateTest, OutsideClicksCloseOnlyAnEmptyField)
{
    appState.setSearchText(QStringLiteral("Dix pour cent"));
    // `open()` was not called: the text alone expands the field, and it also keeps the click from
    // closing it.
    field.clickedOutside();
    EXPECT_TRUE(field.expanded());
    EXPECT_EQ(appState.searchText(), "Dix pour cent");

    appState.setSearchText(QString());
    field.open();
    field.clickedOutside();
    EXPECT_FALSE(field.expanded());
}

TEST_F(SearchFieldStateTest, TextFromElsewhereAndFocusRequestsOpenTheField)
{
    appState.setSearchText(QStringLiteral("Lupin"));
    EXPECT_TRUE(field.expanded());
    EXPECT_TRUE(focus.wait(1000));

    appState.setSearchText(QString());
    appState.focusSearch();
    EXPECT_TRUE(field.isOpen());
    EXPECT_FALSE(appState.isSearchFocused()); // the request is consumed
    EXPECT_TRUE(focus.wait(1000));
}

TEST_F(SearchFieldStateTest, SubmittingRemembersTheTrimmedSearch)
{
    // The second text trims to the single letter "a" and is not remembered, so one entry remains.
    appState.setSearchText(QStringLiteral("  Les Misérables  "));
    field.submit();
    appState.setSearchText(QStringLiteral(" a "));
    field.submit();
    EXPECT_EQ(appState.recentSearches(), QStringList({ "Les Misérables" }));
}

// Ctrl+F on a field left open without the keyboard (after a result was opened, or after a Tab away)
// takes the keyboard back, its text chosen; a field opened by a click chooses nothing.
TEST_F(SearchFieldStateTest, AFocusRequestReachesAFieldAlreadyOpenAndChoosesItsText)
{
    field.open();
    ASSERT_TRUE(focus.wait(1000));
    // The signal's argument tells whether the text is to be selected. `takeFirst()` also removes
    // the record, so each check below reads the signal of its own request.
    EXPECT_FALSE(focus.takeFirst().at(0).toBool()) << "a click chooses no text";
    appState.setSearchText(QStringLiteral("Lupin"));

    // Twice, because the field is already open both times and the first request must not use up
    // the second: the state's flag has to be cleared after each one.
    for (int request = 0; request < 2; ++request) {
        appState.focusSearch();
        EXPECT_FALSE(appState.isSearchFocused());
        ASSERT_TRUE(focus.wait(1000)) << "request " << request;
        EXPECT_TRUE(focus.takeFirst().at(0).toBool()) << "request " << request;
    }
    EXPECT_TRUE(field.isOpen());
    EXPECT_EQ(appState.searchText(), "Lupin");
}
