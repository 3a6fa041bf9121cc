// A real swarm: the engine's daemon downloads from a second daemon, each in a network namespace of
// the test's own; the test process itself enters the engine's namespace. Skipped where namespaces
// cannot be made (no root, no `ip netns`).
#include "FakeHttpServer.h"
#include "Services/Download/DaemonSetup.h"
#include "SwarmFixture.h"
#include "TestClock.h"

#include <QDir>
#include <QFile>

using namespace std::chrono_literals;

using DownloadEngineSwarm = SwarmFixture;

// The transfer fills from the other daemon, is reported complete once with its file list, leaves
// the Dock, and, from a public source, leaves the list 10 s later with its file kept.
TEST_F(DownloadEngineSwarm, ATransferFedByARealPeerCompletesAndIsClearedKeepingItsFile)
{
    SwarmNamespaces spaces;
    if (!spaces.made())
        GTEST_SKIP() << "network namespaces unavailable (root and `ip netns` needed)";
    FakeHttpServer tracker(nullptr, QHostAddress(SwarmEngineAddress));
    ASSERT_NE(tracker.port(), 0);
    const int enginePeerPort = freePorts(1);
    const int seederPeerPort = freePorts(1);
    tracker.route("GET", "/announce",
        FakeResponse::text(
            trackerAnswer({ { SwarmEngineAddress, enginePeerPort }, { SwarmSeederAddress, seederPeerPort } })));

    const QString seederFolder = m_sandbox.path("Pair");
    const QString data = makeData("Le.Film.2021.mkv", 3'000'000);
    const QByteArray torrent = makeTorrent(data, tracker.baseUrl().toString() + "/announce");
    QDir().mkpath(seederFolder);
    ASSERT_TRUE(QFile::rename(data, seederFolder + "/Le.Film.2021.mkv"));
    const QByteArray original = contents(seederFolder + "/Le.Film.2021.mkv");
    tracker.route("GET", "/film.torrent", FakeResponse { 200, {}, torrent });
    ASSERT_TRUE(startSeeder(spaces.seeder(), seederFolder, seederPeerPort));
    ASSERT_TRUE(seed(seederFolder, torrent));

    bindPeersTo(DaemonSetup::configFolder(), SwarmEngineAddress);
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
