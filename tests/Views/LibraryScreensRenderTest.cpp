// Renders the library screens with a French library of forty titles into PNG files
// (tests/data/screens in the build folder) — the films grid, its filter bar with a menu open, the
// series screen emptied by a filter, the genre overview and a genre's catalogue — and drives them.
#include "ArtworkFixtures.h"
#include "QmlScene.h"
#include "QuickTree.h"
#include "SceneSettle.h"
#include "ServicesFixture.h"
#include "SettledClick.h"
#include "TestWait.h"
#include "Welcome/FolderPicker.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlProperty>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Text is kept as UTF-8 bytes and must go through QString::fromUtf8(), as the names and genres
// hold accents.
struct ShelfTitle
{
    const char* name;
    MediaKind kind;
    int year;
    // Separated by commas without spaces: fillLibrary() splits on the comma alone, so a space
    // would become part of the genre's name.
    const char* genres;
    // The made-up catalogue reuses three of these ids, 101, 2330 and 9322, to stand for titles
    // already owned.
    int tmdbID;
};

// The tests count on this table: 28 films, then 12 series, no series with "Romance", and four
// dramas from the 2010s. A row's position also decides its poster and its progress in
// fillLibrary(), so a row inserted in the middle changes which titles are seen.
const ShelfTitle Library[] = {
    { "Amélie", MediaKind::movie, 2001, "Comédie,Romance", 194 },
    { "La Haine", MediaKind::movie, 1995, "Drame,Crime", 406 },
    { "Intouchables", MediaKind::movie, 2011, "Comédie,Drame", 77338 },
    { "Les Misérables", MediaKind::movie, 2019, "Drame,Crime", 586863 },
    { "Portrait de la jeune fille en feu", MediaKind::movie, 2019, "Drame,Romance", 531428 },
    { "Le Dîner de cons", MediaKind::movie, 1998, "Comédie", 9421 },
    { "La Cité de la peur", MediaKind::movie, 1994, "Comédie", 10019 },
    { "Le Fabuleux Destin", MediaKind::movie, 2002, "Comédie", 1 },
    { "Les Intouchables du rail", MediaKind::movie, 1987, "Action", 2 },
    { "Le Samouraï", MediaKind::movie, 1967, "Crime,Drame", 5511 },
    { "À bout de souffle", MediaKind::movie, 1960, "Crime,Drame", 269 },
    { "Les 400 Coups", MediaKind::movie, 1959, "Drame", 147 },
    { "Jeux interdits", MediaKind::movie, 1952, "Drame,Guerre", 5000 },
    { "Le Grand Bleu", MediaKind::movie, 1988, "Aventure,Drame", 175 },
    { "Léon", MediaKind::movie, 1994, "Action,Crime", 101 },
    { "Nikita", MediaKind::movie, 1990, "Action,Thriller", 9322 },
    { "Subway", MediaKind::movie, 1985, "Crime,Thriller", 11000 },
    { "Taxi", MediaKind::movie, 1998, "Action,Comédie", 2330 },
    { "Les Choristes", MediaKind::movie, 2004, "Drame,Musique", 5528 },
    { "Bienvenue chez les Ch'tis", MediaKind::movie, 2008, "Comédie", 10816 },
    { "OSS 117 : Le Caire, nid d'espions", MediaKind::movie, 2006, "Comédie,Action", 15152 },
    { "The Artist", MediaKind::movie, 2011, "Comédie,Drame,Romance", 74643 },
    { "Titane", MediaKind::movie, 2021, "Horreur,Thriller", 630240 },
    { "Anatomie d'une chute", MediaKind::movie, 2023, "Crime,Drame", 915935 },
    { "Le Règne animal", MediaKind::movie, 2023, "Aventure,Fantastique", 802219 },
    { "La Nuit américaine", MediaKind::movie, 1973, "Comédie,Drame", 1675 },
    { "Delicatessen", MediaKind::movie, 1991, "Comédie,Science-Fiction", 892 },
    { "Les Tontons flingueurs", MediaKind::movie, 1963, "Comédie,Crime", 15897 },
    { "Le Bureau des légendes", MediaKind::series, 2015, "Drame,Thriller", 62823 },
    { "Dix pour cent", MediaKind::series, 2015, "Comédie,Drame", 62354 },
    { "Lupin", MediaKind::series, 2021, "Crime,Mystère", 96677 },
    { "Engrenages", MediaKind::series, 2005, "Crime,Drame", 7031 },
    { "Kaamelott", MediaKind::series, 2005, "Comédie,Fantastique", 11162 },
    { "Les Revenants", MediaKind::series, 2012, "Drame,Fantastique", 45035 },
    { "Baron noir", MediaKind::series, 2016, "Drame", 64254 },
    { "Hippocrate", MediaKind::series, 2018, "Drame", 80035 },
    { "Platane", MediaKind::series, 2011, "Comédie", 45102 },
    { "Fais pas ci, fais pas ça", MediaKind::series, 2007, "Comédie", 13965 },
    { "Validé", MediaKind::series, 2020, "Drame,Musique", 102351 },
    { "La Flamme", MediaKind::series, 2020, "Comédie", 114695 },
};

