// The sidebar's "EN CE MOMENT" panel: which rows it lists, and that it follows the feed and the
// session, drawn offscreen over French data.
#include "Friends/FriendsActivityModel.h"
#include "OutsideMarkupTrap.h"
#include "Services/Account/ActivityService.h"
#include "SocialScreensFixture.h"

#include <QQmlContext>
#include <gtest/gtest.h>

namespace {

// Sets three fields and leaves the others at their defaults. The title is optional so that the
// cases can tell an absent title from an empty one.
FriendActivity watching(const QString& userID, const QString& name, std::optional<QString> title)
{
    FriendActivity row;
    row.userID = userID;
    row.displayName = name;
    row.title = std::move(title);
    return row;
}

TEST(FriendsActivityModel, ListsTheFirstFourRowsOfTheFeedWhileSignedIn)
{
    using Row = FriendsActivityModel::Row;
    // The rows cover the odd inputs: "c" has a null name and "d" one made of blanks, and both
    // become "Un ami"; "d" has no title and "e" an empty one, and both give an empty second line.
    // "f" is there to fall past the limit of four.
    const QList<FriendActivity> five { watching(u"b"_s, u"Bob Morane"_s, u"La Haine"_s),
        watching(u"c"_s, QString(), u"Anatomie d'une chute"_s), watching(u"d"_s, u"  \n"_s, std::nullopt),
        watching(u"e"_s, u"@emile"_s, u""_s), watching(u"f"_s, u"Fanny"_s, u"Le Bureau des légendes"_s) };
    const QList<Row> firstFour { { u"b"_s, u"Bob Morane"_s, u"La Haine"_s },
        { u"c"_s, u"Un ami"_s, u"Anatomie d'une chute"_s }, { u"d"_s, u"Un ami"_s, QString() },
        { u"e"_s, u"@emile"_s, QString() } };
    // In the fourth case `five.mid(1)` drops Bob and leaves c, d, e and f. That is exactly four,
    // so Fanny's row now appears after the three that moved up.
    const struct
    {
        const char* what;
        bool signedIn;
        QList<FriendActivity> feed;
        QList<Row> rows;
    } cases[] {
        { "signed out, the feed still full from before", false, five, {} },
        { "nobody watching", true, {}, {} },
        { "five watching: the first four, in the feed's order", true, five, firstFour },
        { "the fifth shows once one of the four leaves", true, five.mid(1), firstFour.mid(1) + QList<Row> {
            { u"f"_s, u"Fanny"_s, u"Le Bureau des légendes"_s } } },
        { "a blank title gives a single line", true, { watching(u"g"_s, u"Gaspard"_s, u" \t"_s) },
            { { u"g"_s, u"Gaspard"_s, QString() } } },
    };
    // The rule takes the session and the feed as plain arguments, so these cases need no account,
    // backend or scene.
    for (const auto& each : cases)
        EXPECT_EQ(FriendsActivityModel::rowsFor(each.signedIn, each.feed), each.rows) << each.what;
}

class FriendsActivityPanelTest : public SocialScreensFixture
{
protected:
    void SetUp() override
    {
        plantProfile(u"a"_s, u"anna"_s, u"Anna Karina"_s);
    }

    /// A friend of "a" watching `title`, `minutesAgo` minutes ago by the test clock.
    void plantWatching(const QString& userID, const QString& name, const std::optional<QString>& title,
        int minutesAgo = 1)
    {
        plantFriend(userID, userID, name);
        // The time is counted back on the test clock, the same one the activity service is given:
        // 5 minutes ago is 300 seconds before now, whatever the real time.
        QJsonObject row { { u"user_id"_s, userID }, { u"display_name"_s, name }, { u"is_public"_s, true },
            { u"updated_at"_s, clock.now().addSecs(-60 * minutesAgo).toString(Qt::ISODate) } };
        // Without a title the key is left out of the row, not sent as an empty string.
        if (title)
            row.insert(u"title"_s, *title);
        backend.addActivity(row);
    }

    /// Signed in, with a feed that has read the backend once.
    void readFeed()
    {
        // Friends have to be planted before this call. The wait ends once the service is idle and
        // has at least one friend, so with nobody watching it would run out and fail; the test
        // without activity builds its service itself for that reason.
        signIn();
        activity = std::make_unique<ActivityService>(*account, *settings, *social, clock);
        activity->startIfNeeded();
        ASSERT_TRUE(until([this] { return !activity->isWorking() && !activity->friends().isEmpty(); }));
    }

