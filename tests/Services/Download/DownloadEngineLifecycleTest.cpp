// Starting, adopting, consolidating and restarting daemons, with the real transmission-daemon.
#include "DaemonFixture.h"
#include "FakeHttpServer.h"
#include "LogCapture.h"
#include "Platform/Clock.h"
#include "Platform/DetachedProcess.h"
#include "Platform/ProcessTable.h"
#include "Services/Download/DaemonSetup.h"
#include "TestClock.h"

#include <QFile>
#include <gmock/gmock.h>
#include <QTcpServer>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

/// `count` sockets bound to consecutive loopback ports from `base`; none when one port is taken.
std::vector<int> bindAll(int base, int count)
{
    std::vector<int> sockets;
    for (int port = base; port < base + count; ++port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        // Port and address go into the structure in network byte order, hence htons and htonl.
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // All or nothing: when one port is taken, the sockets bound so far are closed too, so a
        // new attempt starts with nothing held and an empty result can only mean failure.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            for (const int bound : sockets)
                ::close(bound);
            return {};
        }
        sockets.push_back(fd);
    }
    return sockets;
}

// The record of the daemon in use. The tests check that it disappears with a daemon that died, or
// is not left by one that never came up.
QString daemonStateFile()
{
    return DaemonSetup::configFolder() + QStringLiteral("/daemon.state");
}

} // namespace

using DownloadEngineLifecycle = DaemonFixture;

TEST_F(DownloadEngineLifecycle, ABusyPortMovesTheDaemonToTheNext)
{
    FakeHttpServer squatter; // answers 404 to everything: not a daemon, and its port is taken
    const int base = squatter.port();
    // The test expects exactly base + 1, so that port is tried first and the test skipped if it is
    // taken. The probe must be closed before the engine starts, or the engine would have to pass
    // over it as well.
    QTcpServer next;
    if (!next.listen(QHostAddress::LocalHost, quint16(base + 1)))
        GTEST_SKIP() << "le port suivant est pris";
    next.close();
    DownloadEngine engine(settings(base), Clock::system());

    QCoro::waitFor(engine.start());

    ASSERT_TRUE(engine.isRunning()) << engine.lastErrorText().toStdString();
    EXPECT_EQ(engine.activePort(), base + 1);
    EXPECT_EQ(DownloadEngine::readState()->port, base + 1);
}

