// Two accounts downloading one release together over real daemons: each side's engine fetches it
// from a seeder through the tracker the shared link names, on the in-process social tables. Skipped
// where network namespaces cannot be made (no root, no `ip netns`).
#include "DriveTask.h"
#include "FakeHttpServer.h"
#include "FakeSocialBackend.h"
#include "HomeNetwork.h"
#include "Persistence/AppSettings.h"
#include "Persistence/SecretStore.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SocialService.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Automation/NetworkWatch.h"
#include "Services/Download/DaemonSetup.h"
#include "Services/Download/MagnetLink.h"
#include "Services/Download/SharedDownloadService.h"
#include "SwarmFixture.h"
#include "TestClock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString SwarmHostID = u"utilisateur-alice"_s;
const QString SwarmGuestID = u"utilisateur-bob"_s;
const QString SwarmFileName = u"Le.Grand.Film.2024.mkv"_s;

/// Points the support folder elsewhere while alive: one process, yet each side's engine keeps its
/// own daemon, configuration and records, as on two computers.
class SwarmSupportFolder
{
public:
    // An empty path leaves the variable as it is, which is how the host keeps the sandbox's
    // folder. The environment belongs to the whole process, so these objects must be nested, the
    // last made being the first destroyed.
    explicit SwarmSupportFolder(const QString& dataHome)
        : m_saved(qgetenv("XDG_DATA_HOME"))
    {
        if (!dataHome.isEmpty())
            qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
    }
    // Runs on every way out of the scope, including the return a failed ASSERT makes, so one
    // side's folder does not stay in force for the other.
    ~SwarmSupportFolder() { qputenv("XDG_DATA_HOME", m_saved); }

    // A copy would put the saved value back a second time, perhaps over a folder set since.
    SwarmSupportFolder(const SwarmSupportFolder&) = delete;
    SwarmSupportFolder& operator=(const SwarmSupportFolder&) = delete;

private:
    QByteArray m_saved;
};

/// The info hash of a .torrent file whose "info" dictionary is its last key, as transmission-create
/// writes it (keys in order).
QString swarmInfoHash(const QByteArray& torrent)
{
    // The match is seven characters long; adding 6 skips `4:info` and stops on the `d` that opens
    // the dictionary, which belongs to the hashed bytes.
    const qsizetype start = torrent.indexOf("4:infod") + 6;
    // The last byte is left out because it is the `e` closing the outer dictionary. For
    // `d4:infod1:ai1eee`, 16 bytes, start is 7 and the 8 bytes `d1:ai1ee` are hashed.
    return QString::fromLatin1(
        QCryptographicHash::hash(torrent.mid(start, torrent.size() - start - 1), QCryptographicHash::Sha1).toHex());
}

} // namespace

class SharedDownloadSwarm : public SwarmFixture
{
protected:
    // One account's objects, filled by bringUp in an order where later ones are built from earlier
    // ones. Members are destroyed in reverse, so `shared` goes before the engine and the account
    // it was given.
    struct Side
    {
        QString userID;
        QString dataHome; ///< empty: the sandbox's own
        QString films;
        QString address; ///< its peers'
        int peerPort = 0;
        std::unique_ptr<UserDefaults> defaults;
        std::unique_ptr<AppSettings> settings;
        std::unique_ptr<AccountService> account;
        std::unique_ptr<SocialService> social;
        // Apart from m_clock, so that waiting for the daemon to start does not involve the clock
        // the agreed time is counted on.
        TestClock engineClock;
        std::unique_ptr<DownloadEngine> engine;
        std::unique_ptr<NetworkWatch> network;
        std::unique_ptr<SharedDownloadService> shared;
    };

    /// The namespaces first: every socket of the test, the backend's included, lives in the engines'.
    void SetUp() override
    {
        // The skip returns before any server exists, and gtest still calls TearDown, which
        // therefore has to cope with sides that were never brought up.
        if (!m_spaces.made())
            GTEST_SKIP() << "network namespaces unavailable (root and `ip netns` needed)";
        m_server = std::make_unique<FakeHttpServer>();
        m_backend = std::make_unique<FakeSocialBackend>(*m_server);
        m_client = std::make_unique<SupabaseClient>(
            m_server->baseUrl().toString(), u"sb_publishable_0123456789abcdefghijklmnopqrstu"_s, m_clock);
        // bringUp gives this same folder to each side's NetworkWatch, so it has to be written
        // first.
        ASSERT_TRUE(HomeNetwork::write(m_sandbox.path(u"net"_s)));
        for (const auto& [id, handle] : { std::pair { SwarmHostID, u"alice"_s }, { SwarmGuestID, u"bob"_s } }) {
            m_backend->addProfile({ { u"user_id"_s, id }, { u"handle"_s, handle } });
            // The token must be spelled as in bringUp's session, `jeton-utilisateur-alice` for the
            // host, or the backend would not recognise the account.
            m_backend->signIn(u"jeton-"_s + id, id);
        }
        // Each call links one way, so a mutual friendship takes two.
        m_backend->link(SwarmHostID, SwarmGuestID);
        m_backend->link(SwarmGuestID, SwarmHostID);
    }

