// The social services of two accounts against the test peer: the real rules of the backend.
#include "PeerDatabase.h"
#include "PeerFixture.h"
#include "Persistence/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/ActivityService.h"
#include "Services/Account/DownloadRelay.h"
#include "Services/Account/SocialService.h"
#include "TestClock.h"
#include "TestSandbox.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace {

// Runs the handle, friend, favourite, activity and download relay services of two accounts against
// a peer started for the test. Both programs talk through the same client and clock, but each has
// its own preferences file and signed-in session. Fixture setup starts the peer and signs both
// accounts up, which has to come first because the tests dereference those sessions. A test then
// drives the services to completion and checks either what they hold or the rows the peer returns.
// Where a test must begin from a state no service call makes, it plants the rows itself through
// the client or by SQL.
class SocialPeerTest : public PeerFixture
{
protected:
    /// One account's program: its preferences, account, profile and activity feed.
    struct Program
    {
        // Declared in the order they are built. Destruction runs the other way, so no object
        // outlives one it was constructed from.
        std::unique_ptr<UserDefaults> defaults;
        std::unique_ptr<AppSettings> settings;
        std::unique_ptr<AccountService> account;
        std::unique_ptr<SocialService> social;
        std::unique_ptr<ActivityService> activity;
    };

    void SetUp() override
    {
        startPeer();
        // A fatal assertion leaves only the function it fires in, so without this check the
        // sign-ups would go on without a peer.
        if (HasFatalFailure())
            return;
        signUp(m_a, u"a"_s);
        signUp(m_b, u"b"_s);
    }

    void signUp(Program& program, const QString& name)
    {
        program.defaults = std::make_unique<UserDefaults>(m_sandbox.path(name + u"/preferences.json"_s));
        program.settings = std::make_unique<AppSettings>(*program.defaults);
        program.settings->setShareActivity(true);
        program.account = std::make_unique<AccountService>(*m_client, m_clock);
        run(program.account->signUp(name + u"@example.org"_s, u"motdepasse"_s));
        // If this fails, social and activity stay null. GoogleTest does not run a test body after
        // a fatal failure in SetUp, so no test reaches them.
        ASSERT_TRUE(program.account->isSignedIn()) << program.account->lastError().value_or(QString()).toStdString();
        program.social = std::make_unique<SocialService>(*program.account, *program.defaults, m_clock, u"2.4.0"_s);
        program.activity
            = std::make_unique<ActivityService>(*program.account, *program.settings, *program.social, m_clock);
    }

    // Writes the favourite straight into the account's table under its own session, so no library
    // or sync run is needed. The program must be signed in, since the optional session is
    // dereferenced.
    void favourite(const Program& program, const QString& mediaKey)
    {
        const AccountSession session = *program.account->session();
        EXPECT_TRUE(run(m_client->upsertRows({ QJsonObject { { "user_id", session.userID }, { "media_key", mediaKey },
                                                 { "favorite", true }, { "updated_at", "2024-05-01T12:00:00Z" } } },
                            "vimbo_user_data", session))
                        .ok());
    }

