// Renders the home screen with a French library into PNG files (tests/data/screens in the build
// folder): the first-run home, the home while its catalogue rows load, and a full home. Drives the
// banner's buttons and a catalogue card through the screen.
#include "ArtworkFixtures.h"
#include "Home/FakeCatalogue.h"
#include "Home/FirstRunModel.h"
#include "Home/HeroModel.h"
#include "Home/HomeModel.h"
#include "QmlScene.h"
#include "ServicesFixture.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct Title
{
    const char* name;
    MediaKind kind;
    qint64 year;
    qint64 runtime;
    const char* genres;
    double rating;
};

const Title Titles[] = {
    { "Portrait de la jeune fille en feu", MediaKind::movie, 2019, 122, "Drame,Romance,Histoire", 8.1 },
    { "Le Bureau des légendes", MediaKind::series, 2015, 52, "Drame,Thriller", 8.6 },
    { "Les Misérables", MediaKind::movie, 2019, 104, "Drame,Crime,Thriller", 7.6 },
    { "Dix pour cent", MediaKind::series, 2015, 52, "Comédie,Drame", 7.9 },
    { "Le Fabuleux Destin d'Amélie Poulain", MediaKind::movie, 2001, 122, "Comédie,Romance", 8.3 },
    { "Lupin", MediaKind::series, 2021, 45, "Crime,Drame,Mystère", 7.5 },
    { "La Haine", MediaKind::movie, 1995, 98, "Crime,Drame", 8.1 },
    { "Intouchables", MediaKind::movie, 2011, 112, "Comédie,Drame", 8.5 },
    { "Le Dîner de cons", MediaKind::movie, 1998, 80, "Comédie", 7.7 },
    { "OSS 117 : Le Caire, nid d'espions", MediaKind::movie, 2006, 99, "Comédie,Aventure,Crime", 6.9 },
};

} // namespace

class HomeScreensTest : public ServicesFixture
{
protected:
    HomeScreensTest()
        : fake(clock)
    {
    }

    QString picture(const QString& name, QColor top, QSize size = QSize(500, 750))
    {
        return servedArtwork(server, name, top, size);
    }

    void fillLibrary()
    {
        const QColor tops[] = { QColor(150, 60, 40), QColor(40, 70, 130), QColor(90, 110, 60), QColor(120, 50, 120) };
        int index = 0;
        for (const Title& title : Titles) {
            const QString name = QString::fromUtf8(title.name);
            Media media = addMedia(name, title.kind, 1000 + index);
            media.year = title.year;
            media.runtime = title.runtime;
            media.genres = QString::fromUtf8(title.genres).split(QLatin1Char(','));
            media.imdbRating = title.rating;
            media.certification = index % 3 == 0 ? std::optional(QStringLiteral("Tous publics")) : std::nullopt;
            media.overview
                = QStringLiteral("Une histoire française, racontée avec soin : des personnages qui "
                                 "se cherchent, une ville qui ne dort jamais, et une fin qu'on n'oublie pas.");
            media.posterURL = picture(name, tops[index % 4]);
            media.backdropURL = picture(name + QStringLiteral("-fond"), tops[(index + 1) % 4], QSize(960, 540));
            if (index == 7)
                media.metadataState = MetadataState::unmatched;
            EXPECT_TRUE(database->upsert(media));
            const VideoFile file = title.kind == MediaKind::series ? addFile(media, name + ".s01e01.mkv", 1, 1)
                                                                   : addFile(media, name + ".mkv");
            if (index % 3 == 0)
                addProgress({ file.id, media.id, 1800.0 + 300 * index, 5400, false, 1, clock.now() });
            clock.advance(1min);
            ++index;
        }
        open();
        for (int favourite = 0; favourite < 4; ++favourite)
            store->toggleFavorite(store->items()[favourite]);
        store->toggleWishlist(
            { 1399, "Le Bureau", "Le Bureau", 2015, {}, picture("wish-a", QColor(60, 90, 140)) }, MediaKind::series);
        store->clearBanner();
    }

    QList<MetadataCandidate> catalogue(const QString& prefix, int count)
    {
        QList<MetadataCandidate> list;
        const QColor tops[] = { QColor(170, 90, 40), QColor(50, 100, 150), QColor(120, 40, 60) };
        for (int index = 0; index < count; ++index) {
            MetadataCandidate made;
            made.id = 5000 + index;
            made.title = prefix + QStringLiteral(" %1").arg(index + 1);
            made.originalTitle = made.title;
            made.year = 2024 - index;
            made.rating = 6.5 + index % 3;
            made.posterURL = picture(made.title, tops[index % 3]);
            list.append(made);
        }
        return list;
    }

