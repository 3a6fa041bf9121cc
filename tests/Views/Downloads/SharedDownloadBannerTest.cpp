// The shared-download banner: which card, what it says, and its answers.
#include "Downloads/SharedDownloadBannerModel.h"
#include "Downloads/SharedDownloadReminders.h"
#include "Downloads/SharedDownloadSectionModel.h"
#include "OutsideMarkupTrap.h"
#include "SharedDownloadScreensFixture.h"
#include "Views/Downloads/SharedDownloadTexts.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// A row offered by "b" to "a", who is this side in these tests.
SharedDownload bannerRow(const QString& id, const QString& state, const QDateTime& startsAt)
{
    SharedDownload row;
    row.id = id;
    row.hostID = u"b"_s;
    row.guestID = u"a"_s;
    row.title = u"Dune"_s;
    row.state = state;
    row.startsAt = startsAt;
    return row;
}

TEST(SharedDownloadBannerChoice, AnInvitationFirstElseAStartUnderTwoHoursNotPutAway)
{
    const QDateTime now(QDate(2026, 12, 12), QTime(20, 0), Qt::UTC);
    // The first starts in a day and the second in ten minutes: among invitations the order of the
    // list decides, not the nearest start.
    const SharedDownload first = bannerRow(u"i1"_s, u"pending"_s, now.addSecs(86400));
    const SharedDownload second = bannerRow(u"i2"_s, u"pending"_s, now.addSecs(600));
    const auto accepted = [&](const char* id, qint64 seconds) {
        return bannerRow(QString::fromLatin1(id), u"accepted"_s, now.addSecs(seconds));
    };
    struct Case
    {
        const char* what;
        QList<SharedDownload> invitations;
        QList<SharedDownload> upcoming;
        // The id of the row on the card, or nullopt when no card is due.
        std::optional<QString> shown;
        bool invitation;
        // When each reminder was put away, by row id; the default lets most cases leave it out.
        QHash<QString, QDateTime> putAway {};
    };
    const auto away = [&](const char* id, qint64 secondsAgo) {
        return QHash<QString, QDateTime> { { QString::fromLatin1(id), now.addSecs(-secondsAgo) } };
    };
    // The upper limit is exclusive and the lower one inclusive: 7140 s ahead shows and 7200 does
    // not, 43200 s past shows and 43201 does not. With the start 540 s away, a reminder put away
    // 3600 s ago was put away 4140 s before it, ahead of the ten-minute mark, so it is back. One
    // put away 30 s ago was put away 570 s before, inside the ten minutes, and stays hidden for
    // now.
    const std::vector<Case> cases {
        { "two invitations", { first, second }, {}, u"i1"_s, true },
        { "an invitation beats a start in ten minutes", { second }, { accepted("u1", 600) }, u"i2"_s, true },
        { "1 h 59 min ahead", {}, { accepted("u1", 7140) }, u"u1"_s, false },
        { "exactly two hours ahead", {}, { accepted("u1", 7200) }, std::nullopt, false },
        { "already past", {}, { accepted("u1", -900) }, u"u1"_s, false },
        { "twelve hours past, still launched by the program", {}, { accepted("u1", -43200) }, u"u1"_s, false },
        { "past the launch window", {}, { accepted("u1", -43201) }, std::nullopt, false },
        { "started days ago", {}, { accepted("u1", -3 * 86400) }, std::nullopt, false },
        { "the earlier of two", {}, { accepted("u1", 1200), accepted("u2", 3600) }, u"u1"_s, false },
        { "put away", {}, { accepted("u1", 3600) }, std::nullopt, false, away("u1", 60) },
        { "put away, the next shows", {}, { accepted("u1", 1200), accepted("u2", 3600) }, u"u2"_s, false,
            away("u1", 60) },
        { "put away, back ten minutes before", {}, { accepted("u1", 540) }, u"u1"_s, false, away("u1", 3600) },
        { "put away that late, it stays away", {}, { accepted("u1", 540) }, std::nullopt, false, away("u1", 30) },
        { "an invitation is never put away", { second }, {}, u"i2"_s, true, away("i2", 60) },
        { "nothing", {}, {}, std::nullopt, false },
    };
    for (const Case& step : cases) {
        const auto card = SharedDownloadBannerModel::choose(step.invitations, step.upcoming, now, step.putAway);
        EXPECT_EQ(card ? card->row.id : std::nullopt, step.shown) << step.what;
        // Without a card the flag has to be false as well.
        EXPECT_EQ(card && card->isInvitation, step.invitation) << step.what;
    }
}

