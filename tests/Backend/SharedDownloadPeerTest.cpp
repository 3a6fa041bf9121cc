// Two accounts downloading one release together through the test peer: the backend's own rules,
// each side with its services and a fake daemon.
#include "FakeTransmission.h"
#include "HomeNetwork.h"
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

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString PeerHash = u"0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c"_s;

class SharedDownloadPeerTest : public PeerFixture
{
protected:
    /// One account's program: preferences, account, friends, engine over a fake daemon, and the
    /// shared downloads with the notifications they posted.
    struct Program
    {
        std::unique_ptr<UserDefaults> defaults;
        std::unique_ptr<AppSettings> settings;
        std::unique_ptr<AccountService> account;
        std::unique_ptr<SocialService> social;
        FakeTransmission fake;
        TestClock engineClock;
        std::unique_ptr<DownloadEngine> engine;
        std::unique_ptr<NetworkWatch> network;
        std::unique_ptr<SharedDownloadService> shared;
        QStringList noticeTitles;
    };

    void SetUp() override
    {
        startPeer();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(HomeNetwork::write(m_sandbox.path(u"net"_s)));
        signUp(m_a, u"anne"_s);
        signUp(m_b, u"bruno"_s);
    }

    void signUp(Program& program, const QString& name)
    {
        program.defaults = std::make_unique<UserDefaults>(m_sandbox.path(name + u"/preferences.json"_s));
        program.settings = std::make_unique<AppSettings>(*program.defaults);
        ASSERT_TRUE(QDir().mkpath(m_sandbox.path(name + u"/Films"_s)));
        program.settings->setMoviesFolderPath(m_sandbox.path(name + u"/Films"_s));
        program.settings->setUsualNetworks({ { HomeNetwork::Gateway, u"Maison"_s } });
        program.account = std::make_unique<AccountService>(*m_client, m_clock);
        run(program.account->signUp(name + u"@example.org"_s, u"motdepasse"_s));
        ASSERT_TRUE(program.account->isSignedIn());
        program.social = std::make_unique<SocialService>(*program.account, *program.defaults, m_clock, u"2.4.0"_s);
        ASSERT_TRUE(run(program.social->claim(name)));
        Program* self = &program;
        program.fake.answer(u"torrent-add"_s, [self](const QJsonObject& arguments) {
            const QString hash = MagnetLink::infoHash(arguments.value("filename").toString()).value_or(u"0"_s);
            self->fake.torrents.append(FakeTransmission::transfer(1, hash, 4, 0.0));
            return QJsonObject { { "torrent-added", QJsonObject { { "id", 1 }, { "hashString", hash } } } };
        });
        program.fake.recordAsOurDaemon(m_sandbox.root());
        DownloadEngineSettings engineSettings;
        engineSettings.transmissionPort = [port = program.fake.port()] { return port; };
        program.engine = std::make_unique<DownloadEngine>(engineSettings, program.engineClock);
        QCoro::waitFor(program.engine->start());
        ASSERT_TRUE(program.engine->isRunning());
        program.network = std::make_unique<NetworkWatch>(m_clock, HomeNetwork::sources(m_sandbox.path(u"net"_s)));
        program.shared = std::make_unique<SharedDownloadService>(*program.account, *program.social, *program.engine,
            *program.settings, *program.network, *program.defaults, m_clock,
            MagnetLink::trackers());
        program.shared->setNotifier([self](const QString& title, const QString&) { self->noticeTitles.append(title); });
    }

    void pass(Program& program) { run(program.shared->pass()); }

    [[nodiscard]] QJsonObject row(const Program& program)
    {
        const auto read = run(m_client->selectRows(u"vimbo_shared_downloads"_s, {}, *program.account->session()));
        return read.ok() && !read->isEmpty() ? read->first().toObject() : QJsonObject();
    }

