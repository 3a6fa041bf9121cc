// Renders the discover screen into PNG files (tests/data/screens in the build folder) while its
// first page loads, with a full grid and a hovered card, and without any active source; and drives
// its controls and a card through the screen.
#include "../QmlScene.h"
#include "../ServicesFixture.h"
#include "ArtworkFixtures.h"
#include "Downloads/DiscoverModel.h"
#include "FakeDiscoverSources.h"
#include "Services/Download/ReleaseSearchEngine.h"
#include "TestWait.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The release decides what the fake sources hold: a null one puts nothing in fake.releases, so the
// seeders beside it are never read.
struct Title
{
    const char* name;
    int year;
    double rating;
    const char* release; ///< none: nothing found at the sources
    int seeders;
};

// Position matters here. Row n gets the id 9000 + n and the poster /posters/n.png, the owned film
// is found by its id and the hovered card by its index, so inserting or moving a row means
// adapting fillCatalogue() and the first test.
const Title Titles[] = {
    { "Anatomie d'une chute", 2023, 7.7, "Anatomie.d.une.chute.2023.FRENCH.1080p.WEB", 412 },
    { "Dune : Deuxième partie", 2024, 8.2, "Dune.Part.Two.2024.MULTi.2160p.WEB-DL", 1530 },
    { "Le Comte de Monte-Cristo", 2024, 7.9, "Le.Comte.de.Monte-Cristo.2024.TRUEFRENCH.1080p", 684 },
    { "Oppenheimer", 2023, 8.1, "Oppenheimer.2023.2160p.UHD.BluRay.x265", 220 },
    { "La Zone d'intérêt", 2023, 7.1, nullptr, 0 },
    { "L'Amour ouf", 2024, 7.4, "L.Amour.ouf.2024.FRENCH.720p.WEB", 95 },
    { "Les Trois Mousquetaires : Milady", 2023, 6.7, "Les.Trois.Mousquetaires.Milady.2023.VFF.1080p", 48 },
    { "Civil War", 2024, 7.0, "Civil.War.2024.1080p.WEB.VOSTFR", 310 },
    { "Le Règne animal", 2023, 6.9, nullptr, 0 },
    { "Furiosa : une saga Mad Max", 2024, 7.5, "Furiosa.2024.MULTi.1080p.BluRay", 860 },
    { "Un p'tit truc en plus", 2024, 7.6, "Un.p.tit.truc.en.plus.2024.FRENCH.1080p", 402 },
    { "Perfect Days", 2023, 7.8, "Perfect.Days.2023.720p.WEB", 12 },
};

} // namespace

class DiscoverScreenRender : public ServicesFixture
{
protected:
    DiscoverScreenRender()
        : fake(clock)
        , search(*defaults, QStringLiteral("http://127.0.0.1:1"))
    {
        // One active site is enough for the screen to have a source. NoActiveSource replaces this
        // choice with an empty list before it shows anything.
        onlyFrenchSites(*settings, oneFrenchSite());
    }

    /// The catalogue's first page: the titles above with their posters, the fourth one owned.
    void fillCatalogue()
    {
        // Four colours serve twelve posters through index % 4: row 5 takes the colour of row 1, so
        // neighbours in the table never look alike.
        const QColor tops[] = { QColor(150, 70, 40), QColor(40, 80, 140), QColor(90, 110, 60), QColor(120, 50, 120) };
        QList<MetadataCandidate> page;
        int index = 0;
        for (const Title& title : Titles) {
            MetadataCandidate made;
            made.id = 9000 + index;
            made.title = QString::fromUtf8(title.name);
            made.originalTitle = made.title;
            made.year = title.year;
            made.rating = title.rating;
            const QString path = QStringLiteral("/posters/%1.png").arg(index);
            // The picture is served under the same path that posterURL names below; if the two
            // drift apart, the card asks for a poster the server has no route for.
            server.route(
                "GET", path, posterResponse(made.title.left(12).toUpper(), tops[index % 4], QColor(18, 16, 22)));
            made.posterURL = server.baseUrl().toString() + path;
            page.append(made);
            if (title.release) {
                ReleaseResult found;
                found.title = QString::fromUtf8(title.release);
                found.seeders = title.seeders;
                // Keyed by the catalogue title, not by the release name, so "Dune : Deuxième
                // partie" leads to "Dune.Part.Two.2024.MULTi.2160p.WEB-DL".
                fake.releases.insert(made.title, { found });
            }
            ++index;
        }
        // 9003 is 9000 + 3, the id given above to the fourth row, Oppenheimer. The two must stay
        // in step for that card to count as owned.
        addMedia(QStringLiteral("Oppenheimer"), MediaKind::movie, 9003);
        // The page is captured by value because the model asks for it after this method has
        // returned. Page 2 and later come back empty, which is how the list reaches its end.
        fake.pages = [page](const DiscoverSources::Page& asked) {
            return asked.page == 1 ? page : QList<MetadataCandidate> {};
        };
    }

