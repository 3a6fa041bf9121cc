// Renders the global search screen with a French library and a fake TMDB into PNG files
// (tests/data/screens in the build folder): every block filled, the catalogue search under way,
// and nothing found. Drives its tiles, chips and grids the way a user does.
#include "ArtworkFixtures.h"
#include "QmlScene.h"
#include "SceneSettle.h"
#include "SearchFixture.h"
#include "SettledClick.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

// Names are UTF-8 literals, turned into `QString` by `fillLibrary()`.
struct LibraryTitle
{
    const char* name;
    MediaKind kind;
    int year;
};

// For "la" this gives the 4 titles the first test expects: three films, "Portrait de la jeune
// fille en feu" among them since the text may stand anywhere, and the series "La Casa de papel".
const LibraryTitle Library[] = {
    { "La Haine", MediaKind::movie, 1995 },
    { "Portrait de la jeune fille en feu", MediaKind::movie, 2019 },
    { "La Casa de papel", MediaKind::series, 2017 },
    { "Les Revenants", MediaKind::series, 2012 },
    { "La Grande Bellezza", MediaKind::movie, 2013 },
    { "Intouchables", MediaKind::movie, 2011 },
    { "Le Bureau des légendes", MediaKind::series, 2015 },
};

} // namespace

// The screen creates its own model here, reached through `shown`. The fixture's `model` stays
// null, so `makeModel()`, `searched()` and `finishSearch()`, which work on it, have no part in
// these tests; they wait with `until()` on `shown` instead.
class SearchScreenRenderTest : public SearchFixture
{
protected:
    SearchScreenRenderTest()
    {
        // Set before a screen exists, and before `fillLibrary()` builds its poster addresses from
        // it, so that pictures are asked of the local server.
        tmdbImageBase = pictures.baseUrl().toString() + u"/t/p/"_s;
        pictures.fallback([](const RecordedRequest& request) {
            // Keeps the last part of the path up to its first dot: "/t/p/w500/La-Haine.png" gives
            // "La-Haine", drawn as "LA-HAINE".
            const QString name = request.path.section(u'/', -1).section(u'.', 0, 0);
            const QColor tops[]
                = { QColor(150, 60, 40), QColor(40, 70, 130), QColor(90, 110, 60), QColor(120, 50, 120) };
            // The name picks the colour, so different titles can be told apart in the PNG. The 4
            // is the number of entries in `tops` and has to follow it.
            const QColor top = tops[qHash(name) % 4];
            // Portraits without lettering, posters with their title.
            if (name.startsWith(u"portrait-"_s))
                return posterResponse(QString(), top.lighter(130), QColor(60, 45, 40));
            return posterResponse(name.left(12).toUpper(), top, QColor(18, 16, 22));
        });
    }

    void fillLibrary()
    {
        // Ids follow the order of `Library`, so its first entry, the film "La Haine", gets 9000.
        // `fillCatalogue()` serves a film with that same id, which must be left out of the
        // results; moving the entry would break that pairing.
        qint64 tmdbID = 9000;
        for (const LibraryTitle& title : Library) {
            Media media = addMedia(QString::fromUtf8(title.name), title.kind, tmdbID++);
            media.year = title.year;
            // The file name is the title's first ten characters with dashes for spaces: "La Haine"
            // gives "La-Haine.png".
            media.posterURL = tmdbImageBase + u"w500/"_s + media.title.left(10).replace(u' ', u'-') + u".png"_s;
            // `addMedia()` has already made the row; this second write gives it the year and the
            // poster.
            EXPECT_TRUE(database->upsert(media));
            addFile(media, media.title + u".mkv"_s);
        }
    }