    /// The feed's first reading, run to its end.
    void readFeed(ActivityService& activity)
    {
        activity.startIfNeeded();
        // One pass of the event loop lets work that was only queued begin. Otherwise isWorking()
        // could still be false and the loop below would end before the reading started.
        QCoreApplication::processEvents();
        while (activity.isWorking())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    // The sandbox and the clock come before the programs, so they are destroyed after the services
    // that use them.
    TestSandbox m_sandbox;
    // Sessions are the peer's, valid an hour from now.
    TestClock m_clock { QDateTime::currentDateTimeUtc() };
    Program m_a;
    Program m_b;
};

TEST_F(SocialPeerTest, HandlesAreUniqueAndFriendsAreAddedByHandle)
{
    EXPECT_TRUE(run(m_a.social->claim(u"Alice"_s, u"Alice L."_s)));
    // Case does not make a handle different: "ALICE" collides with the "Alice" claimed above, and
    // the message names it in lower case.
    EXPECT_FALSE(run(m_b.social->claim(u"ALICE"_s)));
    EXPECT_EQ(m_b.social->lastError(), u"@alice est déjà pris. Essayez‑en un autre."_s);
    EXPECT_TRUE(run(m_b.social->claim(u"Bob"_s)));
    // A second claim of the own handle finds the row the first one wrote.
    EXPECT_TRUE(run(m_a.social->claim(u"alice"_s)));
    EXPECT_EQ(m_a.social->lastError(), std::nullopt);

    // The leading @ is optional and case is ignored: "@Bob" below finds bob, and "@Alice" is
    // recognised as the caller's own handle.
    EXPECT_FALSE(run(m_a.social->addFriend(u"@personne"_s)));
    EXPECT_EQ(m_a.social->lastError(), u"Personne ne porte @personne."_s);
    EXPECT_FALSE(run(m_a.social->addFriend(u"@Alice"_s)));
    EXPECT_EQ(m_a.social->lastError(), u"C'est vous."_s);
    EXPECT_TRUE(run(m_a.social->addFriend(u"@Bob"_s)));
    ASSERT_EQ(m_a.social->friends().size(), 1);
    EXPECT_EQ(m_a.social->friends().first().profile.handle, u"bob"_s);
    EXPECT_FALSE(run(m_a.social->addFriend(u"bob"_s))); // the link exists already
    EXPECT_EQ(m_a.social->lastError(), u"Le serveur a répondu 409."_s);

    run(m_b.social->refresh());
    // A link runs one way: A's list holds B, while B, who added nobody, still has an empty one.
    EXPECT_TRUE(m_b.social->friends().isEmpty());
    run(m_a.social->removeFriend(m_a.social->friends().first()));
    EXPECT_TRUE(m_a.social->friends().isEmpty());
}

// 1,100 friends, each with an avatar at its bound, read whole by the program: every profile in one
// answer would pass the 64 MiB it reads, and the peer's server, as a gateway, refuses a request
// whose head passes 8 KiB.
TEST_F(SocialPeerTest, ElevenHundredFriendsWithAvatarsAtTheirBoundAreReadWhole)
{
    constexpr int Crowd = 1100;
    ASSERT_TRUE(run(m_a.social->claim(u"alice"_s)));
    const QString avatar(VimboProfile::MaximumAvatarText, u'A');
    PeerDatabase database(m_connectionInfo);
    // One statement plants the profiles and A's links to them, the second insert taking the ids
    // the first returns. For n = 7 the id ends in 000000000007 and the handle is ami0007.
    const PeerDatabase::Outcome planted = database.exec(
        "WITH crowd AS (INSERT INTO vimbo_profiles (user_id, handle, avatar) "
        "SELECT ('00000000-0000-4000-8000-' || lpad(n::text, 12, '0'))::uuid, 'ami' || lpad(n::text, 4, '0'), $2 "
        "FROM generate_series(1, $3::integer) n RETURNING user_id) "
        "INSERT INTO vimbo_friends (user_id, friend_id) SELECT $1::uuid, user_id FROM crowd",
        { m_a.account->session()->userID.toUtf8(), avatar.toUtf8(), QByteArray::number(Crowd) });
    ASSERT_TRUE(planted.ok) << planted.message.toStdString();

    run(m_a.social->refresh());

    EXPECT_EQ(m_a.social->lastError(), std::nullopt);
    EXPECT_TRUE(m_a.social->friendsKnown());
    ASSERT_EQ(m_a.social->friends().size(), Crowd);
    EXPECT_EQ(m_a.social->friends().first().profile.handle, u"ami0001"_s);
    // The zero padding makes text order match number order. Without it, ami1100 would sort before
    // ami2.
    EXPECT_EQ(m_a.social->friends().last().profile.handle, u"ami1100"_s);
    EXPECT_EQ(m_a.social->friends().last().profile.avatar, avatar);
}

// The owner's badge goes with one handle: the backend keeps it for the account its operator names.
TEST_F(SocialPeerTest, TheOwnersHandleIsKeptForTheOperator)
{
    EXPECT_FALSE(run(m_a.social->claim(u"vimbo"_s)));
    EXPECT_EQ(m_a.social->lastError(), u"@vimbo est déjà pris. Essayez‑en un autre."_s)
        << "nobody wears it before the operator is named";

    PeerDatabase database(m_connectionInfo);
    // An UPDATE that matches no row still succeeds, so it is B's claim below that proves the
    // reserved row existed and now names B.
    const PeerDatabase::Outcome named = database.exec(
        "UPDATE vimbo_reserved_handles SET user_id = $1 WHERE handle = 'vimbo'", { m_b.account->session()->userID.toUtf8() });
    ASSERT_TRUE(named.ok) << named.message.toStdString();
    EXPECT_FALSE(run(m_a.social->claim(u"Vimbo"_s)));
    EXPECT_EQ(m_a.social->lastError(), u"@vimbo est déjà pris. Essayez‑en un autre."_s);
    EXPECT_TRUE(run(m_b.social->claim(u"vimbo"_s)));
    ASSERT_TRUE(m_b.social->profile());
    EXPECT_EQ(m_b.social->profile()->handle, u"vimbo"_s);
}

// A adds B first and sees nothing, then B adds A and the same load returns data, so only the
// second link can have opened the access.
TEST_F(SocialPeerTest, FavouritesAndActivityAreForFriendsBothWays)
{
    ASSERT_TRUE(run(m_a.social->claim(u"alice"_s)));
    ASSERT_TRUE(run(m_b.social->claim(u"bob"_s, u"Bob"_s)));
    favourite(m_b, u"movie:tmdb:603"_s);
    // Keyed by a file hash instead of a TMDB number, this favourite is absent from the list A is
    // expected to get below. Only movie:tmdb:603 comes through, with 603 read out of its key.
    favourite(m_b, u"movie:hash:0a1b2c3d4e5f6071|1999"_s);
    run(m_b.activity->announce(QString(), u"Premier"_s, std::nullopt, std::nullopt));
    run(m_b.activity->announce(QString(), u"Second"_s, u"https://image.tmdb.org/t/p/w500/a.jpg"_s, u"1999"_s));
    ASSERT_TRUE(run(m_a.social->addFriend(u"bob"_s)));

    run(m_a.social->loadFriendFavorites());
    EXPECT_TRUE(m_a.social->friendFavorites().isEmpty());

    ASSERT_TRUE(run(m_b.social->addFriend(u"alice"_s)));
    run(m_a.social->loadFriendFavorites());
    readFeed(*m_a.activity);

    EXPECT_EQ(m_a.social->friendFavorites(),
        (QList<FriendFavorite> { { u"bob"_s, u"Bob"_s, u"movie:tmdb:603"_s, 603, MediaKind::movie } }));
    ASSERT_EQ(m_a.activity->friends().size(), 1);
    const FriendActivity seen = m_a.activity->friends().first();
    EXPECT_EQ(seen.displayName, u"Bob"_s);
    EXPECT_EQ(seen.title, u"Second"_s);
    EXPECT_EQ(seen.detail, u"1999"_s);

    run(m_b.activity->withdraw());
    // Read with B's own session, so an empty answer means the row is gone and not merely hidden
    // from a friend.
    const auto left = run(m_client->selectRows(u"vimbo_activity"_s, {}, *m_b.account->session()));
    ASSERT_TRUE(left.ok());
    EXPECT_TRUE(left->isEmpty());
}

// The upsert sets only the columns a row names: the next title must not keep the last one's poster.
TEST_F(SocialPeerTest, ANewTitleCarriesNothingOfThePreviousOne)
{
    run(m_b.activity->announce(QString(), u"Heat"_s, u"https://image.tmdb.org/t/p/w500/h.jpg"_s, u"1995"_s));
    // Both optional values are absent here, so the row must come back with its poster and detail
    // cleared, not with those of "Heat".
    run(m_b.activity->announce(QString(), u"Alien"_s, std::nullopt, std::nullopt));

    const auto rows = run(m_client->select<FriendActivity>(u"vimbo_activity"_s, {}, *m_b.account->session()));
    ASSERT_TRUE(rows.ok()) << rows.error().description().toStdString();
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->first().title, u"Alien"_s);
    EXPECT_EQ(rows->first().posterURL, std::nullopt);
    EXPECT_EQ(rows->first().detail, std::nullopt);
}