class SharedDownloadBannerTest : public SharedDownloadScreensFixture
{
protected:
    // Sets the clock before the downloads, so that no card is chosen by the real time. It hands
    // back the same model at each call, so a test may call it again after planting new rows.
    SharedDownloadBannerModel& banner()
    {
        model.useClock(clock);
        model.setShared(shared.get());
        return model;
    }

    /// The banner looks at the clock again, as its half-minute timer does.
    void lookAgain() { model.useClock(clock); }

    /// The banner drawn in a scene, on the test's clock and downloads; null if it could not be made.
    QQuickItem* renderedBanner()
    {
        // The scene makes its own model, so the fixture's one plays no part here. The card starts
        // without downloads, which leaves time to give that model the test's clock before any row
        // reaches it.
        QQuickItem* shown = show(QSize(760, 150),
            u"SharedDownloadBanner { objectName: \"banner\"; y: 30; x: 70; width: 620; shared: null }"_s);
        auto* rendered = shown ? qvariant_cast<SharedDownloadBannerModel*>(shown->property("model")) : nullptr;
        if (!rendered)
            return nullptr;
        rendered->useClock(clock);
        shown->setProperty("shared", QVariant::fromValue<QObject*>(shared.get()));
        return shown;
    }

    // Destroyed before the members of the base class, and so before the clock and the downloads it
    // was given.
    SharedDownloadBannerModel model;
};

TEST_F(SharedDownloadBannerTest, TheInvitationNamesTheFriendAndAStrangersNeverShows)
{
    // Planted first and due sooner, in 60 minutes against 570, so it would be a likely card if
    // strangers were not left out. The sender has a profile but is no friend.
    backend.plantSharedDownload(planted(u"inconnu"_s, u"x"_s, u"a"_s, u"Film d'un inconnu"_s, u"pending"_s, 60));
    plantProfile(u"x"_s, u"inconnu"_s);
    backend.plantSharedDownload(planted(u"r1"_s, u"b"_s, u"a"_s, u"Dune : deuxième partie"_s, u"pending"_s, 570));
    refreshShared();

    SharedDownloadBannerModel& card = banner();

    ASSERT_TRUE(card.shown());
    EXPECT_TRUE(card.isInvitation());
    EXPECT_EQ(card.heading(), u"Téléchargement à deux"_s);
    EXPECT_EQ(card.title(), u"Dune : deuxième partie"_s);
    // Two lines: who proposes, then when. The wording of the time comes from SharedDownloadTexts,
    // so it is not fixed here.
    EXPECT_EQ(card.detail(),
        u"Proposé par @bob\n"_s + SharedDownloadTexts::invitationWhen(clock.now().addSecs(570 * 60), clock.now()));
}

TEST_F(SharedDownloadBannerTest, AgreeingMovesTheRowToTheReminderAndButtonsWaitMeanwhile)
{
    backend.plantSharedDownload(planted(u"r1"_s, u"b"_s, u"a"_s, u"Dune"_s, u"pending"_s, 45));
    refreshShared();
    SharedDownloadBannerModel& card = banner();
    ASSERT_TRUE(card.isInvitation());
    // Keeps the answer under way long enough to see busy() and to try a second answer meanwhile.
    backend.setDelay(std::chrono::milliseconds(300));

    card.accept();
    EXPECT_TRUE(card.busy()) << "the answer is on its way";
    card.decline(); // a second answer while the first runs does nothing
    ASSERT_TRUE(until([&] { return !card.busy(); }));
    backend.setDelay(std::chrono::milliseconds(0));
    refreshShared();

    // A single PATCH, the acceptance: the refusal pressed during the wait sent nothing.
    EXPECT_EQ(patches(), (QList<QJsonObject> { { { u"state"_s, u"accepted"_s } } }));
    ASSERT_TRUE(card.shown());
    // The start is 45 minutes away, under the two-hour limit, so the accepted row comes straight
    // back as a reminder.
    EXPECT_FALSE(card.isInvitation());
    EXPECT_EQ(card.heading(), u"Téléchargement à deux — accepté"_s);
    EXPECT_EQ(card.detail(), SharedDownloadTexts::waitingWhen(clock.now().addSecs(45 * 60)));
}

