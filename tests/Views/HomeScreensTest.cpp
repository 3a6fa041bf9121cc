// Renders the home screen with a French library into PNG files (tests/data/screens in the build
// folder): the first-run home, the home while the library loads, while its catalogue rows load,
// and a full home. Drives the banner's buttons and a catalogue card through the screen.
#include "DatabaseHold.h"
#include "FrameCount.h"
#include "FrenchLibraryFixture.h"
#include "Home/FakeCatalogue.h"
#include "Home/FirstRunModel.h"
#include "Home/HeroModel.h"
#include "Home/HomeModel.h"
#include "QuickTree.h"
#include "TestWait.h"

#include <QQmlProperty>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

// Combines the French library's store, settings and clock with a fake catalogue, and loads the
// home view from QML. A test prepares the library and the fake's answers, calls showHome(), then
// advances the clock to let delayed answers and spotlight turns happen.
class HomeScreensTest : public FrenchLibraryFixture
{
protected:
    HomeScreensTest()
        : fake(clock)
    {
    }

    /// Ten titles, every third one started and certified for all, one left unidentified; four
    /// favourites and a wished series.
    void fillLibrary()
    {
        // Of the indexes 0 to 9, the started titles are 0, 3, 6 and 9, the same four that get a
        // certification below.
        addFrenchTitles(
            10, [](int index) { return index % 3 == 0; },
            [](int index, Media& media) {
                media.certification = index % 3 == 0 ? std::optional(QStringLiteral("Tous publics")) : std::nullopt;
                if (index == 7)
                    media.metadataState = MetadataState::unmatched;
            });
        // The titles are added before the store opens; favourites and the wished series need the
        // open store, so they follow.
        open();
        for (int favourite = 0; favourite < 4; ++favourite)
            store->toggleFavorite(store->items()[favourite]);
        store->toggleWishlist(
            { 1399, "Le Bureau", "Le Bureau", 2015, {}, picture("wish-a", QColor(60, 90, 140)) }, MediaKind::series);
        // The tests start without a store banner standing from the preparation above.
        store->clearBanner();
    }

    QList<MetadataCandidate> catalogue(const QString& prefix, int count)
    {
        QList<MetadataCandidate> list;
        const QColor tops[] = { QColor(170, 90, 40), QColor(50, 100, 150), QColor(120, 40, 60) };
        for (int index = 0; index < count; ++index) {
            MetadataCandidate made;
            // Ids restart at 5000 on each call, so lists made with different prefixes share their
            // ids: the first film and the first series of the first-run test are both 5000.
            made.id = 5000 + index;
            made.title = prefix + QStringLiteral(" %1").arg(index + 1);
            made.originalTitle = made.title;
            made.year = 2024 - index;
            // The remainder is taken before the sum, so ratings cycle through 6.5, 7.5 and 8.5.
            made.rating = 6.5 + index % 3;
            made.posterURL = picture(made.title, tops[index % 3]);
            list.append(made);
        }
        return list;
    }

    HomeModel* showHome(QmlScene& scene, QSize size)
    {
        QQuickItem* root = nullptr;
        return showHome(scene, size, root);
    }

    /// The home in a canvas of `size`, `top` points below the window's top edge, clipped as the
    /// main window's detail column clips it.
    HomeModel* showHome(
        QmlScene& scene, QSize size, QQuickItem*& root, std::optional<HomeCatalogue> catalogue = {}, int top = 0)
    {
        // The placeholders are filled in the order width, height, top. The margin moves the view
        // down inside the canvas without changing the canvas size.
        root = scene.show(QStringLiteral("VimboCanvas { width: %1; height: %2; HomeView { objectName: \"home\"; "
                                         "anchors.fill: parent; anchors.topMargin: %3; clip: true } }")
                              .arg(size.width())
                              .arg(size.height())
                              .arg(top)
                              .toUtf8());
        EXPECT_TRUE(root);
        auto* view = root->findChild<QQuickItem*>(QStringLiteral("home"));
        auto* home = view ? view->property("home").value<HomeModel*>() : nullptr;
        // A fatal assertion needs a function returning void, so a missing model is reported here
        // and returned as null; the callers stop on it with ASSERT_TRUE.
        EXPECT_TRUE(home);
        if (home) {
            // A fixed seed, set before the model is configured, keeps the seeded choice the same
            // from one run to the next.
            home->setGenreSeed(42);
            // The model needs its store, settings, catalogue and clock before appear() is called.
            // Without a catalogue from the caller, the fake's own is used.
            home->configure({ store.get(), &appState, settings.get(), catalogue.value_or(fake.catalogue()), &clock });
            home->appear();
        }
        return home;
    }

