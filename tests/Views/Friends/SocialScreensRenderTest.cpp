// The social screens drawn offscreen over French data, looked at as PNGs (tests/data/screens in
// the build) and driven the way a user does.
#include "App/AppState.h"
#include "Friends/ProfileSheet.h"
#include "SocialScreensFixture.h"

#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {

// Starts each test with four library titles and Anna's profile planted, but no friends and nobody
// signed in. Tests that need friends plant them before signIn(), and call show() last, so the
// first drawing already has the data.
class SocialScreensRenderTest : public SocialScreensFixture
{
protected:
    void SetUp() override
    {
        int index = 0;
        // The order matters: tests reach these titles by their position in held, 0 for the first
        // film, 1 for the series and 2 for La Haine.
        for (const auto& [name, kind, tmdbID] : std::initializer_list<std::tuple<const char*, MediaKind, qint64>> {
                 { "Portrait de la jeune fille en feu", MediaKind::movie, 531428 },
                 { "Le Bureau des légendes", MediaKind::series, 62875 }, { "La Haine", MediaKind::movie, 406 },
                 { "Anatomie d'une chute", MediaKind::movie, 915935 } }) {
            Media media = addMedia(QString::fromUtf8(name), kind, tmdbID);
            // Spaces become hyphens in the address, so La Haine asks the artwork server for
            // /La-Haine.png.
            media.posterURL = artwork.baseUrl().toString() + u"/%1.png"_s.arg(QString::fromUtf8(name).replace(u' ', u'-'));
            // Only the series has a backdrop address, borrowed from its poster.
            if (index == 1)
                media.backdropURL = media.posterURL;
            // The artwork addresses were set on the local copy after addMedia() returned; this
            // upsert carries them into the database.
            EXPECT_TRUE(database->upsert(media));
            addFile(media, QString::fromUtf8(name) + u".mkv"_s);
            held.append(media);
            ++index;
        }
        // Called once the titles and files are written, so that whatever it loads from the
        // database includes them.
        openWithServers();
        tmdbHost.fallback([](const RecordedRequest&) { return FakeResponse::json("", 404); });
        plantProfile(u"a"_s, u"anna"_s, u"Anna Karina"_s, base64Jpeg(QColor(190, 90, 60)));
    }

    // Four friends cover the row variants: a pinned owner without favourites, a named friend with
    // an avatar, one without a display name and one with a very long name. Only bob and cleo have
    // favourites, and of bob's four, movie:tmdb:1399 is not in the library.
    void friends()
    {
        plantFriend(u"z"_s, u"vimbo"_s, u"L'équipe Vimbo"_s, {}, true);
        plantFriend(u"b"_s, u"bob"_s, u"Bob Morane"_s,
            { u"movie:tmdb:531428"_s, u"series:tmdb:62875"_s, u"movie:tmdb:406"_s, u"movie:tmdb:1399"_s }, false,
            base64Jpeg(QColor(60, 120, 170)));
        plantFriend(u"c"_s, u"cleo"_s, std::nullopt, { u"movie:tmdb:915935"_s });
        plantFriend(u"d"_s, u"dominique_de_la_fontaine"_s, u"Dominique de La Fontaine-Saint-Exupéry"_s);
    }

    // Puts the pointer on the item's centre, converted to scene coordinates because the mouse
    // event goes to the window. The second wait gives the hover time to show before the caller
    // looks.
    void hover(QQuickItem* item)
    {
        QTest::qWait(200); // the rows are laid out at the next frame
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseMove(&scene->window(), centre.toPoint());
        QTest::qWait(300);
    }

    // Gives an empty string when the item is absent, so a comparison with a real text fails
    // instead of dereferencing null.
    static QString textOf(QQuickItem* root, const char* name)
    {
        QQuickItem* item = find(root, name);
        return item ? item->property("text").toString() : QString();
    }

    QList<Media> held;
};

TEST_F(SocialScreensRenderTest, FriendsPageWithoutFriends)
{
    signIn();
    QQuickItem* page = show(QSize(980, 640), u"FriendsView { anchors.fill: parent }"_s);
    ASSERT_TRUE(page);
    snapshot(u"social-friends-empty"_s);
    EXPECT_TRUE(find(page, "emptyState")->isVisible());
    QQuickItem* callout = find(page, "signInCallout");
    ASSERT_TRUE(callout);
    EXPECT_FALSE(callout->isVisible());
    EXPECT_TRUE(find(page, "youAre")->isVisible());
    // The field is empty, so the button is drawn but disabled; signed out, it is hidden
    // altogether.
    EXPECT_FALSE(find(page, "addButton")->isEnabled());
}

