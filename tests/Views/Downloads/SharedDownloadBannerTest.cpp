// The shared-download banner: which card, what it says, and its answers.
#include "Downloads/SharedDownloadBannerModel.h"
#include "SharedDownloadScreensFixture.h"
#include "Views/Downloads/SharedDownloadTexts.h"

namespace {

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

TEST(SharedDownloadBannerChoice, AnInvitationFirstElseAStartUnderTwoHours)
{
    const QDateTime now(QDate(2026, 12, 12), QTime(20, 0), Qt::UTC);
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
        std::optional<QString> shown;
        bool invitation;
    };
    const std::vector<Case> cases {
        { "two invitations", { first, second }, {}, u"i1"_s, true },
        { "an invitation beats a start in ten minutes", { second }, { accepted("u1", 600) }, u"i2"_s, true },
        { "1 h 59 min ahead", {}, { accepted("u1", 7140) }, u"u1"_s, false },
        { "exactly two hours ahead", {}, { accepted("u1", 7200) }, std::nullopt, false },
        { "already past", {}, { accepted("u1", -900) }, u"u1"_s, false },
        { "the earlier of two", {}, { accepted("u1", 1200), accepted("u2", 3600) }, u"u1"_s, false },
        { "nothing", {}, {}, std::nullopt, false },
    };
    for (const Case& step : cases) {
        const auto card = SharedDownloadBannerModel::choose(step.invitations, step.upcoming, now);
        EXPECT_EQ(card ? card->row.id : std::nullopt, step.shown) << step.what;
        EXPECT_EQ(card && card->isInvitation, step.invitation) << step.what;
    }
}

class SharedDownloadBannerTest : public SharedDownloadScreensFixture
{
protected:
    SharedDownloadBannerModel& banner()
    {
        model.useClock(clock);
        model.setShared(shared.get());
        return model;
    }

    SharedDownloadBannerModel model;
};

TEST_F(SharedDownloadBannerTest, TheInvitationNamesTheFriendAndAStrangersNeverShows)
{
    backend.plantSharedDownload(planted(u"inconnu"_s, u"x"_s, u"a"_s, u"Film d'un inconnu"_s, u"pending"_s, 60));
    plantProfile(u"x"_s, u"inconnu"_s);
    backend.plantSharedDownload(planted(u"r1"_s, u"b"_s, u"a"_s, u"Dune : deuxième partie"_s, u"pending"_s, 570));
    refreshShared();

    SharedDownloadBannerModel& card = banner();

    ASSERT_TRUE(card.shown());
    EXPECT_TRUE(card.isInvitation());
    EXPECT_EQ(card.heading(), u"Téléchargement à deux"_s);
    EXPECT_EQ(card.title(), u"Dune : deuxième partie"_s);
    EXPECT_EQ(card.detail(),
        u"Proposé par @bob\n"_s + SharedDownloadTexts::invitationWhen(clock.now().addSecs(570 * 60), clock.now()));
}

TEST_F(SharedDownloadBannerTest, AgreeingMovesTheRowToTheReminderAndButtonsWaitMeanwhile)
{
    backend.plantSharedDownload(planted(u"r1"_s, u"b"_s, u"a"_s, u"Dune"_s, u"pending"_s, 45));
    refreshShared();
    SharedDownloadBannerModel& card = banner();
    ASSERT_TRUE(card.isInvitation());
    backend.setDelay(std::chrono::milliseconds(300));

    card.accept();
    EXPECT_TRUE(card.busy()) << "the answer is on its way";
    card.decline(); // a second answer while the first runs does nothing
    ASSERT_TRUE(until([&] { return !card.busy(); }));
    backend.setDelay(std::chrono::milliseconds(0));
    refreshShared();

    EXPECT_EQ(patches(), (QList<QJsonObject> { { { u"state"_s, u"accepted"_s } } }));
    ASSERT_TRUE(card.shown());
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
    ASSERT_TRUE(until([&] { return !card.busy() && card.title() == u"Alien"_s; }));

    EXPECT_EQ(patches(), (QList<QJsonObject> { { { u"state"_s, u"declined"_s } } }));
    EXPECT_EQ(card.declineAllText(), QString()) << "one proposal of Chloé's";
    int declined = 0;
    for (const QJsonObject& row : backend.sharedDownloadRows())
        declined += row.value(u"state"_s).toString() == u"declined"_s ? 1 : 0;
    EXPECT_EQ(declined, 3);
}

TEST_F(SharedDownloadBannerTest, TheInvitationCardRenders)
{
    backend.plantSharedDownload(
        planted(u"r1"_s, u"b"_s, u"a"_s, u"Dune : deuxième partie — version longue restaurée"_s, u"pending"_s, 570));
    refreshShared();
    QQuickItem* shown = show(QSize(760, 150),
        u"SharedDownloadBanner { objectName: \"banner\"; y: 30; x: 70; width: 620; shared: null }"_s);
    ASSERT_NE(shown, nullptr);
    auto* rendered = qvariant_cast<SharedDownloadBannerModel*>(shown->property("model"));
    ASSERT_NE(rendered, nullptr);
    rendered->useClock(clock);
    shown->setProperty("shared", QVariant::fromValue<QObject*>(shared.get()));
    QTest::qWait(50);

    EXPECT_TRUE(shown->isVisible());
    EXPECT_LE(shown->height(), 130);
    snapshot(u"shared-download-banner"_s);

    for (const char* id : { "r2", "r3", "r4" })
        backend.plantSharedDownload(planted(QString::fromLatin1(id), u"b"_s, u"a"_s, u"Dune"_s, u"pending"_s, 600));
    refreshShared();
    QQuickItem* link = shown->findChild<QQuickItem*>(u"declineAllLink"_s);
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->isVisible());
    EXPECT_LE(shown->height(), 150);
    snapshot(u"shared-download-banner-several"_s);
}

} // namespace
