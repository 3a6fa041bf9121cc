// Renders the library's section screens over a French fixture library into PNG files
// (tests/data/screens in the build folder) — continue watching, recently added, favourites with
// the wish list, history, a collection, the own reviews and a title's audience reviews — and drives
// them the way a user does.
#include "ArtworkFixtures.h"
#include "DatabaseHold.h"
#include "KeyboardWalk.h"
#include "QmlScene.h"
#include "QuickTree.h"
#include "ServicesFixture.h"
#include "SettledClick.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

struct Title
{
    const char* name;
    MediaKind kind;
    int year;
    int addedDaysAgo;
};

// The position of a title in this table is its key everywhere below: media_, files_, the poster
// names and the numbers in the tests all use it, so a new title belongs at the end. The ages are
// spread so that each of the four groups of recent additions gets some titles.
const Title Library[] = {
    { "Anatomie d'une chute", MediaKind::movie, 2023, 0 },
    { "Le Règne animal", MediaKind::movie, 2023, 0 },
    { "Lupin", MediaKind::series, 2021, 2 },
    { "Titane", MediaKind::movie, 2021, 4 },
    { "Les Misérables", MediaKind::movie, 2019, 12 },
    { "Le Bureau des légendes", MediaKind::series, 2015, 20 },
    { "Portrait de la jeune fille en feu", MediaKind::movie, 2019, 25 },
    { "Amélie", MediaKind::movie, 2001, 60 },
    { "La Haine", MediaKind::movie, 1995, 90 },
    { "Kaamelott", MediaKind::series, 2005, 120 },
    { "Intouchables", MediaKind::movie, 2011, 200 },
    { "Le Samouraï", MediaKind::movie, 1967, 300 },
};

// Top colours of the generated posters. One is picked by hashing the poster's key, so a given
// picture keeps its colour each time it is asked for.
const QColor Tops[] = { QColor(150, 60, 40), QColor(40, 70, 130), QColor(90, 110, 60), QColor(120, 50, 120),
    QColor(30, 110, 120), QColor(140, 110, 40) };

// One review in the form of TMDB's answer. It sets an author and a rating in every case, so the
// test builds by hand the review that lacks them.
QJsonObject review(const QString& id, const QString& author, const QString& content, double rating)
{
    return { { "id", id }, { "author", author }, { "content", content }, { "created_at", "2024-03-05T10:12:00.000Z" },
        { "author_details", QJsonObject { { "rating", rating } } } };
}

class SectionScreensRenderTest : public ServicesOver<LibraryStoreMetadataFixture>
{
protected:
    // The clock is set before the library is filled, because every date of the fixture is counted
    // back from it, and the picture server gets its answer before any screen can ask for a poster.
    void SetUp() override
    {
        // The screens date their texts by the real clock: the library is made around it.
        clock.setNow(QDateTime::currentDateTimeUtc());
        artwork.fallback([this](const RecordedRequest& request) {
            // The key is the file's name without folder or extension: "/affiches/10.png" gives
            // "10", which posterTitles turns into "Intouchables". An unknown key stands for
            // itself.
            const QString key = request.path.section(u'/', -1).section(u'.', 0, 0);
            const QString name = posterTitles.value(key, key);
            // The picture carries at most eleven characters of the title, so "Intouchables" is
            // drawn as "INTOUCHABLE".
            return posterResponse(name.left(11).toUpper(), Tops[qHash(key) % std::size(Tops)], QColor(20, 18, 24));
        });
        fillLibrary();
    }

    QString posterURL(const QString& key) const
    {
        return artwork.baseUrl().toString() + u"/affiches/"_s + key + u".png"_s;
    }

