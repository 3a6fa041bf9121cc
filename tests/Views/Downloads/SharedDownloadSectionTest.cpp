// The downloads screen's "À DEUX" section: one card per live shared download, both sides'
// progress, and leaving.
#include "Downloads/SharedDownloadSectionModel.h"
#include "SharedDownloadScreensFixture.h"

#include <QAbstractItemModelTester>

namespace {

// Tests the section of live shared downloads, first through its list model, then as rendered QML.
// SetUp plants two rows on the fake backend, has the service read them and hands the service to
// the model. Account "a" hosts the first row and is the guest of the second, so the own and friend
// roles draw on opposite columns of the two. Leaving travels from the model to the service, out as
// a PATCH, and the card goes once the row has been read back.
class SharedDownloadSectionTest : public SharedDownloadScreensFixture
{
protected:
    void SetUp() override
    {
        // The base builds the service and signs in; the rows below need its clock, and
        // refreshShared needs the service.
        SharedDownloadScreensFixture::SetUp();
        // Hosted by "a", running: a's side reported 42 % ten seconds ago, Bob's side long ago.
        QJsonObject running = planted(u"r1"_s, u"a"_s, u"b"_s, u"Dune"_s, u"running"_s, -30);
        running.insert(u"host_progress"_s, 0.42);
        running.insert(u"host_seen_at"_s, stamp(clock.now().addSecs(-10)));
        // Shown as 99 % and not 100 %: the figure is cut down, not rounded.
        running.insert(u"guest_progress"_s, 0.999);
        // 4000 s is far past the two minutes after which a side counts as away, while the 10 s
        // above is well within them.
        running.insert(u"guest_seen_at"_s, stamp(clock.now().addSecs(-4000)));
        backend.plantSharedDownload(running);
        // Chloé's proposal that "a" accepted, starting in an hour; nobody has reported yet.
        backend.plantSharedDownload(planted(u"r2"_s, u"c"_s, u"a"_s, u"Le Bureau des légendes S01E01"_s,
            u"accepted"_s, 60));
        // Planting changes the backend alone; this read brings the rows into the service before
        // the model is attached.
        refreshShared();
        // Set before the service is attached, so the ages and start times planted above are
        // measured on the same clock.
        section.useClock(clock);
        section.setShared(shared.get());
    }

    [[nodiscard]] QVariant at(int row, SharedDownloadSectionModel::Roles role) const
    {
        return section.data(section.index(row), role);
    }

