// A real swarm: the engine's daemon downloads from a second daemon. Daemons on one host never
// exchange data over loopback, so each lives in a network namespace of the test's own, joined by a
// veth pair; the test process itself enters the engine's namespace. Skipped where namespaces
// cannot be made (no root, no `ip netns`).
#include "DaemonFixture.h"
#include "FakeHttpServer.h"
#include "OfflineDaemon.h"
#include "Platform/DetachedProcess.h"
#include "Services/Download/DaemonSetup.h"
#include "TestClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const QString EngineAddress = QStringLiteral("10.77.0.1");
const QString SeederAddress = QStringLiteral("10.77.0.2");

bool run(const QStringList& command)
{
    return QProcess::execute(command.first(), command.mid(1)) == 0;
}

/// Two fresh network namespaces joined by a veth pair (10.77.0.1/30 and .2/30), loopback up in
/// both. The test's main thread enters the first one and leaves it at the end, and both go.
class SwarmNamespaces
{
public:
    SwarmNamespaces()
        : m_engine(QStringLiteral("vimbo-moteur-%1").arg(::getpid()))
        , m_seeder(QStringLiteral("vimbo-pair-%1").arg(::getpid()))
    {
        const QString ip = QStringLiteral("ip");
        m_made = run({ ip, "netns", "add", m_engine }) && run({ ip, "netns", "add", m_seeder })
            && run({ ip, "link", "add", "veth0", "netns", m_engine, "type", "veth", "peer", "name", "veth0", "netns",
                m_seeder })
            && configure(m_engine, EngineAddress) && configure(m_seeder, SeederAddress) && enter();
    }

    ~SwarmNamespaces()
    {
        if (m_home >= 0) {
            ::setns(m_home, CLONE_NEWNET);
            ::close(m_home);
        }
        run({ "ip", "netns", "del", m_engine });
        run({ "ip", "netns", "del", m_seeder });
    }

    SwarmNamespaces(const SwarmNamespaces&) = delete;
    SwarmNamespaces& operator=(const SwarmNamespaces&) = delete;

    [[nodiscard]] bool made() const { return m_made; }
    [[nodiscard]] const QString& seeder() const { return m_seeder; }

private:
    static bool configure(const QString& space, const QString& address)
    {
        return run({ "ip", "-n", space, "addr", "add", address + "/30", "dev", "veth0" })
            && run({ "ip", "-n", space, "link", "set", "veth0", "up" })
            && run({ "ip", "-n", space, "link", "set", "lo", "up" });
    }

    // Sockets, and the processes and threads started from here on, belong to the namespace entered.
    bool enter()
    {
        m_home = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        const int target = ::open(("/var/run/netns/" + m_engine).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
        const bool entered = m_home >= 0 && target >= 0 && ::setns(target, CLONE_NEWNET) == 0;
        if (target >= 0)
            ::close(target);
        return entered;
    }

    QString m_engine;
    QString m_seeder;
    int m_home = -1;
    bool m_made = false;
};

/// A tracker's answer naming both daemons, in the compact form (4 address bytes, 2 port bytes).
QByteArray bothPeers(int enginePort, int seederPort)
{
    QByteArray peers;
    for (const auto& [address, port] : { std::pair(EngineAddress, enginePort), std::pair(SeederAddress, seederPort) }) {
        const quint32 ip = QHostAddress(address).toIPv4Address();
        char bytes[6];
        qToBigEndian(ip, bytes);
        qToBigEndian(quint16(port), bytes + 4);
        peers.append(bytes, 6);
    }
    return "d8:intervali30e5:peers" + QByteArray::number(peers.size()) + ':' + peers + 'e';
}

void bindPeersTo(const QString& folder, const QString& address)
{
    QJsonObject settings = OfflineDaemon::settings();
    settings.insert("bind-address-ipv4", address);
    QDir().mkpath(folder);
    QFile file(folder + "/settings.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(settings).toJson());
}

} // namespace

class DownloadEngineSwarm : public DaemonFixture
{
public:
    /// The second daemon, in its own namespace, seeding what its watch folder receives.
    DetachedProcess* startSeeder(const QString& space, const QString& folder, int peerPort)
    {
        bindPeersTo(folder, SeederAddress);
        QDir().mkpath(folder + "/watch");
        const QStringList command { QStandardPaths::findExecutable("ip"), "netns", "exec", space,
            "/usr/bin/transmission-daemon", "--foreground", "--config-dir", folder, "--port",
            QString::number(freePorts(1)), "--rpc-bind-address", "127.0.0.1", "--log-error", "--peerport",
            QString::number(peerPort), "--download-dir", folder, "--watch-dir", folder + "/watch", "--no-dht",
            "--no-lpd", "--no-utp", "--no-portmap" };
        auto process = DetachedProcess::start(command.first(), command.mid(1), &m_processes);
        EXPECT_TRUE(process.ok());
        if (!process.ok())
            return nullptr;
        reapAtEnd(process.value()->pid());
        return process.value();
    }