const QColor Tops[] = { QColor(150, 60, 40), QColor(40, 70, 130), QColor(90, 110, 60), QColor(120, 50, 120),
    QColor(30, 110, 120), QColor(140, 110, 40) };

// Entries 1, 2 and 3 carry the library's ids for Léon, Taxi and Nikita, and the others get 70000 +
// index. Entry 6, "Le Samouraï", has the name of a film in the library but the id 70006, so it
// must not count as owned.
QJsonObject catalogueEntry(int index)
{
    static const char* Names[] = { "Mad Max : Fury Road", "Léon", "Taxi", "Nikita", "John Wick", "Heat", "Le Samouraï",
        "Ronin", "Drive", "Collateral", "Sicario", "Point Break", "Die Hard", "Speed", "Terminator 2", "Aliens",
        "Predator", "RoboCop" };
    const int id = index == 1 ? 101 : index == 2 ? 2330 : index == 3 ? 9322 : 70000 + index;
    // The file name, such as "c6" for entry 6, is the key under which the artwork server looks up
    // the title to draw on the poster.
    QJsonObject entry { { "id", id }, { "title", QString::fromUtf8(Names[index % std::size(Names)]) },
        { "poster_path", QStringLiteral("/p/c%1.png").arg(index) } };
    // Entries 4, 9 and 14 have no date, and below, entries 3, 7, 11 and 15 have no rating, so the
    // page also renders tiles that lack one or the other. The dates present run from 1984 upwards,
    // two years per entry.
    if (index % 5 != 4)
        entry.insert("release_date", QStringLiteral("%1-06-01").arg(1984 + index * 2));
    if (index % 4 != 3)
        entry.insert("vote_average", 6.1 + (index % 7) * 0.4);
    return entry;
}

/// The genre's first page holds `count` entries, the others none.
FakeResponse cataloguePage(const RecordedRequest& request, int count)
{
    QJsonArray results;
    // The page number is part of the loop's condition, so a request for page 2 skips the loop and
    // gets an empty result list, which ends the catalogue.
    for (int index = 0; request.queryValue(u"page"_s).toInt() == 1 && index < count; ++index)
        results.append(catalogueEntry(index));
    return FakeResponse::json(QJsonDocument(QJsonObject { { "results", results } }).toJson());
}

// The canvas has the same 1240 by 860 as the scenes that show it; change both together. Genre 28
// is the id that the overview's list gives to "Action".
const char* const GenreCatalogueScene = R"(
VimboCanvas {
    width: 1240; height: 860
    CategorieView { anchors.fill: parent; genreID: 28; genreName: "Action" }
})";

} // namespace

