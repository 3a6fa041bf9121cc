// Two accounts downloading one release together through the test peer: the backend's own rules,
// each side with its services and a fake daemon.
#include "FakeTransmission.h"
#include "HomeNetwork.h"
#include "PeerDatabase.h"
#include "PeerFixture.h"
#include "Persistence/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SocialService.h"
#include "Services/Automation/NetworkWatch.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/MagnetLink.h"
#include "Services/Download/SharedDownloadService.h"
#include "TestClock.h"
#include "TestSandbox.h"
#include "TestWait.h"

#include <QDir>
#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Forty hex digits, the form of a torrent info hash. Proposals that name no other hash share it,
// so a test that needs two distinct transfers passes a second one.
const QString PeerHash = u"0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c"_s;

// Each test gets a running peer with two signed-up accounts that are not yet friends. Tests move
// time by advancing m_clock and move a side by calling pass() on it, so the order of those calls
// decides which account reads or writes the shared rows first.
class SharedDownloadPeerTest : public PeerFixture
{
protected:
    /// One account's program: preferences, account, friends, engine over a fake daemon, and the
    /// shared downloads with the notifications they posted.
    struct Program
    {
        // The services are built from references to members declared above them. Members are
        // destroyed in reverse order, so the shared downloads go first and the preferences last;
        // keep a new member below whatever it is built from.
        std::unique_ptr<UserDefaults> defaults;
        std::unique_ptr<AppSettings> settings;
        std::unique_ptr<AccountService> account;
        std::unique_ptr<SocialService> social;
        FakeTransmission fake;
        // Separate from m_clock: advancing the shared time to a download's start leaves the
        // engine's own clock where it was.
        TestClock engineClock;
        std::unique_ptr<DownloadEngine> engine;
        std::unique_ptr<NetworkWatch> network;
        std::unique_ptr<SharedDownloadService> shared;
        // The notifier appends the titles alone and drops the message text, so tests compare
        // titles in the order they were posted.
        QStringList noticeTitles;
    };

    void SetUp() override
    {
        startPeer();
        // A fatal assertion inside a helper returns from that helper alone. Without this check
        // SetUp would go on to sign up against a peer that did not start.
        if (HasFatalFailure())
            return;
        // Written before the accounts are made, because signUp builds each NetworkWatch over this
        // same directory.
        ASSERT_TRUE(HomeNetwork::write(m_sandbox.path(u"net"_s)));
        signUp(m_a, u"anne"_s);
        signUp(m_b, u"bruno"_s);
    }

    // Builds one program from the bottom up: preferences, session, claimed name, daemon, engine,
    // then the shared downloads over them all. The name also picks the sandbox subfolder, so two
    // programs must not share one.
    void signUp(Program& program, const QString& name)
    {
        program.defaults = std::make_unique<UserDefaults>(m_sandbox.path(name + u"/preferences.json"_s));
        program.settings = std::make_unique<AppSettings>(*program.defaults);
        ASSERT_TRUE(QDir().mkpath(m_sandbox.path(name + u"/Films"_s)));
        program.settings->setMoviesFolderPath(m_sandbox.path(name + u"/Films"_s));
        // Registers HomeNetwork's gateway as a usual network; the NetworkWatch made below takes
        // its sources from the same helper.
        program.settings->setUsualNetworks({ { HomeNetwork::Gateway, u"Maison"_s } });
        program.account = std::make_unique<AccountService>(*m_client, m_clock);
        run(program.account->signUp(name + u"@example.org"_s, u"motdepasse"_s));
        // The session must exist from here on: the helpers dereference session() without checking
        // it.
        ASSERT_TRUE(program.account->isSignedIn());
        program.social = std::make_unique<SocialService>(*program.account, *program.defaults, m_clock, u"2.4.0"_s);
        // The other account adds this one by the name claimed here, as in addFriend(u"bruno").
        ASSERT_TRUE(run(program.social->claim(name)));
        // The callbacks below keep this address. It stays valid because the programs are members
        // of the fixture and are not moved.
        Program* self = &program;
        // Acts as the daemon accepting a magnet: it takes the hash from the link, lists a transfer
        // under it so that a later engine refresh can find it, and returns the same hash. A magnet
        // ending in PeerHash gives transfer 1 with that hash; a link without a readable hash falls
        // back to "0". Since the id is 1 for each add, this suits programs that add a single
        // transfer.
        program.fake.answer(u"torrent-add"_s, [self](const QJsonObject& arguments) {
            const QString hash = MagnetLink::infoHash(arguments.value("filename").toString()).value_or(u"0"_s);
            self->fake.torrents.append(FakeTransmission::transfer(1, hash, 4, 0.0));
            return QJsonObject { { "torrent-added", QJsonObject { { "id", 1 }, { "hashString", hash } } } };
        });
        program.fake.recordAsOurDaemon(m_sandbox.root());
        DownloadEngineSettings engineSettings;
        // The port is copied into the callback, which therefore does not depend on this function's
        // locals once signUp has returned.
        engineSettings.transmissionPort = [port = program.fake.port()] { return port; };
        program.engine = std::make_unique<DownloadEngine>(engineSettings, program.engineClock);
        QCoro::waitFor(program.engine->start());
        ASSERT_TRUE(program.engine->isRunning());
        program.network = std::make_unique<NetworkWatch>(m_clock, HomeNetwork::sources(m_sandbox.path(u"net"_s)));
        // Both programs take the same m_clock, so a single advance brings a start time due for
        // Anne and Bruno alike.
        program.shared = std::make_unique<SharedDownloadService>(*program.account, *program.social, *program.engine,
            *program.settings, *program.network, *program.defaults, m_clock,
            MagnetLink::trackers());
        program.shared->setNotifier([self](const QString& title, const QString&) { self->noticeTitles.append(title); });
    }

