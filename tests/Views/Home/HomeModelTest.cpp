// The home screen's view model over a real library store: which rows show and what they hold, when
// the cached rows follow the library, the three catalogue loaders (once per screen, again while
// empty, late and dropped runs), and the spotlight turning on the test clock.
#include "HeldPool.h"
#include "HomeFixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

// The tests make the store first, with open() or start(), then call configure(), then appear()
// where they need the catalogue loaders or the spotlight. The order matters: configure() hands
// over store.get() as it stands at that moment, so the store has to exist by then.
class HomeModelTest : public HomeFixture
{
protected:
    // The key must name a row the model has, because the result is dereferenced unchecked. A
    // hidden row can still be reached: "genre1" is read this way while it is not shown.
    HomeRow& row(const char* key) { return *home.row(QString::fromLatin1(key)); }
    // Reads posters(), the library side of a row; catalogue rows are read through entries()
    // instead. The titles() overload for library items comes from ServicesFixture and stays
    // visible beside the catalogue one thanks to the using declaration in HomeFixture.
    QStringList posterTitles(const char* key) { return titles(row(key).posters()->items()); }

    // A member of the derived class, so it is destroyed before the fake catalogue that HomeFixture
    // holds and that it was configured with.
    HomeModel home;
};

TEST_F(HomeModelTest, AnEmptyLibraryIsTheFirstRunUntilATitleArrives)
{
    open();
    configure(home);
    home.appear();
    EXPECT_TRUE(home.isFirstRun());
    EXPECT_TRUE(home.spotlightID().isEmpty());
    EXPECT_TRUE(home.spotlightBackdrop().isEmpty());

    // addTitle() writes to the database; the model learns of the title through the reload() that
    // follows.
    addTitle(QStringLiteral("Amélie"));
    reload();

    EXPECT_FALSE(home.isFirstRun());
    EXPECT_FALSE(home.spotlightID().isEmpty());
}

// Until the first load is published the home cannot tell an empty library from a full one: it
// says it loads, never "first run"; a later load of an empty library keeps the first-run face.
TEST_F(HomeModelTest, TheFirstLoadShowsLoadingThenTheFirstRunOrTheLibrary)
{
    // The empty case has to come first: the title added in the second pass goes into the fixture's
    // database, and the first pass needs that database without titles.
    for (const bool withTitle : { false, true }) {
        SCOPED_TRACE(withTitle ? "une œuvre" : "vide");
        if (withTitle)
            addTitle(QStringLiteral("Amélie"));
        // Held, so that the first read cannot end before the home is looked at: a read already done
        // when the load waits for it is taken at once, inside the store's making.
        HeldPool held;
        start();
        // A local model rather than the shared one, since each pass needs a model that has not yet
        // seen a load end.
        HomeModel fresh;
        configure(fresh);
        // Guards the checks below: with the load already over, they would say nothing about the
        // loading state.
        ASSERT_TRUE(store->isLoading());
        EXPECT_TRUE(fresh.isLoadingLibrary());
        EXPECT_FALSE(fresh.isFirstRun());
        QSignalSpy faces(&fresh, &HomeModel::firstRunChanged);

        // Let go before the wait, because a held read cannot finish and the wait would then have
        // no end to reach.
        held.release();
        run(store->waitForLoad());

        // One signal in both passes, even with a title, where isFirstRun() is false before and
        // after. The signal therefore also covers the end of loading, not only a change of the
        // first-run flag.
        EXPECT_EQ(faces.size(), 1);
        EXPECT_FALSE(fresh.isLoadingLibrary());
        EXPECT_EQ(fresh.isFirstRun(), !withTitle);
        // A second load with the same content leaves the face as it was, so the spy's count stays
        // at 1.
        reload();
        EXPECT_EQ(faces.size(), 1);
        EXPECT_EQ(fresh.isFirstRun(), !withTitle);
    }
}

TEST_F(HomeModelTest, PosterRowsFollowTheStoreWithTheirCapsAndTexts)
{
    // The clock moves a minute between titles so that their added times differ; the newest-first
    // order checked below depends on that.
    for (int index = 0; index < 20; ++index) {
        addTitle(QStringLiteral("Film %1").arg(index, 2, 10, QLatin1Char('0')));
        clock.advance(1min);
    }
    addTitle(QStringLiteral("Lupin"), MediaKind::series);
    open();
    configure(home);

    // The subtitle counts the whole library while the posters are capped: 20 films give "20
    // titres" but 18 posters, from "Film 19" down to "Film 02".
    EXPECT_EQ(row("movies").subtitle(), "20 titres");
    ASSERT_EQ(row("movies").posters()->count(), 18);
    EXPECT_EQ(posterTitles("movies").first(), "Film 19");
    EXPECT_EQ(row("series").subtitle(), "1 série");
    EXPECT_TRUE(row("series").shown());
    EXPECT_FALSE(row("continueWatching").shown());
    EXPECT_FALSE(row("favorites").shown());
    EXPECT_FALSE(row("wishlist").shown());

    // No reload() or appear() follows the mark, so the row has to pick it up from the store's own
    // change.
    store->toggleFavorite(*store->item(store->series().first().id()));
    EXPECT_TRUE(row("favorites").shown());
    EXPECT_EQ(posterTitles("favorites"), QStringList { "Lupin" });
}

