// Two programs, each in its own sandbox with its main window and player window, signed in at the
// backend's test peer to two accounts that are friends: one opens a séance from a title's page,
// the other joins it by code from "Regarder à deux" and its player follows; the host ends it for
// both, and the guest is told. Driven through the screens. PNG files go to tests/data/screens in
// the build folder. And a favourite marked just before "Lire" reaches the friend while the film plays.
#include "App/AppRoute.h"
#include "App/AppState.h"
#include "App/SidebarSection.h"
#include "ProgramAtPeer.h"
#include "Services/Account/WatchTogetherService.h"
#include "Services/Playback/NativePlayer.h"
#include "TestWait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickWindow>
#include <QTest>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

class WatchTogetherTwoProgramsTest : public ProgramsAtPeerTest
{
protected:
    void SetUp() override
    {
        ProgramsAtPeerTest::SetUp();
        if (HasFatalFailure())
            return;
        m_anne = withProfile(u"anne@example.org"_s, u"anne"_s, u"Anne"_s);
        m_bruno = withProfile(u"bruno@example.org"_s, u"bruno"_s, u"Bruno"_s);
        befriend();
    }
    void TearDown() override
    {
        // The guest's sandbox was made last: its environment goes first.
        m_guest.reset();
        m_host.reset();
    }

    /// Each in the other's friends.
    void befriend()
    {
        for (const auto& [own, other] : { std::pair { m_anne, m_bruno }, std::pair { m_bruno, m_anne } }) {
            const QJsonObject row { { "user_id", own.session.userID }, { "friend_id", other.session.userID },
                { "pinned", false } };
            ASSERT_TRUE(run(m_client->insertRows(QJsonArray { row }, u"vimbo_friends"_s, own.session)).ok());
        }
    }

    /// Starts both programs, the host's sandbox first.
    void launch()
    {
        m_host = programOf(m_anne);
        ASSERT_TRUE(m_host->ready());
        m_guest = programOf(m_bruno);
        ASSERT_TRUE(m_guest->ready());
    }

    [[nodiscard]] double gap() const { return std::abs(m_host->player().position() - m_guest->player().position()); }
    /// Long enough for the host's write and the guest's read and seek: a few passes.
    static constexpr std::chrono::milliseconds FewPasses = 4 * WatchTogetherService::PassInterval;

    Program::Account m_anne;
    Program::Account m_bruno;
    std::unique_ptr<Program> m_host;
    std::unique_ptr<Program> m_guest;
};