    // Runs one round for one side and waits for it to finish. What the other side wrote shows up
    // in this side's lists after its own next pass.
    void pass(Program& program) { run(program.shared->pass()); }

    // Each call records one direction only, and a proposal needs both: the first test shows an
    // invitation refused while Bruno has not added Anne.
    void befriend()
    {
        ASSERT_TRUE(run(m_a.social->addFriend(u"bruno"_s)));
        ASSERT_TRUE(run(m_b.social->addFriend(u"anne"_s)));
    }

    /// Anne proposes the release of `hash` to Bruno, starting `seconds` from now; whether the backend
    /// took it.
    bool propose(const QString& title, qint64 seconds, const QString& hash = PeerHash)
    {
        // The release title stays empty: the title the guest later sees comes from the query.
        ReleaseResult release;
        release.source = u"Nyaa"_s;
        release.link = u"magnet:?xt=urn:btih:"_s + hash;
        ReleaseQuery query;
        query.title = title;
        // Takes Anne's first friend, so she must have one. After a removeFriend, add Bruno again
        // before calling this.
        return run(m_a.shared->invite(
            m_a.social->friends().first(), release, query, std::nullopt, m_clock.now().addSecs(seconds)));
    }

    /// A change of a row written as another program would, by one side.
    Result<Done, AccountError> patch(const Program& side, const QString& id, const QJsonObject& body)
    {
        // Writes straight to the table with that side's session, going around
        // SharedDownloadService. A refusal seen here is therefore the backend's, not a check made
        // by the program.
        return run(m_client->updateRows(
            body, u"vimbo_shared_downloads"_s, { { u"id"_s, u"eq."_s + id } }, *side.account->session()));
    }

    /// The ids of the rows `program` reads in `state`.
    [[nodiscard]] QStringList ids(const Program& program, const QString& state)
    {
        QStringList found;
        const auto read = run(m_client->selectRows(
            u"vimbo_shared_downloads"_s, { { u"state"_s, u"eq."_s + state } }, *program.account->session()));
        // A failed read returns an empty list, so it is recorded as a failure here; otherwise a
        // test expecting no rows would pass on an error.
        EXPECT_TRUE(read.ok());
        for (const QJsonValue row : read.ok() ? *read : QJsonArray())
            found.append(row[u"id"_s].toString());
        return found;
    }