    void fillLibrary()
    {
        const QDateTime now = clock.now();
        int index = 0;
        for (const Title& title : Library) {
            const QString name = QString::fromUtf8(title.name);
            // Moves the clock so that the title is dated on its day, less one minute per position:
            // Lupin, at position 2, is 2 days and 2 minutes old. The minutes keep titles added on
            // the same day in the table's order, newest first.
            clock.setNow(now.addDays(-title.addedDaysAgo).addSecs(-index * 60));
            Media media = addMedia(name, title.kind, 1000 + index);
            media.year = title.year;
            media.runtime = 110;
            media.backdropURL = posterURL(QString::number(index));
            // Position 4, "Les Misérables", gets a backdrop but no poster, so the pictures also
            // show a title without one.
            if (index != 4)
                media.posterURL = posterURL(QString::number(index));
            posterTitles.insert(QString::number(index), name);
            EXPECT_TRUE(database->upsert(media));
            media_.append(media);
            // A series gets six episodes of season 1, a film one file with neither season nor
            // episode. Episode n is therefore at files_[index][n - 1].
            const int count = title.kind == MediaKind::series ? 6 : 1;
            QList<VideoFile> made;
            for (int episode = 1; episode <= count; ++episode) {
                VideoFile file = addFile(media, name + u".mkv"_s,
                    title.kind == MediaKind::series ? std::optional<qint64>(1) : std::nullopt,
                    title.kind == MediaKind::series ? std::optional<qint64>(episode) : std::nullopt);
                if (title.kind == MediaKind::series) {
                    // The episode's title is not a parameter of addFile(), so the file is stored a
                    // second time with it.
                    file.episodeTitle = u"Chapitre %1"_s.arg(episode);
                    EXPECT_TRUE(database->upsert(file));
                }
                made.append(file);
            }
            files_.append(made);
            ++index;
        }
        // Back to the present before the library opens; left in the past, the clock would make the
        // ages shown wrong.
        clock.setNow(now);
        // 5400 seconds are an hour and a half, which the header of recent additions shows as 1
        // hour. The date is written before the store opens and reads it.
        database->setValue(QString::number(now.addSecs(-5400).toSecsSinceEpoch()), u"lastScanDate"_s);
        openWithServers();
    }

    // The title at this position of the table, as the store holds it now. It must have been
    // loaded: the result is dereferenced without a check.
    LibraryItem itemAt(int index) { return *store->item(media_[index].id); }

    /// Titles in progress, favourites, opinions and the wish list of a user who has lived in the
    /// library for a while.
    void liveInIt()
    {
        // The order of playback, not that of the table: position 5 is played last. The five
        // minutes before each one give the events distinct times, and the whole method moves the
        // clock on by half an hour.
        const int inProgress[] = { 0, 2, 7, 9, 5 };
        for (int index : inProgress) {
            clock.advance(5min);
            // Lupin and Kaamelott are left in their third episode, the others in their first file,
            // so a series in progress is seen both at its start and further on.
            const VideoFile& file = files_[index][index == 2 || index == 9 ? 2 : 0];
            store->markPlaybackStart(itemAt(index), file);
            // Progress grows with the position in the table so that the bars differ: position 0
            // stands at 600 of 6600 seconds, about 9 %, and position 9 at 3300, which is half.
            store->recordProgress(file.id, 600.0 + index * 300, 6600, false);
        }
        clock.advance(5min);
        // A finished title adds a sixth event to the history but is not in progress, so continue
        // watching still counts five.
        store->setWatched(true, itemAt(8), files_[8][0]);
        for (int index : { 1, 3, 7, 8, 11 })
            store->toggleFavorite(itemAt(index));
        store->toggleWishlist({ .id = 1396, .title = u"Breaking Bad"_s, .year = 2008, .posterURL = posterURL(u"bb"_s) },
            MediaKind::series);
        store->toggleWishlist(
            { .id = 27205, .title = u"Inception"_s, .year = 2010, .posterURL = posterURL(u"inc"_s) }, MediaKind::movie);
        // The names behind the two wish posters must be known before a screen asks for the
        // pictures, or these would show the bare keys.
        posterTitles.insert(u"bb"_s, u"Breaking Bad"_s);
        posterTitles.insert(u"inc"_s, u"Inception"_s);
    }

    // Gives an opinion dated a number of days back, keeping the rest of the title's user data. A
    // rating or comment passed as nullopt is stored as none, which differs from a rating of 0.
    void opine(int index, std::optional<qint64> rating, std::optional<QString> comment, int daysAgo)
    {
        UserData data = itemAt(index).userData;
        data.mediaID = media_[index].id;
        data.rating = rating;
        data.comment = comment;
        data.updatedAt = clock.now().addDays(-daysAgo);
        ASSERT_TRUE(store->persist(data));
    }