// A daemon is ours by its configuration folder, not just by its program: this one is the same
// transmission-daemon on the port we want, but with another folder. The engine must take the next
// port and leave it running, even when it stops its own.
TEST_F(DownloadEngineLifecycle, AForeignDaemonIsLeftAlone)
{
    const int base = freePorts();
    const QString otherFolder = m_sandbox.path("autre-programme/transmission");
    // Written before the launch, since the daemon reads its settings when it starts.
    keepOffline(otherFolder);
    QObject owner;
    DetachedProcess* foreign = startDaemon(otherFolder, base, &owner);
    ASSERT_TRUE(foreign);
    reapAtEnd(foreign->pid());
    ASSERT_TRUE(answers(base));
    LogCapture log;
    DownloadEngine engine(settings(base), Clock::system());

    QCoro::waitFor(engine.start());

    ASSERT_TRUE(engine.isRunning()) << engine.lastErrorText().toStdString();
    EXPECT_EQ(engine.activePort(), base + 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Port %1 occupé par un autre moteur, on passe au suivant").arg(base)));
    EXPECT_FALSE(DownloadEngine::isOurDaemon(foreign->pid()));
    engine.stop();
    EXPECT_TRUE(foreign->isRunning());
}

TEST_F(DownloadEngineLifecycle, ADaemonLeftRunningIsAdoptedByTheNextEngine)
{
    const int base = freePorts();
    pid_t pid = 0;
    {
        // The engine goes out of scope without stop() or shutdownIfIdle(), and its destructor
        // leaves the daemon running.
        DownloadEngine first(settings(base), Clock::system());
        QCoro::waitFor(first.start());
        ASSERT_TRUE(first.isRunning()) << first.lastErrorText().toStdString();
        pid = first.launchedPid();
    } // the program quits with something to seed: the daemon stays
    ASSERT_TRUE(DownloadEngine::isOurDaemon(pid));
    LogCapture log;
    // The second engine is set to base + 2, so ending up on base shows that it took the port of
    // the daemon it found rather than that of its settings.
    DownloadEngine second(settings(base + 2), Clock::system());

    QCoro::waitFor(second.start());

    ASSERT_TRUE(second.isRunning()) << second.lastErrorText().toStdString();
    // A launched pid of 0 alongside a running engine is how an adopted daemon shows.
    EXPECT_EQ(second.launchedPid(), 0);
    EXPECT_EQ(second.activePort(), base);
    EXPECT_TRUE(log.contains(QStringLiteral("Moteur existant repris (pid %1, port %2)").arg(pid).arg(base)));
    // A refresh that leaves the engine not busy shows that the adopted daemon answers it.
    QCoro::waitFor(second.refresh());
    EXPECT_FALSE(second.isBusy());
    EXPECT_EQ(DownloadEngine::readState(), std::optional<EngineState>({ pid, base }));
}

// Both daemons use our configuration folder, and the engine launched neither. It must keep one,
// end the other, and follow the kept one to base + 1 although its settings say base.
TEST_F(DownloadEngineLifecycle, SurplusDaemonsOfOursAreEndedAndTheNewestKept)
{
    const int base = freePorts();
    QObject owner;
    DetachedProcess* older = startDaemon(DaemonSetup::configFolder(), base, &owner);
    ASSERT_TRUE(older && answers(base));
    DetachedProcess* newer = startDaemon(DaemonSetup::configFolder(), base + 1, &owner);
    ASSERT_TRUE(newer && answers(base + 1));
    // The newest is told by the highest process id, which holds only as long as the ids have not
    // wrapped around.
    if (older->pid() > newer->pid())
        GTEST_SKIP() << "process ids wrapped around between the two launches: no newest by id";
    LogCapture log;
    DownloadEngine engine(settings(base), Clock::system());

    QCoro::waitFor(engine.start());

    EXPECT_TRUE(
        log.contains(QStringLiteral("Moteur surnuméraire supprimé (pid %1, port %2)").arg(older->pid()).arg(base)));
    // The older daemon is asked to end before start() returns but may take a moment to do so.
    EXPECT_TRUE(waitUntil([&] { return !older->isRunning(); }, 5s));
    EXPECT_TRUE(newer->isRunning());
    EXPECT_EQ(DownloadEngine::readState(), std::optional<EngineState>({ newer->pid(), base + 1 }));
    EXPECT_EQ(engine.activePort(), base + 1);
}

// A process id can be reused by another program after a daemon has died, so a record alone proves
// nothing. The sleep process stands for such a program: the engine must launch its own daemon, and
// neither stopping nor quitting may touch the recorded one.
TEST_F(DownloadEngineLifecycle, ARecordedPidOfAnotherProgramIsNeitherAdoptedNorSignalled)
{
    QObject owner;
    auto stranger = DetachedProcess::start(QStringLiteral("/bin/sleep"), { QStringLiteral("30") }, &owner);
    ASSERT_TRUE(stranger.ok());
    reapAtEnd(stranger.value()->pid());
    const int base = freePorts();
    DownloadEngine::writeState(stranger.value()->pid(), base);
    DownloadEngine engine(settings(base), Clock::system());

    QCoro::waitFor(engine.start());
    ASSERT_TRUE(engine.isRunning()) << engine.lastErrorText().toStdString();
    EXPECT_GT(engine.launchedPid(), 0); // launched its own
    engine.stop();
    engine.shutdownIfIdle();

    EXPECT_TRUE(stranger.value()->isRunning());
}

TEST_F(DownloadEngineLifecycle, AKilledDaemonIsRestartedByTheWatchdog)
{
    // The engine's delays run on this clock while the daemon runs in real time, so waits that
    // depend on a delay go through pumpUntil, and those that depend on the process alone through
    // waitUntil.
    TestClock clock;
    const int base = freePorts();
    DownloadEngine engine(settings(base), clock);
    auto starting = engine.start();
    ASSERT_TRUE(pumpUntil(clock, [&] { return !engine.isStarting(); }));
    ASSERT_TRUE(engine.isRunning()) << engine.lastErrorText().toStdString();
    const pid_t first = engine.launchedPid();
    LogCapture log;

    ::kill(first, SIGKILL);
    // The end of a launched process is noticed without the clock being pumped, so no watchdog
    // probe is needed here.
    ASSERT_TRUE(waitUntil([&] { return !engine.isRunning(); }, 5s));
    EXPECT_FALSE(engine.lastError()); // meant to run: no error, the watchdog takes over
    EXPECT_FALSE(QFile::exists(daemonStateFile()));

    const auto killedAt = clock.monotonic();
    ASSERT_TRUE(pumpUntil(clock, [&] { return log.contains("Moteur absent, relance automatique (1/5)"); }));
    EXPECT_LE(clock.monotonic() - killedAt, 10s);
    ASSERT_TRUE(pumpUntil(clock, [&] { return engine.isRunning() && !engine.isStarting(); }));
    // 137 is 128 + 9, the usual way to report a process ended by signal 9, SIGKILL.
    EXPECT_TRUE(log.contains("Le moteur s'est arrêté (code 137)"));
    EXPECT_NE(engine.launchedPid(), first);
    EXPECT_TRUE(DownloadEngine::isOurDaemon(engine.launchedPid()));
}

TEST_F(DownloadEngineLifecycle, WithoutADaemonTheWatchdogRetriesFiveTimesPerWindow)
{
    TestClock clock;
    DownloadEngine engine(settings(freePorts()), clock);
    // Stands for a machine without the daemon installed: a start fails at once, and so does each
    // restart the watchdog tries.
    engine.setDaemonLocator([] { return std::nullopt; });
    LogCapture log;

    QCoro::waitFor(engine.start());
    EXPECT_FALSE(engine.isStarting());
    EXPECT_TRUE(engine.lastErrorText().contains("transmission-daemon"));
    // Counts the restarts by their log messages, as no process is launched that could be counted.
    auto restarts = [&] { return log.messages("com.vimbo.app.downloads").filter("relance automatique").size(); };

    // Jumps from one deadline to the next, so nearly five minutes of retries pass without a real
    // wait.
    while (clock.monotonic() < 290s)
        clock.advanceToNextDeadline();
    EXPECT_EQ(restarts(), 5);
    // The five tries are used up by 290 s. A new window opens before 310 s, and its first try is
    // numbered 1/5 again, which makes six messages in all.
    while (clock.monotonic() < 310s)
        clock.advanceToNextDeadline();
    EXPECT_EQ(restarts(), 6);
    EXPECT_TRUE(log.messages("com.vimbo.app.downloads").last().contains("(1/5)"));

    // Stopping withdraws the wish to run, so a further minute on the clock brings no new try.
    engine.stop();
    clock.advance(60s);
    EXPECT_EQ(restarts(), 6);
}

TEST_F(DownloadEngineLifecycle, ADaemonThatEndsAtOnceIsReportedWithoutWaiting)
{
    // On the system clock a start that sat out its full delay would really take that long; the end
    // of /bin/false has to cut it short.
    DownloadEngine engine(settings(freePorts()), Clock::system());
    engine.setDaemonLocator([] { return std::optional<QString>("/bin/false"); });

    QCoro::waitFor(engine.start());

    EXPECT_FALSE(engine.isRunning());
    EXPECT_FALSE(engine.isStarting());
    EXPECT_EQ(engine.lastError(), std::optional<QString>("Le moteur n'a pas répondu au démarrage."));
    EXPECT_FALSE(QFile::exists(daemonStateFile()));
}

// A daemon of ours that refuses the login cannot be driven any more, and it would hold on to the
// folder. The engine must end it and launch another with a login that works.
TEST_F(DownloadEngineLifecycle, ADaemonRefusingOurLoginIsReplacedNotAdopted)
{
    const int base = freePorts();
    pid_t old = 0;
    {
        DownloadEngine first(settings(base), Clock::system());
        QCoro::waitFor(first.start());
        ASSERT_TRUE(first.isRunning()) << first.lastErrorText().toStdString();
        old = first.launchedPid();
    }
    ASSERT_TRUE(QFile::remove(DaemonSetup::configFolder() + "/rpc-credentials.json")); // the login is lost
    DownloadEngine second(settings(base), Clock::system());

    QCoro::waitFor(second.start());

    ASSERT_TRUE(second.isRunning()) << second.lastErrorText().toStdString();
    // The old process was ours, so this turns false once it has ended.
    EXPECT_FALSE(DownloadEngine::isOurDaemon(old));
    EXPECT_GT(second.launchedPid(), 0);
    // Asked on the active port rather than on base, as the new daemon may have been given another
    // one.
    EXPECT_TRUE(call(second.activePort(), "session-get").ok());
}

TEST_F(DownloadEngineLifecycle, ASilentDaemonThatStaysAliveIsPolledAsBusy)
{
    const QString silent = m_sandbox.path("bin/transmission-daemon");
    {
        // The inner scope closes the script before it is launched: its content is flushed, and
        // Linux refuses to execute a file still open for writing.
        QFile script(silent);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nsleep 30\n");
        script.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    }
    TestClock clock;
    DownloadEngineSettings engineSettings = settings(freePorts());
    // Above 65535, the highest port there is, so the engine must fall back to its own default.
    engineSettings.peerPort = [] { return 70000; };
    DownloadEngine engine(engineSettings, clock);
    engine.setDaemonLocator([silent] { return std::optional<QString>(silent); });

    auto starting = engine.start();
    // The script never answers, so the start ends when its delay on the test clock runs out. The
    // process is still alive, so the engine counts as running but busy rather than failed.
    ASSERT_TRUE(pumpUntil(clock, [&] { return !engine.isStarting(); }));

    const pid_t pid = engine.launchedPid();
    ASSERT_GT(pid, 0);
    reapAtEnd(pid);
    EXPECT_TRUE(engine.isRunning());
    EXPECT_TRUE(engine.isBusy());
    const QStringList arguments = ProcessTable::read(pid)->arguments;
    const auto peer = arguments.indexOf("--peerport");
    // Without this check a missing option would give -1, and peer + 1 would quietly read the first
    // argument instead.
    ASSERT_GE(peer, 0);
    // 70000 is no port; another program on this machine may hold 51402, and the next ones are tried.
    EXPECT_THAT(arguments.value(peer + 1).toInt(), testing::AllOf(testing::Ge(51402), testing::Le(51406)));
    engine.stop();
    EXPECT_FALSE(engine.isBusy());
}

TEST_F(DownloadEngineLifecycle, FiveTakenPortsNameTheRangeInTheError)
{
    // Bound but not listening: connections are refused at once and the ports cannot be bound again.
    // Tests running alongside take ports too: another range is tried when one went meanwhile.
    int base = 0;
    std::vector<int> sockets;
    for (int attempt = 0; attempt < 20 && sockets.empty(); ++attempt) {
        base = freePorts();
        // Five ports, base to base + 4, are the ones the engine tries. With base 40000 the error
        // must name 40000 and 40004.
        sockets = bindAll(base, 5);
    }
    ASSERT_EQ(sockets.size(), 5u);
    TestClock clock;
    DownloadEngine engine(settings(base), clock);

    auto starting = engine.start();
    ASSERT_TRUE(pumpUntil(clock, [&] { return !engine.isStarting(); }));

    EXPECT_FALSE(engine.isRunning());
    EXPECT_EQ(engine.lastErrorText(),
        QStringLiteral("Aucun port libre entre %1 et %2. Fermez une autre application de "
                       "téléchargement, ou changez de port dans les Réglages.")
            .arg(base)
            .arg(base + 4));
    // The sockets are held until the engine has given up; closed earlier, they would free a port
    // for it.
    for (const int fd : sockets)
        ::close(fd);
}

// The polls would need three failures; the watchdog's own probe notices it within its 10 s.
TEST_F(DownloadEngineLifecycle, AnAdoptedDaemonThatVanishesIsNoticedAtTheNextWatchdogProbeThenRestarted)
{
    const int base = freePorts();
    pid_t adopted = 0;
    {
        DownloadEngine first(settings(base), Clock::system());
        QCoro::waitFor(first.start());
        ASSERT_TRUE(first.isRunning()) << first.lastErrorText().toStdString();
        adopted = first.launchedPid();
    }
    // The first engine needed the real clock to launch its daemon; the one under test gets a clock
    // the test can drive up to the watchdog's probe.
    TestClock clock;
    DownloadEngine engine(settings(base), clock);
    auto starting = engine.start();
    ASSERT_TRUE(pumpUntil(clock, [&] { return !engine.isStarting(); }));
    ASSERT_TRUE(engine.isRunning());
    // The daemon must be adopted, not launched: the engine would learn of a launched one's death
    // from the process itself, and the probe would go untested.
    ASSERT_EQ(engine.launchedPid(), 0);
    LogCapture log;

    const auto killedAt = clock.monotonic();
    ::kill(adopted, SIGKILL);
    // Pumped, unlike the wait for a launched daemon that was killed, because the probe comes due
    // on the test clock.
    ASSERT_TRUE(pumpUntil(clock, [&] { return !engine.isRunning(); }));

    EXPECT_LE(clock.monotonic() - killedAt, 10s);
    EXPECT_TRUE(log.contains("Moteur disparu : il ne répond plus au contrôle"));
    EXPECT_FALSE(engine.lastError()); // still meant to run
    EXPECT_FALSE(QFile::exists(daemonStateFile()));
    // The adopted daemon had a launched pid of 0, so a pid above 0 shows that the engine now runs
    // one it launched itself.
    ASSERT_TRUE(
        pumpUntil(clock, [&] { return engine.isRunning() && engine.launchedPid() > 0 && !engine.isStarting(); }));
    EXPECT_TRUE(log.contains("Moteur absent, relance automatique (1/5)"));
}