TEST_F(WatchTogetherTwoProgramsTest, TheGuestJoinsByCodeFollowsTheHostAndLosesTheBarWhenTheHostEndsIt)
{
    launch();
    Program& host = *m_host;
    Program& guest = *m_guest;

    // The host plays the title from its page, then opens a séance there.
    host.container().appState()->push(AppRoute::media(host.filmID()));
    host.press(u"playButton"_s);
    ASSERT_TRUE(TestWait::until([&] { return host.player().isPlaying() && host.player().duration() > 0; }));
    host.press(u"watchTogetherButton"_s);
    host.press(u"hostButton"_s);
    ASSERT_TRUE(TestWait::until([&] { return host.textOf(u"shareCode"_s).size() == WatchTogetherService::CodeLength; }))
        << host.container().watchTogether()->lastError().value_or(QString()).toStdString();
    const QString code = host.textOf(u"shareCode"_s);
    host.save(u"together-host-sheet"_s);

    // The guest types the code as a friend might send it, from "Regarder à deux".
    guest.container().appState()->selectSection(SidebarSection::seance);
    ASSERT_TRUE(guest.waitShown(u"codeField"_s));
    guest.type(u"codeField"_s, code.left(3).toLower() + u"-"_s + code.mid(3).toLower());
    EXPECT_EQ(guest.textOf(u"codeField"_s), code);
    guest.press(u"joinButton"_s);
    ASSERT_TRUE(guest.waitShown(u"seanceCard"_s)) << guest.textOf(u"errorLine"_s).toStdString();

    // The title starts from the guest's library and lands where the host is.
    ASSERT_TRUE(TestWait::until([&] { return guest.player().isPlaying() && guest.player().duration() > 0; }));
    EXPECT_TRUE(TestWait::until([&] { return gap() < WatchTogetherService::DriftThreshold; }, FewPasses)) << gap();

    // The host jumps ahead in its player's window: the guest follows.
    ASSERT_TRUE(host.playerWindow());
    const double before = host.player().position();
    QTest::keyClick(host.playerWindow(), Qt::Key_F9);
    ASSERT_TRUE(TestWait::until([&] { return host.player().position() > before + 20; }));
    EXPECT_TRUE(TestWait::until([&] { return gap() < WatchTogetherService::DriftThreshold; }, FewPasses)) << gap();

    // Both main windows show the bar on the title; the host's names the code.
    for (Program* side : { &host, &guest }) {
        ASSERT_TRUE(side->waitShown(u"watchTogetherBar"_s));
        EXPECT_EQ(side->textOf(u"barTitle"_s), FilmTitle);
    }
    EXPECT_TRUE(host.textOf(u"barDetail"_s).contains(code)) << host.textOf(u"barDetail"_s).toStdString();
    EXPECT_TRUE(TestWait::until([&] { return host.textOf(u"barDetail"_s).contains(u"1 invité"_s); }))
        << host.textOf(u"barDetail"_s).toStdString();
    EXPECT_EQ(guest.textOf(u"barDetail"_s), u"Aligné sur Anne"_s);
    EXPECT_EQ(guest.textOf(u"present"_s), u"Anne"_s) << "the guest's card lists the host, not the guest";
    guest.save(u"together-guest-page"_s);

    // The host ends it from its sheet: the guest's bar goes, and its main window says why.
    EXPECT_EQ(host.textOf(u"leaveButton"_s), u"Mettre fin à la séance"_s);
    host.press(u"leaveButton"_s);
    EXPECT_TRUE(TestWait::until([&] { return !host.shown(u"watchTogetherBar"_s); }));
    EXPECT_TRUE(TestWait::until([&] { return !guest.shown(u"watchTogetherBar"_s); }, FewPasses));
    EXPECT_TRUE(TestWait::until([&] { return guest.bannerTexts().contains(u"L'hôte a mis fin à la séance."_s); }))
        << guest.bannerTexts().join(u" | "_s).toStdString();
    EXPECT_TRUE(guest.waitShown(u"joinBlock"_s)) << "the page offers a code again";
    guest.save(u"together-guest-ended"_s);
    EXPECT_FALSE(host.bannerTexts().contains(u"L'hôte a mis fin à la séance."_s)) << "the host ended it itself";
}

// The player saves the position every second while the film plays: a favourite marked just before
// "Lire" must still reach the friend then, not once the film stops.
TEST_F(WatchTogetherTwoProgramsTest, AFavouriteMarkedJustBeforeLireReachesTheFriendWhileTheFilmPlays)
{
    m_host = programOf(m_anne);
    ASSERT_TRUE(m_host->ready());
    Program& anne = *m_host;
    const auto brunoSeesAFavourite = [this] {
        const auto rows = run(m_client->callFunctionRows(u"vimbo_friend_favorites"_s, m_bruno.session));
        return rows.ok() && !rows->isEmpty();
    };
    ASSERT_FALSE(brunoSeesAFavourite());

    anne.container().appState()->push(AppRoute::media(anne.filmID()));
    anne.press(u"favoriteButton"_s);
    anne.press(u"playButton"_s);
    ASSERT_TRUE(TestWait::until([&] { return anne.player().isPlaying(); }));

    ASSERT_TRUE(TestWait::until(brunoSeesAFavourite)) << "no run while the film plays";
    EXPECT_TRUE(anne.player().isPlaying()) << "the favourite came only once the film stopped";
}

} // namespace