    /// `count` downloads Anne hosts for Bruno, launched three days ago as their programs of the time
    /// wrote them; left by Bruno if asked.
    void plantLaunched(int count, bool leftByBruno)
    {
        // Inserts through a direct database connection, so the rows need no friendship, proposal,
        // acceptance or launch to exist.
        PeerDatabase database(m_connectionInfo);
        // Numbers the rows so that titles, hashes and start times all differ. Row 1 is "Ancien
        // partage 001" with a hash of 39 zeros and a 1; row 99 ends in 63, its number in hex, and
        // starts 99 minutes after the three-days-ago mark. All of them start well before anything
        // a test proposes. The database's now() does not follow m_clock.
        const PeerDatabase::Outcome planted = database.exec(
            "INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, starts_at, state, "
            "guest_left) SELECT $1::uuid, $2::uuid, 'movie:hash:1|', "
            "format('Ancien partage %s', lpad(n::text, 3, '0')), 'magnet:?xt=urn:btih:' || lpad(to_hex(n), 40, '0'), "
            "now() - interval '3 days' + n * interval '1 minute', "
            "'running', $4::boolean FROM generate_series(1, $3::integer) n",
            { m_a.account->session()->userID.toUtf8(), m_b.account->session()->userID.toUtf8(),
                QByteArray::number(count), leftByBruno ? "true" : "false" });
        ASSERT_TRUE(planted.ok) << planted.message.toStdString();
    }

    // Returns the first row this side can read, with no order asked for, so it suits tests that
    // hold a single row. A failed read or an empty table gives an empty object, whose fields read
    // as empty strings or false.
    [[nodiscard]] QJsonObject row(const Program& program)
    {
        const auto read = run(m_client->selectRows(u"vimbo_shared_downloads"_s, {}, *program.account->session()));
        return read.ok() && !read->isEmpty() ? read->first().toObject() : QJsonObject();
    }

    // Declared before the programs, like the clock, so that the folders and the time source
    // outlive the services using them.
    TestSandbox m_sandbox;
    // Sessions are the peer's, valid an hour from now.
    TestClock m_clock { QDateTime::currentDateTimeUtc() };
    // Anne, the host in each test; m_b is Bruno, the guest.
    Program m_a;
    Program m_b;
};

TEST_F(SharedDownloadPeerTest, ATrustedFriendAcceptsByItselfBothLaunchPublishAndLeave)
{
    ASSERT_TRUE(run(m_a.social->addFriend(u"bruno"_s)));
    ReleaseResult release;
    release.title = u"Film.2024.1080p"_s;
    release.source = u"Nyaa"_s;
    release.link = u"magnet:?xt=urn:btih:"_s + PeerHash;
    ReleaseQuery query;
    query.title = u"Film"_s;
    const QDateTime at = m_clock.now().addSecs(60);
    EXPECT_FALSE(run(m_a.shared->invite(m_a.social->friends().first(), release, query, std::nullopt, at)))
        << "Bruno has not added Anne back";
    // Kept for comparison: later successes do not clear the last error, so the checks further down
    // expect this same value rather than none.
    const std::optional<QString> refused = m_a.shared->lastError();
    EXPECT_TRUE(refused.has_value());

    ASSERT_TRUE(run(m_b.social->addFriend(u"anne"_s)));
    // Trust is set on the guest's side by the host's user id. It lets Bruno's next pass accept
    // without any setState call.
    m_b.settings->setTrustedFriends({ m_a.account->session()->userID });
    ASSERT_TRUE(run(m_a.shared->invite(m_a.social->friends().first(), release, query, std::nullopt, at)));
    // The stored magnet is composed from the hash and the query title, not copied from the release
    // link. Reading it as Bruno also shows that the guest can see the row.
    EXPECT_EQ(row(m_b).value(u"magnet"_s).toString(), MagnetLink::composer(PeerHash, u"Film"_s));

    // Bruno goes first: his pass writes the acceptance that Anne's pass then finds and announces.
    pass(m_b);
    EXPECT_EQ(m_b.noticeTitles, QStringList { u"Téléchargement simultané accepté"_s });
    EXPECT_EQ(row(m_b).value(u"state"_s).toString(), u"accepted"_s);
    pass(m_a);
    EXPECT_EQ(m_a.noticeTitles, QStringList { u"@bruno a accepté"_s });

    // Brings the clock exactly to the agreed start, which already counts as due.
    m_clock.advance(60s);
    pass(m_a);
    pass(m_b);
    EXPECT_EQ(m_a.fake.calls(u"torrent-add"_s).size(), 1);
    EXPECT_EQ(m_b.fake.calls(u"torrent-add"_s).size(), 1);
    EXPECT_EQ(row(m_a).value(u"state"_s).toString(), u"running"_s);

    // The engines must reread the daemon's list, filled by torrent-add, before the next passes
    // have a transfer to report on.
    QCoro::waitFor(m_a.engine->refresh());
    QCoro::waitFor(m_b.engine->refresh());
    pass(m_a);
    pass(m_b);
    EXPECT_TRUE(row(m_a).contains(u"host_seen_at"_s));
    EXPECT_TRUE(row(m_a).contains(u"guest_seen_at"_s));
    EXPECT_EQ(m_a.shared->lastError(), refused) << "no write failed since";
    EXPECT_EQ(m_b.shared->lastError(), std::nullopt);

    // The first departure only marks the guest as gone. The row becomes cancelled when Anne, the
    // last one in, leaves too.
    run(m_b.shared->leave(m_b.shared->live().first(), false));
    EXPECT_TRUE(row(m_a).value(u"guest_left"_s).toBool());
    pass(m_a);
    run(m_a.shared->leave(m_a.shared->launchable().first(), false));
    EXPECT_EQ(m_a.shared->lastError(), refused);
    EXPECT_EQ(row(m_a).value(u"state"_s).toString(), u"cancelled"_s);
    pass(m_b);
    EXPECT_TRUE(m_b.shared->launchable().isEmpty());
}