    // Loads the view in a new scene, finds the model through the view's "discover" property and
    // starts it. A missing root or model is recorded as a failure and gives null, so callers
    // assert the result before going on. Settings and fake pages have to be ready before the call,
    // since appear() starts the work.
    DiscoverModel* show(QSize size)
    {
        // A test may come here with the store already there, so it is opened only when missing;
        // configure() below needs it.
        if (!store)
            open();
        scene = std::make_unique<QmlScene>(&images, size);
        // Installed on the engine before the QML text is loaded, so that the view finds the
        // actions while it is being built.
        LibraryActions::install(scene->engine(), services());
        root = scene->show(QStringLiteral("VimboCanvas { width: %1; height: %2; DiscoverView { objectName: "
                                          "\"discover\"; anchors.fill: parent } }")
                               .arg(size.width())
                               .arg(size.height())
                               .toUtf8());
        EXPECT_TRUE(root);
        QQuickItem* view = root ? root->findChild<QQuickItem*>(QStringLiteral("discover")) : nullptr;
        auto* discover = view ? view->property("discover").value<DiscoverModel*>() : nullptr;
        EXPECT_TRUE(discover);
        if (discover) {
            discover->configure({ store.get(), settings.get(), &search, fake.sources() });
            discover->appear();
        }
        return discover;
    }

    // Looks below root by objectName, so it needs a successful show() first; an unknown name gives
    // null.
    QQuickItem* item(const QString& name) const { return root->findChild<QQuickItem*>(name); }

    FakeHttpServer server;
    FakeDiscoverSources fake;
    ReleaseSearchEngine search;
    // Declared after the server, the fake and the search engine, so it is destroyed before them:
    // the model living in the scene holds a pointer to the search engine.
    std::unique_ptr<QmlScene> scene;
    QQuickItem* root = nullptr;
};

TEST_F(DiscoverScreenRender, LoadingThenAFullGridWithAHoveredCard)
{
    fillCatalogue();
    const QSize size(1280, 1320);
    DiscoverModel* discover = show(size);
    ASSERT_TRUE(discover);
    // Taken before the clock moves, while the first page is still awaited; advancing first would
    // lose the loading state.
    scene->save(QStringLiteral("discover-loading"));
    EXPECT_EQ(discover->contentName(), "loading");

    clock.advance(1s);
    clock.advance(1s);
    // The outcome of the wait is not read here; after a timeout, the assertions that follow report
    // what is missing. All twelve titles are expected, including the two without a release.
    TestWait::until([&] { return discover->entries().size() == 12 && discover->isExhausted(); });
    ASSERT_EQ(discover->entries().size(), 12);
    EXPECT_TRUE(discover->isExhausted());
    QQuickItem* grid = item(QStringLiteral("grid"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->property("count").toInt(), 12);
    scene->save(QStringLiteral("discover-grid"));
    QQuickItem* end = item(QStringLiteral("endOfList"));
    ASSERT_TRUE(end);
    EXPECT_TRUE(end->isVisible());

    // The second card, pointed at: lifted over its neighbours, with its actions.
    QQuickItem* card = nullptr;
    // Index 1 is the Dune row, whose title is checked at the end of the test. The call leaves card
    // null if the grid has no item there, hence the assertion.
    QMetaObject::invokeMethod(grid, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, card), Q_ARG(int, 1));
    ASSERT_TRUE(card);
    auto* poster = card->findChild<QQuickItem*>(QStringLiteral("poster"));
    ASSERT_TRUE(poster);
    // Mouse events take window coordinates, so the point is mapped out of the card. It lies a
    // third of the way down the poster.
    const QPoint centre = poster->mapToScene(QPointF(poster->width() / 2, poster->height() / 3)).toPoint();
    QTest::mouseMove(&scene->window(), centre);
    scene->save(QStringLiteral("discover-hover"));
    EXPECT_GT(card->z(), 0);
    auto* download = card->findChild<QQuickItem*>(QStringLiteral("download"));
    ASSERT_TRUE(download);
    // Emits the button's signal by name, with no need to hit the button with the pointer.
    QMetaObject::invokeMethod(download, "clicked");
    ASSERT_TRUE(appState.pendingDownload());
    EXPECT_EQ(appState.pendingDownload()->query.title, "Dune : Deuxième partie");
}