    void fillCatalogue()
    {
        // Seven films, the last being the library's own id 9000, which leaves the six that the
        // first test counts.
        anyFilms = { { 313369, u"La La Land"_s, 2016, 7.9 }, { 15, u"La Grande Vadrouille"_s, 1966, 7.9 },
            { 16, u"La Cité de la peur"_s, 1994, 7.3 }, { 17, u"Lawrence d'Arabie"_s, 1962, 8.0 },
            { 18, u"La Famille Bélier"_s, 2014, 7.2 }, { 19, u"La Vie d'Adèle"_s, 2013, 7.3 },
            { 9000, u"La Haine"_s, 1995, 8.1 } };
        series = { { 91239, u"La Chronique des Bridgerton"_s, 2020, 8.1 }, { 22, u"La Servante écarlate"_s, 2017, 8.2 },
            { 23, u"Lazarus"_s, 2025, 0 } };
        // Five of the six names hold "la", sometimes inside a word, as in "Claude" and "Nicolas".
        // "Omar Sy" is the most popular and would come first if people were not filtered. Two of
        // the five have no photo, so the row is also drawn without one.
        people = { { 1, u"Vincent Lacoste"_s, 40, u"Acting"_s, u"/portrait-lacoste.png"_s },
            { 2, u"Laetitia Casta"_s, 38, u"Acting"_s, u"/portrait-casta.png"_s },
            { 3, u"Claude Lelouch"_s, 22, u"Directing"_s },
            { 4, u"Gérard Lanvin"_s, 18, u"Acting"_s, u"/portrait-lanvin.png"_s },
            { 5, u"Nicolas Winding Refn"_s, 16, u"Writing"_s }, { 6, u"Omar Sy"_s, 50 } };
    }

    /// The screen as the program makes it, in a window of `size`, with `text` typed.
    QQuickItem* showScreen(QSize size, const QString& text)
    {
        if (!store)
            openWithServers();
        // Set before the scene is built, so the screen opens on this text instead of seeing it
        // change.
        appState.setSearchText(text);
        scene = std::make_unique<QmlScene>(&images, size);
        // Installed on the engine before `show()` loads the QML.
        LibraryActions::install(scene->engine(), services());
        QQuickItem* root = scene->show(QStringLiteral("VimboCanvas { width: %1; height: %2; SearchResultsView { "
                                                      "objectName: \"search\"; anchors.fill: parent } }")
                                           .arg(size.width())
                                           .arg(size.height())
                                           .toUtf8());
        EXPECT_TRUE(root);
        // `EXPECT_TRUE` records a failure and goes on, hence the null checks: a scene that did not
        // load gives a null result instead of a crash here.
        view = root ? root->findChild<QQuickItem*>(u"search"_s) : nullptr;
        EXPECT_TRUE(view);
        shown = view ? view->property("search").value<SearchResultsModel*>() : nullptr;
        EXPECT_TRUE(shown);
        return view;
    }

    // Searches the whole tree under the screen by object name and gives null when nothing has it.
    // Needs `showScreen()` first, which sets `view`.
    QQuickItem* item(const QString& name) const { return view->findChild<QQuickItem*>(name); }

    /// The visible items under `parent` with `property` set, leftmost first.
    static QList<QQuickItem*> itemsWith(QQuickItem* parent, const char* property)
    {
        QList<QQuickItem*> found;
        // Walks the tree with a stack, so items are found in no useful order and are sorted
        // afterwards. Delegates are recognised by a property they declare, such as "mediaID" on
        // library cards.
        QList<QQuickItem*> pending { parent };
        while (!pending.isEmpty()) {
            QQuickItem* next = pending.takeLast();
            if (next->isVisible() && next->property(property).isValid())
                found << next;
            pending += next->childItems();
        }
        // Compares the scene's y first and x second, so a grid comes out row by row and its first
        // item is the top left one.
        std::sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) {
            const QPointF left = a->mapToScene({}), right = b->mapToScene({});
            return std::pair(left.y(), left.x()) < std::pair(right.y(), right.x());
        });
        return found;
    }

    void click(QQuickItem* target)
    {
        ASSERT_TRUE(target);
        // An `ASSERT` in a helper leaves only the helper, and the test goes on; the callers
        // therefore check the navigation path or the text after each click.
        ASSERT_TRUE(SettledClick::click(*target, Qt::LeftButton, QPointF(target->width() / 2, target->height() / 4)))
            << "never settled";
    }

    FakeHttpServer pictures;
    // Declared after `pictures`, so it is destroyed first, while the server its images come from
    // still exists. `view` and `shown` point into this scene and are valid only as long as it
    // lives.
    std::unique_ptr<QmlScene> scene;
    QQuickItem* view = nullptr;
    SearchResultsModel* shown = nullptr;
};