    std::unique_ptr<QmlScene> makeScene(QSize size)
    {
        auto scene = std::make_unique<QmlScene>(&images, size);
        LibraryActions::install(scene->engine(), services());
        return scene;
    }

    HomeModel* showHome(QmlScene& scene, QSize size)
    {
        QQuickItem* root = nullptr;
        return showHome(scene, size, root);
    }

    HomeModel* showHome(QmlScene& scene, QSize size, QQuickItem*& root)
    {
        root = scene.show(QStringLiteral("VimboCanvas { width: %1; height: %2; HomeView { objectName: \"home\"; "
                                         "anchors.fill: parent } }")
                              .arg(size.width())
                              .arg(size.height())
                              .toUtf8());
        EXPECT_TRUE(root);
        auto* view = root->findChild<QQuickItem*>(QStringLiteral("home"));
        auto* home = view ? view->property("home").value<HomeModel*>() : nullptr;
        EXPECT_TRUE(home);
        if (home) {
            home->setGenreSeed(42);
            home->configure({ store.get(), &appState, settings.get(), fake.catalogue(), &clock });
            home->appear();
        }
        return home;
    }

    FakeHttpServer server;
    FakeCatalogue fake;
};

TEST_F(HomeScreensTest, FirstRunHomeWithItsStepsAndTrendingRows)
{
    open();
    fake.trending[MediaKind::movie] = catalogue(QStringLiteral("Film du moment"), 20);
    fake.trending[MediaKind::series] = catalogue(QStringLiteral("Série du moment"), 6);
    Media featured;
    featured.title = QStringLiteral("Anatomie d'une chute");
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

    auto* loader = root->findChild<QQuickItem*>(QStringLiteral("firstRun"));
    ASSERT_TRUE(loader);
    auto* page = loader->property("item").value<QQuickItem*>();
    ASSERT_TRUE(page);
    auto* model = page->property("model").value<FirstRunModel*>();
    ASSERT_TRUE(model);
    model->configure({ store.get(), &appState, settings.get(), fake.catalogue() });
    scene->save(QStringLiteral("home-first-run-loading"));

    model->appear();
    clock.advance(3s);
    ASSERT_TRUE(model->hasFeature());
    QTest::qWait(1500);
    scene->save(QStringLiteral("home-first-run"));
    EXPECT_EQ(model->films()->count(), 18);
}

TEST_F(HomeScreensTest, FullHomeWhileLoadingAndLoaded)
{
    fillLibrary();
    fake.news = {};
    for (const MetadataCandidate& made : catalogue(QStringLiteral("Sortie"), 8))
        fake.news.append({ made, {}, std::nullopt });
    fake.recommendations = catalogue(QStringLiteral("Suggestion"), 10);
    fake.forYou = catalogue(QStringLiteral("Pour vous"), 10);
    const QSize size(1280, 2300);
    auto scene = makeScene(size);
    QQuickItem* root = nullptr;
    HomeModel* home = showHome(*scene, size, root);
    ASSERT_TRUE(home);
    ASSERT_FALSE(home->isFirstRun());
    QTest::qWait(1500);
    scene->save(QStringLiteral("home-loading"));
    EXPECT_TRUE(home->row(QStringLiteral("news"))->isLoading());

    clock.advance(1s);
    QTest::qWait(1500);
    scene->save(QStringLiteral("home-full"));
    EXPECT_EQ(home->row(QStringLiteral("news"))->entries()->count(), 8);

    // The banner's favourite button acts on the store's record and its label follows.
    auto* banner = root->findChild<QQuickItem*>(QStringLiteral("heroBanner"));
    ASSERT_TRUE(banner);
    auto* hero = banner->property("hero").value<HeroModel*>();
    ASSERT_TRUE(hero);
    const bool before = hero->favorite();
    auto* favourite = banner->findChild<QQuickItem*>(QStringLiteral("favorite"));
    ASSERT_TRUE(favourite);
    QMetaObject::invokeMethod(favourite, "clicked");
    EXPECT_NE(hero->favorite(), before);
    QMetaObject::invokeMethod(favourite, "clicked");
    EXPECT_EQ(hero->favorite(), before);

    auto* details = banner->findChild<QQuickItem*>(QStringLiteral("details"));
    QMetaObject::invokeMethod(details, "clicked");
    ASSERT_EQ(appState.path().size(), 1);
    EXPECT_EQ(appState.path().first(), AppRoute::media(home->spotlightID()));
}
