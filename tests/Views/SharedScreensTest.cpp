// Renders the shared title components with a French library into PNG files (tests/data/screens in
// the build folder) and drives them: the grid's columns, the remembered scroll position, drops of
// titles and the empty state's button.
#include "ArtworkFixtures.h"
#include "Components/PosterModel.h"
#include "FakeHttpServer.h"
#include "Models/DraggedMedia.h"
#include "QmlScene.h"
#include "SceneSettle.h"
#include "ServicesFixture.h"
#include "TestWait.h"

#include <QMimeData>
#include <QQmlProperty>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One row of the sample library; name holds UTF-8 bytes and has to be read with fromUtf8 to keep
// its accents.
struct SharedTitle
{
    const char* name;
    MediaKind kind;
    qint64 year;
    qint64 runtime;
};

const SharedTitle Titles[] = { { "Portrait de la jeune fille en feu", MediaKind::movie, 2019, 122 },
    { "Le Bureau des légendes", MediaKind::series, 2015, 52 }, { "Les Misérables", MediaKind::movie, 2019, 104 },
    { "Dix pour cent", MediaKind::series, 2015, 52 }, { "Amélie", MediaKind::movie, 2001, 122 },
    { "Lupin", MediaKind::series, 2021, 45 }, { "La Haine", MediaKind::movie, 1995, 98 },
    { "Intouchables", MediaKind::movie, 2011, 112 } };

// Asks the view for the delegate at an index through the meta-object, as itemAtIndex is a QML
// method. The result is null when the view has made no delegate there, which happens for rows far
// out of sight.
QQuickItem* itemAt(QQuickItem* view, int index)
{
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
    return item;
}

} // namespace

// Tests go in a fixed order: fillLibrary() writes the titles and opens the store on them, then
// makeScene() gives a scene whose engine knows the services, then show() loads the QML that reads
// LibraryActions.store. Scenes are locals of each test, so they are gone before the services of
// the fixture.
class SharedScreensTest : public ServicesFixture
{
protected:
    /// `count` titles, every other one with a poster served by the fake server.
    void fillLibrary(int count)
    {
        const QColor tops[] = { QColor(150, 60, 40), QColor(40, 70, 130), QColor(90, 110, 60), QColor(120, 50, 120) };
        for (int index = 0; index < count; ++index) {
            const SharedTitle& title = Titles[index % std::size(Titles)];
            // Past the eighth title the samples repeat with a number, which keeps names distinct:
            // index 8 is the first title with " 2", since 8 / 8 + 1 = 2, and index 39 is
            // "Intouchables 5".
            const QString name = index < int(std::size(Titles))
                ? QString::fromUtf8(title.name)
                : QString::fromUtf8(title.name) + QStringLiteral(" %1").arg(index / std::size(Titles) + 1);
            Media media = addMedia(name, title.kind);
            media.year = title.year;
            media.runtime = title.runtime;
            // Odd titles keep no poster address, so each picture also shows cards without artwork.
            if (index % 2 == 0) {
                const QString path = QStringLiteral("/affiches/%1.png").arg(index);
                server.route("GET", path, posterResponse(name.left(12).toUpper(), tops[index % 4], QColor(20, 18, 24)));
                media.posterURL = server.baseUrl().toString() + path;
                media.backdropURL = media.posterURL;
            }
            // Indexes 3, 10, 17 and so on are unmatched, so a library of eight has exactly one.
            if (index % 7 == 3)
                media.metadataState = MetadataState::unmatched;
            // The year, runtime, poster and state were set on a local copy; this write is what
            // puts them in the database.
            EXPECT_TRUE(database->upsert(media));
            // A series gets its file as season 1, episode 1, a film without episode numbers.
            const VideoFile file = title.kind == MediaKind::series ? addFile(media, name + ".s01e01.mkv", 1, 1)
                                                                   : addFile(media, name + ".mkv");
            // Every third title is in progress. With eight titles that is 0, 3 and 6, at 1800,
            // 2700 and 3600 out of 5400, which gives the tool tip test its "Reprendre" card.
            if (index % 3 == 0)
                addProgress({ file.id, media.id, 1800.0 + 300 * index, 5400, false, 1, clock.now() });
        }
        // Opened after all the writes, and needed before the store is used below.
        open();
        // These are the first three in the store's order, which need not be the order of filling.
        for (int index = 0; index < 3 && index < store->items().size(); ++index)
            store->toggleFavorite(store->items()[index]);
        // Clears any banner left by the set-up, so pictures show only those a test posts
        // afterwards.
        store->clearBanner();
    }