    std::unique_ptr<QmlScene> makeScene(QSize size)
    {
        auto scene = std::make_unique<QmlScene>(&images, size);
        // The services are installed in the engine before any QML is shown, because the screens
        // bind to LibraryActions as they are created.
        LibraryActions::install(scene->engine(), services());
        return scene;
    }

    /// Shows `screen` (a QML element with its properties) filling a window of `size`, lets the
    /// posters arrive, and saves the picture as `png`.
    QQuickItem* render(QSize size, const QString& screen, const QString& png)
    {
        // Replaces the scene of an earlier call, so items obtained from that one must no longer be
        // used. The new root is null when the QML could not be shown, and no picture is saved
        // then: callers check it first.
        scene = makeScene(size);
        QQuickItem* root = scene->show(
            u"VimboCanvas { width: %1; height: %2\n%3 }"_s.arg(size.width()).arg(size.height()).arg(screen).toUtf8());
        if (root)
            scene->save(png);
        return root;
    }

    // The first item of that name below root, or null. Names may occur several times, as with the
    // buttons of repeated cards; those cases go through QuickTree::named and choose for
    // themselves.
    static QQuickItem* find(QQuickItem* root, const char* name)
    {
        const QList<QQuickItem*> found = QuickTree::named(root, QString::fromLatin1(name));
        return found.isEmpty() ? nullptr : found.first();
    }

    // Reads the item's subtitle property, not a text property. A missing item gives the same empty
    // string as an empty subtitle.
    static QString textOf(QQuickItem* root, const char* name)
    {
        QQuickItem* item = find(root, name);
        return item ? item->property("subtitle").toString() : QString();
    }

    // Waits for the item to settle before pressing it, since a click aimed at something still
    // moving could miss. A failed assertion ends this helper alone; the caller goes on to its own
    // checks.
    static void click(QmlScene&, QQuickItem* target)
    {
        ASSERT_TRUE(target);
        ASSERT_TRUE(SettledClick::click(*target)) << "never settled";
    }

    // Kept by the fixture, so that the items returned by render() live until the next scene or the
    // end of the test.
    std::unique_ptr<QmlScene> scene;
    FakeHttpServer artwork;
    QHash<QString, QString> posterTitles; ///< by the poster's file name
    QList<Media> media_;
    QList<QList<VideoFile>> files_;
};

TEST_F(SectionScreensRenderTest, ContinueWatching)
{
    liveInIt();
    QQuickItem* root
        = render(QSize(1280, 820), u"ContinueWatchingView { anchors.fill: parent }"_s, u"section-continue-watching"_s);
    ASSERT_TRUE(root);

    EXPECT_EQ(textOf(root, "header"), u"5 titres commencés"_s);
    EXPECT_EQ(find(root, "grid")->property("count").toInt(), 5);
    EXPECT_FALSE(find(root, "emptyState")->isVisible());
}

// liveInIt() is deliberately not called: the library has titles, yet nothing is in progress, which
// is what brings up this screen's empty state.
TEST_F(SectionScreensRenderTest, ContinueWatchingWithNothingInProgress)
{
    QQuickItem* root = render(
        QSize(1100, 700), u"ContinueWatchingView { anchors.fill: parent }"_s, u"section-continue-watching-empty"_s);
    ASSERT_TRUE(root);
    EXPECT_EQ(textOf(root, "header"), u""_s);
    EXPECT_TRUE(find(root, "emptyState")->isVisible());
}

TEST_F(SectionScreensRenderTest, RecentlyAddedByAge)
{
    QQuickItem* root
        = render(QSize(1280, 1400), u"RecentlyAddedView { anchors.fill: parent }"_s, u"section-recently-added"_s);
    ASSERT_TRUE(root);

    const QList<QQuickItem*> groups = QuickTree::named(root, u"group"_s);
    // The ages in the table fall into four groups: 0 days; 2 and 4; 12, 20 and 25; and 60 days or
    // more.
    ASSERT_EQ(groups.size(), 4);
    EXPECT_TRUE(textOf(root, "header").startsWith(u"Dernière analyse il y a 1 heure"_s))
        << textOf(root, "header").toStdString();
}