    // Holds a plain pointer to the inherited service. Members of this class are destroyed before
    // those of the base, so the model goes first.
    SharedDownloadSectionModel section;
    // Declared after the model it watches, so it is destroyed before it. In Fatal mode a broken
    // model rule, such as a wrong row signal, aborts the run in whichever test caused it.
    QAbstractItemModelTester tester { &section, QAbstractItemModelTester::FailureReportingMode::Fatal };
};

TEST_F(SharedDownloadSectionTest, EachCardShowsItsStatusAndBothSides)
{
    using R = SharedDownloadSectionModel;
    ASSERT_EQ(section.count(), 2);
    struct Case
    {
        int row;
        R::Roles role;
        QVariant value;
    };
    // Row 0 is already running and cannot be started early; row 1 starts in 3600 s and can. Bob is
    // away but keeps his last figure, whereas in row 1 neither side has reported, so both read as
    // offline and the own fraction is 0.
    const std::vector<Case> cases {
        { 0, R::TitleRole, u"Dune"_s },
        { 0, R::StatusRole, u"en cours"_s },
        { 0, R::CanStartNowRole, false },
        { 0, R::OwnFigureRole, u"42 %"_s },
        { 0, R::OwnOnlineRole, true },
        { 0, R::FriendLabelRole, u"@bob"_s },
        { 0, R::FriendFigureRole, u"99 %"_s },
        { 0, R::FriendOnlineRole, false },
        { 1, R::CanStartNowRole, true },
        { 1, R::OwnFigureRole, u"hors ligne"_s },
        { 1, R::OwnFractionRole, 0.0 },
        { 1, R::FriendLabelRole, u"@chloe"_s },
        { 1, R::FriendFigureRole, u"hors ligne"_s },
    };
    for (const Case& step : cases)
        EXPECT_EQ(at(step.row, step.role), step.value) << step.row << " " << int(step.role);
    // The rest of the status is a time of day that depends on the machine's zone, so the prefix
    // alone is compared.
    EXPECT_TRUE(at(1, R::StatusRole).toString().startsWith(u"départ "_s)) << at(1, R::StatusRole).toString().toStdString();
}

TEST_F(SharedDownloadSectionTest, LeavingAsksFirstThenSendsTheOwnSideOnly)
{
    section.askLeave(u"r1"_s);
    ASSERT_TRUE(section.hasPendingLeave());
    EXPECT_EQ(section.leaveTitle(), u"Quitter « Dune » ?"_s);
    EXPECT_EQ(section.leaveMessage(),
        u"Le téléchargement continue chez @bob, où il rejoindra ses téléchargements ordinaires."_s);
    section.cancelLeave();
    EXPECT_FALSE(section.hasPendingLeave());
    // Asking and cancelling stay local: nothing has reached the server yet.
    EXPECT_TRUE(patches().isEmpty());

    // The cancel dropped the pending leave, so it has to be asked again before it can be
    // confirmed.
    section.askLeave(u"r1"_s);
    section.confirmLeave(false);
    // A row one side has left is no longer live once the service has read it back.
    EXPECT_TRUE(until([&] { return section.count() == 1; }));

    ASSERT_FALSE(patches().isEmpty());
    // "a" hosts r1, hence host_left. Comparing the whole body also proves that the friend's side
    // is not touched.
    EXPECT_EQ(patches().first(), (QJsonObject { { u"host_left"_s, true } }));
}

TEST_F(SharedDownloadSectionTest, TheSectionRenders)
{
    // Created without a service, so that the test clock can be put in place before any row is
    // loaded.
    QQuickItem* shown = show(QSize(760, 330), u"SharedDownloadSection { x: 34; y: 24; width: 692; shared: null }"_s);
    ASSERT_NE(shown, nullptr);
    auto* rendered = qvariant_cast<SharedDownloadSectionModel*>(shown->property("model"));
    ASSERT_NE(rendered, nullptr);
    rendered->useClock(clock);
    shown->setProperty("shared", QVariant::fromValue<QObject*>(shared.get()));
    // The delegates may appear some turns of the event loop later. The result is not used here
    // because the expectations below report a timeout in more detail.
    until([&] { return shown->isVisible() && QuickTree::named(shown, u"leaveButton"_s).size() == 2; });

    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(QuickTree::named(shown, u"leaveButton"_s).size(), 2);
    snapshot(u"shared-download-section"_s);
}

// Signed in again, the friend list could not be read: the section tells it, where the cards would
// otherwise have gone as if there were no friend.
TEST_F(SharedDownloadSectionTest, AFriendListThatCouldNotBeReadIsToldInTheSection)
{
    shared.reset();
    // The test never lifts this 503, yet expects the refresh near its end to succeed: it relies on
    // the interposed answer being used up by then.
    backend.interpose("POST", u"/rest/v1/rpc/vimbo_friend_profiles"_s, FakeResponse::json("", 503));
    signIn();
    (void)social->refresh();
    ASSERT_TRUE(settled());
    // A new service on the new session, which starts out with the friend list unread.
    shared = std::make_unique<SharedDownloadService>(
        *account, *social, *engine, *settings, *network, *defaults, clock, MagnetLink::trackers());
    refreshShared();
    QQuickItem* shown = show(QSize(760, 200), u"SharedDownloadSection { x: 34; y: 24; width: 692; shared: null }"_s);
    ASSERT_NE(shown, nullptr);
    shown->setProperty("shared", QVariant::fromValue<QObject*>(shared.get()));
    // The same item is looked at again after recovery, so the notice must be hidden then, not
    // destroyed.
    const QList<QQuickItem*> notices = QuickTree::named(shown, u"sharedFriendsUnread"_s);
    ASSERT_EQ(notices.size(), 1);

    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(notices.first()->isVisible());
    EXPECT_EQ(notices.first()->property("text").toString(),
        u"La liste de vos amis n'a pas pu être lue : les téléchargements à deux attendent qu'elle le soit. "
        u"Le serveur a répondu 503."_s);
    snapshot(u"shared-download-section-friends-unread"_s);

    (void)social->refresh();
    // The friend list has to be back before the service refreshes, since the service waits for it.
    // The cards then return without the section being given the service again.
    ASSERT_TRUE(settled());
    refreshShared();
    EXPECT_FALSE(notices.first()->isVisible());
    EXPECT_TRUE(until([&] { return QuickTree::named(shown, u"leaveButton"_s).size() == 2; }));
}

} // namespace