// Each account's relay keeps one row of its own, rewritten in place.
TEST_F(SocialPeerTest, EachAccountRelaysItsQueueIntoOneRow)
{
    Torrent transfer;
    transfer.id = 7;
    transfer.name = u"Dune.2021.1080p"_s;
    transfer.percentDone = 0.25;
    // The queue holds its own copy of the transfer, so later changes must go through
    // queue.torrents.
    RelayedQueue queue { { transfer }, true, false, true };
    const auto relayOf = [&](Program& program, const QString& device) {
        // The queue is captured by reference, so a relay asking again sees the progress changed
        // below. The device name is captured by value because it must outlast this call.
        return std::make_unique<DownloadRelay>(
            *program.account, [&queue] { return queue; },
            [device]() -> QCoro::Task<QString> { co_return device; }, m_clock);
    };
    const auto rowsOf = [this](const Program& program) {
        const auto rows = run(m_client->selectRows(u"vimbo_downloads"_s, {}, *program.account->session()));
        EXPECT_TRUE(rows.ok());
        return rows.ok() ? *rows : QJsonArray();
    };
    // Gives up after 20 seconds without failing by itself. The assertions after each wait are what
    // report a timeout.
    const auto waitFor = [](const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 20'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    };
    const std::unique_ptr<DownloadRelay> a = relayOf(m_a, u"Bureau"_s);
    const std::unique_ptr<DownloadRelay> b = relayOf(m_b, u"Salon"_s);

    a->demarrer();
    b->demarrer();
    waitFor([&] { return rowsOf(m_a).size() == 1 && rowsOf(m_b).size() == 1; });
    queue.torrents[0].percentDone = 0.5;
    // Moving the test clock one period on makes the next send due without really waiting for it.
    m_clock.advance(DownloadRelay::Period);
    waitFor([&] { return rowsOf(m_a).first()["payload"]["elements"][0]["avancement"].toDouble() == 0.5; });

    const QJsonArray mine = rowsOf(m_a);
    // Still one row after the second send: progress went from 0.25 to 0.5 in place, with no row
    // added.
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine[0]["user_id"], m_a.account->session()->userID);
    EXPECT_EQ(mine[0]["device_name"], u"Bureau"_s);
    EXPECT_EQ(mine[0]["payload"]["elements"][0]["avancement"].toDouble(), 0.5);
    const QJsonArray theirs = rowsOf(m_b);
    ASSERT_EQ(theirs.size(), 1) << "B reads its own row alone";
    EXPECT_EQ(theirs[0]["device_name"], u"Salon"_s);
}

} // namespace