    // Each scene has its own engine, so the services are installed on every one, and before
    // show(), because the QML reads LibraryActions as it loads.
    std::unique_ptr<QmlScene> makeScene(QSize size)
    {
        auto scene = std::make_unique<QmlScene>(&images, size);
        LibraryActions::install(scene->engine(), services());
        return scene;
    }

    FakeHttpServer server;
};

TEST_F(SharedScreensTest, GridOfFortyPostersFitsItsColumns)
{
    fillLibrary(40);
    auto scene = makeScene(QSize(1000, 760));
    QQuickItem* root = scene->show(R"(
VimboCanvas {
    width: 1000; height: 760
    PosterGrid {
        objectName: "grid"
        anchors.fill: parent
        topMargin: 24
        posterWidth: 150
        model: PosterModel { store: LibraryActions.store; list: PosterModel.All }
    }
})");
    ASSERT_TRUE(root);
    scene->save(QStringLiteral("poster-grid"));

    auto* grid = root->findChild<QQuickItem*>(QStringLiteral("grid"));
    ASSERT_TRUE(grid);
    // 1000 - 2 × 34 = 932 points hold five columns of 150 with their gaps, widened to 168.8 each.
    EXPECT_EQ(grid->property("columns").toInt(), 5);
    // With five columns, index 4 ends the first row and index 5 starts the second: the first
    // shares its y with card 0, the other lies lower.
    QQuickItem* fifth = itemAt(grid, 4);
    QQuickItem* sixth = itemAt(grid, 5);
    ASSERT_TRUE(fifth && sixth);
    EXPECT_EQ(fifth->y(), itemAt(grid, 0)->y());
    EXPECT_GT(sixth->y(), fifth->y());
    // The last card must stop at the right margin of 34; the half point allows for rounding of the
    // widened columns.
    EXPECT_LE(fifth->x() + fifth->width(), 1000 - 34 + 0.5);
}

// Under the pointer a card lifts on its shadow and shows its buttons; the others make neither.
TEST_F(SharedScreensTest, AHoveredCardLiftsOnItsShadow)
{
    fillLibrary(8);
    auto scene = makeScene(QSize(1000, 560));
    QQuickItem* root = scene->show(R"(
VimboCanvas {
    width: 1000; height: 560
    PosterGrid {
        objectName: "grid"
        anchors.fill: parent
        topMargin: 40
        posterWidth: 150
        model: PosterModel { store: LibraryActions.store; list: PosterModel.All }
    }
})");
    ASSERT_TRUE(root);
    ASSERT_TRUE(SceneSettle::wait(scene->window())) << "the posters have come through the cache";
    QQuickItem* hovered = itemAt(root->findChild<QQuickItem*>(QStringLiteral("grid")), 1);
    ASSERT_TRUE(hovered);
    // Walks the visual tree from the root through childItems(), since findChildren() follows
    // QObject parents, which delegates need not share. The class name is compared by its start
    // because QML adds a suffix of its own to the names of its types.
    const auto shadows = [&] {
        QList<QQuickItem*> found;
        QList<QQuickItem*> pending { root };
        while (!pending.isEmpty()) {
            QQuickItem* next = pending.takeLast();
            if (QString::fromLatin1(next->metaObject()->className()).startsWith(QLatin1String("SoftShadow")))
                found.append(next);
            pending += next->childItems();
        }
        return found;
    };
    // Nothing is hovered yet, so no card may have made a shadow; otherwise the count of one below
    // would prove little.
    EXPECT_TRUE(shadows().isEmpty());

    // The mouse event takes window coordinates, so the point, 90 down from the card's top at
    // mid-width, is mapped from the card to the scene.
    QTest::mouseMove(&scene->window(), hovered->mapToScene(QPointF(hovered->width() / 2, 90)).toPoint());
    scene->save(QStringLiteral("poster-card-hovered"));

    ASSERT_EQ(shadows().size(), 1);
    EXPECT_TRUE(hovered->isAncestorOf(shadows().first()));
    EXPECT_TRUE(hovered->property("hovering").toBool());
}