TEST_F(SectionScreensRenderTest, RecentlyAddedMakesCardsOnlyForTheRowsInView)
{
    const QDateTime now = clock.now();
    constexpr int Older = 240;
    for (int index = 0; index < Older; ++index) {
        // The archives are older than the whole fixture and one minute apart, so "Archive 239" is
        // the very last title of the page. They are added after the library was opened, hence the
        // reload below.
        clock.setNow(now.addDays(-400).addSecs(-index * 60));
        addMedia(u"Archive %1"_s.arg(index, 3, 10, QLatin1Char('0')));
    }
    clock.setNow(now);
    reload();
    // Collects the visible items of a QML type by walking the visual tree. The class name is
    // compared by its start because the engine adds a suffix of its own to the names of QML types.
    // Hidden items are left out, but their children are still visited.
    const auto made = [](QQuickItem* root, const QString& type) {
        QList<QQuickItem*> found;
        QList<QQuickItem*> pending { root };
        while (!pending.isEmpty()) {
            QQuickItem* next = pending.takeLast();
            if (QString::fromLatin1(next->metaObject()->className()).startsWith(type) && next->isVisible())
                found.append(next);
            pending += next->childItems();
        }
        return found;
    };
    const auto cards = [&made](QQuickItem* root) { return made(root, u"PosterCard"_s); };

    // A card lies in the window or within the views' cache (320 points) and a row of it.
    const auto outOfReach = [&](QQuickItem* root) {
        QStringList far;
        for (QQuickItem* card : cards(root)) {
            const QRectF area = card->mapRectToScene(card->boundingRect());
            // The 800 used below is the height of the window rendered in this test, and the two
            // must change together. With a card 250 points high the reach is 570, so a card is too
            // far when it ends above -570 or begins below 1370.
            const qreal reach = 320 + area.height();
            if (area.bottom() < -reach || area.top() > 800 + reach)
                far.append(card->property("title").toString());
        }
        return far;
    };

    QQuickItem* root
        = render(QSize(1280, 800), u"RecentlyAddedView { anchors.fill: parent }"_s, u"section-recently-added-top"_s);
    ASSERT_TRUE(root);
    // The limit leaves room for the cached rows but is far below the 252 titles of the library, so
    // a page that made a card for every title would fail.
    EXPECT_LT(cards(root).size(), 80) << "of " << std::size(Library) + Older << " titles";
    EXPECT_EQ(outOfReach(root), QStringList()) << "the groups below the view make no card";

    // The page scrolled to its end shows the oldest title.
    QQuickItem* page = made(root, u"RecentlyAddedView"_s).value(0);
    ASSERT_TRUE(page);
    // The largest scroll offset is the height of the content less that of the view; going there
    // makes the view create the last rows, which did not exist before.
    page->setProperty("contentY", page->property("contentHeight").toReal() - page->property("height").toReal());
    scene->save(u"section-recently-added-end"_s);
    const QList<QQuickItem*> shown = cards(root);
    EXPECT_LT(shown.size(), 80);
    EXPECT_TRUE(std::any_of(shown.cbegin(), shown.cend(), [](QQuickItem* card) {
        return card->property("title").toString() == u"Archive 239"_s;
    }));
}

// A screen's model made by QML computes what it shows once, when its services are all set.
// While the library's first load runs, no screen of the library tells an empty library: each shows
// the loading face in place of its lists and empty state, then its titles once the load is published.
TEST_F(SectionScreensRenderTest, EveryLibraryScreenShowsTheLoadingFaceUntilTheFirstLoadIsPublished)
{
    const std::pair<QString, QString> screens[] = {
        { u"LibraryBrowserView { kind: \"movie\"; anchors.fill: parent }"_s, u"section-films-loading"_s },
        { u"ContinueWatchingView { anchors.fill: parent }"_s, u"section-continue-watching-loading"_s },
        { u"RecentlyAddedView { anchors.fill: parent }"_s, u"section-recently-added-loading"_s },
        { u"FavoritesView { anchors.fill: parent }"_s, u"section-favorites-loading"_s },
        { u"HistoryView { anchors.fill: parent }"_s, u"section-history-loading"_s },
        { u"ReviewsView { anchors.fill: parent }"_s, u"section-reviews-loading"_s },
        { u"StatisticsView { anchors.fill: parent }"_s, u"section-statistics-loading"_s },
    };
    for (const auto& [screen, png] : screens) {
        SCOPED_TRACE(png.toStdString());
        // The previous screen goes before start() begins another load, so that it cannot react to
        // the store while this one is being prepared.
        scene.reset();
        // Held before start(), so that the load is still waiting for the database while the screen
        // is rendered and its picture saved. Without it a fast load could replace the face before
        // it was looked at.
        DatabaseHold hold(*database);
        start();
        QQuickItem* root = render(QSize(1100, 700), screen, png);
        ASSERT_TRUE(root);
        QQuickItem* loading = find(root, "libraryLoading");
        ASSERT_TRUE(loading);
        EXPECT_TRUE(loading->isVisible());
        // Looked up under a condition, so that a screen which has no such item at this stage
        // passes as well; where there is one, it must be hidden.
        if (QQuickItem* empty = find(root, "emptyState")) {
            EXPECT_FALSE(empty->isVisible());
        }

        hold.end();
        run(store->waitForLoad());
        // The load is over but the screen follows through its bindings, so the test waits for the
        // face to go. The result of the wait is not used: the next line reports the failure if it
        // ran out.
        until([&] { return !loading->isVisible(); });
        EXPECT_FALSE(loading->isVisible());
    }
}