TEST_F(HomeModelTest, WishedTitlesShowWithTheirOwnKind)
{
    addTitle(QStringLiteral("Amélie"));
    open();
    configure(home);
    // The kind is passed beside the candidate, which is built here from an id and a title alone.
    // Each wish must keep it, as one row mixes films and series.
    store->toggleWishlist(candidate(603, QStringLiteral("Matrix")), MediaKind::movie);
    store->toggleWishlist(candidate(1399, QStringLiteral("Le Trône de fer")), MediaKind::series);

    const QList<CatalogueEntry>& entries = row("wishlist").entries()->entries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1].kind, MediaKind::series);
    EXPECT_EQ(row("wishlist").subtitle(), "2 titres mis de côté");
    const QModelIndex second = row("wishlist").entries()->index(1);
    EXPECT_EQ(second.data(CatalogueModel::KindRole).toString(), "series");
}

TEST_F(HomeModelTest, SeeAllActionsSelectTheirSectionsAndTheGenreFilter)
{
    // Three titles is the fewest that qualify a genre for a row, so "Comédie" takes "genre0" and
    // "genre1" stays hidden.
    for (int index = 0; index < 3; ++index)
        addTitle(QStringLiteral("Comédie %1").arg(index), MediaKind::movie, { QStringLiteral("Comédie") });
    open();
    configure(home);
    home.appear();

    row("recentlyAdded").seeAll();
    EXPECT_EQ(appState.selection(), SidebarSelection::ofSection(SidebarSection::recentlyAdded));
    row("news").seeAll();
    EXPECT_EQ(appState.selection(), SidebarSelection::ofSection(SidebarSection::discover));

    ASSERT_EQ(row("genre0").title(), "Comédie");
    // A genre row does two things: it sets the genre filter and selects the films section. The
    // other rows checked here only need their section.
    row("genre0").seeAll();
    EXPECT_EQ(appState.selectedGenre(), QStringLiteral("Comédie"));
    EXPECT_EQ(appState.selection(), SidebarSelection::ofSection(SidebarSection::movies));
    EXPECT_FALSE(row("genre1").shown());
}

TEST_F(HomeModelTest, CachedRowsChangeWhenTheLibraryIsIdleOrItsCountChanges)
{
    // Kept in a variable so that the same record, with the same id, can be written again in
    // another state.
    Media troubled = addTitle(QStringLiteral("Inconnu"));
    addTitle(QStringLiteral("Connu"));
    open();
    configure(home);
    home.appear();
    EXPECT_FALSE(row("unidentified").shown());

    troubled.metadataState = MetadataState::failed;
    ASSERT_TRUE(database->upsert(troubled));
    // The failed state reaches the store through reload(), but the phase is not idle and the count
    // is still 2, so the cached row keeps its old content.
    store->setPhase(LibraryPhase::enriching(1, 2));
    reload();
    EXPECT_FALSE(row("unidentified").shown()) << "no refresh while the library is busy";

    // Returning to idle is enough by itself: no reload() comes between this and the row showing
    // the failed title.
    store->setPhase(LibraryPhase::idle());
    EXPECT_EQ(posterTitles("unidentified"), QStringList { "Inconnu" });

    troubled.metadataState = MetadataState::matched;
    ASSERT_TRUE(database->upsert(troubled));
    // No phase change follows this time; the count going from 2 to 3 is what refreshes the cached
    // rows, and the title now matched leaves the row.
    addTitle(QStringLiteral("Nouveau"));
    reload();
    EXPECT_FALSE(row("unidentified").shown()) << "a new title refreshes at once";
}