// The backend keeps 20 proposals waiting for one guest at most: the next says why in French. The
// guest declines them all at once; once the friendship ends, what still waited ends with it, and
// friends again find none of it back.
TEST_F(SharedDownloadPeerTest, WaitingProposalsAreCappedDeclinedAtOnceAndEndedWithTheFriendship)
{
    befriend();
    // The twenty proposals share title and hash, so identical ones each take a place.
    for (int index = 0; index < 20; ++index)
        ASSERT_TRUE(propose(u"Film"_s, 3600)) << index;

    EXPECT_FALSE(propose(u"Film"_s, 3600));
    // The message has a no-break space before the colon, written as an escape so that it stays
    // visible in the source.
    EXPECT_EQ(m_a.shared->lastError(),
        u"@bruno n'a pas encore répondu à vos 20 dernières propositions\u00a0: attendez sa réponse avant d'en envoyer "
        u"une autre."_s);

    pass(m_b);
    ASSERT_EQ(m_b.shared->invitations().size(), 20);
    m_b.shared->declineAllFrom(m_a.account->session()->userID);
    // declineAllFrom is not awaited, so the test polls until the list has emptied.
    ASSERT_TRUE(TestWait::until([&] { return m_b.shared->invitations().isEmpty(); }));
    EXPECT_EQ(m_b.shared->lastError(), std::nullopt);
    EXPECT_TRUE(propose(u"Film"_s, 3600)) << "declined proposals free their places";

    pass(m_b);
    ASSERT_EQ(m_b.shared->invitations().size(), 1);
    // Anne removes her direction only, and that is enough to end what was waiting.
    run(m_a.social->removeFriend(m_a.social->friends().first()));
    ASSERT_TRUE(m_a.social->friends().isEmpty());
    pass(m_b);
    EXPECT_TRUE(m_b.shared->invitations().isEmpty()) << "Anne is no longer a friend both ways";
    // Read from the table itself: the proposal has left the pending state, and is not merely
    // hidden from Bruno's list.
    EXPECT_TRUE(ids(m_a, u"pending"_s).isEmpty()) << "what waited ended with the friendship";

    // Bruno never removed Anne, so her adding him again restores the friendship both ways.
    ASSERT_TRUE(run(m_a.social->addFriend(u"bruno"_s)));
    pass(m_b);
    EXPECT_TRUE(m_b.shared->invitations().isEmpty()) << "friends again, nothing old comes back";
    EXPECT_TRUE(propose(u"Nouveau"_s, 3600));
    pass(m_b);
    ASSERT_EQ(m_b.shared->invitations().size(), 1);
    EXPECT_EQ(m_b.shared->invitations().first().title, u"Nouveau"_s);
}

// A proposal its host withdrew (left) is no longer offered to the guest, and frees its place.
TEST_F(SharedDownloadPeerTest, AWithdrawnProposalFreesItsPlace)
{
    befriend();
    for (int index = 0; index < 20; ++index)
        ASSERT_TRUE(propose(u"Film %1"_s.arg(index), 3600)) << index;
    ASSERT_FALSE(propose(u"Film 20"_s, 3600));
    const QStringList waiting = ids(m_a, u"pending"_s);
    ASSERT_EQ(waiting.size(), 20);

    // Any of the twenty would do. Only the host's departure is written; this request does not
    // touch the state.
    ASSERT_TRUE(patch(m_a, waiting.first(), { { u"host_left"_s, true } }).ok());

    // Twenty less the withdrawn one leaves 19. "Film 20" brings the count back to 20, so "Film 21"
    // is refused.
    EXPECT_TRUE(propose(u"Film 20"_s, 3600)) << "the withdrawn proposal no longer counts";
    EXPECT_FALSE(propose(u"Film 21"_s, 3600)) << "and frees one place only";
    pass(m_b);
    ASSERT_EQ(m_b.shared->invitations().size(), 20);
    for (const SharedDownload& invitation : m_b.shared->invitations())
        EXPECT_NE(invitation.id, waiting.first()) << "the withdrawn one is not offered";
}