TEST_F(SectionScreensRenderTest, ASectionModelComputesOnceItsServicesAreSet)
{
    scene = makeScene(QSize(200, 200));
    // The model is declared as a screen declares it, with three services bound one after the
    // other. The counter goes up at every changed signal, so a model that computed at each service
    // would show up to three instead of one.
    QQuickItem* root = scene->show(R"(
Item {
    readonly property int computations: section.computations
    RecentlyAddedModel {
        id: section
        property int computations: 0
        store: LibraryActions.store
        appState: LibraryActions.appState
        settings: LibraryActions.settings
        onChanged: computations += 1
    }
})");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->property("computations").toInt(), 1);

    addMedia(u"Le Procès Goldman"_s);
    // One more load must bring one more computation: 2 shows both that the model still follows the
    // store and that it does not compute twice for a single load.
    reload();
    EXPECT_EQ(root->property("computations").toInt(), 2) << "a new title is computed again";
}

TEST_F(SectionScreensRenderTest, FavoritesWithTheWishListWhoseSeriesOpensAsASeries)
{
    liveInIt();
    QQuickItem* root = render(QSize(1280, 980), u"FavoritesView { anchors.fill: parent }"_s, u"section-favorites"_s);
    ASSERT_TRUE(root);

    EXPECT_EQ(textOf(root, "header"), u"5 titres"_s);
    EXPECT_EQ(textOf(root, "wishlist"), u"2 titres mis de côté"_s);
    EXPECT_FALSE(find(root, "emptyState")->isVisible());

    // The wished series' card opens the series' page outside the library.
    QQuickItem* cards = find(root, "cards");
    ASSERT_TRUE(cards);
    const QList<QQuickItem*> posters = QuickTree::named(cards, u"poster"_s);
    ASSERT_EQ(posters.size(), 2);
    // The card is found by its title, so its place in the row does not matter. The title is a
    // property of the card, two levels above the poster that receives the click.
    const auto series = std::find_if(posters.cbegin(), posters.cend(), [](QQuickItem* poster) {
        return poster->parentItem()->parentItem()->property("title").toString() == u"Breaking Bad"_s;
    });
    ASSERT_NE(series, posters.cend());
    click(*scene, *series);
    ASSERT_EQ(appState.path().size(), 1);
    // The route must carry the kind as well as the id, since TMDB numbers films and series
    // separately and 1396 alone could be a film.
    EXPECT_EQ(appState.path().first(), AppRoute::remote(1396, MediaKind::series));
}