// A card's "Reprendre" says what it does under the pointer, and no longer once clicked (the page
// or the player it opens must not wear it), nor while the card is covered by a page (disabled).
TEST_F(SharedScreensTest, APlayButtonsToolTipGoesAtTheClickAndUnderAPage)
{
    fillLibrary(8);
    auto scene = makeScene(QSize(1000, 560));
    QQuickItem* root = scene->show(R"(
VimboCanvas {
    readonly property QtObject tip: ToolTip.toolTip
    width: 1000; height: 560
    PosterGrid {
        objectName: "grid"
        anchors.fill: parent
        topMargin: 40
        posterWidth: 150
        handlesActions: false
        model: PosterModel { store: LibraryActions.store; list: PosterModel.All }
    }
})");
    ASSERT_TRUE(root);
    ASSERT_TRUE(SceneSettle::wait(scene->window()));
    auto* grid = root->findChild<QQuickItem*>(u"grid"_s);
    QQuickItem* card = nullptr;
    // The store decides the order of the cards, so the one in progress is found by its label; the
    // first match ends the loop.
    for (int index = 0; index < grid->property("count").toInt() && !card; ++index) {
        if (itemAt(grid, index)->property("playTitle").toString() == u"Reprendre"_s)
            card = itemAt(grid, index);
    }
    ASSERT_TRUE(card) << "a title in progress";
    // ToolTip.toolTip is the single tool tip that attached ones share. The root exposes it as
    // `tip`, so its text and visibility can be read whichever button shows it.
    auto* tip = root->property("tip").value<QObject*>();
    ASSERT_TRUE(tip);
    // Moves twice, near the top edge and then to the centre, so the item sees the pointer move
    // inside it and not just arrive.
    const auto pointAt = [&](QQuickItem* item) {
        QTest::mouseMove(&scene->window(), item->mapToScene(QPointF(item->width() / 2, 8)).toPoint());
        QTest::mouseMove(&scene->window(), item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    };
    // Text and visibility are tested together: the shared tip may still hold a text while hidden,
    // and it can appear after a delay.
    const auto tipSays = [&](const QString& text) {
        return TestWait::until([&] { return tip->property("visible").toBool() && tip->property("text") == text; });
    };

    pointAt(card); // the buttons are made under the pointer
    QQuickItem* buttons = nullptr;
    ASSERT_TRUE(TestWait::until([&] { return (buttons = card->findChild<QQuickItem*>(u"buttons"_s)) != nullptr; }));
    // value(0) gives null on an empty list, where first() would not be allowed; the play button is
    // the first child of the row.
    QQuickItem* play = buttons->childItems().value(0);
    ASSERT_TRUE(play);
    pointAt(play);
    ASSERT_TRUE(tipSays(u"Reprendre"_s));
    // The pointer is still on the button after this, so the tip has to go because of the click and
    // not because the pointer left.
    QTest::mouseClick(&scene->window(), Qt::LeftButton, {}, play->mapToScene(QPointF(15, 15)).toPoint());
    EXPECT_TRUE(TestWait::until([&] { return !tip->property("visible").toBool(); })) << "gone at the click";

    pointAt(card); // away from the button and back
    pointAt(play);
    ASSERT_TRUE(tipSays(u"Reprendre"_s));
    // Disabling the grid disables its cards too. The pointer does not move, so nothing but this
    // change can hide the tip.
    grid->setEnabled(false); // a page pushed over the sections disables them
    EXPECT_TRUE(TestWait::until([&] { return !tip->property("visible").toBool(); })) << "gone under a page";
}

TEST_F(SharedScreensTest, RowContinueCardsBannersAndEmptyState)
{
    fillLibrary(8);
    // Posted after fillLibrary(), which ends by clearing the banner.
    store->postBanner(BannerMessage::Kind::success, QStringLiteral("« Amélie » ajouté aux favoris."));
    // A copy, so it stays valid whatever playing does to the store's list.
    LibraryItem item = store->items().first();
    playback.play(item, item.files.first(), false); // no player: the coordinator's error banner
    auto scene = makeScene(QSize(1100, 900));
    QQuickItem* root = scene->show(R"(
VimboCanvas {
    width: 1100; height: 900
    Column {
        y: 90; width: parent.width; spacing: 28
        PosterRow {
            width: parent.width; title: "Ajoutés récemment"; subtitle: "8 titres"; posterWidth: 132
            seeAll: function() {}
            model: PosterModel { store: LibraryActions.store; list: PosterModel.All }
        }
        ListView {
            x: Theme.sectionPadding; width: parent.width - 2 * x; height: 240
            orientation: ListView.Horizontal; spacing: 22
            model: PosterModel { store: LibraryActions.store; list: PosterModel.All; limit: 3 }
            delegate: ContinueCard { cardWidth: 300 }
        }
        Row {
            x: Theme.sectionPadding; spacing: 12
            PrimaryButtonStyle { text: "Lire"; tint: "white"; foreground: "black" }
            SecondaryButtonStyle { text: "Bande-annonce" }
            CircleActionButton { symbol: "heart"; anchors.verticalCenter: parent.verticalCenter }
        }
    }
    BannerHost { width: parent.width }
})");
    ASSERT_TRUE(root);
    scene->save(QStringLiteral("row-continue-banners"));

    // The empty state gets a scene of its own size; the first scene stays alive beside it.
    auto emptyScene = makeScene(QSize(700, 420));
    QQuickItem* empty = emptyScene->show(R"(
VimboCanvas {
    width: 700; height: 420
    property int asked: 0
    EmptyStateView {
        anchors.fill: parent
        symbol: "film.stack"; title: "Aucun film pour l'instant"
        message: "Ajoutez un dossier de vidéos dans les réglages : Vimbo les reconnaîtra et les rangera ici."
        actionTitle: "Choisir un dossier"; action: function() { parent.asked += 1 }
    }
})");
    ASSERT_TRUE(empty);
    emptyScene->save(QStringLiteral("empty-state"));
    auto* button = empty->findChild<QQuickItem*>(QStringLiteral("action"));
    ASSERT_TRUE(button && button->isVisible());
    // Mouse events are sent to the window, so the button's centre is converted to scene
    // coordinates.
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mouseClick(&emptyScene->window(), Qt::LeftButton, {}, centre.toPoint());
    // `asked` starts at 0 and the action adds 1, so this catches a click that is lost as well as
    // one that runs the action twice.
    EXPECT_EQ(empty->property("asked").toInt(), 1);
}

TEST_F(SharedScreensTest, GridComesBackAtTheRememberedTitle)
{
    // Sixty titles make the grid much taller than its 600 points, which leaves somewhere to scroll
    // to.
    fillLibrary(60);
    // Both visits load this same text. The key "films" ties them together: the place is kept under
    // it in appState, which outlives the scenes.
    const QByteArray grid = R"(
PosterGrid {
    id: grid
    width: 800; height: 600; posterWidth: 150
    model: PosterModel { store: LibraryActions.store; list: PosterModel.All }
    RememberedScroll { view: grid; key: "films" }
})";
    // Kept outside the block, since the first scene and its grid are destroyed at the end of it.
    std::optional<QString> anchor;
    {
        auto scene = makeScene(QSize(800, 600));
        QQuickItem* first = scene->show(grid);
        ASSERT_TRUE(first);
        TestWait::until([&] { return first->property("count").toInt() > 0; }); // what a visit restores
        EXPECT_FALSE(appState.scrollAnchor(QStringLiteral("films"))); // a first visit starts at the top
        first->setProperty("contentY", 1500);
        // Read straight after the scroll, with no wait: the place must be recorded as contentY
        // changes, not when the grid goes away.
        anchor = appState.scrollAnchor(QStringLiteral("films"));
        ASSERT_TRUE(anchor);
    }

    // The screen is made again, as when the user comes back from a title's page.
    auto scene = makeScene(QSize(800, 600));
    QQuickItem* second = scene->show(grid);
    ASSERT_TRUE(second);
    // The anchor identifies a title, not a position, so the new grid's model is asked where that
    // title now stands. An index of 0 would pass even in a grid that restored nothing, hence the
    // check that it is greater.
    const int top = QQmlProperty::read(second, "model").value<PosterModel*>()->indexOf(*anchor);
    ASSERT_GT(top, 0);
    // The place is restored while events run, and the card exists only once the view has got
    // there. A timeout is not reported here; the comparison below fails with both numbers.
    TestWait::until([&] {
        const QQuickItem* card = itemAt(second, top);
        return card && std::abs(card->y() - second->property("contentY").toReal()) <= 1;
    });
    // Looked up again, since the view may have replaced its delegates while scrolling.
    QQuickItem* card = itemAt(second, top);
    ASSERT_TRUE(card);
    EXPECT_NEAR(card->y(), second->property("contentY").toReal(), 1) << "the remembered title is at the top";
}