// Agreed rows stay live until both sides have left them: ninety-nine old ones, which Bruno left and
// Anne did not, hide a new agreement from neither side: the latest start comes first.
TEST_F(SharedDownloadPeerTest, ANewAgreementLaunchesPastNinetyNineOldOnes)
{
    befriend();
    plantLaunched(99, true);

    ASSERT_TRUE(propose(u"Nouveau"_s, 60));
    pass(m_b);
    ASSERT_EQ(m_b.shared->invitations().size(), 1);
    run(m_b.shared->setState(m_b.shared->invitations().first(), u"accepted"_s, std::nullopt, true));
    ASSERT_EQ(m_b.shared->upcoming().size(), 1) << "Bruno left the old ones";
    m_clock.advance(60s);
    pass(m_a);
    pass(m_b);

    // The planted rows are already running, so a single add per side means that the new agreement
    // alone was launched.
    EXPECT_EQ(m_a.fake.calls(u"torrent-add"_s).size(), 1);
    EXPECT_EQ(m_b.fake.calls(u"torrent-add"_s).size(), 1);
    // The 99 planted rows and the new one, all still readable by Anne.
    EXPECT_EQ(ids(m_a, u"running"_s).size(), 100);
    EXPECT_EQ(m_a.shared->launchable().size(), SharedDownloadRule::FriendShare)
        << "Anne reads within Bruno's share of the agreed rows";
    EXPECT_TRUE(std::any_of(m_a.shared->launchable().cbegin(), m_a.shared->launchable().cend(),
        [](const SharedDownload& row) { return row.title == u"Nouveau"_s; }));
}

// Bruno launched one download with Anne and agreed on another for later, then removed her: both
// end on both sides; neither program launches the later one, lists either or writes progress to
// them, and the transfers under way stay where they are.
TEST_F(SharedDownloadPeerTest, ARemovedFriendsAgreementsEndOnBothSides)
{
    befriend();
    ASSERT_TRUE(propose(u"Maintenant"_s, 60));
    // A different hash keeps this from being the same transfer as the first.
    ASSERT_TRUE(propose(u"Plus tard"_s, 1800, u"00112233445566778899aabbccddeeff00112233"_s));
    pass(m_b);
    ASSERT_EQ(m_b.shared->invitations().size(), 2);
    for (const SharedDownload& invitation : m_b.shared->invitations())
        run(m_b.shared->setState(invitation, u"accepted"_s, std::nullopt, false));
    // Reaches the first start and leaves the second 1740 seconds away.
    m_clock.advance(60s);
    pass(m_a);
    pass(m_b);
    ASSERT_EQ(m_a.fake.calls(u"torrent-add"_s).size(), 1);
    ASSERT_EQ(m_b.fake.calls(u"torrent-add"_s).size(), 1);
    // Collected before the removal changes the states. Running rows come first, so agreed.first()
    // is the launched download, the one the progress write below aims at.
    const QStringList agreed = ids(m_a, u"running"_s) + ids(m_a, u"accepted"_s);
    ASSERT_EQ(agreed.size(), 2);

    run(m_b.social->removeFriend(m_b.social->friends().first()));
    // The clock is now 1860 seconds past the proposals, beyond the later start at 1800, so that
    // download would be due if it were still agreed.
    m_clock.advance(1800s);
    pass(m_a);
    pass(m_b);

    for (Program* side : { &m_a, &m_b }) {
        EXPECT_EQ(ids(*side, u"cancelled"_s).size(), 2);
        EXPECT_EQ(side->fake.calls(u"torrent-add"_s).size(), 1) << "the later one is launched by neither";
        EXPECT_TRUE(side->fake.calls(u"torrent-remove"_s).isEmpty()) << "what is under way stays";
        EXPECT_TRUE(side->shared->launchable().isEmpty());
        EXPECT_TRUE(side->shared->upcoming().isEmpty());
        EXPECT_TRUE(side->shared->live().isEmpty());
    }
    const Result<Done, AccountError> progress = patch(m_b, agreed.first(), { { u"guest_progress"_s, 0.5 } });
    // Success maps to 0, so a write that went through fails the comparison too, and error() is
    // read only when there is one.
    EXPECT_EQ(progress.ok() ? 0 : progress.error().status, 403) << "Anne reads no more of Bruno's progress";
}

