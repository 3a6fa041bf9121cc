// The daemon the engine uses, with the real transmission-daemon: "Arrêter" ends it whether the
// engine launched it or adopted it, and a peer port another program holds is left for a free one,
// or told when the daemon in use lacks it.
#include "DaemonFixture.h"
#include "Platform/Clock.h"
#include "Platform/DetachedProcess.h"
#include "Platform/ProcessTable.h"
#include "Services/Download/DaemonSetup.h"

#include <QTcpServer>
#include <memory>

using namespace std::chrono_literals;

namespace {

struct StopCase
{
    const char* name;
    bool adopted; ///< left running by a program that quit with a transfer under way, then adopted
};

class DownloadEngineStop : public DaemonFixture, public testing::WithParamInterface<StopCase>
{
};

TEST_P(DownloadEngineStop, EndsTheDaemonInUseAndTheNextStartLaunchesAnew)
{
    const int base = freePorts();
    auto engine = std::make_unique<DownloadEngine>(settings(base), Clock::system());
    QCoro::waitFor(engine->start());
    ASSERT_TRUE(engine->isRunning()) << engine->lastErrorText().toStdString();
    const pid_t pid = engine->launchedPid();
    if (GetParam().adopted) {
        engine = std::make_unique<DownloadEngine>(settings(base), Clock::system());
        QCoro::waitFor(engine->start());
        ASSERT_TRUE(engine->isRunning()) << engine->lastErrorText().toStdString();
        ASSERT_EQ(engine->launchedPid(), 0) << "launched its own";
    }

    engine->stop();

    EXPECT_FALSE(engine->isRunning());
    EXPECT_TRUE(engine->isStopping()) << "the daemon takes a moment to end";
    ASSERT_TRUE(waitUntil([&] { return !engine->isStopping(); }, 20s));
    EXPECT_FALSE(engine->stopFailed());
    EXPECT_FALSE(engine->lastError());
    EXPECT_FALSE(DownloadEngine::isOurDaemon(pid)) << "still running after « Arrêter »";
    EXPECT_FALSE(call(base, "session-get").ok()) << "still answering after « Arrêter »";
    EXPECT_FALSE(DownloadEngine::readState());

    QCoro::waitFor(engine->start());
    ASSERT_TRUE(engine->isRunning()) << engine->lastErrorText().toStdString();
    EXPECT_GT(engine->launchedPid(), 0);
}

INSTANTIATE_TEST_SUITE_P(Daemons, DownloadEngineStop,
    testing::Values(StopCase { "Launched", false }, StopCase { "Adopted", true }),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

using DownloadEnginePeerPort = DaemonFixture;

// Another program listens on the peer port the settings give (another session's daemon): the
// daemon is given the next free one, and listens there.
TEST_F(DownloadEnginePeerPort, ATakenPeerPortMovesTheDaemonToTheNextFree)
{
    QTcpServer squatter;
    const int wanted = holdPort(squatter);
    ASSERT_GT(wanted, 0);
    DownloadEngineSettings engineSettings = settings(freePorts());
    engineSettings.peerPort = [wanted] { return wanted; };
    DownloadEngine engine(engineSettings, Clock::system());

    QCoro::waitFor(engine.start());

    ASSERT_TRUE(engine.isRunning()) << engine.lastErrorText().toStdString();
    const QStringList arguments = ProcessTable::read(engine.launchedPid())->arguments;
    const int given = arguments.value(arguments.indexOf("--peerport") + 1).toInt();
    EXPECT_EQ(given, wanted + 1);
    EXPECT_TRUE(ProcessTable::listensOnTcp4(engine.launchedPid(), given)) << "no peer can reach it";
    EXPECT_EQ(engine.activePeerPort(), given);
    EXPECT_FALSE(engine.peerPortTaken());
}

} // namespace