// Several proposals of one friend: a link declines them all at once (those not read too), and the
// card goes on to another friend's.
TEST_F(SharedDownloadBannerTest, SeveralProposalsOfOneFriendAreDeclinedAtOnce)
{
    for (const char* id : { "r1", "r2", "r3" })
        backend.plantSharedDownload(planted(QString::fromLatin1(id), u"b"_s, u"a"_s, u"Dune"_s, u"pending"_s, 45));
    backend.plantSharedDownload(planted(u"c1"_s, u"c"_s, u"a"_s, u"Alien"_s, u"pending"_s, 45));
    refreshShared();
    SharedDownloadBannerModel& card = banner();
    ASSERT_EQ(card.title(), u"Dune"_s);
    EXPECT_EQ(card.declineAllText(), u"Tout refuser (3)"_s);

    card.declineAll();
    EXPECT_TRUE(card.busy());
    // Waits for the card to move on as well as for the answer to end, since the checks below read
    // the new card.
    ASSERT_TRUE(until([&] { return !card.busy() && card.title() == u"Alien"_s; }));

    // One request declines all three rows; the count at the end shows that each of them changed on
    // the backend and that Chloé's did not.
    EXPECT_EQ(patches(), (QList<QJsonObject> { { { u"state"_s, u"declined"_s } } }));
    // An empty text for a lone proposal, where the plain refusal is enough.
    EXPECT_EQ(card.declineAllText(), QString()) << "one proposal of Chloé's";
    int declined = 0;
    for (const QJsonObject& row : backend.sharedDownloadRows())
        declined += row.value(u"state"_s).toString() == u"declined"_s ? 1 : 0;
    EXPECT_EQ(declined, 3);
}

// The read holds every proposal a friend may keep waiting unless it was cut at its limit: "Tout
// refuser" tells how many only while fewer than a read's worth were read in all.
TEST_F(SharedDownloadBannerTest, DecliningAllTellsHowManyOnlyWhileNoneWasLeftUnread)
{
    plantFriend(u"d"_s, u"dora"_s);
    // The new friendship has to be known before her proposals are read, or they would count as a
    // stranger's.
    run(social->refresh());
    // Dora and Chloé bring 20 rows each, 40 in all. With the limit less 41 from Bob the total is
    // one under the limit, so nothing was cut and the number is shown. With the limit less 40 the
    // read is exactly full and cannot tell whether more were waiting, so the number goes; one row
    // more is really cut.
    const struct
    {
        int fromBob;
        QString text;
    } cases[] = {
        { SharedDownloadRule::InvitationReadLimit - 41, u"Tout refuser (20)"_s },
        { SharedDownloadRule::InvitationReadLimit - 40, u"Tout refuser"_s },
        { SharedDownloadRule::InvitationReadLimit - 39, u"Tout refuser"_s },
    };
    for (const auto& c : cases) {
        // Each case needs an exact total, so the rows of the one before must go.
        backend.clearSharedDownloads();
        // Dora's come first (by id), twenty as Chloé's.
        for (const QString& host : { u"d"_s, u"c"_s }) {
            // The number is padded to two digits, so the ids sort as text in the order they were
            // planted.
            for (int n = 0; n < SharedDownloadRule::PendingLimit; ++n)
                backend.plantSharedDownload(planted(u"%1-%2"_s.arg(host).arg(n, 2, 10, QChar(u'0')), host, u"a"_s,
                    u"Dune"_s, u"pending"_s, 45));
        }
        for (int n = 0; n < c.fromBob; ++n)
            backend.plantSharedDownload(
                planted(u"b-%1"_s.arg(n, 2, 10, QChar(u'0')), u"b"_s, u"a"_s, u"Dune"_s, u"pending"_s, 45));
        refreshShared();

        EXPECT_EQ(banner().declineAllText(), c.text) << c.fromBob;
    }
}

