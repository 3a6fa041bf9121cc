// Two accounts downloading one release together, each with its own services and fake daemon, on
// the in-process social tables and the test clock.
#include "Services/Download/SharedDownloadService.h"

#include "DaemonFixture.h"
#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "FakeSocialBackend.h"
#include "FakeTransmission.h"
#include "HomeNetwork.h"
#include "LogCapture.h"
#include "Persistence/AppSettings.h"
#include "Persistence/SecretStore.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SocialService.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Automation/NetworkWatch.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/MagnetLink.h"
#include "TestClock.h"
#include "TestWait.h"
#include "UnreadableDates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <list>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Forty lowercase hex digits. One test gives the daemon the same hash in upper case, so matching a
// row to a transfer has to ignore case.
const QString PairHash = u"c9e15763f722f23e98a29decdfae341b98d53056"_s;
const QString PairGateway = HomeNetwork::Gateway;
// These ids are not the handles: handles are the short names that SetUp gives the profiles. The
// difference matters for trust, which goes by id, and for the paths, since side() keeps each
// account's preferences under its id.
const QString Alice = u"utilisateur-alice"_s;
const QString Bob = u"utilisateur-bob"_s;
const QString Carol = u"utilisateur-carol"_s;
// Proposals are POSTed here and changes of a row PATCHed here. The lists are read through the two
// procedures below, which are POSTs too, so counts by method must also look at the path.
const QString SharedPath = u"/rest/v1/vimbo_shared_downloads"_s;
const QString AgreedPath = u"/rest/v1/rpc/vimbo_agreed_shared_downloads"_s;
const QString WaitingPath = u"/rest/v1/rpc/vimbo_waiting_shared_downloads"_s;

ReleaseResult pairRelease(const QString& link)
{
    ReleaseResult release;
    release.title = u"Le.Grand.Film.2024.1080p.MULTI"_s;
    release.source = u"Nyaa"_s;
    release.link = link;
    return release;
}

// Title and year make the name the users see, "Le Grand Film (2024)", in the notice and in the
// magnet. The dotted title of pairRelease goes into neither.
ReleaseQuery pairQuery()
{
    ReleaseQuery query;
    query.title = u"Le Grand Film"_s;
    query.year = 2024;
    return query;
}

// A server error for FakeSocialBackend::interpose. The tests count on one interposed answer
// serving one request: the next request of that kind gets the backend's real answer, so a test
// queues as many refusals as it needs.
FakeResponse pairRefusal()
{
    return FakeResponse::json(R"({"code":"XX000","message":"indisponible"})", 503);
}

/// The daemon answers an added magnet link with the link's own info hash, as a real one does.
QJsonObject addedByInfoHash(FakeTransmission& fake, const QJsonObject& arguments)
{
    // A link without a readable hash is answered under the hash "0", so that the reply still has a
    // hashString.
    const QString hash = MagnetLink::infoHash(arguments.value("filename").toString()).value_or(u"0"_s);
    // As Transmission does, a hash already held is answered as a duplicate under its existing id,
    // and no second transfer is listed. The call itself is still recorded, so Side::adds counts
    // it.
    for (const QJsonValue& entry : std::as_const(fake.torrents)) {
        if (entry.toObject().value("hashString").toString() == hash)
            return { { "torrent-duplicate", QJsonObject { { "id", entry.toObject().value("id") }, { "hashString", hash } } } };
    }
    // Ids follow the length of the list: the first transfer added gets 1. Tests that move a
    // transfer forward rely on it when they replace torrents[0] with a transfer of id 1.
    const int id = int(fake.torrents.size()) + 1;
    fake.torrents.append(FakeTransmission::transfer(id, hash, 4, 0.0, arguments.value("download-dir").toString()));
    return { { "torrent-added", QJsonObject { { "id", id }, { "hashString", hash }, { "name", u"Transfert"_s } } } };
}

// Each test calls side() for the accounts it needs, then moves them by hand with pass() and
// poll(), and compares three things: the rows in the backend, the calls each daemon received and
// the notices each account was given.
class SharedDownloadPair : public DaemonFixture
{
protected:
    // The order of the members is the order of construction: each service is handed the ones above
    // it. Destruction runs the other way, so the shared service goes first and the engine goes
    // before its daemon and its clock. Keep that order when adding a member.
    struct Side
    {
        QString userID;
        std::unique_ptr<UserDefaults> defaults;
        std::unique_ptr<AppSettings> settings;
        std::unique_ptr<AccountService> account;
        std::unique_ptr<SocialService> social;
        FakeTransmission fake;
        // Apart from m_clock: moving a test on by an hour makes downloads due without moving the
        // engine's time. What the engine knows of its daemon is brought up to date by poll().
        TestClock engineClock;
        std::unique_ptr<DownloadEngine> engine;
        std::unique_ptr<NetworkWatch> network;
        std::unique_ptr<SharedDownloadService> shared;
        QList<std::pair<QString, QString>> notices;

        [[nodiscard]] QStringList titles() const
        {
            QStringList found;
            for (const auto& [title, body] : notices)
                found.append(title);
            return found;
        }
        // Counts the requests the daemon received, duplicates included, so a repeated launch shows
        // here even where the daemon's list did not grow.
        [[nodiscard]] int adds() const { return int(fake.calls(u"torrent-add"_s).size()); }
    };

    void SetUp() override
    {
        // Every side's NetworkWatch reads this folder, so all accounts sit behind PairGateway. A
        // test that wants an account "elsewhere" changes its list of usual networks, not the
        // network.
        ASSERT_TRUE(HomeNetwork::write(m_sandbox.path(u"net"_s)));
        for (const auto& [id, handle] : { std::pair { Alice, u"alice"_s }, { Bob, u"bob"_s }, { Carol, u"carol"_s } }) {
            m_backend.addProfile({ { u"user_id"_s, id }, { u"handle"_s, handle } });
            m_backend.signIn(u"jeton-"_s + id, id);
        }
        // A friendship is linked in both directions. Carol has a profile and a sign-in but no
        // link, which makes her a stranger until a test links her.
        m_backend.link(Alice, Bob);
        m_backend.link(Bob, Alice);
    }