// Signed out, the page says up front that friends come with an account, as "Regarder à deux"
// does, instead of offering an add that can only fail.
TEST_F(SocialScreensRenderTest, FriendsPageSignedOutSaysSoBeforeAnyTry)
{
    signIn(false);
    QQuickItem* page = show(QSize(980, 640), u"FriendsView { anchors.fill: parent }"_s);
    ASSERT_TRUE(page);
    snapshot(u"social-friends-signed-out"_s);
    QQuickItem* callout = find(page, "signInCallout");
    ASSERT_TRUE(callout);
    EXPECT_TRUE(callout->isVisible());
    EXPECT_FALSE(find(page, "addButton")->isVisible());
    EXPECT_FALSE(find(page, "emptyState")->isVisible());
    // No add was tried, so there is no failure to report and the callout stands alone.
    EXPECT_FALSE(find(page, "errorLine")->isVisible());
}

TEST_F(SocialScreensRenderTest, FriendsPageWithPinnedOwnerAndHoveredRow)
{
    friends();
    signIn();
    QQuickItem* page = show(QSize(980, 640), u"FriendsView { anchors.fill: parent }"_s);
    ASSERT_TRUE(page);
    settled();
    // Each row has its button even while it is hidden, hence four for four friends. They come in
    // row order, the pinned owner first, then bob, cleo and dominique.
    const QList<QQuickItem*> removes = QuickTree::named(page, u"removeButton"_s);
    ASSERT_EQ(removes.size(), 4);
    // The pointer goes over bob's row, so his button alone may appear; cleo's must stay hidden.
    hover(removes[1]->parentItem());
    snapshot(u"social-friends"_s);

    EXPECT_FALSE(removes[0]->isVisible()) << "a pinned friend is never offered removal";
    EXPECT_TRUE(removes[1]->isVisible());
    EXPECT_FALSE(removes[2]->isVisible());
    const QList<QQuickItem*> badges = QuickTree::named(page, u"ownerBadge"_s);
    EXPECT_TRUE(badges[0]->isVisible());
    EXPECT_FALSE(badges[1]->isVisible());

    // The click lands 4 pixels inside the left edge of cleo's name, so it hits the text however
    // short it is. Her row shows "@cleo", but the route carries the bare handle.
    const QList<QQuickItem*> names = QuickTree::named(page, u"name"_s);
    QTest::mouseClick(&scene->window(), Qt::LeftButton, {},
        names[2]->mapToScene(QPointF(4, names[2]->height() / 2)).toPoint());
    EXPECT_EQ(appState.path(), (QList<AppRoute> { AppRoute::friendProfile(u"cleo"_s) }));
}

TEST_F(SocialScreensRenderTest, AFriendsPage)
{
    friends();
    signIn();
    // The page receives only a handle. Refreshing first lets it find the friend and show "Bob
    // Morane" instead of falling back to "@bob".
    drive(social->refresh());
    QQuickItem* page = show(QSize(980, 700), u"FriendProfileView { anchors.fill: parent; handle: \"bob\" }"_s);
    ASSERT_TRUE(page);
    // Both conditions are needed: the request is recorded before its answer has been handled, so
    // the count alone could be reached while the service is still working.
    ASSERT_TRUE(until([&] { return requestsTo("POST", Favorites) >= 1 && !social->isWorking(); }));
    snapshot(u"social-friend-page"_s);
    EXPECT_EQ(textOf(page, "countLine"), u"4 coups de cœur"_s);
    EXPECT_EQ(textOf(page, "name"), u"Bob Morane"_s);
    // The favourite that the library lacks, and that TMDB answers with 404, still takes its place
    // in the grid.
    EXPECT_EQ(find(page, "grid")->property("count").toInt(), 4);
    EXPECT_FALSE(find(page, "emptyState")->isVisible());
}