// What this side left is over for it: neither offered nor started again, be the start ahead or long
// past, and be the departure on the backend or still to be sent. What the friend left is still
// this side's to download.
TEST_F(SharedDownloadBannerTest, ALeftShareIsNeverOffered)
{
    // This side is the guest of the first row and the host of the second, so its departure is
    // written in a different field of each. The first would be shown without it, as its start is
    // ten minutes away.
    QJsonObject soon = planted(u"r1"_s, u"b"_s, u"a"_s, u"Quitté, bientôt"_s, u"accepted"_s, 10);
    soon.insert(u"guest_left"_s, true);
    QJsonObject old = planted(u"r2"_s, u"a"_s, u"b"_s, u"Ancien partage 001"_s, u"accepted"_s, -3 * 24 * 60);
    old.insert(u"host_left"_s, true);
    backend.plantSharedDownload(soon);
    backend.plantSharedDownload(old);
    refreshShared();
    SharedDownloadBannerModel& card = banner();
    EXPECT_FALSE(card.shown()) << card.title().toStdString();
    // With no card there is nothing to start; the look at the sent requests further down covers
    // this call too.
    card.startNow();

    backend.plantSharedDownload(planted(u"r3"_s, u"b"_s, u"a"_s, u"Quitté hors ligne"_s, u"accepted"_s, 30));
    refreshShared();
    ASSERT_EQ(card.title(), u"Quitté hors ligne"_s);
    // The departure is refused with a 503, so the backend's row still looks open, and it is what
    // this side remembers that has to hide the card.
    const FakeResponse unreachable = FakeResponse::json(R"({"code":"XX000","message":"indisponible"})", 503);
    backend.interpose("PATCH", SharedRows, unreachable);
    backend.interpose("PATCH", SharedRows, unreachable);
    shared->leaveRow(u"r3"_s, false);
    // Waits for the attempt to be over as well as for the card to go, so that the backend is not
    // looked at halfway.
    ASSERT_TRUE(until([&] { return shared->busyRows().isEmpty() && !card.shown(); })) << card.title().toStdString();
    // Index 2 is the row planted third, r3.
    EXPECT_FALSE(backend.sharedDownloadRows().at(2).contains(u"guest_left"_s)) << "the backend missed the departure";
    card.startNow();
    const QList<QJsonObject> sent = patches();
    // The attempts to leave may be among the requests, so the list need not be empty; a start
    // would show by its "starts_at".
    EXPECT_TRUE(std::none_of(
        sent.cbegin(), sent.cend(), [](const QJsonObject& body) { return body.contains(u"starts_at"_s); }))
        << "nothing started again";

    // Here the host left and this side is the guest, so the row stays on offer.
    QJsonObject theirs = planted(u"r4"_s, u"c"_s, u"a"_s, u"Chloé est partie"_s, u"accepted"_s, 20);
    theirs.insert(u"host_left"_s, true);
    backend.plantSharedDownload(theirs);
    refreshShared();
    ASSERT_TRUE(card.shown());
    EXPECT_EQ(card.title(), u"Chloé est partie"_s);
}

// "Plus tard" puts a reminder away until ten minutes before its start; put away later than that, for
// five minutes; the downloads screen brings it back sooner.
TEST_F(SharedDownloadBannerTest, AReminderPutAwayComesBackShortlyBeforeItsStartOrFromTheDownloadsScreen)
{
    // The start is 90 minutes away. The clock moves by 79 minutes (11 left), 2 (9 left), 4 (5
    // left), 4 (1 left) and 1 (the start itself).
    backend.plantSharedDownload(planted(u"r1"_s, u"b"_s, u"a"_s, u"Dune"_s, u"accepted"_s, 90));
    refreshShared();
    // The banner and the section share this object, which is how putting a card away in one shows
    // in the other.
    SharedDownloadReminders reminders;
    SharedDownloadBannerModel& card = banner();
    card.setReminders(&reminders);
    SharedDownloadSectionModel section;
    section.useClock(clock);
    section.setShared(shared.get());
    section.setReminders(&reminders);
    // Reads the role afresh at each call, so it tells the present state of the row on the
    // downloads screen.
    const auto putAwayOnScreen = [&] {
        return section.data(section.index(0), SharedDownloadSectionModel::ReminderPutAwayRole).toBool();
    };
    ASSERT_TRUE(card.shown());
    ASSERT_FALSE(card.isInvitation());
    EXPECT_FALSE(putAwayOnScreen());

    card.putAway();
    EXPECT_FALSE(card.shown());
    EXPECT_TRUE(putAwayOnScreen());
    clock.advance(79min);
    // Time passing alone tells the banner nothing; it has to look at the clock again before the
    // card is checked.
    lookAgain();
    EXPECT_FALSE(card.shown()) << "eleven minutes before";
    clock.advance(2min);
    lookAgain();
    ASSERT_TRUE(card.shown()) << "nine minutes before";
    EXPECT_FALSE(putAwayOnScreen());

    // Put away nine minutes before the start, past the ten-minute mark, so the five-minute delay
    // applies: four minutes later it is still hidden.
    card.putAway();
    clock.advance(4min);
    lookAgain();
    EXPECT_FALSE(card.shown()) << "put away nine minutes before, it stays away a while";
    ASSERT_TRUE(putAwayOnScreen());
    // The card is back without another look at the clock: the banner follows the reminders by
    // itself.
    section.bringBackReminder(u"r1"_s);
    EXPECT_TRUE(card.shown());
    EXPECT_FALSE(putAwayOnScreen());

    card.putAway(); // five minutes before
    clock.advance(4min);
    lookAgain();
    EXPECT_FALSE(card.shown());
    // Exactly five minutes after it was put away the delay is over, so the limit itself already
    // counts as back.
    clock.advance(1min);
    lookAgain();
    EXPECT_TRUE(card.shown()) << "at its start, five minutes on, it is back: not hidden until then";
    EXPECT_FALSE(putAwayOnScreen());
    // Putting away and bringing back stay on this side; the friend's row is never touched.
    EXPECT_TRUE(patches().isEmpty());
}