    /// The account's services, signed in, its friends loaded, its engine up over its own fake daemon.
    Side& side(const QString& userID)
    {
        // Valid for two days of test time, well beyond the longest advance made here (an hour), so
        // no test meets an expired session by accident.
        const AccountSession session { u"jeton-"_s + userID, u"renouvellement-"_s + userID,
            m_clock.now().addDays(2), userID, userID + u"@example.org"_s };
        // Stored before the account service is built, which takes its session from there. All
        // accounts share this one secret name: the next side() overwrites it, so an account has to
        // be fully set up before the next is begun.
        EXPECT_TRUE(SecretStore::set(QString::fromUtf8(AccountService::encoded(session)), AccountService::SessionSecret).ok());
        Side& made = m_sides.emplace_back();
        made.userID = userID;
        made.defaults = std::make_unique<UserDefaults>(m_sandbox.path(userID + u"/preferences.json"_s));
        made.settings = std::make_unique<AppSettings>(*made.defaults);
        made.settings->setMoviesFolderPath(m_films);
        made.settings->setUsualNetworks({ { PairGateway, u"Maison"_s } });
        made.account = std::make_unique<AccountService>(m_client, m_clock);
        made.social = std::make_unique<SocialService>(*made.account, *made.defaults, m_clock, u"2.4.0"_s);
        // The friends are loaded here, once. A test must therefore link its friends, or interpose
        // a refusal of their list, before it calls side(); a link made later is not known until
        // another social refresh.
        drive(made.social->refresh());
        // The two callbacks below keep this address for the life of the side. It stays good
        // because a std::list does not move its elements when others are added.
        Side* self = &made;
        made.fake.answer(u"torrent-add"_s, [self](const QJsonObject& arguments) {
            return addedByInfoHash(self->fake, arguments);
        });
        made.fake.recordAsOurDaemon(m_sandbox.root());
        made.engine = std::make_unique<DownloadEngine>(settings(made.fake.port()), made.engineClock);
        QCoro::waitFor(made.engine->start());
        EXPECT_TRUE(made.engine->isRunning());
        made.network = std::make_unique<NetworkWatch>(m_clock, HomeNetwork::sources(m_sandbox.path(u"net"_s)));
        made.shared = std::make_unique<SharedDownloadService>(*made.account, *made.social, *made.engine,
            *made.settings, *made.network, *made.defaults, m_clock, MagnetLink::trackers());
        made.shared->setNotifier([self](const QString& title, const QString& body) {
            self->notices.append({ title, body });
        });
        return made;
    }

    void drive(QCoro::Task<> task) { TestTasks::drive(std::move(task), m_clock); }
    template <typename T> T drive(QCoro::Task<T> task) { return TestTasks::drive(std::move(task), m_clock); }
    // One round of the service, run by hand in place of the loop that start() begins. The tests
    // see it read the rows, announce, accept for trusted friends, launch what is due, publish
    // progress and send again a departure that failed.
    void pass(Side& someone) { drive(someone.shared->pass()); }
    /// The engine reads its daemon again.
    static void poll(Side& someone) { QCoro::waitFor(someone.engine->refresh()); }

    /// Alice proposes the release to Bob for `at`; the row as the backend keeps it.
    QJsonObject propose(
        Side& host, const QDateTime& at, const QString& link = {}, const QString& poster = u"https://p/affiche.jpg"_s)
    {
        // Bob has to be the host's first friend, which holds for Alice: SetUp gives her no other.
        const Friend bob = host.social->friends().value(0);
        EXPECT_EQ(bob.profile.userID, Bob);
        const QString magnet = link.isEmpty() ? u"magnet:?xt=urn:btih:"_s + PairHash : link;
        EXPECT_TRUE(drive(host.shared->invite(bob, pairRelease(magnet), pairQuery(), poster, at)));
        // The first row of the table. A test that proposes several times reads the later ones with
        // row(index) or last().
        return m_backend.sharedDownloadRows().value(0);
    }

    [[nodiscard]] QJsonObject row(int index = 0) const { return m_backend.sharedDownloadRows().value(index); }