class LibraryScreensRenderTest : public ServicesOver<LibraryStoreMetadataFixture>
{
protected:
    // The image base and the poster handler are set before fillLibrary(), which ends by opening
    // the services, so catalogue posters are fetched from the local server.
    void SetUp() override
    {
        tmdbImageBase = artwork.baseUrl().toString() + u"/t/p/"_s;
        // Answers requests that have no route of their own by drawing a poster. "/affiches/12.png"
        // gives the key "12" and so the title "Jeux interdits"; an unknown key is drawn as it is.
        // The titles are looked up at each request, so a test can add keys after SetUp().
        artwork.fallback([this](const RecordedRequest& request) {
            const QString key = request.path.section(u'/', -1).section(u'.', 0, 0);
            const QString name = posterTitles.value(key, key);
            // The colour comes from the key's hash, so one poster keeps its colour however often
            // it is requested.
            return posterResponse(name.left(11).toUpper(), Tops[qHash(key) % std::size(Tops)], QColor(20, 18, 24));
        });
        fillLibrary();
    }

    // Writes the whole table, then opens the services over it. What a title gets follows from its
    // index, so each run has the same mix of seen, begun and unseen titles, with and without
    // posters.
    void fillLibrary()
    {
        int index = 0;
        for (const ShelfTitle& title : Library) {
            const QString name = QString::fromUtf8(title.name);
            Media media = addMedia(name, title.kind, title.tmdbID);
            media.year = title.year;
            media.genres = QString::fromUtf8(title.genres).split(u',');
            media.metadataState = MetadataState::matched;
            posterTitles.insert(QString::number(index), name);
            // Every sixth title, from index 5, has no poster address, so the grid also shows tiles
            // without artwork: "Le Dîner de cons", "Les 400 Coups" and "Taxi" among the films.
            if (index % 6 != 5)
                media.posterURL = artwork.baseUrl().toString() + u"/affiches/"_s + QString::number(index) + u".png"_s;
            EXPECT_TRUE(database->upsert(media));
            // A series gets eight episodes in season 1, a film one file with season 0.
            const int files = title.kind == MediaKind::series ? 8 : 1;
            for (int episode = 1; episode <= files; ++episode) {
                const VideoFile file
                    = addFile(media, name + u".mkv"_s, title.kind == MediaKind::series ? 1 : 0, episode);
                // Every third title is finished in all its files, at 5400 of 5400 seconds. A title
                // whose index leaves 1 when divided by 4 has only its first file begun, at 1500.
                // Index 9 meets both conditions and counts as finished, because the values test
                // the first one. Among the films, indexes 0, 3, up to 27 are finished, which makes
                // ten.
                if (index % 3 == 0 || (index % 4 == 1 && episode == 1))
                    addProgress(
                        { file.id, media.id, index % 3 == 0 ? 5400.0 : 1500.0, 5400, index % 3 == 0, 1, clock.now() });
            }
            ++index;
        }
        openWithServers();
    }

    // The actions go on the engine before the scene is handed over, so they are in place when the
    // caller loads its QML. The caller owns the scene, which borrows the fixture's `images` and
    // must not outlive the test.
    std::unique_ptr<QmlScene> makeScene(QSize size)
    {
        auto scene = std::make_unique<QmlScene>(&images, size);
        LibraryActions::install(scene->engine(), services());
        return scene;
    }

    /// The films' or series' browser (`kind` "movie" or "series") filling a scene of `size`; its root.
    static QQuickItem* showBrowser(QmlScene& scene, QSize size, const char* kind)
    {
        // The view's kind is a quoted string in the QML, and the canvas takes the size given to
        // the scene so that the view fills it.
        return scene.show(QStringLiteral("VimboCanvas {\n    width: %1; height: %2\n"
                                         "    LibraryBrowserView { anchors.fill: parent; kind: \"%3\" }\n}")
                              .arg(size.width())
                              .arg(size.height())
                              .arg(QLatin1String(kind))
                              .toUtf8());
    }