TEST_F(SectionScreensRenderTest, HistoryThenClearedThroughItsConfirmation)
{
    liveInIt();
    QQuickItem* root = render(QSize(1100, 820), u"HistoryView { anchors.fill: parent }"_s, u"section-history"_s);
    ASSERT_TRUE(root);
    // Five starts of playback and one finished title; the progress recorded for the five adds no
    // event.
    EXPECT_EQ(textOf(root, "header"), u"6 événements enregistrés"_s);

    click(*scene, find(root, "clearHistory"));
    scene->save(u"section-history-confirmation"_s);
    // A dialog is not an item of the page's visual tree, so it is looked for among the QObject
    // children, and not with find().
    auto* dialog = root->findChild<QObject*>(u"clearConfirmation"_s);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->property("visible").toBool());
    QQuickItem* confirm = nullptr;
    // Several items may bear this name, so the last visible one is kept. If none is visible the
    // pointer stays null and click() fails.
    for (QQuickItem* candidate : dialog->findChildren<QQuickItem*>(u"confirm"_s))
        confirm = candidate->isVisible() ? candidate : confirm;
    click(*scene, confirm);
    until([&] { return store->history().isEmpty(); });

    EXPECT_TRUE(store->history().isEmpty());
    EXPECT_EQ(textOf(root, "header"), u"0 événement enregistré"_s);
    EXPECT_TRUE(find(root, "emptyState")->isVisible());
    // With nothing left to clear, the button goes away, while the watched mark on position 8
    // remains.
    EXPECT_FALSE(find(root, "clearHistory")->isVisible());
    EXPECT_TRUE(store->item(media_[8].id)->progress.value(files_[8][0].id).watched) << "watched marks stay";
    scene->save(u"section-history-empty"_s);
}

TEST_F(SectionScreensRenderTest, Collection)
{
    const QDateTime now = clock.now();
    // The collection is created 26 hours in the past, which the header shows as 1 day, and the
    // clock is put right before the titles are added.
    clock.setNow(now.addSecs(-26 * 3600));
    const MediaCollection collection = store->createCollection(u"Cinéma français contemporain"_s, std::nullopt);
    clock.setNow(now);
    store->addToCollection({ media_[6].id, media_[0].id, media_[3].id, media_[4].id, media_[1].id }, collection);
    QQuickItem* root = render(QSize(1180, 820),
        u"CollectionDetailView { anchors.fill: parent; collectionID: \"%1\" }"_s.arg(collection.id),
        u"section-collection"_s);
    ASSERT_TRUE(root);

    EXPECT_EQ(find(root, "header")->property("title").toString(), u"Cinéma français contemporain"_s);
    EXPECT_TRUE(textOf(root, "header").startsWith(u"5 titres · créée il y a 1 jour"_s))
        << textOf(root, "header").toStdString();
    EXPECT_EQ(find(root, "grid")->property("count").toInt(), 5);
}

TEST_F(SectionScreensRenderTest, OwnReviewsSearchedAndOrdered)
{
    opine(7, 9,
        u"Un conte moderne, drôle et tendre. La photographie de Delbonnel reste un régal, et Tautou "
        u"porte le film sur ses épaules du début à la fin."_s,
        1);
    opine(8, 10, u"\n  Un choc, toujours aussi actuel.  \n"_s, 3);
    opine(2, 7, std::nullopt, 6);
    opine(9, std::nullopt, u"Les premières saisons sont les meilleures, le format court leur va si bien."_s, 9);
    // A rating of 0 without comment is still an opinion, unlike a missing rating: it makes a card
    // and weighs on the mean.
    opine(4, 0, std::nullopt, 30);
    QQuickItem* root = render(QSize(1100, 900), u"ReviewsView { anchors.fill: parent }"_s, u"section-reviews"_s);
    ASSERT_TRUE(root);
    // Four of the five reviews have a rating: 9, 10, 7 and 0 make 26, an average of 6.5 out of ten
    // or 3.25 out of five, shown as 3.2. Without the 0 the mean would be 4.3.
    EXPECT_EQ(textOf(root, "header"), u"5 critiques — moyenne 3.2 / 5"_s);
    EXPECT_EQ(find(root, "list")->property("count").toInt(), 5);

    QQuickItem* search = find(root, "search");
    ASSERT_TRUE(search);
    // The keys are sent to the window, which passes them to the item with the focus, so the search
    // field must have it first. No comment or title here contains "zzz", so the list empties.
    search->forceActiveFocus();
    for (const char key : { 'z', 'z', 'z' })
        QTest::keyClick(&scene->window(), key);
    until([&] { return find(root, "list")->property("count").toInt() == 0; });
    scene->save(u"section-reviews-nothing-found"_s);
    EXPECT_EQ(find(root, "list")->property("count").toInt(), 0);
    EXPECT_TRUE(find(root, "emptyState")->isVisible());
    EXPECT_EQ(find(root, "emptyState")->property("title").toString(), u"Rien de trouvé"_s);
}

