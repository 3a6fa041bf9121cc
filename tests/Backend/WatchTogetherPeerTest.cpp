// Two accounts watching together through the test peer, in real time: first with fake players, then
// with the program's own player on both sides.
#include "FakeWatchPlayer.h"
#include "GeneratedFiles.h"
#include "PeerFixture.h"
#include "Persistence/SecretStore.h"
#include "PlaybackFixtures.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/WatchTogetherService.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackLog.h"
#include "Services/Playback/WatchPlaybackTarget.h"
#include "TestSandbox.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Role = WatchTogetherService::Role;

/// A signed-in account of the peer with its shared-viewing service.
struct Viewer
{
    Viewer(SupabaseClient& client, const AccountSession& session, WatchPlaybackTarget& target, const QString& name)
    {
        // The write and the building of AccountService must stay together. Both viewers use the
        // one SessionSecret entry, so the second Viewer replaces what the first stored; Anne's
        // service must have its session before Bruno's is written.
        EXPECT_TRUE(
            SecretStore::set(QString::fromUtf8(AccountService::encoded(session)), AccountService::SessionSecret));
        account = std::make_unique<AccountService>(client, Clock::system());
        watch = std::make_unique<WatchTogetherService>(*account, Clock::system());
        // Only the target's address is handed over, so the screen must outlive the Viewer. The
        // tests declare their screens first, which makes them the last to be destroyed.
        watch->setTarget(&target);
        watch->setOwnName([name] { return OwnName { name, QString() }; });
    }
    // Declaration order matters: members are destroyed in reverse, so the watch service goes
    // before the account it was built on.
    std::unique_ptr<AccountService> account;
    std::unique_ptr<WatchTogetherService> watch;
};

/// A 60 s clip whose every frame is a key frame at 5 per second, so that seeks land at once.
QString minuteClip()
{
    const QString folder = GeneratedFiles::madeOnce(u"minute-clip"_s, [](const QDir& dir) {
        return GeneratedFiles::ffmpeg({ "-f", "lavfi", "-i", "testsrc=size=160x120:rate=5:duration=60", "-c:v",
            "libx264", "-preset", "ultrafast", "-g", "1", dir.filePath(u"Minute.mkv"_s) });
    });
    // An empty folder means the clip could not be made. It is passed on as an empty path, which
    // the test asserts on before opening anything.
    return folder.isEmpty() ? QString() : QDir(folder).filePath(u"Minute.mkv"_s);
}

class WatchTogetherPeerTest : public PeerFixture
{
protected:
    void SetUp() override
    {
        startPeer();
        anne = account(u"anne@example.org"_s);
        bruno = account(u"bruno@example.org"_s);
    }
    /// Runs the event loop until `done`, for at most `seconds` of real time.
    static bool within(double seconds, const std::function<bool()>& done)
    {
        // Returns as soon as `done` holds, so the limits in the tests are upper bounds and not
        // fixed delays. When the time runs out the result is false.
        return QTest::qWaitFor(done, int(seconds * 1000));
    }

    TestSandbox m_sandbox;
    AccountSession anne;
    AccountSession bruno;
};

TEST_F(WatchTogetherPeerTest, TheGuestReachesTheHostsSessionOnlyThroughTheProcedureAndFollowsIt)
{
    FakeWatchPlayer anneScreen(Clock::system());
    FakeWatchPlayer brunoScreen(Clock::system());
    Viewer host(*m_client, anne, anneScreen, u"Anne"_s);
    Viewer guest(*m_client, bruno, brunoScreen, u"Bruno"_s);
    // The two screens are loaded 600 apart, so the guest can only come within the threshold by
    // being moved.
    anneScreen.load(7200, 600, true);
    brunoScreen.load(7200, 0, true);

    const std::optional<QString> code = run(host.watch->host(u"movie:tmdb:603"_s, u"Matrix"_s, std::nullopt));
    ASSERT_TRUE(code) << host.watch->lastError().value_or(QString()).toStdString();
    // Asserting ok() first keeps a failed request from passing for an empty table: the query must
    // succeed and still yield no row.
    const auto direct = run(m_client->selectRows(u"vimbo_watch_sessions"_s, {}, bruno));
    ASSERT_TRUE(direct.ok());
    EXPECT_TRUE(direct->isEmpty()) << "the table itself shows the guest nothing";

    // The code is passed in lower case, so joining must not depend on the case it was issued in.
    run(guest.watch->join(code->toLower()));
    ASSERT_EQ(guest.watch->role(), Role::guest) << guest.watch->lastError().value_or(QString()).toStdString();
    EXPECT_EQ(guest.watch->hostName(), u"Anne"_s);
    // The first pass, started by the join, brings the guest to the host.
    EXPECT_TRUE(within(4, [&] {
        return std::abs(brunoScreen.position() - anneScreen.position()) < WatchTogetherService::DriftThreshold;
    }));
    EXPECT_TRUE(within(6, [&] { return host.watch->participantNames() == QStringList { u"Bruno"_s }; }));

    // Only the host's screen is touched; the guest's must stop through the session alone.
    anneScreen.userSetPlaying(false);
    EXPECT_TRUE(within(6, [&] { return !brunoScreen.isPlaying(); }));

    run(host.watch->leave());
    EXPECT_TRUE(within(6, [&] { return guest.watch->role() == Role::none; }));
    EXPECT_EQ(guest.watch->notice(), u"L'hôte a mis fin à la séance."_s);
    // Once the host has left, the same code finds no session through the procedure either.
    EXPECT_TRUE(run(m_client->callFunctionRows(u"vimbo_seance"_s, { { u"code"_s, *code } }, bruno))->isEmpty());
}