    // Searches all descendants by objectName and returns null when none matches. Names such as
    // "action" occur in more than one panel, so the search has to start from the right one.
    static QQuickItem* find(QQuickItem* root, const char* name)
    {
        return root->findChild<QQuickItem*>(QString::fromLatin1(name));
    }

    // A null target fails here, so the result of find() can be passed straight in. ASSERT only
    // leaves this helper: the test itself goes on after a failed click.
    static void click(QmlScene&, QQuickItem* target)
    {
        ASSERT_TRUE(target);
        ASSERT_TRUE(SettledClick::click(*target)) << "never settled";
    }

    FakeHttpServer artwork;
    QHash<QString, QString> posterTitles; ///< by the poster's file name
};

TEST_F(LibraryScreensRenderTest, FilmsGridWithItsHeaderAndFilterBar)
{
    // Set before the screen exists, because the default order is applied as it opens. The test
    // never sets a sort on the navigation state itself.
    settings->setDefaultSort(AppSettings::LibrarySort::yearDescending);
    const QSize size(1280, 860);
    auto scene = makeScene(size);
    QQuickItem* root = showBrowser(*scene, size, "movie");
    ASSERT_TRUE(root);
    scene->save(u"library-films"_s);

    EXPECT_EQ(appState.sort(), AppSettings::LibrarySort::yearDescending) << "the screen opens with the default order";
    QQuickItem* summary = find(root, "summary");
    ASSERT_TRUE(summary);
    // The ten seen films are those at indexes 0, 3, 6, up to 27. The text is compared only up to
    // the size, which this test does not fix.
    EXPECT_TRUE(summary->property("text").toString().startsWith(u"28 films · 10 vus · "_s));
    QQuickItem* grid = find(root, "grid");
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->property("count").toInt(), 28);
    EXPECT_FALSE(find(root, "emptyState")->isVisible());
}

// The films scrolled down, brought back to their top and opened again (a search, or a change of
// theme, remakes the screen) show their title, counts and filter bar, not the first row of posters.
TEST_F(LibraryScreensRenderTest, FilmsOpenedAgainStartAtTheirHeader)
{
    const QSize size(1280, 860);
    // Each round builds a new scene over the same services and navigation state, and the scene is
    // destroyed at the end of the round. The second round thus opens the screen after an earlier
    // one has been scrolled.
    for (const char* visit : { "first", "again" }) {
        auto scene = makeScene(size);
        QQuickItem* root = showBrowser(*scene, size, "movie");
        ASSERT_TRUE(root);
        QQuickItem* grid = find(root, "grid");
        ASSERT_TRUE(grid);
        // The position means something only once the grid has its titles and the layout has
        // settled, hence the two waits before measuring.
        ASSERT_TRUE(TestWait::until([&] { return grid->property("count").toInt() > 0; }));
        ASSERT_TRUE(SceneSettle::wait(scene->window()));
        QQuickItem* summary = find(root, "summary");
        ASSERT_TRUE(summary);
        // The counts' top left corner is expressed in the grid's coordinates; a negative y would
        // put it above the visible part.
        EXPECT_GE(summary->mapToItem(grid, QPointF()).y(), 0) << visit << ": the counts are in view";
        scene->save(u"library-films-"_s + QLatin1String(visit));
        // The resting position is read from the grid instead of being taken as 0, so the scroll
        // goes 900 down and back to wherever the top is.
        const qreal top = grid->property("contentY").toReal();
        grid->setProperty("contentY", top + 900);
        grid->setProperty("contentY", top);
    }
}