TEST_F(SectionScreensRenderTest, AudienceReviewsOnATitlePage)
{
    // The sentence is repeated four times to be longer than a folded card shows, which is what
    // brings up the button to read on.
    const QString longText = u"Un film qui est dans la lignée des grands drames judiciaires, avec une mise en scène "
                             u"très précise. "_s.repeated(4);
    // The English review comes first in the answer, so keeping the order received would fail. The
    // third has a rating of 0, and the last has neither author nor rating and must appear as
    // "Anonyme".
    QJsonArray results { review(u"a"_s, u"CineFan"_s, u"A gripping courtroom drama, superbly acted."_s, 8),
        review(u"b"_s, u"Margaux"_s, longText, 9),
        review(u"c"_s, u"Paul"_s, u"Trop long pour moi, mais la fin est forte."_s, 0),
        QJsonObject {
            { "id", "d" }, { "content", u"Le film est une claque, la fin est dans la tête pour longtemps."_s } } };
    // The answer is set before the section is shown, because the section asks for the reviews of
    // this id as soon as it has its kind and its id.
    tmdbHost.route("GET", u"/3/movie/915935/reviews"_s,
        FakeResponse::json(QJsonDocument(QJsonObject { { "results", results } }).toJson(QJsonDocument::Compact)));
    scene = makeScene(QSize(1000, 900));
    QQuickItem* root = scene->show(R"(
VimboCanvas {
    width: 1000; height: 900
    ReviewsSection { x: 34; y: 30; width: 932; kind: "movie"; tmdbID: 915935 }
})");
    ASSERT_TRUE(root);
    // The panel may not exist until the answer has arrived, so it is looked up again at each turn
    // of the wait and tested for null before its visibility.
    ASSERT_TRUE(until([&] { return find(root, "panel") && find(root, "panel")->isVisible(); }));
    until([&] { return QuickTree::named(root, u"author"_s).size() == 4; });

    const QList<QQuickItem*> authors = QuickTree::named(root, u"author"_s);
    ASSERT_EQ(authors.size(), 4);
    // French-looking reviews first, each group in TMDB's order.
    EXPECT_EQ(authors[0]->property("text").toString(), u"Margaux"_s);
    EXPECT_EQ(authors[1]->property("text").toString(), u"Paul"_s);
    EXPECT_EQ(authors[2]->property("text").toString(), u"Anonyme"_s);
    EXPECT_EQ(authors[3]->property("text").toString(), u"CineFan"_s);
    QQuickItem* expand = nullptr;
    // Cards whose text fits may have the button too, but hidden; the visible one is kept.
    for (QQuickItem* candidate : QuickTree::named(root, u"expand"_s))
        expand = candidate->isVisible() ? candidate : expand;
    ASSERT_TRUE(expand);
    EXPECT_EQ(expand->property("text").toString(), u"Lire la suite"_s);
    scene->save(u"audience-reviews"_s);

    click(*scene, expand);
    until([&] { return expand->property("text").toString() == u"Réduire"_s; });
    EXPECT_EQ(expand->property("text").toString(), u"Réduire"_s);
    scene->save(u"audience-reviews-expanded"_s);

    // The keyboard reaches it too, with its ring, and Space or Return presses it.
    scene->window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene->window()));
    // The focus is taken away so that the Tab below has to bring it back; otherwise the check
    // would pass thanks to the click.
    expand->setFocus(false); // the click focused it
    ASSERT_NE(scene->window().activeFocusItem(), expand);
    QTest::keyClick(&scene->window(), Qt::Key_Tab);
    ASSERT_EQ(scene->window().activeFocusItem(), expand) << "Tab does not reach it";
    EXPECT_TRUE(until([&] { return KeyboardWalk::ringAround(expand); })) << "no ring";
    // The order of the pairs matters: the click left the text unfolded, so Space folds it, giving
    // "Lire la suite", and Return unfolds it again. Each key must act exactly once, as a double
    // press would leave the label unchanged.
    for (const auto& [key, text] : { std::pair { Qt::Key_Space, u"Lire la suite"_s }, std::pair { Qt::Key_Return, u"Réduire"_s } }) {
        QTest::keyClick(&scene->window(), key);
        until([&] { return expand->property("text").toString() == text; });
        EXPECT_EQ(expand->property("text").toString(), text);
    }
}

} // namespace