// A grid with a header, under a floating row as the library's: while its header shows it is at its
// top, where no title is kept, so a grid made again shows its header, not its first title alone.
TEST_F(SharedScreensTest, AGridLeftAtItsTopComesBackAtItsTopHeaderAndAll)
{
    fillLibrary(60);
    const QByteArray grid = R"(
PosterGrid {
    id: grid
    width: 800; height: 600; posterWidth: 150; topMargin: 70
    model: PosterModel { store: LibraryActions.store; list: PosterModel.All }
    header: Rectangle { width: 700; height: 160; color: "#443355" }
    RememberedScroll { view: grid; key: "films" }
})";
    // The resting place of the view: originY is the header's upper edge, and the top margin of 70
    // lies above that. A grid that begins at its first title has a greater contentY and fails
    // this.
    const auto atTop = [](QQuickItem* view) {
        return view->property("contentY").toReal()
            == view->property("originY").toReal() - view->property("topMargin").toReal();
    };
    {
        auto scene = makeScene(QSize(800, 600));
        QQuickItem* first = scene->show(grid);
        ASSERT_TRUE(first);
        ASSERT_TRUE(TestWait::until([&] { return first->property("count").toInt() > 0; }));
        ASSERT_TRUE(SceneSettle::wait(scene->window()));
        EXPECT_FALSE(appState.scrollAnchor(u"films"_s)) << "opened and left at its top";

        // A place is recorded first, so that its absence after the next move shows it was
        // forgotten and not merely never kept.
        first->setProperty("contentY", 1500);
        ASSERT_TRUE(appState.scrollAnchor(u"films"_s));
        // The header is 160 high, so 80 past its edge leaves its lower half in view, which still
        // counts as being at the top.
        first->setProperty("contentY", first->property("originY").toReal() + 80); // the header half shown
        EXPECT_FALSE(appState.scrollAnchor(u"films"_s)) << "back up to the header, the place is forgotten";
    }

    auto scene = makeScene(QSize(800, 600));
    QQuickItem* second = scene->show(grid);
    ASSERT_TRUE(second);
    ASSERT_TRUE(TestWait::until([&] { return second->property("count").toInt() > 0; }));
    // Settling first gives a late scroll the time to happen, so the check sees where the grid ends
    // up and not where it starts.
    ASSERT_TRUE(SceneSettle::wait(scene->window()));
    EXPECT_TRUE(atTop(second)) << "contentY " << second->property("contentY").toReal();
    scene->save(u"grid-back-at-its-top"_s);
}