TEST_F(LibraryScreensRenderTest, GenreMenuOpenWithAFilterActive)
{
    // Both filters are set before the screen opens, and a film has to match both. Intouchables,
    // Les Misérables, Portrait de la jeune fille en feu and The Artist are left.
    appState.setSelectedGenre(u"Drame"_s);
    appState.setSelectedDecade(2010);
    const QSize size(1280, 760);
    auto scene = makeScene(size);
    QQuickItem* root = showBrowser(*scene, size, "movie");
    ASSERT_TRUE(root);
    ASSERT_TRUE(SceneSettle::wait(scene->window()));
    EXPECT_TRUE(find(root, "resetButton")->isVisible());
    click(*scene, find(root, "genreMenu"));
    scene->save(u"library-filter-menu"_s);

    // Looked up as a plain QObject because find() returns only visual items.
    auto* menu = find(root, "genreMenu")->findChild<QObject*>(u"menu"_s);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->property("visible").toBool());
    EXPECT_EQ(find(root, "grid")->property("count").toInt(), 4); // the four dramas of the 2010s
}

TEST_F(LibraryScreensRenderTest, SeriesEmptiedByAFilterOfferToResetIt)
{
    // Only films have this genre, so the series screen opens empty although it has twelve series.
    appState.setSelectedGenre(u"Romance"_s);
    const QSize size(1100, 700);
    auto scene = makeScene(size);
    QQuickItem* root = showBrowser(*scene, size, "series");
    ASSERT_TRUE(root);
    scene->save(u"library-series-no-result"_s);

    QQuickItem* empty = find(root, "emptyState");
    ASSERT_TRUE(empty && empty->isVisible());
    // The button is looked up inside the empty state, as other panels have an "action" too.
    click(*scene, find(empty, "action"));
    EXPECT_FALSE(appState.selectedGenre());
    // The result of the wait is not checked here; if the series do not come back, the expectation
    // below fails and prints the count that was reached.
    until([&] { return find(root, "grid")->property("count").toInt() == 12; });
    EXPECT_EQ(find(root, "grid")->property("count").toInt(), 12);
}

// No series folder yet: the empty "Séries" screen offers to choose it, through the folder dialog.
TEST_F(LibraryScreensRenderTest, SeriesWithoutAFolderOfferToChooseIt)
{
    // With series left in the library the screen would show them, folder or not. They are deleted
    // directly in the database, so the store has to reload before the screen opens.
    exec(u"DELETE FROM media WHERE kind = 'series'"_s);
    reload();
    settings->setSeriesFolderPath(std::nullopt);
    const QSize size(1100, 700);
    auto scene = makeScene(size);
    QQuickItem* root = showBrowser(*scene, size, "series");
    ASSERT_TRUE(root);
    scene->save(u"library-series-no-folder"_s);

    QQuickItem* empty = find(root, "emptyState");
    ASSERT_TRUE(empty && empty->isVisible());
    EXPECT_EQ(find(empty, "action")->property("text").toString(), u"Choisir le dossier des séries…"_s);
    click(*scene, find(empty, "action"));
    auto* dialog = root->findChild<QObject*>(u"folderDialog"_s);
    ASSERT_TRUE(dialog);
    // The dialog may take a moment to open after the click, so its visibility is waited for before
    // the picture is saved.
    EXPECT_TRUE(TestWait::until([&] { return dialog->property("visible").toBool(); }));
    EXPECT_EQ(dialog->property("title").toString(), FolderPicker::SeriesMessage);
    scene->save(u"library-series-folder-dialog"_s);
}

