// The genre overview's view model: genres from the store's TMDB list (loaded when shown without
// any), each tile's colour and posters from the library, and the click that selects the genre.
#include "Library/GenreOverviewModel.h"

#include "App/AppState.h"
#include "LibraryStoreMetadataFixture.h"
#include "TitleFixtures.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

TEST(GenreOverviewRules, HueDependsOnTheCharactersNotTheirOrder)
{
    // The hue comes from the sum of the character codes, modulo 360. The two names differ in case
    // too, yet D + r is 68 + 114 = 182, as is R + d with 82 + 100; both names add up to 489, which
    // wraps to 129.
    EXPECT_DOUBLE_EQ(GenreOverviewModel::hue(u"Drame"_qs), GenreOverviewModel::hue(u"Ramed"_qs));
    // "A" is 65: 65 / 360.
    EXPECT_DOUBLE_EQ(GenreOverviewModel::hue(u"A"_qs), 65.0 / 360);
    // 360 or more wraps: "é" (233) twice is 466, 106 once wrapped.
    EXPECT_DOUBLE_EQ(GenreOverviewModel::hue(u"éé"_qs), 106.0 / 360);
    EXPECT_EQ(GenreOverviewModel::tileColor(u"Drame"_qs), GenreOverviewModel::tileColor(u"Ramed"_qs));
}

TEST(GenreOverviewRules, PostersOfTheFirstThreeTitlesWithOneInLibraryOrder)
{
    const auto titled = [](const QString& name, const QStringList& genres, bool poster) {
        LibraryItem item = TitleFixtures::film(name);
        item.media.genres = genres;
        if (poster)
            item.media.posterURL = u"http://affiches/"_qs + name;
        return item;
    };
    // One case per title: "b" has no poster, "c" writes the genre in lower case, "d" has it as
    // second genre, and "f" would be a fourth poster. That leaves a, d and e.
    const QList<LibraryItem> items { titled(u"a"_qs, { u"Drame"_qs }, true), titled(u"b"_qs, { u"Drame"_qs }, false),
        titled(u"c"_qs, { u"drame"_qs }, true), titled(u"d"_qs, { u"Action"_qs, u"Drame"_qs }, true),
        titled(u"e"_qs, { u"Drame"_qs }, true), titled(u"f"_qs, { u"Drame"_qs }, true) };

    EXPECT_EQ(GenreOverviewModel::posters(u"Drame"_qs, items),
        (QStringList { u"http://affiches/a"_qs, u"http://affiches/d"_qs, u"http://affiches/e"_qs }));
    EXPECT_TRUE(GenreOverviewModel::posters(u"DRAME"_qs, items).isEmpty()) << "names compare exactly";
}

class GenreOverviewModelTest : public LibraryStoreMetadataFixture
{
protected:
    GenreOverviewModelTest()
        : appState(*defaults)
    {
    }

    // Declared before the model that points to it, so it is destroyed after it.
    AppState appState;
    GenreOverviewModel overview;
    QAbstractItemModelTester tester { &overview, QAbstractItemModelTester::FailureReportingMode::Fatal };
};

TEST_F(GenreOverviewModelTest, GenresArriveAfterBeingShownAndATileSelectsItsGenre)
{
    tmdbHost.route("GET", u"/3/genre/movie/list"_s,
        FakeResponse::json(R"({"genres":[{"id":18,"name":"Drame"},{"id":28,"name":"Action"}]})"));
    // Genre 18 is in both lists and must give one tile, hence two genres and not three.
    tmdbHost.route("GET", u"/3/genre/tv/list"_s, FakeResponse::json(R"({"genres":[{"id":18,"name":"Drame"}]})"));
    Media drama = addMedia(u"La Haine"_s);
    drama.genres = { u"Drame"_s };
    drama.posterURL = u"http://affiches/haine"_s;
    // Written before the store is opened, so that its first load already holds the genre and the
    // poster.
    EXPECT_TRUE(database->upsert(drama));
    openWithServers();
    overview.setStore(store.get());
    overview.setAppState(&appState);
    // Connecting the store asks for nothing by itself; shown() starts the load.
    EXPECT_EQ(overview.count(), 0);
    EXPECT_TRUE(overview.summary().startsWith(u"0 genres du catalogue — "_s));

    overview.shown();
    ASSERT_TRUE(until([&] { return overview.count() == 2; }));
    EXPECT_EQ(overview.summary(),
        u"2 genres du catalogue — de quoi trouver quoi regarder, que le titre soit chez vous ou non."_s);
    // The order of the tiles is not what is tested here, so the row of "Drame" is looked up, and
    // the other one is 1 - dramaRow.
    const int dramaRow = overview.data(overview.index(0), GenreOverviewModel::NameRole) == u"Drame"_s ? 0 : 1;
    EXPECT_EQ(overview.data(overview.index(dramaRow), GenreOverviewModel::PostersRole).toStringList(),
        QStringList { u"http://affiches/haine"_s });
    EXPECT_TRUE(overview.data(overview.index(1 - dramaRow), GenreOverviewModel::PostersRole).toStringList().isEmpty());

    overview.shown(); // a list already there is not asked for again
    // Still one request, the one made by the first shown().
    EXPECT_EQ(tmdbHost.requestCount(u"/3/genre/movie/list"_s), 1);

    overview.select(dramaRow);
    EXPECT_EQ(appState.selection(), SidebarSelection::ofGenre(18, u"Drame"_s));
}