    void TearDown() override
    {
        for (Side* side : { &m_host, &m_guest }) {
            // The engine must stop under the folder it was started with. For a side never brought
            // up the path is empty and this changes nothing.
            const SwarmSupportFolder folder(side->dataHome);
            // The service goes first because it was built over the engine about to stop.
            side->shared.reset();
            if (side->engine)
                side->engine->stop();
        }
    }

    /// The account signed in with its friends loaded, its engine up over a daemon of its own whose
    /// peers use `side.address` and `side.peerPort`.
    void bringUp(Side& side, const QString& userID, const QString& dataHome)
    {
        side.userID = userID;
        side.dataHome = dataHome;
        side.films = m_sandbox.path(userID + u"/Films"_s);
        QDir().mkpath(side.films);
        // In force until the function returns, and needed before configFolder() is asked for:
        // without it the guest's daemon would be configured in the host's folder.
        const SwarmSupportFolder folder(side.dataHome);
        const AccountSession session { u"jeton-"_s + userID, u"renouvellement-"_s + userID, m_clock.now().addDays(2),
            userID, userID + u"@example.org"_s };
        // Stored before the AccountService is made: the service is handed no session, so the store
        // is where it has to find one.
        ASSERT_TRUE(
            SecretStore::set(QString::fromUtf8(AccountService::encoded(session)), AccountService::SessionSecret).ok());
        side.defaults = std::make_unique<UserDefaults>(m_sandbox.path(userID + u"/preferences.json"_s));
        side.settings = std::make_unique<AppSettings>(*side.defaults);
        side.settings->setMoviesFolderPath(side.films);
        side.account = std::make_unique<AccountService>(*m_client, m_clock);
        side.social = std::make_unique<SocialService>(*side.account, *side.defaults, m_clock, u"2.4.0"_s);
        // Loads the friends now, since the test takes the guest from the host's list to send the
        // invitation.
        TestTasks::drive(side.social->refresh(), m_clock);

        // Done before start(), because a daemon reads its configuration when it launches.
        bindPeersTo(DaemonSetup::configFolder(), side.address);
        DownloadEngineSettings engineSettings = settings(freePorts());
        // The port and the folder are captured by value, so changing the Side later does not reach
        // the engine.
        engineSettings.peerPort = [port = side.peerPort] { return port; };
        engineSettings.moviesFolder = [films = side.films] { return std::optional<QString>(films); };
        side.engine = std::make_unique<DownloadEngine>(engineSettings, side.engineClock);
        auto starting = side.engine->start();
        ASSERT_TRUE(pumpUntil(
            side.engineClock, [&] { return !side.engine->isStarting(); }, 30s));
        // The wait above ends on a failed start as well as on a good one; this check tells them
        // apart and prints the engine's own error.
        ASSERT_TRUE(side.engine->isRunning()) << side.engine->lastErrorText().toStdString();
        reapAtEnd(side.engine->launchedPid());

        side.network = std::make_unique<NetworkWatch>(m_clock, HomeNetwork::sources(m_sandbox.path(u"net"_s)));
        // m_tracker is dereferenced here, so the test must create it before bringing up a side.
        // This list is how its address gets into the rebuilt link.
        side.shared = std::make_unique<SharedDownloadService>(*side.account, *side.social, *side.engine, *side.settings,
            *side.network, *side.defaults, m_clock, QStringList { m_tracker->baseUrl().toString() + u"/announce"_s });
    }

    void pass(Side& side)
    {
        // Kept until the round is finished, as the service may call on this side's engine during
        // it.
        const SwarmSupportFolder folder(side.dataHome);
        TestTasks::drive(side.shared->pass(), m_clock);
    }

    /// The engine reads its daemon again; the transfer's share received, none before it is added.
    static std::optional<double> poll(Side& side)
    {
        const SwarmSupportFolder folder(side.dataHome);
        QCoro::waitFor(side.engine->refresh());
        const QList<Torrent>& torrents = side.engine->torrents();
        // An absent transfer gives nullopt and one just added gives 0.0, so a test can tell "not
        // started" from "nothing received yet".
        return torrents.isEmpty() ? std::nullopt : std::optional(torrents.first().percentDone);
    }

    // Without a row this is an empty object: the state reads as "" and the progress as 0, so
    // expectations fail instead of the test crashing.
    [[nodiscard]] QJsonObject row() const { return m_backend->sharedDownloadRows().value(0); }

    // Declared before the servers and the sides, so it is made before them and destroyed after
    // them.
    SwarmNamespaces m_spaces;
    TestClock m_clock;
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<FakeSocialBackend> m_backend;
    std::unique_ptr<SupabaseClient> m_client;
    std::unique_ptr<FakeHttpServer> m_tracker;
    Side m_host;
    Side m_guest;
};