    QQuickItem* showPanel()
    {
        scene = std::make_unique<QmlScene>(&images, QSize(240, 220));
        // The QML below looks these two names up as it is created, so they are set before `show`,
        // and the activity service must already exist.
        scene->engine().rootContext()->setContextProperty(u"feedUnderTest"_s, activity.get());
        scene->engine().rootContext()->setContextProperty(u"accountUnderTest"_s, account.get());
        QQuickItem* canvas = scene->show(R"(VimboCanvas { width: 240; height: 220
            FriendsActivityPanel { y: 20; width: 240; activity: feedUnderTest; account: accountUnderTest } })");
        // The panel is declared last in the canvas, so it is the last child even if the canvas has
        // items of its own. Null means the scene did not load.
        return canvas && !canvas->childItems().isEmpty() ? canvas->childItems().last() : nullptr;
    }

    // A hidden item keeps its place as "(caché)", so names and titles still line up row by row.
    // Visibility counts the parents too: inside a hidden panel everything would read as hidden.
    QStringList drawn(const char* name) const
    {
        QStringList texts;
        for (QQuickItem* item : QuickTree::named(scene->window().contentItem(), QString::fromLatin1(name)))
            texts.append(item->isVisible() ? item->property("text").toString() : u"(caché)"_s);
        return texts;
    }

    // Null until a test has signed in and built it.
    std::unique_ptr<ActivityService> activity;
};

TEST_F(FriendsActivityPanelTest, ShowsTheFeedAndHidesAtSignOut)
{
    // The ages are 2, 5 and 9 minutes, and the names are expected in that order. Cleo's missing
    // name is drawn as "Un ami", and Dominique's missing title hides the second line.
    plantWatching(u"bob"_s, u"Bob Morane"_s, u"Portrait de la jeune fille en feu"_s, 2);
    plantWatching(u"cleo"_s, QString(), u"Le Bureau des légendes — S2 É4"_s, 5);
    plantWatching(u"dominique"_s, u"Dominique de La Fontaine-Saint-Exupéry"_s, std::nullopt, 9);
    readFeed();
    QQuickItem* panel = showPanel();
    ASSERT_TRUE(panel);
    scene->save(u"social-activity-panel"_s);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_GT(panel->height(), 0);
    EXPECT_EQ(drawn("activityName"),
        (QStringList { u"Bob Morane"_s, u"Un ami"_s, u"Dominique de La Fontaine-Saint-Exupéry"_s }));
    EXPECT_EQ(drawn("activityTitle"),
        (QStringList { u"Portrait de la jeune fille en feu"_s, u"Le Bureau des légendes — S2 É4"_s, u"(caché)"_s }));

    // Signing out leaves the feed as it was, so the panel can't rely on an empty feed to hide: it
    // has to follow the account as well.
    drive(account->signOut());
    EXPECT_FALSE(activity->friends().isEmpty()) << "the feed keeps its rows until its next reading";
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->height(), 0) << "a hidden panel takes no room in the footer";
}

TEST_F(FriendsActivityPanelTest, TakesNoRoomWithoutActivity)
{
    // A friend exists but no activity row does, which separates having friends from having someone
    // to show.
    plantFriend(u"bob"_s, u"bob"_s, u"Bob Morane"_s);
    signIn();
    activity = std::make_unique<ActivityService>(*account, *settings, *social, clock);
    activity->startIfNeeded();
    ASSERT_TRUE(until([this] { return !activity->isWorking(); }));
    QQuickItem* panel = showPanel();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->height(), 0);
}

// Names and titles other accounts wrote hold image tags aimed at a trap on loopback: drawn as
// written, they reach nothing.
class OutsideMarkupActivityTest : public FriendsActivityPanelTest
{
protected:
    OutsideMarkupTrap trap;
};

TEST_F(OutsideMarkupActivityTest, AFriendsNameAndTitleAreDrawnLiterallyAndLoadNothing)
{
    // Each text carries its own label in the trap, and the first name also holds bold tags. Were
    // it drawn as rich text, markup would be interpreted.
    const QString name = trap.tagged(u"nom"_s, u"<b>Bob</b>"_s);
    const QString title = trap.tagged(u"titre"_s, u"La Haine"_s);
    plantWatching(u"bob"_s, name, title);
    plantWatching(u"cleo"_s, trap.tagged(u"nom-2"_s, u"Cléo"_s), trap.tagged(u"titre-2"_s, u"Titane"_s), 3);
    readFeed();
    QQuickItem* panel = showPanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(TestWait::until([&] { return drawn("activityName").size() == 2; }));
    scene->save(u"social-activity-markup"_s);
    // The item's text must equal the whole tagged string, so stripping or escaping the tags would
    // fail here too.
    EXPECT_TRUE(drawn("activityName").contains(name)) << "drawn as written";
    EXPECT_TRUE(drawn("activityTitle").contains(title)) << "drawn as written";
    // Asked last, once both rows exist and the scene has been saved, so that an image load started
    // by drawing them has had its chance to show up.
    EXPECT_EQ(trap.reached(scene->engine(), scene->window()), QStringList());
}

} // namespace