    /// `count` rows from `host` to `guest` in `state`, as another program wrote them: the newest
    /// written last, the starts an hour apart from `firstStart` on.
    void flood(const QString& host, const QString& guest, int count, const QString& state, const QDateTime& firstStart)
    {
        for (int index = 0; index < count; ++index) {
            // The id tells state, host and rank: the fifth pending row of Alice is
            // "pending-utilisateur-alice-4". The limit tests find from it which rows of a flood
            // were kept.
            m_backend.plantSharedDownload({ { u"id"_s, u"%1-%2-%3"_s.arg(state, host).arg(index) },
                { u"host_id"_s, host }, { u"guest_id"_s, guest }, { u"media_key"_s, u"movie:hash:1|"_s },
                { u"title"_s, u"Film %1"_s.arg(index) }, { u"magnet"_s, u"magnet:?xt=urn:btih:"_s + PairHash },
                { u"starts_at"_s, firstStart.addSecs(3600 * index).toString(Qt::ISODate) }, { u"state"_s, state },
                { u"created_at"_s,
                    QDateTime::fromSecsSinceEpoch(1'700'000'000 + index, Qt::UTC).toString(Qt::ISODate) } });
        }
    }

    /// The reads of the table the refreshes sent, through its procedures: the agreed rows', and
    /// the invitations'.
    [[nodiscard]] QList<RecordedRequest> reads() const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : m_server.requests()) {
            if (request.method == "POST" && (request.path == AgreedPath || request.path == WaitingPath))
                found.append(request);
        }
        return found;
    }

    // Counts on the table's own path alone: "POST" gives the proposals sent and "PATCH" the
    // changes of state, progress or departure. The reads through the procedures are left to
    // reads().
    [[nodiscard]] int requests(const QByteArray& method) const
    {
        int found = 0;
        for (const RecordedRequest& request : m_server.requests())
            found += request.method == method && request.path == SharedPath ? 1 : 0;
        return found;
    }

    TestClock m_clock;
    FakeHttpServer m_server;
    FakeSocialBackend m_backend { m_server };
    SupabaseClient m_client { m_server.baseUrl().toString(), u"sb_publishable_0123456789abcdefghijklmnopqrstu"_s,
        m_clock };
    // Declared last, so destroyed first: the sides use the clock, the client and, through it, the
    // server. A list and not a vector, because tests hold references to one side while they add
    // another.
    std::list<Side> m_sides;
};

} // namespace

// One row is followed through pending, accepted, running and cancelled. After each step both
// accounts are looked at, since neither hears of the other except through the row it reads on its
// next pass.
TEST_F(SharedDownloadPair, ProposedAcceptedLaunchedOnBothSidesPublishedAndLeftByEach)
{
    Side& alice = side(Alice);
    Side& bob = side(Bob);
    const QDateTime at = m_clock.now().addSecs(3600);

    // The link carries a tracker on a private address. The row's magnet is built again from the
    // hash and the title alone, so nothing else of the host's link reaches the guest.
    const QJsonObject proposed = propose(alice, at, u"magnet:?xt=urn:btih:"_s + PairHash + u"&tr=http://10.0.0.9/a"_s);
    EXPECT_EQ(proposed.value(u"magnet"_s).toString(), MagnetLink::composer(PairHash, u"Le Grand Film (2024)"_s));
    EXPECT_EQ(proposed.value(u"state"_s).toString(), u"pending"_s);
    // An invitation is something to answer, so the proposer does not see her own among them.
    EXPECT_TRUE(alice.shared->invitations().isEmpty());

    pass(bob);
    ASSERT_EQ(bob.shared->invitations().size(), 1);
    ASSERT_EQ(bob.notices.size(), 1);
    EXPECT_EQ(bob.notices[0].second, u"« Le Grand Film (2024) » par @alice — ouvrez Vimbo pour répondre."_s);
    EXPECT_EQ(bob.shared->handleOf(Alice), u"alice"_s);
    pass(bob);
    EXPECT_EQ(bob.notices.size(), 1) << "an invitation is announced once";

    // acceptRow returns before the backend has answered, but marks the row busy at once. The
    // second call comes while the first is under way, which is what a double click does, and must
    // send nothing: one PATCH is counted below.
    bob.shared->acceptRow(u"partage-1"_s);
    EXPECT_TRUE(bob.shared->isBusy(u"partage-1"_s));
    bob.shared->acceptRow(u"partage-1"_s);
    TestTasks::turnUntil([&] { return !bob.shared->isBusy(u"partage-1"_s); }, m_clock);
    drive(bob.shared->refresh());
    EXPECT_EQ(requests("PATCH"), 1) << "a second click on a busy row does nothing";
    EXPECT_EQ(row().value(u"state"_s).toString(), u"accepted"_s);

    pass(alice);
    EXPECT_EQ(alice.titles(), QStringList { u"@bob a accepté"_s });
    EXPECT_EQ(alice.adds(), 0) << "not before its time";
    pass(alice);
    EXPECT_EQ(alice.titles().size(), 1) << "an acceptance is announced once";

    // This brings the clock to the start time agreed. Before it, Alice's passes saw the accepted
    // row and launched nothing.
    m_clock.advance(3600s);
    pass(alice);
    pass(bob);
    for (Side* someone : { &alice, &bob }) {
        ASSERT_EQ(someone->adds(), 1) << someone->userID.toStdString();
        const QJsonObject added = someone->fake.calls(u"torrent-add"_s).first().arguments;
        EXPECT_EQ(added.value("filename").toString(), MagnetLink::composer(PairHash, u"Le Grand Film (2024)"_s));
        EXPECT_EQ(added.value("download-dir").toString(), m_films);
        EXPECT_TRUE(someone->titles().contains(u"Téléchargement à deux lancé"_s));
    }
    EXPECT_EQ(row().value(u"state"_s).toString(), u"running"_s);

    // Each engine first has to read its daemon to know the transfer just added. Progress then
    // takes the same road: the daemon's list changes, poll() brings it to the engine and pass()
    // publishes it in the row.
    poll(alice);
    poll(bob);
    alice.fake.torrents[0] = FakeTransmission::transfer(1, PairHash, 4, 0.3, m_films);
    poll(alice);
    pass(alice);
    pass(bob);
    // Each side writes its own column: Alice's 30 % does not touch Bob's, whose transfer has not
    // moved.
    EXPECT_DOUBLE_EQ(row().value(u"host_progress"_s).toDouble(), 0.3);
    EXPECT_DOUBLE_EQ(row().value(u"guest_progress"_s).toDouble(), 0.0);
    EXPECT_EQ(bob.shared->sharedHashes(), QSet<QString> { PairHash });
    pass(bob);
    pass(bob);
    EXPECT_EQ(alice.adds() + bob.adds(), 2) << "launched once on each side";

    // The guest leaves first, and asks for the files to be deleted: his mark is set while the row
    // stays running for the host. True and false here become the daemon's delete-local-data.
    drive(bob.shared->leave(bob.shared->live().value(0), true));
    EXPECT_TRUE(row().value(u"guest_left"_s).toBool());
    EXPECT_EQ(row().value(u"state"_s).toString(), u"running"_s);
    EXPECT_EQ(bob.fake.calls(u"torrent-remove"_s).size(), 1);
    EXPECT_TRUE(bob.fake.calls(u"torrent-remove"_s).first().arguments.value("delete-local-data").toBool());
    EXPECT_TRUE(bob.shared->live().isEmpty());

    // Alice reads the guest's departure before she leaves in her turn. With the guest already
    // gone, her leaving ends the row as cancelled.
    pass(alice);
    drive(alice.shared->leave(alice.shared->launchable().value(0), false));
    EXPECT_EQ(row().value(u"state"_s).toString(), u"cancelled"_s);
    EXPECT_TRUE(alice.shared->launchable().isEmpty());
    EXPECT_FALSE(alice.fake.calls(u"torrent-remove"_s).first().arguments.value("delete-local-data").toBool());
}

// The proposer wrote the poster's address: the friend's program asks only TMDB's image server
// for it (the rule's cases are its own test); the proposer's own program keeps its own.
TEST_F(SharedDownloadPair, AFriendsPosterOutsideTmdbIsNotKept)
{
    Side& alice = side(Alice);
    Side& bob = side(Bob);
    const QString local = u"http://192.168.1.20/traceur.jpg"_s;
    propose(alice, m_clock.now().addSecs(3600), {}, local);
    pass(bob);
    ASSERT_EQ(bob.shared->invitations().size(), 1);
    // The address is dropped when the row is read, and the invitation itself stays: a poster
    // refused must not cost the friend the proposal.
    EXPECT_EQ(bob.shared->invitations().first().posterURL, std::nullopt);

    drive(bob.shared->setState(bob.shared->invitations().first(), u"accepted"_s, std::nullopt, true));
    pass(alice);
    pass(bob);
    ASSERT_EQ(alice.shared->upcoming().size(), 1);
    EXPECT_EQ(alice.shared->upcoming().first().posterURL, local) << "the host's own address";
    ASSERT_EQ(bob.shared->upcoming().size(), 1);
    EXPECT_EQ(bob.shared->upcoming().first().posterURL, std::nullopt);
}

// Acceptance without a click needs two things together: the host's id among the trusted friends
// and the current gateway among the usual networks. Each of the first three cases lacks one of
// them and must leave the row pending.
TEST_F(SharedDownloadPair, ATrustedFriendsInvitationIsAcceptedOnAUsualNetworkOnly)
{
    Side& alice = side(Alice);
    Side& bob = side(Bob);
    struct Case
    {
        const char* name;
        QStringList trusted;
        AppSettings::StringMap usual;
        bool accepted;
    };
    const QList<Case> cases {
        { "nobody trusted", {}, { { PairGateway, u"Maison"_s } }, false },
        { "trust by handle is no trust", { u"alice"_s }, { { PairGateway, u"Maison"_s } }, false },
        { "trusted, elsewhere", { Alice }, { { u"00:11:22:33:44:55"_s, u"Bureau"_s } }, false },
        { "trusted, at home", { Alice }, { { PairGateway, u"Maison"_s } }, true },
    };
    for (const Case& c : cases) {
        bob.settings->setTrustedFriends(c.trusted);
        bob.settings->setUsualNetworks(c.usual);
        // A new proposal for each case, since the last one has been answered by then. The table
        // keeps the earlier rows, hence last() below.
        propose(alice, m_clock.now().addSecs(600));
        const QString id = m_backend.sharedDownloadRows().last().value(u"id"_s).toString();
        pass(bob);
        const QString state = m_backend.sharedDownloadRows().last().value(u"state"_s).toString();
        EXPECT_EQ(state, c.accepted ? u"accepted"_s : u"pending"_s) << c.name;
        EXPECT_EQ(bob.titles().contains(u"Téléchargement simultané accepté"_s), c.accepted) << c.name;
        // A proposal left waiting is declined before the next case. Otherwise the case that trusts
        // Alice would find the older ones still pending and accept them along with its own.
        if (!c.accepted)
            bob.shared->declineRow(id);
        TestTasks::turnUntil([&] { return bob.shared->busyRows().isEmpty(); }, m_clock);
        // The notices pile up on the side, and the check above looks for a title anywhere in them,
        // so each case starts from none.
        bob.notices.clear();
    }
}

// Trust follows the friendship: an account that stopped being a friend loses it, and what it
// proposed ends with the friendship.
TEST_F(SharedDownloadPair, TrustEndsWithTheFriendship)
{
    Side& alice = side(Alice);
    Side& bob = side(Bob);
    bob.settings->setTrustedFriends({ Alice });
    propose(alice, m_clock.now().addSecs(600));
    drive(bob.social->removeFriend(bob.social->friends().value(0)));
    ASSERT_TRUE(bob.social->friends().isEmpty());
    pass(bob);
    // A proposal still waiting ends as declined, where one already agreed ends as cancelled, as
    // FormerFriends checks below.
    EXPECT_EQ(row().value(u"state"_s).toString(), u"declined"_s);
    EXPECT_TRUE(bob.shared->invitations().isEmpty()) << "invitations come from friends only";
    EXPECT_TRUE(bob.notices.isEmpty());
}

/// Bob removes Alice after agreeing on two downloads with her: whether the backend then ends them
/// (true) or, made before that rule, keeps answering them (false).
class FormerFriends : public SharedDownloadPair, public ::testing::WithParamInterface<bool>
{
};

// Bob launched one download with Alice and agreed on another for later, then removed her: he
// launches nothing more of hers, lists nothing and publishes no progress to her, whatever the
// backend answers; the transfer under way stays his.
TEST_P(FormerFriends, NothingMoreOfAFormerFriendIsLaunchedListedNorPublished)
{
    // A hash of its own: with the first one, the engine would already hold the release, and the
    // missing second launch would prove nothing.
    const QString laterHash = u"0123456789abcdef0123456789abcdef01234567"_s;
    Side& alice = side(Alice);
    Side& bob = side(Bob);
    propose(alice, m_clock.now());
    propose(alice, m_clock.now().addSecs(600), u"magnet:?xt=urn:btih:"_s + laterHash);
    pass(bob);
    ASSERT_EQ(bob.shared->invitations().size(), 2);
    for (const SharedDownload& invitation : bob.shared->invitations())
        drive(bob.shared->setState(invitation, u"accepted"_s, std::nullopt, false));
    // The first download is due now and the other in 600 seconds, so this pass launches exactly
    // one.
    pass(bob);
    ASSERT_EQ(bob.adds(), 1);
    poll(bob);

    // Copied before the friendship ends, while both rows still stand as agreed. The case where the
    // backend keeps them puts these copies back in place of the cancelled rows.
    const QList<QJsonObject> agreed = m_backend.sharedDownloadRows();
    drive(bob.social->removeFriend(bob.social->friends().value(0)));
    ASSERT_TRUE(bob.social->friends().isEmpty());
    EXPECT_EQ(row(1).value(u"state"_s).toString(), u"cancelled"_s) << "the backend ends them";
    if (!GetParam()) {
        m_backend.clearSharedDownloads();
        for (const QJsonObject& kept : agreed)
            m_backend.plantSharedDownload(kept);
    }
    // The acceptances sent PATCH requests too. Clearing them leaves the count below with what is
    // sent after the removal.
    m_server.clearRequests();
    // The later download is now due. Its time no longer holds it back, so only the ended
    // friendship can.
    m_clock.advance(600s);
    pass(bob);
    // The engine reads the running transfer again and another pass follows, which gives the
    // service every occasion to publish progress before the test checks that it did not.
    poll(bob);
    pass(bob);

    EXPECT_EQ(bob.adds(), 1) << "the later one is not launched";
    EXPECT_TRUE(bob.shared->launchable().isEmpty());
    EXPECT_TRUE(bob.shared->upcoming().isEmpty());
    EXPECT_TRUE(bob.shared->live().isEmpty());
    EXPECT_EQ(requests("PATCH"), 0) << "no progress goes to a former friend";
    EXPECT_TRUE(bob.fake.calls(u"torrent-remove"_s).isEmpty()) << "the transfer under way stays";
    EXPECT_EQ(bob.fake.torrents.size(), 1);
}

// The parameter gives the test its readable name: true becomes BackendEndsThem and false
// BackendKeepsThem.
INSTANTIATE_TEST_SUITE_P(SharedDownloadPair, FormerFriends, ::testing::Bool(),
    [](const auto& info) { return std::string(info.param ? "BackendEndsThem" : "BackendKeepsThem"); });

// With leakSharedDownloads set, the backend hands over rows that are not the account's, so the
// service has to sort them itself. The first row names Alice neither as host nor as guest; the
// second is addressed to her, but by someone who is not her friend.
TEST_F(SharedDownloadPair, RowsOfOtherAccountsAreNeitherListedNorLaunched)
{
    Side& alice = side(Alice);
    m_backend.leakSharedDownloads = true;
    m_backend.plantSharedDownload({ { u"id"_s, u"etranger"_s }, { u"host_id"_s, Carol }, { u"guest_id"_s, u"x"_s },
        { u"media_key"_s, u"movie:hash:1|"_s }, { u"title"_s, u"Autre"_s },
        { u"magnet"_s, u"magnet:?xt=urn:btih:"_s + PairHash }, { u"starts_at"_s, u"2026-12-13T11:00:00Z"_s },
        { u"state"_s, u"accepted"_s } });
    m_backend.plantSharedDownload({ { u"id"_s, u"proposition"_s }, { u"host_id"_s, Carol }, { u"guest_id"_s, Alice },
        { u"media_key"_s, u"movie:hash:2|"_s }, { u"title"_s, u"Inconnu"_s },
        { u"magnet"_s, u"magnet:?xt=urn:btih:"_s + PairHash }, { u"starts_at"_s, u"2026-12-13T11:00:00Z"_s },
        { u"state"_s, u"pending"_s } });

    pass(alice);

    EXPECT_TRUE(alice.shared->launchable().isEmpty());
    EXPECT_TRUE(alice.shared->invitations().isEmpty()) << "Carol is no friend of Alice";
    EXPECT_EQ(alice.adds(), 0);
    EXPECT_TRUE(alice.notices.isEmpty());
}

// A friend list that could not be read is told, not taken for no friends: the rows wait for it,
// neither dropped as strangers' nor acted upon, and come once it is read.
TEST_F(SharedDownloadPair, AFriendListThatCouldNotBeReadIsToldAndTheRowsWaitForIt)
{
    Side& alice = side(Alice);
    propose(alice, m_clock.now());
    // Placed before side(Bob), which loads the friends and so uses up this refusal. The social
    // refresh further down then succeeds, and the same waiting row is offered.
    m_backend.interpose("POST", u"/rest/v1/rpc/vimbo_friend_profiles"_s, pairRefusal());
    Side& bob = side(Bob);
    ASSERT_FALSE(bob.social->friendsKnown());
    ASSERT_TRUE(bob.social->friendsUnread());

    pass(bob);

    ASSERT_TRUE(bob.shared->friendsUnread());
    EXPECT_EQ(*bob.shared->friendsUnread(), SharedDownloadRule::friendsUnread(*bob.social->friendsUnread()));
    EXPECT_TRUE(bob.shared->friendsUnread()->startsWith(u"La liste de vos amis n'a pas pu être lue"_s));
    EXPECT_TRUE(bob.shared->invitations().isEmpty());
    EXPECT_TRUE(bob.notices.isEmpty()) << "nothing announced nor launched without knowing who sent it";

    drive(bob.social->refresh());
    pass(bob);

    EXPECT_EQ(bob.shared->friendsUnread(), std::nullopt);
    ASSERT_EQ(bob.shared->invitations().size(), 1);
    EXPECT_EQ(bob.titles(), QStringList { u"Téléchargement simultané proposé"_s });
}

// A friend may leave proposals waiting, and agreed rows pile up: a refresh reads the newest
// invitations and the agreed rows this side has not left, latest start first, each within its
// limit, and no more rows of one friend than that friend's share.
TEST_F(SharedDownloadPair, AFloodOfRowsIsReadWithinTheLimitsNewestInvitationsFirst)
{
    using SharedDownloadRule::FriendShare;
    using SharedDownloadRule::InvitationReadLimit;
    using SharedDownloadRule::LiveReadLimit;
    using SharedDownloadRule::PendingLimit;
    // `upcoming` is how many agreed rows should be listed in all. The case at the limits expects
    // LiveReadLimit from LiveReadLimit / FriendShare hosts of FriendShare rows each, which holds
    // as long as the share divides the limit evenly.
    struct Case
    {
        const char* name;
        int waiting;
        int agreed; ///< from each of `friends` hosts
        int friends;
        int upcoming;
    };
    const Case cases[] = {
        { "one of each", 1, 1, 1, 1 },
        { "just under the limits", PendingLimit - 1, FriendShare - 1, 1, FriendShare - 1 },
        { "at the limits", PendingLimit, FriendShare, LiveReadLimit / FriendShare, LiveReadLimit },
        { "one past", PendingLimit + 1, FriendShare + 1, LiveReadLimit / FriendShare + 1, LiveReadLimit },
        { "a flood", 5'000, 1'000, 1, FriendShare },
    };
    // The other hosts are Bob's friends too.
    for (int other = 1; other <= LiveReadLimit / FriendShare; ++other) {
        // LiveReadLimit / FriendShare more friends are linked, one for each further host in the
        // largest case, where Alice is the one past. Friends who send nothing in a case do no harm
        // there.
        m_backend.addProfile({ { u"user_id"_s, u"ami-%1"_s.arg(other) }, { u"handle"_s, u"ami%1"_s.arg(other) } });
        m_backend.link(Bob, u"ami-%1"_s.arg(other));
        m_backend.link(u"ami-%1"_s.arg(other), Bob);
    }
    for (const Case& c : cases) {
        m_backend.clearSharedDownloads();
        m_server.clearRequests();
        // A new side for each case, destroyed at its end: notices, known rows and daemon start
        // afresh, while the backend's table is emptied above.
        Side& bob = side(Bob);
        const QDateTime later = m_clock.now().addDays(1);
        flood(Alice, Bob, c.waiting, u"pending"_s, later);
        flood(Alice, Bob, c.agreed, u"accepted"_s, later);
        // The other friends' agreements start before Alice's: hers are the latest.
        for (int other = 1; other < c.friends; ++other)
            flood(u"ami-%1"_s.arg(other), Bob, c.agreed, u"accepted"_s, later.addDays(-200));

        pass(bob);

        // Of 5000 waiting rows, PendingLimit are listed, and the first is
        // "pending-utilisateur-alice-4999", the last one written.
        ASSERT_EQ(bob.shared->invitations().size(), std::min(c.waiting, PendingLimit)) << c.name;
        EXPECT_EQ(bob.shared->invitations().first().id, u"pending-%1-%2"_s.arg(Alice).arg(c.waiting - 1))
            << c.name << ": the newest first";
        ASSERT_EQ(bob.shared->upcoming().size(), c.upcoming) << c.name;
        QMap<QString, int> shares;
        for (const SharedDownload& row : bob.shared->upcoming())
            ++shares[row.hostID];
        EXPECT_EQ(shares.value(Alice), std::min(c.agreed, FriendShare)) << c.name;
        // The list runs from the earliest start to the latest, though the read keeps the latest.
        // With 1000 agreed rows the last listed is index 999, whatever the limits are.
        EXPECT_EQ(bob.shared->upcoming().last().id, u"accepted-%1-%2"_s.arg(Alice).arg(c.agreed - 1))
            << c.name << ": the latest to start";
        // With Alice alone, the rows kept are her latest FriendShare ones, so the list begins at
        // index 1000 - FriendShare in the flood, and at 0 when she has no more than her share.
        // With several hosts the first row belongs to someone else.
        if (c.friends == 1) {
            EXPECT_EQ(bob.shared->upcoming().first().id,
                u"accepted-%1-%2"_s.arg(Alice).arg(std::max(0, c.agreed - FriendShare)))
                << c.name << ": the first to start of the latest";
        }
        // Two requests however many rows are waiting: the refresh does not page through a flood.
        // Their order counts here, agreed rows first and invitations second.
        const QList<RecordedRequest> sent = reads();
        ASSERT_EQ(sent.size(), 2) << c.name;
        EXPECT_EQ(sent.at(0).path, AgreedPath) << c.name << ": the agreed rows, shared out by the backend";
        EXPECT_EQ(sent.at(0).queryValue(u"limit"_s).toInt(), LiveReadLimit) << c.name;
        EXPECT_EQ(sent.at(1).path, WaitingPath) << c.name << ": the invitations, shared out by the backend";
        EXPECT_EQ(sent.at(1).queryValue(u"limit"_s).toInt(), InvitationReadLimit) << c.name;
        m_sides.clear();
    }
}

// Three friends' proposals, as many as each may keep waiting and newer than a fourth friend's one,
// fill more than a read: the fourth friend's is read beside them, offered and notified.
TEST_F(SharedDownloadPair, AFewFriendsInvitationsTogetherHideNoOtherFriendsInvitation)
{
    const QStringList crowd { Alice, Carol, u"utilisateur-dan"_s };
    const QString eve = u"utilisateur-eve"_s;
    m_backend.addProfile({ { u"user_id"_s, crowd.last() }, { u"handle"_s, u"dan"_s } });
    m_backend.addProfile({ { u"user_id"_s, eve }, { u"handle"_s, u"eve"_s } });
    for (const QString& host : crowd + QStringList { eve }) {
        m_backend.link(Bob, host);
        m_backend.link(host, Bob);
    }
    // Eve has a single proposal against PendingLimit from each of the three others. A read that
    // took the rows without regard to their host could be filled by the crowd alone.
    flood(eve, Bob, 1, u"pending"_s, m_clock.now().addDays(1));
    for (const QString& host : crowd)
        flood(host, Bob, SharedDownloadRule::PendingLimit, u"pending"_s, m_clock.now().addDays(1));
    Side& bob = side(Bob);

    pass(bob);

    const QList<SharedDownload>& invitations = bob.shared->invitations();
    // The list is full, yet Eve's row is in it: room was made for her out of the crowd's rows, not
    // beyond the limit.
    EXPECT_EQ(invitations.size(), SharedDownloadRule::InvitationReadLimit);
    EXPECT_EQ(std::count_if(invitations.cbegin(), invitations.cend(),
                  [&](const SharedDownload& row) { return row.hostID == eve; }),
        1);
    EXPECT_EQ(bob.notices.size(), SharedDownloadRule::InvitationReadLimit);
}

// One friend's agreed rows, however many and however late they start, leave another friend's
// agreement in the read: it is launched when due.
TEST_F(SharedDownloadPair, AFriendsLateAgreementsHideNoOtherFriendsAgreement)
{
    m_backend.link(Bob, Carol);
    m_backend.link(Carol, Bob);
    Side& bob = side(Bob);
    // Alice's rows alone would fill a read sorted by latest start, and Carol's, which starts now,
    // would come after all of them. It gets in because Alice is held to her share. Rows of 2099
    // are not due, so the one launch below is Carol's.
    flood(Alice, Bob, SharedDownloadRule::LiveReadLimit, u"accepted"_s,
        QDateTime(QDate(2099, 1, 1), QTime(0, 0), Qt::UTC));
    m_backend.plantSharedDownload({ { u"id"_s, u"carol-1"_s }, { u"host_id"_s, Carol }, { u"guest_id"_s, Bob },
        { u"media_key"_s, u"movie:hash:2|"_s }, { u"title"_s, u"Film de Carol"_s },
        { u"magnet"_s, u"magnet:?xt=urn:btih:"_s + PairHash }, { u"starts_at"_s, m_clock.now().toString(Qt::ISODate) },
        { u"state"_s, u"accepted"_s } });

    pass(bob);

    ASSERT_EQ(bob.adds(), 1);
    const QList<QJsonObject> rows = m_backend.sharedDownloadRows();
    const auto carol = std::find_if(rows.cbegin(), rows.cend(),
        [](const QJsonObject& row) { return row.value(u"id"_s).toString() == u"carol-1"_s; });
    ASSERT_NE(carol, rows.cend());
    EXPECT_EQ(carol->value(u"state"_s).toString(), u"running"_s);
}

// A friend's row whose date does not read (the last publication at "infinity", a start before
// Christ…) is left aside and said once, and hides no other friend's: Carol's agreement is launched
// and its progress published, her invitation offered.
TEST_F(SharedDownloadPair, AFriendsUnreadableDateHidesNoOtherAgreementNorInvitation)
{
    // Carol's rows have another hash than Alice's, so the link given to the daemon tells whose
    // download was launched.
    const QString carolHash = u"0123456789abcdef0123456789abcdef01234567"_s;
    m_backend.link(Bob, Carol);
    m_backend.link(Carol, Bob);
    for (const UnreadableDates::Case& date : UnreadableDates::all()) {
        const QString suffix = QLatin1String(date.name);
        m_backend.clearSharedDownloads();
        Side& bob = side(Bob);
        // The date's name goes into every id. The sides of all the cases share Bob's preferences
        // path, where launched ids are kept, and an id used again could pass for one already
        // launched.
        const auto plant = [&](const QString& id, const QString& host, const QString& state, const QString& hash,
                               const QString& poisoned) {
            QJsonObject row { { u"id"_s, id + u'-' + suffix }, { u"host_id"_s, host }, { u"guest_id"_s, Bob },
                { u"media_key"_s, u"movie:hash:3|"_s }, { u"title"_s, id },
                { u"magnet"_s, u"magnet:?xt=urn:btih:"_s + hash },
                { u"starts_at"_s, m_clock.now().toString(Qt::ISODate) }, { u"state"_s, state } };
            // With no field named, the row is sound: those are Carol's.
            if (!poisoned.isEmpty())
                row.insert(poisoned, date.value);
            m_backend.plantSharedDownload(row);
        };
        // Three unreadable rows, one for each place a bad date can strike: when the host was last
        // seen, the start of a running download and the start of an invitation. They give the
        // three log lines expected below.
        plant(u"alice-vue"_s, Alice, u"accepted"_s, PairHash, u"host_seen_at"_s);
        plant(u"alice-depart"_s, Alice, u"running"_s, PairHash, u"starts_at"_s);
        plant(u"alice-attente"_s, Alice, u"pending"_s, PairHash, u"starts_at"_s);
        plant(u"carol-accord"_s, Carol, u"accepted"_s, carolHash, {});
        plant(u"carol-attente"_s, Carol, u"pending"_s, carolHash, {});
        // Begun after the side is built, so that it takes in the two passes and little else.
        LogCapture log;

        pass(bob);
        ASSERT_EQ(bob.adds(), 1) << date.name << ": Carol's agreement is launched";
        poll(bob);
        // The transfer Carol's row launched is moved to 40 %. The poll and the pass that follow
        // have to carry it into guest_progress, which shows that the bad rows stop neither the
        // launch nor the publication.
        bob.fake.torrents[0] = FakeTransmission::transfer(1, carolHash, 4, 0.4, m_films);
        poll(bob);
        pass(bob);

        QStringList launchable;
        for (const SharedDownload& row : bob.shared->launchable())
            launchable.append(row.id.value_or(QString()));
        EXPECT_EQ(launchable, QStringList { u"carol-accord-"_s + suffix }) << date.name;
        ASSERT_EQ(bob.shared->invitations().size(), 1) << date.name;
        EXPECT_EQ(bob.shared->invitations().first().id, u"carol-attente-"_s + suffix) << date.name;
        EXPECT_EQ(bob.adds(), 1) << date.name;
        EXPECT_TRUE(
            bob.fake.calls(u"torrent-add"_s).first().arguments.value("filename").toString().contains(carolHash));
        const QList<QJsonObject> rows = m_backend.sharedDownloadRows();
        const auto carol = std::find_if(rows.cbegin(), rows.cend(),
            [&](const QJsonObject& row) { return row.value(u"id"_s).toString() == u"carol-accord-"_s + suffix; });
        ASSERT_NE(carol, rows.cend());
        EXPECT_DOUBLE_EQ(carol->value(u"guest_progress"_s).toDouble(), 0.4) << date.name;
        // Three rows, two passes, three lines: a row left aside is not reported again on the next
        // read.
        EXPECT_EQ(log.count(u"Ligne illisible de vimbo_shared_downloads"_s), 3) << date.name << log.text();
        m_sides.clear();
    }
}

// Every waiting proposal of one friend goes at once, those the refresh did not read too; another
// friend's stays, and so does what was agreed.
TEST_F(SharedDownloadPair, AGuestDeclinesEveryWaitingProposalOfOneFriendAtOnce)
{
    m_backend.link(Bob, Carol);
    m_backend.link(Carol, Bob);
    Side& bob = side(Bob);
    const QDateTime later = m_clock.now().addDays(1);
    // Five more than one friend's invitations are read for, so Bob's list cannot hold them all. He
    // sees PendingLimit of Alice's and one of Carol's.
    flood(Alice, Bob, SharedDownloadRule::PendingLimit + 5, u"pending"_s, later);
    flood(Alice, Bob, 1, u"accepted"_s, later);
    flood(Carol, Bob, 1, u"pending"_s, later);
    pass(bob);
    ASSERT_EQ(bob.shared->invitations().size(), SharedDownloadRule::PendingLimit + 1);

    // This returns while the request is under way and marks the rows busy at once. The wait below
    // ends when none is busy, and the refresh then reads what is left.
    bob.shared->declineAllFrom(Alice);
    EXPECT_TRUE(bob.shared->isBusy(bob.shared->invitations().first().key()));
    TestTasks::turnUntil([&] { return bob.shared->busyRows().isEmpty(); }, m_clock);
    drive(bob.shared->refresh());

    QMap<QString, int> states;
    for (const QJsonObject& kept : m_backend.sharedDownloadRows())
        ++states[kept.value(u"host_id"_s).toString() + u" "_s + kept.value(u"state"_s).toString()];
    EXPECT_EQ(states,
        (QMap<QString, int> { { Alice + u" declined"_s, SharedDownloadRule::PendingLimit + 5 },
            { Alice + u" accepted"_s, 1 }, { Carol + u" pending"_s, 1 } }));
    // The request names the friend's waiting rows as a whole and not one by one. That is how the
    // five Bob never read are declined too, while Alice's agreed row keeps its state.
    EXPECT_EQ(requests("PATCH"), 1) << "one request for all of them";
    ASSERT_EQ(bob.shared->invitations().size(), 1);
    EXPECT_EQ(bob.shared->invitations().first().hostID, Carol);
    EXPECT_FALSE(bob.shared->lastError().has_value());
}

// The backend keeps a title of 500 characters at most: the proposal is cut there, and its magnet
// names the title the row carries.
TEST_F(SharedDownloadPair, AProposalsTitleIsCutToTheBackendsBoundAndItsLinkAgrees)
{
    Side& alice = side(Alice);
    ReleaseQuery query = pairQuery();
    // An accented letter is one character but two bytes in UTF-8, so the cut at 500 is seen to
    // count characters. The year is removed because it would otherwise be added to the title as "
    // (2024)".
    query.title = QString(700, u'é');
    query.year.reset();
    const Friend bob = alice.social->friends().value(0);

    ASSERT_TRUE(drive(alice.shared->invite(
        bob, pairRelease(u"magnet:?xt=urn:btih:"_s + PairHash), query, QString(3000, u'p'), m_clock.now())));

    const QJsonObject sent = row();
    EXPECT_EQ(sent.value(u"title"_s).toString(), QString(500, u'é'));
    EXPECT_EQ(sent.value(u"magnet"_s).toString(), MagnetLink::composer(PairHash, QString(500, u'é')));
    // The poster's address is 3000 characters long and is left out whole, where the title is
    // shortened. The proposal is sent all the same.
    EXPECT_FALSE(sent.contains(u"poster_url"_s)) << "an address cut would lead nowhere";
}

// The rule is held at both ends: the host cannot propose another kind of link, and the guest does
// not launch one found in a row.
TEST_F(SharedDownloadPair, OnlyMagnetReleasesAreProposedAndLaunched)
{
    Side& alice = side(Alice);
    Side& bob = side(Bob);
    const Friend friendBob = alice.social->friends().value(0);
    EXPECT_FALSE(drive(alice.shared->invite(friendBob, pairRelease(u"https://indexer.example/dl/1?apikey=cle"_s),
        pairQuery(), std::nullopt, m_clock.now())));
    EXPECT_EQ(alice.shared->lastError(),
        u"Seules les releases à lien magnet se téléchargent à deux : choisissez‑en une autre."_s);
    // The same sentence can be had before proposing, from the link alone; an empty answer means
    // that the release can be shared. The refusal comes before any request, hence no POST.
    EXPECT_EQ(alice.shared->shareRefusal(u"/home/alice/film.torrent"_s), alice.shared->lastError());
    EXPECT_TRUE(alice.shared->shareRefusal(u"magnet:?xt=urn:btih:"_s + PairHash).isEmpty());
    EXPECT_EQ(requests("POST"), 0);

    // A row written by some other client with a link of its own is never handed to the engine.
    m_backend.plantSharedDownload({ { u"id"_s, u"lien"_s }, { u"host_id"_s, Alice }, { u"guest_id"_s, Bob },
        { u"media_key"_s, u"movie:hash:1|"_s }, { u"title"_s, u"Film"_s },
        { u"magnet"_s, u"file:///etc/passwd"_s }, { u"starts_at"_s, m_clock.now().toString(Qt::ISODate) },
        { u"state"_s, u"accepted"_s } });
    pass(bob);
    // The row is agreed, from a friend and due now: its link is the one thing that holds it back,
    // and the user is told through lastError.
    EXPECT_EQ(bob.adds(), 0);
    EXPECT_FALSE(bob.shared->lastError().value_or(QString()).isEmpty());
}

// When the automatic acceptance fails, the invitation must still reach the user as an ordinary
// one, with the notice that it was proposed and not the one that it was accepted.
TEST_F(SharedDownloadPair, AFailedAutomaticAcceptanceIsNotAnnouncedNorRetried)
{
    Side& alice = side(Alice);
    Side& bob = side(Bob);
    bob.settings->setTrustedFriends({ Alice });
    propose(alice, m_clock.now().addSecs(600));
    m_backend.interpose("PATCH", SharedPath, pairRefusal());

    pass(bob);
    EXPECT_FALSE(bob.titles().contains(u"Téléchargement simultané accepté"_s));
    EXPECT_EQ(bob.titles(), QStringList { u"Téléchargement simultané proposé"_s });
    EXPECT_EQ(bob.shared->invitations().size(), 1);
    EXPECT_FALSE(bob.shared->lastError().value_or(QString()).isEmpty());

    // The single refusal has been used up, so another attempt would succeed. The row still pending
    // and the count of one PATCH show that none was made.
    pass(bob);
    pass(bob);
    EXPECT_EQ(requests("PATCH"), 1) << "not tried again in this run";
    EXPECT_EQ(bob.notices.size(), 1);
    EXPECT_EQ(row().value(u"state"_s).toString(), u"pending"_s);
}

// The engine may hold the release already, for instance because the user added it alone. The
// service then takes it for its own launch: it marks the row running and records its id, without
// asking the daemon for anything.
TEST_F(SharedDownloadPair, AReleaseTheEngineAlreadyHoldsCountsAsLaunched)
{
    Side& alice = side(Alice);
    Side& bob = side(Bob);
    propose(alice, m_clock.now());
    pass(bob);
    drive(bob.shared->setState(bob.shared->invitations().value(0), u"accepted"_s, std::nullopt, true));
    // Put straight into the daemon's list, with the hash in upper case. The poll is needed, since
    // the service learns of held transfers from the engine.
    bob.fake.torrents.append(FakeTransmission::transfer(7, PairHash.toUpper(), 4, 0.5, m_films));
    poll(bob);

    pass(bob);
    pass(bob);

    EXPECT_EQ(bob.adds(), 0);
    EXPECT_FALSE(bob.shared->lastError().has_value());
    EXPECT_EQ(row().value(u"state"_s).toString(), u"running"_s);
    EXPECT_EQ(bob.defaults->stringListValue(SharedDownloadService::LaunchedKey), QStringList { u"partage-1"_s });
}

// The list of launched ids is what stops a second launch after a restart. It is bounded, and the
// id just added must not be the one dropped.
TEST_F(SharedDownloadPair, TheLaunchedListKeepsSixtyIdsWithTheNewOne)
{
    Side& alice = side(Alice);
    Side& bob = side(Bob);
    QStringList earlier;
    // Sixty ids, from "ancien-00" to "ancien-59". With partage-1 that makes 61, so one of the old
    // ones has to go.
    for (int i = 0; i < 60; ++i)
        earlier.append(u"ancien-%1"_s.arg(i, 2, 10, QLatin1Char('0')));
    bob.defaults->setValue(SharedDownloadService::LaunchedKey, QJsonArray::fromStringList(earlier));
    propose(alice, m_clock.now());
    pass(bob);
    drive(bob.shared->setState(bob.shared->invitations().value(0), u"accepted"_s, std::nullopt, true));

    pass(bob);
    pass(bob);

    const QStringList kept = bob.defaults->stringListValue(SharedDownloadService::LaunchedKey).value_or(QStringList());
    EXPECT_EQ(kept.size(), 60);
    EXPECT_TRUE(kept.contains(u"partage-1"_s));
    // Two passes and one launch: the new id was kept, so the second pass knew it.
    EXPECT_EQ(bob.adds(), 1);
}

// Leaving takes effect on this side at once, whatever the backend answers. The departure is kept
// in the preferences under DeparturesKey until a later pass gets it through.
TEST_F(SharedDownloadPair, ALeaveTheBackendMissedIsKeptAndSentAgain)
{
    Side& alice = side(Alice);
    Side& bob = side(Bob);
    propose(alice, m_clock.now());
    pass(bob);
    drive(bob.shared->setState(bob.shared->invitations().value(0), u"accepted"_s, std::nullopt, true));
    pass(bob);
    ASSERT_EQ(bob.adds(), 1);
    poll(bob);

    // Two refusals, so that the departure has still not reached the row when the checks below are
    // made.
    m_backend.interpose("PATCH", SharedPath, pairRefusal());
    m_backend.interpose("PATCH", SharedPath, pairRefusal());
    drive(bob.shared->leave(bob.shared->live().value(0), false));
    EXPECT_FALSE(row().contains(u"guest_left"_s));
    EXPECT_TRUE(bob.shared->live().isEmpty());
    poll(bob);

    // The row still says that Bob takes part, so a pass that trusted it alone would launch the
    // download again. This one sends the departure, and the kept copy is then removed.
    pass(bob);
    EXPECT_EQ(bob.adds(), 1) << "not launched again";
    EXPECT_TRUE(row().value(u"guest_left"_s).toBool());
    EXPECT_FALSE(bob.defaults->contains(SharedDownloadService::DeparturesKey));
    pass(bob);
    EXPECT_EQ(bob.adds(), 1);
}

// Three refreshes are asked for in one go. The first starts, and the other two, asked while it
// runs, are answered together by one more: two refreshes of two reads make four, where three would
// make six.
TEST_F(SharedDownloadPair, RefreshesNeverOverlapAndOneAskedDuringAnotherRunsOnceAfter)
{
    Side& alice = side(Alice);
    const qsizetype before = reads().size();
    bool first = false;
    bool second = false;
    bool third = false;
    auto a = TestTasks::markDone(alice.shared->refresh(), first);
    auto b = TestTasks::markDone(alice.shared->refresh(), second);
    auto c = TestTasks::markDone(alice.shared->refresh(), third);
    TestTasks::turnUntil([&] { return first && second && third; }, m_clock);
    EXPECT_EQ(reads().size() - before, 4) << "two refreshes of two reads each";
}

// A refresh asked during another waited for a signal that every refresh gave. Signed out meanwhile,
// the refresh ended and the next one, asked as it ended, ended at once in the same turn: the
// waiter was woken twice, the second time after it was gone.
TEST_F(SharedDownloadPair, ARefreshAndTheNextEndingInOneTurnWakeTheirWaiterOnce)
{
    Side& alice = side(Alice);
    FakeResponse slowRead = FakeResponse::json("[]");
    slowRead.delay = 1s; // the sign-out below ends first
    m_backend.interpose("POST", WaitingPath, slowRead);
    const qsizetype before = reads().size();
    // The service comes as a parameter and is not captured, so the coroutine depends on nothing in
    // the lambda when it resumes. It asks for its second refresh in the very turn in which the
    // first ends.
    const auto twice = [](SharedDownloadService& shared) -> QCoro::Task<> {
        auto first = shared.refresh();
        co_await first;
        auto next = shared.refresh();
        co_await next;
    };
    bool chained = false;
    bool waited = false;
    auto chain = TestTasks::markDone(twice(*alice.shared), chained);
    auto waiter = TestTasks::markDone(alice.shared->refresh(), waited);
    // Both reads have been sent by now and the second is held for a second. The sign-out therefore
    // falls inside the first refresh, with the waiter still queued behind it.
    ASSERT_TRUE(TestWait::until([&] { return reads().size() > before + 1; }));

    QCoro::waitFor(alice.account->signOut());
    ASSERT_FALSE(alice.account->isSignedIn());
    TestTasks::turnUntil([&] { return chained && waited; }, m_clock);

    EXPECT_TRUE(chained);
    EXPECT_TRUE(waited);
}

// The loop is run for real here, on the test clock, and its passes are counted by the signal each
// one gives when its refresh settles. The first comes at start(), without waiting.
TEST_F(SharedDownloadPair, TheLoopKeepsEightSecondsInFrontAndSixtyBehind)
{
    Side& alice = side(Alice);
    QSignalSpy settled(alice.shared.get(), &SharedDownloadService::refreshesSettled);
    alice.shared->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled.size() == 1; }, 20000));
    // A pass settles its refresh; none is awaited where none is due.
    const auto passesAfter = [&](std::chrono::seconds span, bool due) {
        const qsizetype before = settled.size();
        m_clock.advance(span);
        if (due)
            EXPECT_TRUE(QTest::qWaitFor([&] { return settled.size() > before; }, 20000));
        else
            QTest::qWait(200);
        return settled.size() - before;
    };
    EXPECT_EQ(passesAfter(8s, true), 1);
    alice.shared->windowWentBack();
    // The eight-second wait had begun before the window went back, so it ends as planned. From
    // there the waits last sixty seconds: 8 + 44 give nothing, and 8 more complete them.
    EXPECT_EQ(passesAfter(8s, true), 1) << "the wait already begun keeps its length";
    EXPECT_EQ(passesAfter(8s, false), 0);
    EXPECT_EQ(passesAfter(44s, false), 0);
    EXPECT_EQ(passesAfter(8s, true), 1);
    // The fifth pass: one at start, two after eight seconds each, one after sixty, and this one,
    // for which the clock is not moved at all.
    alice.shared->windowCameForward();
    EXPECT_TRUE(QTest::qWaitFor([&] { return settled.size() == 5; }, 20000)) << "coming forward refreshes at once";
    EXPECT_TRUE(alice.shared->isForeground());
}