TEST_F(DiscoverScreenRender, NoActiveSource)
{
    // Has to come before show(), because the model is configured with these settings and started
    // there.
    onlyFrenchSites(*settings, {});
    DiscoverModel* discover = show(QSize(1100, 700));
    ASSERT_TRUE(discover);
    scene->save(QStringLiteral("discover-no-source"));
    EXPECT_EQ(discover->contentName(), "noSource");
    // Without a source the model must not even ask for the catalogue, so the list of asked pages
    // stays empty.
    EXPECT_TRUE(fake.pagesAsked.isEmpty());
    ASSERT_TRUE(item(QStringLiteral("emptyState")));
    EXPECT_TRUE(item(QStringLiteral("emptyState"))->isVisible());
}

TEST_F(DiscoverScreenRender, TheControlsDriveTheModel)
{
    // Each page is empty, so whatever the kind, order or query, the screen ends in its "empty"
    // state.
    fake.pages = [](const DiscoverSources::Page&) { return QList<MetadataCandidate> {}; };
    DiscoverModel* discover = show(QSize(1100, 700));
    ASSERT_TRUE(discover);
    clock.advance(1s);

    // Emitting the picker's signal with a row index stands for a choice in its list: row 1 is
    // series here, and row 2 of the order picker is top rated.
    QMetaObject::invokeMethod(item(QStringLiteral("kindPicker")), "activated", Q_ARG(int, 1));
    EXPECT_EQ(discover->kind(), MediaKind::series);
    QMetaObject::invokeMethod(item(QStringLiteral("orderPicker")), "activated", Q_ARG(int, 2));
    EXPECT_EQ(discover->order(), DiscoverFeed::Order::topRated);

    QQuickItem* input = item(QStringLiteral("input"));
    ASSERT_TRUE(input);
    // The wording depends on the kind chosen above, so this also shows that the change reached the
    // field.
    EXPECT_EQ(input->property("placeholderText").toString(), "Chercher une série…");
    // Key events go to the item with the focus; without this the letters would not reach the
    // field.
    input->forceActiveFocus();
    for (const char letter : { 'l', 'u', 'p', 'i', 'n' })
        QTest::keyClick(&scene->window(), letter);
    EXPECT_EQ(discover->query(), "lupin");
    EXPECT_TRUE(discover->submittedQuery().isEmpty()) << "typing alone starts nothing";
    EXPECT_TRUE(item(QStringLiteral("submit"))->isEnabled());
    // Typing changes query() alone; Return copies it into submittedQuery(), which is what the
    // search runs on.
    QTest::keyClick(&scene->window(), Qt::Key_Return);
    EXPECT_EQ(discover->submittedQuery(), "lupin");
    clock.advance(1s);
    TestWait::until([&] { return discover->contentName() == "empty"; });
    scene->save(QStringLiteral("discover-nothing-found"));
    EXPECT_EQ(discover->contentName(), "empty");
}
