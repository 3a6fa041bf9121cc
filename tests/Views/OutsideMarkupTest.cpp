// Text from outside drawn as markup fetches the addresses its image tags name (and, in a menu
// entry, crashed the program). Each screen here shows titles, names, reviews, episodes, a review of
// the user's and collection names whose every word holds such a tag, aimed at a trap on loopback:
// nothing may reach it. The screens are rendered into PNG files (tests/data/screens in the build
// folder), where the tags must read as written.
#include "Detail/TitlePage.h"
#include "OutsideMarkupTrap.h"
#include "QmlScene.h"
#include "QuickTree.h"
#include "SceneSettle.h"
#include "Services/TV/GrandEcran.h"
#include "ServicesFixture.h"
#include "TV/TVModeModel.h"
#include "TestWait.h"

#include <QQmlProperty>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class OutsideMarkupTest : public ServicesOver<LibraryStoreMetadataFixture>
{
protected:
    /// `words` behind an image tag whose address is the trap's `/<name>`.
    QString tagged(const QString& name, const QString& words = u"Texte"_s) const { return trap.tagged(name, words); }

    Media addFilm()
    {
        Media film = addMedia(tagged(u"titre"_s, u"Titre"_s), MediaKind::movie, 603);
        film.originalTitle = tagged(u"titre-original"_s);
        film.year = 1999;
        film.runtime = 136;
        film.overview = tagged(u"resume"_s, u"Un résumé venu de TMDB."_s);
        film.tagline = tagged(u"accroche"_s);
        film.genres = { tagged(u"genre"_s) };
        film.directors = { tagged(u"realisation"_s) };
        film.production = { tagged(u"production"_s) };
        film.certification = tagged(u"classement"_s);
        film.language = u"fr"_s;
        film.imdbRating = 8.7;
        film.metadataState = MetadataState::matched;
        for (qint64 index = 0; index < 3; ++index)
            film.cast.append(CastMember {
                100 + index, tagged(u"acteur-%1"_s.arg(index)), tagged(u"role-%1"_s.arg(index)), std::nullopt, index });
        EXPECT_TRUE(database->upsert(film));
        addFile(film, tagged(u"fichier"_s, u"film.mkv"_s));
        return film;
    }

    Media addSeries()
    {
        Media series = addMedia(tagged(u"serie"_s, u"Série"_s), MediaKind::series, 4402);
        series.creators = { tagged(u"creation"_s) };
        series.networks = { tagged(u"chaine"_s) };
        series.metadataState = MetadataState::matched;
        EXPECT_TRUE(database->upsert(series));
        for (int episode = 1; episode <= 2; ++episode) {
            VideoFile file = addFile(series, u"serie.s01e0%1.mkv"_s.arg(episode), 1, episode);
            file.episodeTitle = tagged(u"episode-%1"_s.arg(episode));
            file.episodeOverview = tagged(u"episode-resume-%1"_s.arg(episode));
            EXPECT_TRUE(database->upsert(file));
        }
        addFile(series, u"serie.s02e01.mkv"_s, 2, 1);
        return series;
    }

    std::unique_ptr<QmlScene> makeScene(QSize size)
    {
        auto scene = std::make_unique<QmlScene>(&images, size);
        LibraryActions::install(scene->engine(), services());
        return scene;
    }

    /// What reached the trap once the scene was drawn.
    QStringList reachedTrap(QmlScene& scene) { return trap.reached(scene.engine(), scene.window()); }

    OutsideMarkupTrap trap;
};

TEST_F(OutsideMarkupTest, TheLibrarysCardsAndTheirToolTip)
{
    addFilm();
    addSeries();
    openWithServers();
    auto scene = makeScene(QSize(900, 560));
    QQuickItem* root = scene->show(R"(
VimboCanvas {
    width: 900; height: 560
    PosterGrid {
        objectName: "grid"
        anchors.fill: parent
        topMargin: 40
        posterWidth: 150
        model: PosterModel { store: LibraryActions.store; list: PosterModel.All }
    }
})");
    ASSERT_TRUE(root);
    ASSERT_TRUE(SceneSettle::wait(scene->window()));
    QQuickItem* card = nullptr;
    QMetaObject::invokeMethod(
        root->findChild<QQuickItem*>(u"grid"_s), "itemAtIndex", Q_RETURN_ARG(QQuickItem*, card), Q_ARG(int, 0));
    ASSERT_TRUE(card);
    // Under the picture, the card's title shows in a tool tip.
    QQuickItem* artwork = card->findChild<QQuickItem*>(u"artwork"_s);
    ASSERT_TRUE(artwork);
    QTest::mouseMove(&scene->window(), artwork->mapToScene(QPointF(artwork->width() / 2, 20)).toPoint());
    QTest::mouseMove(
        &scene->window(), artwork->mapToScene(QPointF(artwork->width() / 2, artwork->height() + 12)).toPoint());
    QQuickItem* reach = scene->show("Item { readonly property QtObject tip: ToolTip.toolTip }");
    ASSERT_TRUE(reach);
    auto* toolTip = reach->property("tip").value<QObject*>();
    ASSERT_TRUE(toolTip);
    ASSERT_TRUE(TestWait::until([&] { return toolTip->property("visible").toBool(); }))
        << "hovering: " << card->property("hovering").toBool();
    EXPECT_TRUE(toolTip->property("text").toString().startsWith(u"<img"_s));
    scene->save(u"outside-markup-cards"_s);

    EXPECT_EQ(reachedTrap(*scene), QStringList());
}