TEST_F(SearchScreenRenderTest, EveryBlockFilled)
{
    fillLibrary();
    fillCatalogue();
    for (const QString& text : { u"intouchables"_s, u"Dune"_s, u"la"_s })
        appState.rememberSearch(text);
    showScreen(QSize(1280, 1900), u"la"_s);
    // Both waits are needed. During the pause `isSearchingRemote()` is still false, so the second
    // one alone would succeed before the search had started.
    ASSERT_TRUE(until([&] { return shown->remoteMovies()->count() > 0; }));
    ASSERT_TRUE(until([&] { return !shown->isSearchingRemote(); }));
    scene->save(u"search-results"_s);

    EXPECT_EQ(item(u"title"_s)->property("text"), u"Résultats pour « la »"_s);
    EXPECT_EQ(item(u"summary"_s)->property("text"), u"4 titres dans votre médiathèque"_s);
    EXPECT_EQ(titlesOf(*shown->remoteMovies()).size(), 6) << "the library's « La Haine » is left out";
    EXPECT_EQ(namesOf(shown->remotePeople()).size(), 5) << "« Omar Sy » does not hold « la »";
    EXPECT_FALSE(item(u"emptyState"_s)->isVisible());
    EXPECT_FALSE(item(u"progressLine"_s)->isVisible());
}

TEST_F(SearchScreenRenderTest, SearchUnderWayThenNothingFound)
{
    // Real time, long enough to check the search under way and save its picture before the answers
    // arrive. The tables are empty, so those answers hold nothing.
    answerDelay = 1500ms;
    showScreen(QSize(1100, 700), u"zzrx"_s);
    EXPECT_TRUE(item(u"emptyState"_s)->isVisible()) << "during the pause, nothing is under way";
    ASSERT_TRUE(until([&] { return shown->isSearchingRemote(); }));
    EXPECT_FALSE(item(u"emptyState"_s)->isVisible());
    EXPECT_TRUE(item(u"progressLine"_s)->isVisible());
    scene->save(u"search-under-way"_s);

    ASSERT_TRUE(until([&] { return !shown->isSearchingRemote(); }));
    // The result is ignored on purpose: this only gives the screen time to follow the model, and
    // the next line does the check.
    until([&] { return item(u"emptyState"_s)->isVisible(); });
    EXPECT_TRUE(item(u"emptyState"_s)->isVisible());
    // Nothing was remembered in this test, so there are no chips to show.
    EXPECT_FALSE(item(u"recentSearches"_s)->isVisible());
    scene->save(u"search-nothing-found"_s);
}