    QObject m_processes;
};

// The transfer fills from the other daemon, is reported complete once with its file list, leaves
// the Dock, and, from a public source, leaves the list 10 s later with its file kept.
TEST_F(DownloadEngineSwarm, ATransferFedByARealPeerCompletesAndIsClearedKeepingItsFile)
{
    SwarmNamespaces spaces;
    if (!spaces.made())
        GTEST_SKIP() << "network namespaces unavailable (root and `ip netns` needed)";
    FakeHttpServer tracker(nullptr, QHostAddress(EngineAddress));
    ASSERT_NE(tracker.port(), 0);
    const int enginePeerPort = freePorts(1);
    const int seederPeerPort = freePorts(1);
    tracker.route("GET", "/announce", FakeResponse::text(bothPeers(enginePeerPort, seederPeerPort)));

    const QString seederFolder = m_sandbox.path("Pair");
    const QString data = makeData("Le.Film.2021.mkv", 3'000'000);
    const QByteArray torrent = makeTorrent(data, tracker.baseUrl().toString() + "/announce");
    QDir().mkpath(seederFolder);
    ASSERT_TRUE(QFile::rename(data, seederFolder + "/Le.Film.2021.mkv"));
    const QByteArray original = contents(seederFolder + "/Le.Film.2021.mkv");
    tracker.route("GET", "/film.torrent", FakeResponse { 200, {}, torrent });
    ASSERT_TRUE(startSeeder(spaces.seeder(), seederFolder, seederPeerPort));
    QFile watched(seederFolder + "/watch/film.torrent");
    ASSERT_TRUE(watched.open(QIODevice::WriteOnly) && watched.write(torrent) == torrent.size());
    watched.close();

    bindPeersTo(DaemonSetup::configFolder(), EngineAddress);
    DownloadEngineSettings engineSettings = settings(freePorts());
    engineSettings.peerPort = [enginePeerPort] { return enginePeerPort; };
    TestClock clock;
    DownloadEngine engine(engineSettings, clock);
    QList<Torrent> completions;
    engine.setOnCompletion([&](const Torrent& torrent) { completions.append(torrent); });
    auto starting = engine.start();
    ASSERT_TRUE(pumpUntil(
        clock, [&] { return !engine.isStarting(); }, 30s));
    ASSERT_TRUE(engine.isRunning()) << engine.lastErrorText().toStdString();

    ReleaseResult release;
    release.title = "Le Film";
    release.source = "Trackers publics";
    release.link = tracker.baseUrl().toString() + "/film.torrent";
    release.isPublicSource = true;
    const QString received = m_sandbox.path("Reçu");
    QDir().mkpath(received);
    ASSERT_TRUE(QCoro::waitFor(engine.add(release, ReleaseQuery { "Le Film" }, received)));
    EXPECT_TRUE(engine.dockProgress().has_value());

    ASSERT_TRUE(waitUntil(
        [&] {
            QCoro::waitFor(engine.refresh());
            return !completions.isEmpty();
        },
        60s))
        << "jamais terminé : " << (engine.torrents().isEmpty() ? -1.0 : engine.torrents()[0].percentDone);
    EXPECT_EQ(contents(received + "/Le.Film.2021.mkv"), original);
    ASSERT_EQ(completions.size(), 1);
    ASSERT_EQ(completions[0].files.size(), 1);
    EXPECT_EQ(completions[0].files[0].name, "Le.Film.2021.mkv");
    EXPECT_EQ(completions[0].files[0].completedBytes, original.size());
    EXPECT_FALSE(engine.dockProgress().has_value());
    EXPECT_TRUE(engine.announceProblems().isEmpty());

    clock.advance(10s);
    QCoro::waitFor(engine.refresh());

    EXPECT_TRUE(engine.torrents().isEmpty());
    EXPECT_EQ(contents(received + "/Le.Film.2021.mkv"), original);
    EXPECT_EQ(completions.size(), 1);
    engine.stop();
}