    // Built on the base fixture's clock, which exists before this member does. Tests set its
    // answers before showing the home.
    FakeCatalogue fake;
};

TEST_F(HomeScreensTest, FirstRunHomeWithItsStepsAndTrendingRows)
{
    // Opened without adding a title, which is what makes isFirstRun() true below.
    open();
    fake.trending[MediaKind::movie] = catalogue(QStringLiteral("Film du moment"), 20);
    fake.trending[MediaKind::series] = catalogue(QStringLiteral("Série du moment"), 6);
    Media featured;
    featured.title = QStringLiteral("Anatomie d'une chute");
    // The same id that catalogue() gives its first entry, so the detail describes the first
    // trending film.
    featured.tmdbID = 5000;
    featured.year = 2023;
    featured.genres = { "Drame", "Thriller", "Crime", "Mystère" };
    featured.overview = QStringLiteral("Une femme est soupçonnée du meurtre de son mari. Leur fils malvoyant "
                                       "est le seul témoin.");
    featured.backdropURL = picture(QStringLiteral("chute"), QColor(90, 80, 70), QSize(960, 540));
    fake.detail = featured;
    FrenchTrackerSource site;
    site.name = QStringLiteral("Site");
    settings->setFrenchTrackers({ site });
    const QSize size(1200, 1150);
    auto scene = makeScene(size);
    QQuickItem* root = nullptr;
    HomeModel* home = showHome(*scene, size, root);
    ASSERT_TRUE(home);
    ASSERT_TRUE(home->isFirstRun());

    // The first-run page is the item of a loader, so it is reached in two steps: the loader by its
    // name, then its item, which is null while the loader is inactive.
    auto* loader = root->findChild<QQuickItem*>(QStringLiteral("firstRun"));
    ASSERT_TRUE(loader);
    auto* page = loader->property("item").value<QQuickItem*>();
    ASSERT_TRUE(page);
    auto* model = page->property("model").value<FirstRunModel*>();
    ASSERT_TRUE(model);
    // The page has a model of its own, apart from the home's, and it gets the store and the fake
    // catalogue here. The first image is saved before appear(), so it shows the page without its
    // answers.
    model->configure({ store.get(), &appState, settings.get(), fake.catalogue() });
    scene->save(QStringLiteral("home-first-run-loading"));

    model->appear();
    clock.advance(3s);
    ASSERT_TRUE(model->hasFeature());
    // The outcome of the wait is not used. The image is saved first and the count checked after
    // it, so a wrong count still leaves a picture to look at.
    TestWait::until([&] { return model->films()->count() == 18; });
    scene->save(QStringLiteral("home-first-run"));
    EXPECT_EQ(model->films()->count(), 18);
}