TEST_F(HomeModelTest, LatestReleasesLoadOnceAndAgainOnlyWhileEmpty)
{
    addTitle(QStringLiteral("Amélie"));
    open();
    configure(home);
    // Attached before the first load so that it watches the rows arrive and change; in Fatal mode
    // a breach of the item model contract aborts the test.
    QAbstractItemModelTester tester(row("news").entries(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    home.appear();
    EXPECT_TRUE(row("news").isLoading());
    EXPECT_TRUE(row("news").shown()) << "the loading line shows";
    // The fake answers on the test clock, so nothing lands until the clock is moved.
    clock.advance(1s);
    EXPECT_FALSE(row("news").isLoading());
    EXPECT_FALSE(row("news").shown()) << "nothing came back";

    fake.news = { { candidate(1, QStringLiteral("Dune")), {}, std::nullopt } };
    home.appear();
    clock.advance(1s);
    EXPECT_EQ(titles(*row("news").entries()), QStringList { "Dune" });

    home.appear();
    // Of the three appearances, the first fetched and got nothing, the second fetched "Dune", and
    // the third found the row filled: two calls.
    EXPECT_EQ(fake.newsCalls, 2) << "a filled row is not fetched again";
}

TEST_F(HomeModelTest, ARunDroppedWhenTheScreenLeavesNeitherLoadsNorLandsLate)
{
    addTitle(QStringLiteral("Amélie"));
    open();
    configure(home);
    fake.news = { { candidate(1, QStringLiteral("Ancienne")), {}, std::nullopt } };
    // The first run is due at 3 s. The second starts at the same clock time with a 1 s delay, so
    // it is due first and the dropped one would land on top of it.
    fake.delay = 3s;
    home.appear();
    home.disappear();
    EXPECT_FALSE(row("news").isLoading());

    fake.news = { { candidate(2, QStringLiteral("Nouvelle")), {}, std::nullopt } };
    fake.delay = 1s;
    home.appear();
    clock.advance(1s);
    EXPECT_EQ(titles(*row("news").entries()), QStringList { "Nouvelle" });
    // 1 s and 2 s add up to the 3 s at which the dropped run was due, so a late landing would show
    // here.
    clock.advance(2s);
    EXPECT_EQ(titles(*row("news").entries()), QStringList { "Nouvelle" }) << "the older run ended last";
}

TEST_F(HomeModelTest, SuggestionsFollowTheSeedTitleAndItsKind)
{
    // Nothing is played: the seed is the first title with a TMDB id in the store's order.
    addTitle(QStringLiteral("Arsène"), MediaKind::series, {}, true, 96677);
    // Kept for its id: the catalogue returns the same TMDB id, and that entry must point to this
    // library title.
    const Media owned = addTitle(QStringLiteral("Dix pour cent"), MediaKind::series, {}, true, 62852);
    open();
    configure(home);
    fake.recommendations
        = { candidate(62852, QStringLiteral("Dix pour cent")), candidate(5, QStringLiteral("Baron noir")) };
    // Makes 22 recommendations with the two above, more than the row's cap of 16.
    for (int id = 10; id < 30; ++id)
        fake.recommendations.append(candidate(id, QStringLiteral("Série %1").arg(id)));

    home.appear();
    // The title is known as soon as the load starts, since the seed comes from the library and not
    // from the answer.
    EXPECT_EQ(row("suggestions").title(), "Parce que vous avez regardé Arsène");
    EXPECT_TRUE(row("suggestions").isLoading());
    clock.advance(1s);

    ASSERT_EQ(fake.lastRecommendation, std::pair(MediaKind::series, qint64(96677)));
    const QList<CatalogueEntry>& entries = row("suggestions").entries()->entries();
    ASSERT_EQ(entries.size(), 16);
    EXPECT_EQ(entries[0].kind, MediaKind::series);
    EXPECT_EQ(entries[0].entry.localID, owned.id);
    EXPECT_FALSE(entries[1].entry.localID.has_value());
}

TEST_F(HomeModelTest, TheTasteRowAsksNothingWithoutATasteButLoadsTheGenres)
{
    addTitle(QStringLiteral("Amélie"));
    open();
    configure(home);
    home.appear();
    clock.advance(1s);
    // The genre list is fetched even though the taste request is skipped: one title, without
    // genres or marks, gives no taste to ask with.
    EXPECT_EQ(fake.genreCalls, 1);
    EXPECT_EQ(fake.forYouCalls, 0);
    EXPECT_FALSE(row("forYou").shown());
}

TEST_F(HomeModelTest, TheTasteRowLoadsWithATaste)
{
    // Three favourites of one genre form the taste, and that genre is the one named in the
    // subtitle, in lower case.
    for (int index = 0; index < 3; ++index) {
        addTitle(QStringLiteral("Drame %1").arg(index), MediaKind::movie, { QStringLiteral("Drame") });
    }
    open();
    for (const LibraryItem& item : store->items())
        store->toggleFavorite(item);
    configure(home);
    fake.forYou = { candidate(8, QStringLiteral("Parasite")) };

    home.appear();
    EXPECT_EQ(row("forYou").subtitle(), "D'après vos favoris et vos notes — drame");
    EXPECT_TRUE(row("forYou").isLoading());
    clock.advance(1s);
    EXPECT_EQ(titles(*row("forYou").entries()), QStringList { "Parasite" });
    EXPECT_EQ(fake.forYouCalls, 1);
}

TEST_F(HomeModelTest, TheSpotlightTurnsOnTheClockUnlessThePointerRestsOnIt)
{
    addTitle(QStringLiteral("Un"));
    addTitle(QStringLiteral("Deux"));
    addTitle(QStringLiteral("Trois"));
    // Without a backdrop a title stays out of the spotlight, so four titles give a pool of three.
    addTitle(QStringLiteral("Sans image"), MediaKind::movie, {}, false);
    open();
    // A shuffle that does nothing keeps the pool's order fixed. It is set before configure() and
    // appear() so that the pool is built with it.
    home.setShuffle([](QList<qsizetype>&) {});
    configure(home);
    home.appear();
    ASSERT_EQ(home.spotlightCount(), 3);
    EXPECT_TRUE(home.showsDots());

    clock.advance(7s);
    EXPECT_EQ(home.spotlightIndex(), 1);
    home.setHoveringHero(true);
    // Enough time for two turns of 7 s, which would have moved the index from 1 to 0.
    clock.advance(14s);
    EXPECT_EQ(home.spotlightIndex(), 1) << "ticks are dropped under the pointer";
    // By hand the index goes 1, 2, 0 while hovering, then back from 0 to 2: it wraps both ways.
    home.moveSpotlight(1);
    home.moveSpotlight(1);
    EXPECT_EQ(home.spotlightIndex(), 0) << "the chevrons still work and wrap";
    home.moveSpotlight(-1);
    EXPECT_EQ(home.spotlightIndex(), 2);
    home.setHoveringHero(false);
    clock.advance(7s);
    EXPECT_EQ(home.spotlightIndex(), 0) << "the last title is followed by the first";
    // The position text counts from 1, the index from 0.
    EXPECT_EQ(home.spotlightPosition(), "1 sur 3");

    // Moves off index 0 first, since a rebuilt pool starts again at 0 and could not be told from
    // an untouched one.
    home.moveSpotlight(1);
    store->toggleFavorite(store->items().first());
    EXPECT_EQ(home.spotlightIndex(), 1) << "a mark does not rebuild the pool";
    addTitle(QStringLiteral("Quatre"));
    reload();
    EXPECT_EQ(home.spotlightIndex(), 0) << "a new title does";
    EXPECT_EQ(home.spotlightCount(), 4);
}

// Out of sight the rotation holds still; seen again, the spotlight shows at once, as one step, the
// title its missed turns would have brought, and turns on their schedule.
TEST_F(HomeModelTest, UnseenTheSpotlightWaitsThenShowsWhereItsTurnsWouldHaveBrought)
{
    for (const char* title : { "Un", "Deux", "Trois" })
        addTitle(QString::fromUtf8(title));
    open();
    home.setShuffle([](QList<qsizetype>&) {});
    configure(home);
    home.appear();
    clock.advance(7s);
    ASSERT_EQ(home.spotlightIndex(), 1);

    // Made after the first turn, so it counts only what happens from hiding onwards.
    QSignalSpy changes(&home, &HomeModel::spotlightChanged);
    home.setShown(false);
    clock.advance(14s);
    EXPECT_EQ(changes.count(), 0) << "no turn while unseen";

    home.setShown(true);
    // Index 1 plus two missed turns is 3, which wraps to 0 in a pool of three. The spy sees one
    // change, not two.
    EXPECT_EQ(home.spotlightIndex(), 0) << "two turns missed";
    EXPECT_EQ(changes.count(), 1);
    // The last missed turn fell exactly when the spotlight was shown again, so the next is due 7 s
    // later: nothing after 6 s, one turn after the seventh.
    clock.advance(6s);
    EXPECT_EQ(home.spotlightIndex(), 0);
    clock.advance(1s);
    EXPECT_EQ(home.spotlightIndex(), 1) << "the next turn keeps the schedule";

    home.setHoveringHero(true);
    home.setShown(false);
    clock.advance(21s);
    home.setShown(true);
    EXPECT_EQ(home.spotlightIndex(), 1) << "turns missed under the pointer are dropped";
}