TEST_F(SocialScreensRenderTest, TheProfileSheetsThreeTabs)
{
    friends();
    for (int index : { 0, 1, 2 })
        store->toggleFavorite(*store->item(held[index].id));
    // La Haine has a single file, so this one call makes the whole title count as seen.
    store->setWatched(true, *store->item(held[2].id), store->item(held[2].id)->files.first());
    signIn();
    QQuickItem* panel = show(QSize(460, 486), u"ProfilePanel { anchors.fill: parent }"_s);
    ASSERT_TRUE(panel);
    // Tabs are switched on the panel's own view model, so the QML bound to it follows as it would
    // for a user.
    auto* sheet = panel->property("sheet").value<ProfileSheet*>();
    ASSERT_TRUE(sheet);
    snapshot(u"social-profile-mine"_s);
    EXPECT_EQ(find(panel, "nameField")->property("text").toString(), u"Anna Karina"_s);
    EXPECT_TRUE(find(panel, "backdrop")->isVisible());
    EXPECT_EQ(find(panel, "mineGrid")->property("count").toInt(), 3);
    // The two items may sit under different parents, so their rectangles can only be compared in
    // scene coordinates.
    const auto area = [](QQuickItem* item) { return item->mapRectToScene(item->boundingRect()); };
    EXPECT_FALSE(area(find(panel, "closeButton")).intersects(area(find(panel, "counters"))))
        << "the close button keeps clear of the last counter";

    sheet->setTab(u"friends"_s);
    snapshot(u"social-profile-friends"_s);
    // Four friends give two groups, because those without favourites are left out here; the add
    // tab lists all four.
    EXPECT_EQ(find(panel, "groups")->property("count").toInt(), 2);

    sheet->setTab(u"add"_s);
    snapshot(u"social-profile-add"_s);
    QQuickItem* callout = find(panel, "signInCallout");
    ASSERT_TRUE(callout);
    EXPECT_FALSE(callout->isVisible());
    EXPECT_EQ(find(panel, "friendList")->property("count").toInt(), 4);

    // A favourite opened from a friend's row shows its page and closes the sheet.
    sheet->setTab(u"friends"_s);
    settled();
    // Raised by hand, since the panel is shown on its own here. Otherwise the last check, that
    // opening a favourite lowers it, would prove nothing.
    appState.setShowsProfile(true);
    // The first poster is bob's first favourite, movie:tmdb:531428. That is held[0], so the click
    // must lead to the library page and not to a remote one. value(0) gives null on an empty list,
    // which the assertion then catches.
    QQuickItem* tile = QuickTree::named(panel, u"poster"_s).value(0);
    ASSERT_TRUE(tile);
    QTest::mouseClick(&scene->window(), Qt::LeftButton, {},
        tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2)).toPoint());
    EXPECT_EQ(appState.path(), (QList<AppRoute> { AppRoute::media(held[0].id) }));
    EXPECT_FALSE(appState.showsProfile());
}

TEST_F(SocialScreensRenderTest, TheProfileSheetWithoutProfile)
{
    signIn(false);
    QQuickItem* panel = show(QSize(460, 486), u"ProfilePanel { anchors.fill: parent }"_s);
    ASSERT_TRUE(panel);
    snapshot(u"social-profile-signed-out"_s);
    // The library has titles, but none is a favourite, so none can lend its backdrop.
    EXPECT_FALSE(find(panel, "backdrop")->isVisible());
    EXPECT_FALSE(find(panel, "mineGrid")->isVisible());
    EXPECT_FALSE(find(panel, "ownerBadge")->isVisible());

    // Its "Amis" tab says up front that friends come with an account, as "Regarder à deux" does.
    panel->property("sheet").value<ProfileSheet*>()->setTab(u"add"_s);
    snapshot(u"social-profile-add-signed-out"_s);
    QQuickItem* callout = find(panel, "signInCallout");
    ASSERT_TRUE(callout);
    EXPECT_TRUE(callout->isVisible());
    EXPECT_FALSE(find(panel, "addButton")->isVisible());
    EXPECT_FALSE(find(panel, "failureLine")->isVisible());
}

TEST_F(SocialScreensRenderTest, ANameMadeOfMarkupIsDrawnLiterallyAndLoadsNothing)
{
    // A server of its own records whether the image named in the markup is ever asked for, which
    // could happen if a view treated the name as rich text.
    FakeHttpServer canary;
    const QString markup = u"<img src=\"%1/canari.png\"><b>Bob</b>"_s.arg(canary.baseUrl().toString());
    plantFriend(u"b"_s, u"bob"_s, markup, { u"movie:tmdb:406"_s });
    signIn();
    QQuickItem* friendsPage = show(QSize(900, 600), u"FriendsView { anchors.fill: parent }"_s);
    ASSERT_TRUE(friendsPage);
    snapshot(u"social-markup-friends"_s);
    // An intact text property does not show how the text is drawn; the server's request list at
    // the end covers that part.
    EXPECT_EQ(textOf(friendsPage, "name"), markup);
    QQuickItem* friendPage = show(QSize(900, 600), u"FriendProfileView { anchors.fill: parent; handle: \"bob\" }"_s);
    ASSERT_TRUE(friendPage);
    snapshot(u"social-markup-friend-page"_s);
    EXPECT_EQ(textOf(friendPage, "name"), markup);
    // Checked after both pages were drawn, so it covers the list and the friend's own page.
    EXPECT_TRUE(canary.requests().isEmpty());
}

} // namespace