TEST_F(SharedScreensTest, DropTargetTakesTitlesAndRefusesTheRest)
{
    auto scene = makeScene(QSize(300, 200));
    QQuickItem* target = scene->show(R"(
MediaDropTarget {
    width: 300; height: 200
    property var received: []
    onMediaDropped: ids => received = ids
})");
    ASSERT_TRUE(target);

    // Sends the enter and then the drop, as a real drag does: the window delivers a drop to the
    // item that took the enter. isTargeted is read between the two, while the drag is still over
    // the target, and returned. The events only point to `data`, which the caller keeps alive.
    const auto drop = [&](QMimeData& data) {
        const QPoint at(150, 100);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&scene->window(), &enter);
        const bool targeted = target->property("isTargeted").toBool();
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&scene->window(), &dropped);
        return targeted;
    };

    QMimeData title;
    title.setData(QString(DraggedMedia::MimeType), DraggedMedia { QStringLiteral("F00D-1") }.encoded());
    EXPECT_TRUE(drop(title));
    EXPECT_EQ(target->property("received").toStringList(), QStringList({ "F00D-1" }));

    // Emptied so that the last check speaks for the two refused drops alone.
    target->setProperty("received", QStringList());
    QMimeData text;
    text.setText(QStringLiteral("Amélie"));
    // Plain text is turned away on entering: the target does not even light up.
    EXPECT_FALSE(drop(text));
    QMimeData broken;
    // The type is right but the content is not what encoded() writes. Whether the target lights up
    // is left open, so the result of drop() is ignored; what counts is that no title is received.
    broken.setData(QString(DraggedMedia::MimeType), R"({"id":"F00D-1"})");
    drop(broken);
    EXPECT_TRUE(target->property("received").toStringList().isEmpty());
}