TEST_F(SearchScreenRenderTest, TilesOpenTheirPagesAndChipsSearchAgain)
{
    fillLibrary();
    fillCatalogue();
    appState.rememberSearch(u"Intouchables"_s);
    showScreen(QSize(1280, 1900), u"la"_s);
    ASSERT_TRUE(until([&] { return shown->remoteSeries()->count() > 0; }));
    ASSERT_TRUE(until([&] { return !shown->isSearchingRemote(); }));
    ASSERT_TRUE(SceneSettle::wait(scene->window())) << "the tiles are in place for the clicks";

    // The first tile is Vincent Lacoste, the most popular of those whose name holds "la". Each
    // click here adds a route while the screen stays in place, so the path grows to 1, 2, then 3.
    click(itemsWith(item(u"peopleRow"_s), "roleText").value(0));
    ASSERT_EQ(appState.path().size(), 1);
    EXPECT_EQ(appState.path().last(), AppRoute::person(1, u"Vincent Lacoste"_s));

    // Several sections name their grid "grid", so the section has to be found first and the grid
    // inside it.
    QQuickItem* seriesGrid = item(u"remoteSeries"_s)->findChild<QQuickItem*>(u"grid"_s);
    click(itemsWith(seriesGrid, "frenchLabel").value(0));
    ASSERT_EQ(appState.path().size(), 2);
    EXPECT_EQ(appState.path().last(), AppRoute::remote(91239, MediaKind::series));

    QQuickItem* libraryGrid = item(u"libraryMovies"_s)->findChild<QQuickItem*>(u"grid"_s);
    const QList<QQuickItem*> posters = itemsWith(libraryGrid, "mediaID");
    ASSERT_FALSE(posters.isEmpty());
    click(posters.first());
    ASSERT_EQ(appState.path().size(), 3);
    // A library poster opens the local page, where the catalogue tile above opened a remote one.
    EXPECT_EQ(appState.path().last().kind(), AppRoute::Kind::media);

    click(itemsWith(item(u"recentSearches"_s), "modelData").value(0));
    EXPECT_EQ(appState.searchText(), u"Intouchables"_s);
    EXPECT_EQ(item(u"title"_s)->property("text"), u"Résultats pour « Intouchables »"_s);
}

TEST_F(SearchScreenRenderTest, OnlyThePostersInViewAreMade)
{
    for (int index = 0; index < 300; ++index) {
        const Media media = addMedia(u"Film numéro %1"_s.arg(index + 1), MediaKind::movie);
        addFile(media, media.title + u".mkv"_s);
    }
    anyFilms = { { 5, u"Film catalogue"_s, 2020, 6 } };
    showScreen(QSize(1000, 800), u"film"_s);
    ASSERT_TRUE(until([&] { return shown->remoteMovies()->count() == 1; }));
    QQuickItem* grid = item(u"libraryMovies"_s)->findChild<QQuickItem*>(u"grid"_s);
    ASSERT_TRUE(grid);
    // `300 / 4` is 75, times 300.0 makes 22500 pixels, far beyond the 800 of the window. The grid
    // reserves the height of all its films even though few cards exist.
    until([&] { return grid->height() > 300 / 4 * 300.0; });
    EXPECT_GT(grid->height(), 300 / 4 * 300.0) << "laid out at its full height";
    EXPECT_LT(itemsWith(grid, "mediaID").size(), 40);
    scene->save(u"search-many-results"_s);

    auto* page = item(u"page"_s);
    // Scrolls to the end: the furthest offset is the content's height less the visible height.
    page->setProperty("contentY", page->property("contentHeight").toReal() - page->height());
    const auto shownTitles = [&] {
        QStringList titles;
        for (QQuickItem* card : itemsWith(grid, "mediaID"))
            titles << card->property("title").toString();
        return titles;
    };
    // Read from the model, since its sorted order decides which film comes last, not the order in
    // which they were added.
    const QString last = shown->movies()->items().last().media.title;
    until([&] { return shownTitles().contains(last); });
    // Taken again after the wait so that a failure can list the titles that were there. The limit
    // of 40 is checked a second time because cards left behind by the scroll must be gone too.
    const QStringList titlesShown = shownTitles();
    EXPECT_TRUE(titlesShown.contains(last)) << titlesShown.join(u", "_s).toStdString();
    EXPECT_LT(titlesShown.size(), 40);
    EXPECT_EQ(itemsWith(item(u"remoteMovies"_s), "frenchLabel").size(), 1);
    scene->save(u"search-many-results-end"_s);
}