TEST_F(LibraryScreensRenderTest, GenreOverviewTiles)
{
    // Thirteen film genres here and two series genres below, with no id in common, make the
    // fifteen tiles. The routes have to exist before the view is shown and asks for the lists.
    tmdbHost.route("GET", u"/3/genre/movie/list"_s,
        FakeResponse::json(R"({"genres":[{"id":28,"name":"Action"},{"id":12,"name":"Aventure"},
            {"id":35,"name":"Comédie"},{"id":80,"name":"Crime"},{"id":99,"name":"Documentaire"},
            {"id":18,"name":"Drame"},{"id":14,"name":"Fantastique"},{"id":27,"name":"Horreur"},
            {"id":10402,"name":"Musique"},{"id":10749,"name":"Romance"},{"id":878,"name":"Science-Fiction"},
            {"id":53,"name":"Thriller"},{"id":10752,"name":"Guerre"}]})"));
    tmdbHost.route("GET", u"/3/genre/tv/list"_s,
        FakeResponse::json(R"({"genres":[{"id":9648,"name":"Mystère"},{"id":10764,"name":"Téléréalité"}]})"));
    auto scene = makeScene(QSize(1180, 820));
    QQuickItem* root = scene->show(R"(
VimboCanvas {
    width: 1180; height: 820
    CategoriesView { anchors.fill: parent }
})");
    ASSERT_TRUE(root);
    // Fifteen is reached only when both lists have arrived, so this waits for the two replies.
    ASSERT_TRUE(until([&] { return find(root, "grid")->property("count").toInt() == 15; }));
    scene->save(u"genre-overview"_s);

    QQuickItem* summary = find(root, "summary");
    EXPECT_TRUE(summary->property("text").toString().startsWith(u"15 genres du catalogue"_s));
}

TEST_F(LibraryScreensRenderTest, GenreCatalogueWithOwnedTitles)
{
    // The keys "c0" to "c17" match the poster paths of the eighteen entries served below. Without
    // them the posters would show the key instead of the title.
    for (int index = 0; index < 18; ++index)
        posterTitles.insert(u"c"_s + QString::number(index), catalogueEntry(index).value("title").toString());
    tmdbHost.route(
        "GET", u"/3/discover/movie"_s, [](const RecordedRequest& request) { return cataloguePage(request, 18); });
    auto scene = makeScene(QSize(1240, 860));
    QQuickItem* root = scene->show(GenreCatalogueScene);
    ASSERT_TRUE(root);
    ASSERT_TRUE(until([&] { return find(root, "count")->property("text").toString() == u"18 titres"_s; }));
    scene->save(u"genre-catalogue"_s);

    int owned = 0;
    // Tiles of titles that are not owned may carry a hidden mark, so only the visible ones are
    // counted. "Le Samouraï" is in both lists by name but under different ids, which is why the
    // total is three and not four.
    for (QQuickItem* mark : QuickTree::named(root, u"ownedMark"_s))
        owned += mark->isVisible() ? 1 : 0;
    EXPECT_EQ(owned, 3) << "Léon, Taxi and Nikita are in the library";
}

// TMDB unreachable: the genre screen says so, neither « Rien dans ce genre » nor the end of the
// catalogue, and « Réessayer » loads the titles once TMDB answers.
TEST_F(LibraryScreensRenderTest, GenreCatalogueOfflineSaysSoAndTriesAgain)
{
    // The handler keeps its own share of the flag, so the flag lives as long as the route does. It
    // is atomic so that the test can change it while requests are being answered.
    const auto answering = std::make_shared<std::atomic_bool>(false);
    tmdbHost.route("GET", u"/3/discover/movie"_s, [answering](const RecordedRequest& request) {
        // The failure is carried by the 503 status. An empty result with a normal status would
        // mean a genre without titles, which is another state of the screen.
        return *answering ? cataloguePage(request, 4) : FakeResponse::json("{}", 503);
    });
    auto scene = makeScene(QSize(1240, 860));
    QQuickItem* root = scene->show(GenreCatalogueScene);
    ASSERT_TRUE(root);
    QQuickItem* failure = find(root, "failureState");
    ASSERT_TRUE(until([&] { return failure->isVisible(); }));
    scene->save(u"genre-catalogue-offline"_s);
    EXPECT_FALSE(find(root, "emptyState")->isVisible());
    EXPECT_FALSE(find(root, "endText")->isVisible());

    *answering = true;
    // The flag is raised before the click: a retry sent earlier could still get the 503 and leave
    // the failure on screen.
    click(*scene, find(failure, "action"));
    // The page now holds four entries, so the count shows that the titles were really loaded and
    // not just that the message went away.
    ASSERT_TRUE(until([&] { return find(root, "count")->property("text").toString() == u"4 titres"_s; }));
    EXPECT_FALSE(failure->isVisible());
}