// The host proposes a magnet of the seeded release, the guest accepts; at the time both engines take
// the rebuilt link, both fill from the seeder, and both sides publish a progress of 1.
TEST_F(SharedDownloadSwarm, BothSidesDownloadFromTheSwarmAtTheTimeAndPublishTheirEnd)
{
    // Its URL goes into the torrent and into both services, so it has to be listening before
    // either is made.
    m_tracker = std::make_unique<FakeHttpServer>(nullptr, QHostAddress(SwarmEngineAddress));
    ASSERT_NE(m_tracker->port(), 0);
    const int seederPeerPort = freePorts(1);
    m_host.address = SwarmEngineAddress;
    m_host.peerPort = freePorts(1);
    m_guest.address = SwarmSecondEngineAddress;
    m_guest.peerPort = freePorts(1);
    // The answer is fixed: whoever asks gets the same three peers, itself included. That is why
    // every peer port is chosen before any daemon starts.
    m_tracker->route("GET", "/announce",
        FakeResponse::text(trackerAnswer({ { m_host.address, m_host.peerPort }, { m_guest.address, m_guest.peerPort },
            { SwarmSeederAddress, seederPeerPort } })));
    const QString seederFolder = m_sandbox.path(u"Pair"_s);
    QDir().mkpath(seederFolder);
    const QString data = makeData(SwarmFileName, 1'000'000);
    const QByteArray torrent = makeTorrent(data, m_tracker->baseUrl().toString() + u"/announce"_s);
    // The torrent describes the file by name and content, so it can be moved after makeTorrent;
    // the seeder looks for it in its own folder.
    ASSERT_TRUE(QFile::rename(data, seederFolder + u"/"_s + SwarmFileName));
    const QByteArray original = contents(seederFolder + u"/"_s + SwarmFileName);
    ASSERT_TRUE(startSeeder(m_spaces.seeder(), seederFolder, seederPeerPort));
    ASSERT_TRUE(seed(seederFolder, torrent));

    ASSERT_NO_FATAL_FAILURE(bringUp(m_host, SwarmHostID, {}));
    ASSERT_NO_FATAL_FAILURE(bringUp(m_guest, SwarmGuestID, m_sandbox.path(u"invite/share"_s)));

    const QString hash = swarmInfoHash(torrent);
    ASSERT_EQ(hash.size(), 40);

    const Friend guest = m_host.social->friends().value(0);
    ASSERT_EQ(guest.profile.userID, SwarmGuestID);
    ReleaseResult release;
    release.title = u"Le.Grand.Film.2024.1080p.MULTI"_s;
    release.source = u"Nyaa"_s;
    // This tracker is not the one the test runs. The test's own comes from the list given to
    // SharedDownloadService.
    release.link = u"magnet:?xt=urn:btih:"_s + hash + u"&tr=udp://10.0.0.9:6969/announce"_s;
    ReleaseQuery query;
    query.title = u"Le Grand Film"_s;
    query.year = 2024;
    const QDateTime at = m_clock.now().addSecs(600);
    ASSERT_TRUE(TestTasks::drive(m_host.shared->invite(guest, release, query, std::nullopt, at), m_clock));
    pass(m_guest);
    ASSERT_EQ(m_guest.shared->invitations().size(), 1);
    {
        // setState is called directly here, not through pass(), so the guest's folder must be set
        // by hand.
        const SwarmSupportFolder folder(m_guest.dataHome);
        TestTasks::drive(
            m_guest.shared->setState(m_guest.shared->invitations().value(0), u"accepted"_s, std::nullopt, true),
            m_clock);
    }
    // Lets the host see the acceptance while the time is still 600 s away; neither engine may have
    // a transfer yet.
    pass(m_host);
    EXPECT_FALSE(poll(m_host).has_value()) << "not before its time";
    EXPECT_FALSE(poll(m_guest).has_value());

    // Lands exactly on `at`, so the agreed moment itself must count as reached.
    m_clock.advance(600s);
    pass(m_host);
    pass(m_guest);
    EXPECT_EQ(row().value(u"state"_s).toString(), u"running"_s);
    ASSERT_TRUE(waitUntil(
        [&] {
            // Both are read before comparing, since a short-circuit would leave the guest's engine
            // unrefreshed until the host had finished. A nullopt never equals 1.0, so a missing
            // transfer keeps the wait going.
            const std::optional<double> host = poll(m_host);
            const std::optional<double> invited = poll(m_guest);
            return host == 1.0 && invited == 1.0;
        },
        90s))
        << "hôte " << poll(m_host).value_or(-1) << ", invité " << poll(m_guest).value_or(-1);
    for (const Side* side : { &m_host, &m_guest }) {
        // A share of 1 is only what the daemon reports; comparing the bytes proves that each side
        // holds the release.
        EXPECT_EQ(contents(side->films + u"/"_s + SwarmFileName), original) << side->userID.toStdString();
        EXPECT_EQ(side->engine->torrents().first().hash.toLower(), hash);
    }

    // poll() only refreshes the engines, so each side needs one more round to publish the progress
    // it has reached.
    pass(m_host);
    pass(m_guest);
    EXPECT_DOUBLE_EQ(row().value(u"host_progress"_s).toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(row().value(u"guest_progress"_s).toDouble(), 1.0);
}