// While the library's first load runs the home says so: neither the first-run face nor empty rows.
TEST_F(HomeScreensTest, TheFirstLoadShowsItsLoadingFaceThenTheLibrary)
{
    addFrenchTitles(6, [](int index) { return index == 0; });
    // The hold has to be in place before start(), otherwise the load could finish before the home
    // is looked at.
    DatabaseHold hold(*database);
    start();
    const QSize size(1100, 700);
    auto scene = makeScene(size);
    QQuickItem* root = nullptr;
    HomeModel* home = showHome(*scene, size, root);
    ASSERT_TRUE(home);
    auto* loading = root->findChild<QQuickItem*>(QStringLiteral("libraryLoading"));
    auto* firstRun = root->findChild<QQuickItem*>(QStringLiteral("firstRun"));
    auto* rows = root->findChild<QQuickItem*>(QStringLiteral("rows"));
    ASSERT_TRUE(loading && firstRun && rows);
    EXPECT_TRUE(home->isLoadingLibrary());
    EXPECT_TRUE(loading->isVisible());
    // A library that is still loading has no titles to show yet, just like an empty one, so the
    // first-run loader must stay inactive until the load has ended.
    EXPECT_FALSE(firstRun->property("active").toBool());
    EXPECT_FALSE(rows->isVisible());
    scene->save(QStringLiteral("home-library-loading"));

    hold.end();
    // The hold is released first; waiting for the load while the database is still held could not
    // finish.
    run(store->waitForLoad());

    EXPECT_FALSE(loading->isVisible());
    EXPECT_FALSE(firstRun->property("active").toBool());
    EXPECT_TRUE(rows->isVisible());
    // A spotlight title proves that the home took in the loaded titles, beyond merely swapping one
    // face for another.
    EXPECT_FALSE(home->spotlightID().isEmpty());
}

TEST_F(HomeScreensTest, FullHomeWhileLoadingAndLoaded)
{
    fillLibrary();
    // The fake's answers are set before showHome(), which hands its catalogue to the model.
    fake.news = {};
    for (const MetadataCandidate& made : catalogue(QStringLiteral("Sortie"), 8))
        fake.news.append({ made, {}, std::nullopt });
    fake.recommendations = catalogue(QStringLiteral("Suggestion"), 10);
    fake.forYou = catalogue(QStringLiteral("Pour vous"), 10);
    // The canvas is far taller than a usual window so that one image takes in much more of the
    // page.
    const QSize size(1280, 2300);
    auto scene = makeScene(size);
    QQuickItem* root = nullptr;
    HomeModel* home = showHome(*scene, size, root);
    ASSERT_TRUE(home);
    ASSERT_FALSE(home->isFirstRun());
    // The clock has not moved since the home appeared, so the news answer is still pending both in
    // this image and in the check after it.
    scene->save(QStringLiteral("home-loading"));
    EXPECT_TRUE(home->row(QStringLiteral("news"))->isLoading());

    clock.advance(1s);
    TestWait::until([&] { return home->row(QStringLiteral("news"))->entries()->count() == 8; });
    scene->save(QStringLiteral("home-full"));
    EXPECT_EQ(home->row(QStringLiteral("news"))->entries()->count(), 8);

    // The banner's favourite button acts on the store's record and its label follows.
    auto* banner = root->findChild<QQuickItem*>(QStringLiteral("heroBanner"));
    ASSERT_TRUE(banner);
    auto* hero = banner->property("hero").value<HeroModel*>();
    ASSERT_TRUE(hero);
    // The spotlight title may or may not be one of the four favourites, so the checks compare with
    // the starting value. The second click puts that value back.
    const bool before = hero->favorite();
    auto* favourite = banner->findChild<QQuickItem*>(QStringLiteral("favorite"));
    ASSERT_TRUE(favourite);
    // Invoking the signal runs the button's handler directly, without depending on the pointer or
    // on where the button was laid out.
    QMetaObject::invokeMethod(favourite, "clicked");
    EXPECT_NE(hero->favorite(), before);
    QMetaObject::invokeMethod(favourite, "clicked");
    EXPECT_EQ(hero->favorite(), before);

    auto* details = banner->findChild<QQuickItem*>(QStringLiteral("details"));
    QMetaObject::invokeMethod(details, "clicked");
    // The favourite clicks must not have navigated: the path holds a single route, the one for the
    // title in the spotlight.
    ASSERT_EQ(appState.path().size(), 1);
    EXPECT_EQ(appState.path().first(), AppRoute::media(home->spotlightID()));
}

