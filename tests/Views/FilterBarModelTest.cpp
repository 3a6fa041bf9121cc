// The filter bar's view model: labels, menu entries with their check marks, the reset button and
// every choice written back to the navigation state or the settings.
#include "Library/FilterBarModel.h"

#include "App/AppState.h"
#include "Platform/UserDefaults.h"
#include "TestSandbox.h"

#include <gtest/gtest.h>

using Sort = AppSettings::LibrarySort;
using namespace Qt::StringLiterals;

namespace {

// Collects the texts of the entries whose "checked" is true, in menu order. An entry without that
// key gives an invalid variant, which reads as false, so it is left out. Comparing the result with
// a list of one text therefore also proves that no second entry is checked.
QStringList checked(const QVariantList& items)
{
    QStringList texts;
    for (const QVariant& item : items) {
        if (item.toMap().value(u"checked"_s).toBool())
            texts << item.toMap().value(u"text"_s).toString();
    }
    return texts;
}

QStringList texts(const QVariantList& items)
{
    QStringList list;
    for (const QVariant& item : items)
        list << item.toMap().value(u"text"_s).toString();
    return list;
}

} // namespace

// Members are built in the order they are declared: the preferences path comes from the sandbox,
// and the settings and the state are both built on the same defaults. Destruction runs the other
// way, so the bar goes before the state and the settings it was given by pointer.
class FilterBarModelTest : public testing::Test
{
protected:
    FilterBarModelTest()
        : defaults(sandbox.path(u"config/preferences.json"_s))
        , settings(defaults)
        , state(defaults)
    {
        bar.setAppState(&state);
        bar.setSettings(&settings);
    }

    TestSandbox sandbox;
    UserDefaults defaults;
    AppSettings settings;
    AppState state;
    FilterBarModel bar;
};

TEST_F(FilterBarModelTest, EmptyListsDisableTheirMenusWhichReadTheirNames)
{
    EXPECT_FALSE(bar.genreEnabled());
    EXPECT_FALSE(bar.decadeEnabled());
    EXPECT_EQ(bar.genreLabel(), u"Genre"_s);
    EXPECT_EQ(bar.decadeLabel(), u"Décennie"_s);
    EXPECT_FALSE(bar.genreActive());
    EXPECT_EQ(bar.sortLabel(), u"Titre (A → Z)"_s);
}

TEST_F(FilterBarModelTest, ChoicesAreWrittenToTheNavigationStateAndChecked)
{
    bar.setAvailableGenres({ u"Comédie"_s, u"Drame"_s });
    bar.setAvailableDecades({ 2010, 1990 });
    EXPECT_EQ(texts(bar.decadeItems()), (QStringList { u"Années 2010"_s, u"Années 1990"_s }));

    // Indexes count from zero in the lists given above: 1 is "Drame" among the genres and 1990
    // among the decades. For the watched filter 2 means in progress, and for the order 5 means
    // best rated.
    bar.chooseGenre(1);
    bar.chooseDecade(1);
    bar.setWatchedIndex(2);
    bar.chooseSort(5);

    EXPECT_EQ(state.selectedGenre(), u"Drame"_s);
    EXPECT_EQ(state.selectedDecade(), 1990);
    EXPECT_EQ(state.watchedFilter(), AppState::WatchedFilter::inProgress);
    EXPECT_EQ(state.sort(), Sort::ratingDescending);
    EXPECT_EQ(settings.defaultSort(), Sort::titleAscending) << "the default order is the settings' own";
    EXPECT_EQ(bar.genreLabel(), u"Drame"_s);
    EXPECT_EQ(bar.decadeLabel(), u"Années 1990"_s);
    EXPECT_EQ(bar.sortLabel(), u"Mieux notés"_s);
    EXPECT_EQ(checked(bar.genreItems()), QStringList { u"Drame"_s });
    EXPECT_EQ(checked(bar.decadeItems()), QStringList { u"Années 1990"_s });
    EXPECT_EQ(checked(bar.sortItems()), QStringList { u"Mieux notés"_s });
    EXPECT_EQ(texts(bar.sortItems()).size(), 8);

    // Minus one stands for no choice: it empties the optional in the state rather than selecting
    // an entry.
    bar.chooseGenre(-1);
    bar.chooseDecade(-1);
    EXPECT_FALSE(state.selectedGenre());
    EXPECT_FALSE(state.selectedDecade());
}

TEST_F(FilterBarModelTest, AGenreTheListLacksStillLabelsTheMenuAndTheResetClearsIt)
{
    // The genre is set on the state directly, before the bar has a list. The label must then come
    // from the state and not from a position in the list, where "Western" has no entry to check.
    state.setSelectedGenre(u"Western"_s);
    bar.setAvailableGenres({ u"Comédie"_s });

    EXPECT_EQ(bar.genreLabel(), u"Western"_s);
    EXPECT_TRUE(bar.genreActive());
    EXPECT_TRUE(checked(bar.genreItems()).isEmpty());
    EXPECT_TRUE(bar.hasActiveFilters());

    bar.resetFilters();
    EXPECT_FALSE(bar.genreActive());
    EXPECT_FALSE(bar.hasActiveFilters());
}

TEST_F(FilterBarModelTest, TheOrderAloneNeverShowsTheResetButtonNorIsReset)
{
    // The enum's own value is passed as the index, and the last check reads the same order back,
    // so menu positions and enum values have to agree.
    bar.chooseSort(int(Sort::runtimeDescending));
    EXPECT_FALSE(bar.hasActiveFilters());

    bar.setWatchedIndex(1);
    EXPECT_TRUE(bar.hasActiveFilters());
    bar.resetFilters();
    EXPECT_EQ(state.watchedFilter(), AppState::WatchedFilter::all);
    EXPECT_EQ(state.sort(), Sort::runtimeDescending);
}

TEST_F(FilterBarModelTest, DensityIsASettingThatOutlivesTheRun)
{
    bar.setDensityIndex(2);
    EXPECT_EQ(settings.posterDensity(), AppSettings::PosterDensity::large);

    // A second store opened on the same path plays the next run. The first one is still alive, so
    // the density has to be readable without waiting for its destructor.
    UserDefaults reread(sandbox.path(u"config/preferences.json"_s));
    EXPECT_EQ(AppSettings(reread).posterDensity(), AppSettings::PosterDensity::large);
}