// Each side reads at most 100 agreements under way with one friend: past them the host's proposal
// and the guest's acceptance are refused, each told in French.
TEST_F(SharedDownloadPeerTest, AgreementsUnderWayAreCappedPerFriend)
{
    befriend();
    plantLaunched(99, false);
    // Both proposals pass because waiting ones do not count as under way: there are still 99
    // agreements at this point.
    ASSERT_TRUE(propose(u"Centième"_s, 3600));
    ASSERT_TRUE(propose(u"De trop"_s, 3600, u"00112233445566778899aabbccddeeff00112233"_s));
    pass(m_b);
    ASSERT_EQ(m_b.shared->invitations().size(), 2);

    // This acceptance is the hundredth and goes through. The accepted row then leaves the
    // invitations, so first() on the next call is the other proposal, whose acceptance would be
    // the 101st.
    run(m_b.shared->setState(m_b.shared->invitations().first(), u"accepted"_s, std::nullopt, true));
    EXPECT_EQ(m_b.shared->lastError(), std::nullopt);
    run(m_b.shared->setState(m_b.shared->invitations().first(), u"accepted"_s, std::nullopt, true));
    EXPECT_FALSE(propose(u"Encore"_s, 3600));

    EXPECT_EQ(m_b.shared->lastError(),
        u"Cet ami et vous avez déjà 100 téléchargements à deux en cours\u00a0: il faut en quitter un avant d'en "
        u"accepter un autre."_s);
    EXPECT_EQ(m_a.shared->lastError(),
        u"@bruno et vous avez déjà 100 téléchargements à deux en cours\u00a0: il faut en quitter un avant d'en "
        u"proposer un autre."_s);
    EXPECT_EQ(ids(m_b, u"accepted"_s).size(), 1);
    // The refused acceptance left its row as it was, still waiting.
    EXPECT_EQ(ids(m_b, u"pending"_s).size(), 1);
}

// Leaving is final: Bruno's program no longer offers what he left, and the backend refuses him
// starting or launching it again, while Anne, still in, launches it at its time.
TEST_F(SharedDownloadPeerTest, LeavingIsFinal)
{
    befriend();
    ASSERT_TRUE(propose(u"Film"_s, 1800));
    pass(m_b);
    ASSERT_EQ(m_b.shared->invitations().size(), 1);
    run(m_b.shared->setState(m_b.shared->invitations().first(), u"accepted"_s, std::nullopt, true));
    ASSERT_EQ(m_b.shared->upcoming().size(), 1);
    // Saved before leaving, since the row then disappears from upcoming() and the direct writes
    // below need its id.
    const QString id = m_b.shared->upcoming().first().id.value_or(QString());

    run(m_b.shared->leave(m_b.shared->upcoming().first(), false));
    EXPECT_TRUE(row(m_b).value(u"guest_left"_s).toBool());
    EXPECT_TRUE(m_b.shared->upcoming().isEmpty()) << "nothing left to offer";
    // Tries both ways back in: agreeing again with a new start, then marking the download as
    // running.
    const Result<Done, AccountError> restarted
        = patch(m_b, id, { { u"state"_s, u"accepted"_s }, { u"starts_at"_s, u"2030-01-01T00:00:00Z"_s } });
    EXPECT_EQ(restarted.ok() ? 0 : restarted.error().status, 403);
    const Result<Done, AccountError> launched = patch(m_b, id, { { u"state"_s, u"running"_s } });
    EXPECT_EQ(launched.ok() ? 0 : launched.error().status, 403);

    m_clock.advance(1800s);
    pass(m_a);
    pass(m_b);
    // One departure does not cancel the agreement: Anne's program launches it alone, and Bruno's
    // adds no transfer.
    EXPECT_EQ(row(m_a).value(u"state"_s).toString(), u"running"_s);
    EXPECT_EQ(m_a.fake.calls(u"torrent-add"_s).size(), 1);
    EXPECT_EQ(m_b.fake.calls(u"torrent-add"_s).size(), 0);
}

} // namespace