// Between its turns the home draws nothing, not even for the latest releases still loading out of
// view; a turn draws its transition. Out of sight nothing turns, and seen again the spotlight shows
// the title it would have reached, already in place.
TEST_F(HomeScreensTest, TheHomeDrawsTheSpotlightsTurnsOnlyWhereTheyAreSeen)
{
    fillLibrary();
    // The test advances the clock by 7 s and 14 s, 21 s in all, far short of this delay.
    fake.delay = 24h; // the latest releases never come
    HomeCatalogue catalogue = fake.catalogue();
    catalogue.recommendations = {};
    catalogue.forYou = {};
    const QSize size(1280, 800);
    auto scene = makeScene(size);
    QQuickWindow& window = scene->window();
    QQuickItem* root = nullptr;
    // The offscreen pointer rests at the window's top left: below it, the banner never holds the rotation.
    HomeModel* home = showHome(*scene, size, root, catalogue, 48);
    ASSERT_TRUE(home);
    ASSERT_TRUE(home->row(QStringLiteral("news"))->isLoading());
    auto* texts = root->findChild<QQuickItem*>(QStringLiteral("texts"));
    auto* banner = root->findChild<QQuickItem*>(QStringLiteral("heroBanner"));
    ASSERT_TRUE(texts && banner);
    // Counts the frames drawn at rest. The scene must settle and pending frames must run out
    // first, or the end of a transition would be counted as drawing between turns.
    const auto still = [&] {
        EXPECT_TRUE(SceneSettle::wait(window));
        FrameCount::quiet({ &window });
        return FrameCount::during({ &window });
    };
    EXPECT_EQ(still(), 0) << "between turns";

    const QString first = home->spotlightID();
    // Seven seconds bring one turn. Whether the scene is settled is asked right after, while the
    // transition is still under way.
    clock.advance(7s);
    EXPECT_NE(home->spotlightID(), first);
    EXPECT_FALSE(SceneSettle::isSettled(window)) << "the turn's transition plays";
    EXPECT_EQ(still(), 0) << "after the turn";

    root->setVisible(false);
    // Hiding the home may itself cause a frame, so pending frames are let out before the count
    // below begins.
    FrameCount::quiet({ &window });
    const QString unseen = home->spotlightID();
    // Time for two turns passes while the home is hidden. The title must stay put for now and
    // catch up when the home is shown again.
    clock.advance(14s);
    EXPECT_EQ(home->spotlightID(), unseen) << "no turn out of sight";
    EXPECT_EQ(FrameCount::during({ &window }), 0) << "out of sight";

    root->setVisible(true);
    // Two turns lead to a different title only if the pool holds more than two; with two titles
    // they would come back to the same one. The library's ten titles leave room for that.
    EXPECT_NE(home->spotlightID(), unseen) << "two turns on";
    // Opacity and zoom are read with no wait after showing, so an entrance animation that had just
    // begun would be caught part way.
    EXPECT_DOUBLE_EQ(texts->opacity(), 1) << "its title in place, without an entrance";
    EXPECT_DOUBLE_EQ(banner->property("zoom").toDouble(), 1);

    // Scrolled past the latest releases, which still load just above the view.
    auto* rows = root->findChild<QQuickItem*>(QStringLiteral("rows"));
    ASSERT_TRUE(rows);
    // The view creates delegates around its visible area, so it is moved to row 3 before
    // itemAtIndex() is asked for that row; the call gives null for a delegate that does not exist.
    QMetaObject::invokeMethod(rows, "positionViewAtIndex", Q_ARG(int, 3), Q_ARG(int, 1 /* ListView.Beginning */));
    QQuickItem* news = nullptr;
    QMetaObject::invokeMethod(rows, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, news), Q_ARG(int, 3));
    ASSERT_TRUE(news);
    // The row's bottom edge plus 40 becomes the top of the view: the row lies just above it, near
    // enough for its delegate to stay alive.
    rows->setProperty("contentY", news->y() + news->height() + 40);
    const QList<QQuickItem*> lines = QuickTree::named(news, QStringLiteral("loadingLine"));
    // For Qt an item scrolled out of view still counts as visible. The check makes sure that a
    // loading line exists and is shown, since otherwise drawing no frames would prove nothing.
    ASSERT_TRUE(!lines.isEmpty() && lines.first()->isVisible()) << "the latest releases' loading line, out of view";
    EXPECT_EQ(still(), 0) << "the latest releases loading out of view";
}