// The reminder renders with its two buttons; Tab reaches "Plus tard" and Space puts the card away.
TEST_F(SharedDownloadBannerTest, TheReminderRendersAndIsPutAwayWithTheKeyboard)
{
    // 95 minutes is inside the two-hour limit, and the long title puts the height check below to
    // the test.
    backend.plantSharedDownload(
        planted(u"r1"_s, u"b"_s, u"a"_s, u"Dune : deuxième partie — version longue restaurée"_s, u"accepted"_s, 95));
    refreshShared();
    QQuickItem* shown = renderedBanner();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(until([&] { return shown->isVisible(); }));
    QQuickItem* later = find(shown, "putAwayButton");
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(later->isVisible());
    EXPECT_LE(shown->height(), 130);
    snapshot(u"shared-download-reminder"_s);

    // Key presses move the focus only in an active window, so this comes before the Tab.
    scene->window().requestActivate();
    QTest::keyClick(&scene->window(), Qt::Key_Tab);
    // A failure prints the object name of the item that took the focus instead.
    ASSERT_TRUE(until([&] { return later->hasActiveFocus(); }))
        << (scene->window().activeFocusItem() ? scene->window().activeFocusItem()->objectName().toStdString() : "");
    QTest::keyClick(&scene->window(), Qt::Key_Space);
    EXPECT_TRUE(until([&] { return !shown->isVisible(); }));
    // A card put away gives its room back rather than leaving a gap.
    EXPECT_EQ(shown->height(), 0);
}

TEST_F(SharedDownloadBannerTest, TheInvitationCardRenders)
{
    backend.plantSharedDownload(
        planted(u"r1"_s, u"b"_s, u"a"_s, u"Dune : deuxième partie — version longue restaurée"_s, u"pending"_s, 570));
    refreshShared();
    QQuickItem* shown = renderedBanner();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(until([&] { return shown->isVisible(); }));
    EXPECT_LE(shown->height(), 130);
    snapshot(u"shared-download-banner"_s);

    // With these, four proposals of the same friend wait, which brings up the link to decline them
    // all; the card may then be a little taller, 150 instead of 130.
    for (const char* id : { "r2", "r3", "r4" })
        backend.plantSharedDownload(planted(QString::fromLatin1(id), u"b"_s, u"a"_s, u"Dune"_s, u"pending"_s, 600));
    refreshShared();
    QQuickItem* link = shown->findChild<QQuickItem*>(u"declineAllLink"_s);
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->isVisible());
    EXPECT_LE(shown->height(), 150);
    snapshot(u"shared-download-banner-several"_s);
}

// An invitation to download together shows what a friend wrote (the title, the friend's name):
// each holds an image tag aimed at a trap on loopback, which nothing may reach once it is drawn.
class OutsideMarkupInvitationTest : public SharedDownloadBannerTest
{
protected:
    OutsideMarkupTrap trap;
};

TEST_F(OutsideMarkupInvitationTest, TheInvitationCard)
{
    // The tag sits in the friend's name here and in the title below, so both texts written by
    // others are covered by one card.
    plantFriend(u"d"_s, u"dora"_s, trap.tagged(u"nom"_s, u"Dora"_s));
    (void)social->refresh();
    // The refresh above is not awaited by itself; the friendship must be in place before the
    // invitation is read, or no card would show.
    ASSERT_TRUE(settled());
    backend.plantSharedDownload(
        planted(u"r1"_s, u"d"_s, u"a"_s, trap.tagged(u"titre"_s, u"Dune : deuxième partie"_s), u"pending"_s, 570));
    refreshShared();
    QQuickItem* shown = renderedBanner();
    ASSERT_NE(shown, nullptr);
    // The card has to be drawn first: an empty list from the trap would prove nothing about a card
    // that was never shown.
    ASSERT_TRUE(TestWait::until([&] { return shown->isVisible(); }));
    snapshot(u"outside-markup-invitation"_s);

    EXPECT_EQ(trap.reached(scene->engine(), scene->window()), QStringList());
}

} // namespace