TEST_F(WatchTogetherPeerTest, WithTheProgramsPlayerOnBothSidesTheGuestFollowsWithinTheThreshold)
{
    // Missing playback support or a missing clip fails the test here with its reason; it does not
    // skip it.
    ASSERT_TRUE(PlaybackFixtures::unavailable().empty()) << PlaybackFixtures::unavailable();
    const QString clip = minuteClip();
    ASSERT_FALSE(clip.isEmpty()) << GeneratedFiles::whyNoMedia();

    QTemporaryDir logs;
    FakeKeepAwake awake;
    // One side of the session: the real player, the item it draws on and the adapter the watch
    // service drives. Members are built in the order declared, so the journal exists before the
    // player that takes it, and the target is destroyed before its player. The dummy audio output
    // needs no sound device.
    struct Screen
    {
        Screen(const QString& log, KeepAwake& awake)
            : journal({ log, { QStringLiteral("--aout=dummy") }, 1 << 20 })
            , player(journal, awake, Clock::system())
            , target(player)
        {
            surface.setParentItem(window.contentItem());
            surface.setSize({ 160, 120 });
            player.setSurface(&surface);
        }
        PlaybackLog journal;
        QQuickWindow window;
        QQuickItem surface;
        NativePlayer player;
        NativeWatchTarget target;
    };
    Screen anneScreen(logs.filePath(u"anne.log"_s), awake);
    Screen brunoScreen(logs.filePath(u"bruno.log"_s), awake);
    Viewer host(*m_client, anne, anneScreen.target, u"Anne"_s);
    Viewer guest(*m_client, bruno, brunoScreen.target, u"Bruno"_s);

    anneScreen.player.open(clip, u"Minute"_s, u"F1"_s, u"M1"_s, 0, true);
    ASSERT_TRUE(within(15, [&] { return anneScreen.player.isPlaying() && anneScreen.player.duration() > 0; }));
    // The host goes to 20 s while the guest later opens at 0, so there is a real gap for the join
    // to close.
    anneScreen.player.seek(20);
    const std::optional<QString> code = run(host.watch->host(u"movie:hash:minute"_s, u"Minute"_s, std::nullopt));
    ASSERT_TRUE(code);

    brunoScreen.player.open(clip, u"Minute"_s, u"F1"_s, u"M1"_s, 0, true);
    ASSERT_TRUE(within(15, [&] { return brunoScreen.player.isPlaying() && brunoScreen.player.duration() > 0; }));
    run(guest.watch->join(*code));
    ASSERT_EQ(guest.watch->role(), Role::guest);

    const auto gap = [&] { return std::abs(anneScreen.player.position() - brunoScreen.player.position()); };
    EXPECT_TRUE(within(8, [&] { return gap() < WatchTogetherService::DriftThreshold; })) << gap();

    // The host jumps ahead, then pauses: the guest follows each within a few passes.
    anneScreen.player.seek(45);
    // Starting from 45 s, the host reaches about 53 s by the end of this wait, still inside the 60
    // s clip.
    EXPECT_TRUE(within(8, [&] { return gap() < WatchTogetherService::DriftThreshold; })) << gap();
    anneScreen.player.togglePlay();
    EXPECT_TRUE(within(8, [&] { return !brunoScreen.player.isPlaying(); }));
    // With both sides stopped the gap no longer changes, so one reading is enough.
    EXPECT_LT(gap(), WatchTogetherService::DriftThreshold);

    // The guest leaves first here, the reverse of the first test, where the host's leaving ends
    // the session for the guest.
    run(guest.watch->leave());
    run(host.watch->leave());
}

} // namespace