    TestSandbox m_sandbox;
    // Sessions are the peer's, valid an hour from now.
    TestClock m_clock { QDateTime::currentDateTimeUtc() };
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
    const std::optional<QString> refused = m_a.shared->lastError();
    EXPECT_TRUE(refused.has_value());

    ASSERT_TRUE(run(m_b.social->addFriend(u"anne"_s)));
    m_b.settings->setTrustedFriends({ m_a.account->session()->userID });
    ASSERT_TRUE(run(m_a.shared->invite(m_a.social->friends().first(), release, query, std::nullopt, at)));
    EXPECT_EQ(row(m_b).value(u"magnet"_s).toString(), MagnetLink::composer(PeerHash, u"Film"_s));

    pass(m_b);
    EXPECT_EQ(m_b.noticeTitles, QStringList { u"Téléchargement simultané accepté"_s });
    EXPECT_EQ(row(m_b).value(u"state"_s).toString(), u"accepted"_s);
    pass(m_a);
    EXPECT_EQ(m_a.noticeTitles, QStringList { u"@bruno a accepté"_s });

    m_clock.advance(60s);
    pass(m_a);
    pass(m_b);
    EXPECT_EQ(m_a.fake.calls(u"torrent-add"_s).size(), 1);
    EXPECT_EQ(m_b.fake.calls(u"torrent-add"_s).size(), 1);
    EXPECT_EQ(row(m_a).value(u"state"_s).toString(), u"running"_s);

    QCoro::waitFor(m_a.engine->refresh());
    QCoro::waitFor(m_b.engine->refresh());
    pass(m_a);
    pass(m_b);
    EXPECT_TRUE(row(m_a).contains(u"host_seen_at"_s));
    EXPECT_TRUE(row(m_a).contains(u"guest_seen_at"_s));
    EXPECT_EQ(m_a.shared->lastError(), refused) << "no write failed since";
    EXPECT_EQ(m_b.shared->lastError(), std::nullopt);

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
// guest declines them all at once; once the friendship ends, the rest no longer shows.
TEST_F(SharedDownloadPeerTest, WaitingProposalsAreCappedDeclinedAtOnceAndGoneWithTheFriendship)
{
    ASSERT_TRUE(run(m_a.social->addFriend(u"bruno"_s)));
    ASSERT_TRUE(run(m_b.social->addFriend(u"anne"_s)));
    const Friend bruno = m_a.social->friends().first();
    ReleaseResult release;
    release.source = u"Nyaa"_s;
    release.link = u"magnet:?xt=urn:btih:"_s + PeerHash;
    ReleaseQuery query;
    query.title = u"Film"_s;
    const auto propose
        = [&] { return run(m_a.shared->invite(bruno, release, query, std::nullopt, m_clock.now().addSecs(3600))); };
    for (int index = 0; index < 20; ++index)
        ASSERT_TRUE(propose()) << index;

    EXPECT_FALSE(propose());
    EXPECT_EQ(m_a.shared->lastError(),
        u"@bruno n'a pas encore répondu à vos 20 dernières propositions\u00a0: attendez sa réponse avant d'en envoyer "
        u"une autre."_s);

    pass(m_b);
    ASSERT_EQ(m_b.shared->invitations().size(), 20);
    m_b.shared->declineAllFrom(m_a.account->session()->userID);
    ASSERT_TRUE(TestWait::until([&] { return m_b.shared->invitations().isEmpty(); }));
    EXPECT_EQ(m_b.shared->lastError(), std::nullopt);
    EXPECT_TRUE(propose()) << "declined proposals free their places";

    pass(m_b);
    ASSERT_EQ(m_b.shared->invitations().size(), 1);
    run(m_a.social->removeFriend(m_a.social->friends().first()));
    ASSERT_TRUE(m_a.social->friends().isEmpty());
    pass(m_b);
    EXPECT_TRUE(m_b.shared->invitations().isEmpty()) << "Anne is no longer a friend both ways";
}

} // namespace