TEST_F(OutsideMarkupTest, AFilmsPageWithItsReviewsCastAndFiles)
{
    tmdbHost.route("GET", u"/3/movie/603/reviews"_s,
        FakeResponse::json(R"({"id":603,"page":1,"results":[{"id":"a","author":")"
            + tagged(u"auteur"_s, u"Auteur"_s).replace(u'"', u"\\\""_s).toUtf8() + R"(","content":")"
            + tagged(u"avis"_s, u"Un avis venu de TMDB."_s).replace(u'"', u"\\\""_s).toUtf8()
            + R"(","created_at":"2024-05-02T10:00:00.000Z","author_details":{"rating":8}}]})"));
    const Media film = addFilm();
    openWithServers();
    ASSERT_TRUE(store->persist(UserData { film.id, true, false, 8, tagged(u"ma-critique"_s), clock.now() }));
    auto scene = makeScene(QSize(1180, 2300));
    QQuickItem* page
        = scene->show("MediaDetailView { width: 1180; height: 2300; mediaID: \"" + film.id.toUtf8() + "\" }");
    ASSERT_TRUE(page);
    ASSERT_TRUE(TestWait::until([&] { return !QuickTree::named(page, u"author"_s).isEmpty(); }))
        << "the audience reviews came from TMDB";
    scene->save(u"outside-markup-film"_s);

    EXPECT_EQ(reachedTrap(*scene), QStringList());
}

TEST_F(OutsideMarkupTest, ASeriesPageWithItsEpisodes)
{
    const Media series = addSeries();
    openWithServers();
    auto scene = makeScene(QSize(1180, 1700));
    QQuickItem* page
        = scene->show("MediaDetailView { width: 1180; height: 1700; mediaID: \"" + series.id.toUtf8() + "\" }");
    ASSERT_TRUE(page);
    ASSERT_TRUE(TestWait::until([&] { return QuickTree::named(page, u"episodeTitle"_s).size() == 2; }));
    scene->save(u"outside-markup-series"_s);

    EXPECT_EQ(reachedTrap(*scene), QStringList());
}

TEST_F(OutsideMarkupTest, TheTVModesTilesAndHeader)
{
    addFilm();
    addSeries();
    openWithServers();
    GrandEcran ecran { clock };
    auto scene = makeScene(QSize(1920, 1080));
    QQuickItem* root = scene->showFile(u"TV/TVModeView.qml"_s, { { "width", 1920 }, { "height", 1080 } });
    ASSERT_TRUE(root);
    root->forceActiveFocus();
    auto* tv = root->property("tv").value<TVModeModel*>();
    ASSERT_TRUE(tv);
    tv->configure(
        { &ecran, store.get(), [&] { ecran.reconstruire(store->items(), GrandEcran::Titres::enPlace); }, &clock });
    tv->montrer();
    ASSERT_TRUE(TestWait::until([&] { return !QuickTree::named(root, u"poster"_s).isEmpty(); }));
    scene->save(u"outside-markup-tv"_s);

    EXPECT_EQ(reachedTrap(*scene), QStringList());
}

// The deletion's question names the title; the menus list the user's collections by name.
TEST_F(OutsideMarkupTest, TheDeleteDialogAndTheMenusOfCollections)
{
    const Media film = addFilm();
    openWithServers();
    (void)store->createCollection(tagged(u"collection"_s, u"Ma collection"_s), std::nullopt);
    auto scene = makeScene(QSize(900, 700));
    QQuickItem* root = scene->show("Item {\n    anchors.fill: parent\n"
                                   "    DeleteConfirmation { objectName: \"dialog\"; mediaID: \""
        + film.id.toUtf8()
        + "\" }\n"
          "    MediaContextMenu { objectName: \"menu\"; mediaID: \""
        + film.id.toUtf8() + "\" }\n}");
    ASSERT_TRUE(root);
    auto* dialog = root->findChild<QObject*>(u"dialog"_s);
    auto* menu = root->findChild<QObject*>(u"menu"_s);
    ASSERT_TRUE(dialog && menu);
    dialog->setProperty("mediaTitle", film.title);
    QMetaObject::invokeMethod(dialog, "open");
    ASSERT_TRUE(TestWait::until([&] { return dialog->property("opened").toBool(); }));
    scene->save(u"outside-markup-delete"_s);
    QMetaObject::invokeMethod(dialog, "close");
    ASSERT_TRUE(TestWait::until([&] { return !dialog->property("visible").toBool(); }));

    QMetaObject::invokeMethod(menu, "open");
    ASSERT_TRUE(TestWait::until([&] { return menu->property("opened").toBool(); }));
    QObject* collections = nullptr;
    for (QObject* child : menu->findChildren<QObject*>())
        if (child->property("title").toString() == u"Ajouter à une collection"_s)
            collections = child;
    ASSERT_TRUE(collections);
    QMetaObject::invokeMethod(collections, "open");
    ASSERT_TRUE(TestWait::until([&] { return collections->property("opened").toBool(); }));
    scene->save(u"outside-markup-collections"_s);

    EXPECT_EQ(reachedTrap(*scene), QStringList());
}

} // namespace
