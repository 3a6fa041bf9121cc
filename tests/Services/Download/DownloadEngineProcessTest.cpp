// The engine's daemons as processes, with the real transmission-daemon: quick restarts, strangers
// that report our folder, a daemon detached from us on loopback only, and reaping.
#include "ClosedToOthers.h"
#include "DaemonFixture.h"
#include "LogCapture.h"
#include "Platform/Clock.h"
#include "Platform/DetachedProcess.h"
#include "Platform/ProcessTable.h"
#include "Services/Download/DaemonSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QtEndian>
#include <algorithm>
#include <csignal>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

bool processGone(pid_t pid)
{
    return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

/// The session of a process: field 6 of its "stat", after the command name in parentheses.
qint64 sessionOf(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 1).simplified().split(' ');
    return fields.value(3, "-1").toLongLong();
}

/// The addresses listening on `port`, read from the kernel's socket tables ("127.0.0.1", "::1"…).
QStringList listeningAddresses(int port)
{
    QStringList addresses;
    for (const char* table : { "/proc/net/tcp", "/proc/net/tcp6" }) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : file.readAll().split('\n').mid(1)) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            const QList<QByteArray> local = fields.value(1).split(':');
            if (fields.value(3) != "0A" || local.size() != 2 || local[1].toInt(nullptr, 16) != port)
                continue;
            // Each 32-bit word of the address is written in the host's (little-endian) byte order.
            QByteArray raw = QByteArray::fromHex(local[0]);
            for (qsizetype word = 0; word + 4 <= raw.size(); word += 4)
                std::reverse(raw.begin() + word, raw.begin() + word + 4);
            const QHostAddress address = raw.size() == 4
                ? QHostAddress(qFromBigEndian<quint32>(raw.constData()))
                : QHostAddress(reinterpret_cast<const quint8*>(raw.constData()));
            addresses.append(address.toString());
        }
    }
    return addresses;
}

} // namespace

using DownloadEngineProcess = DaemonFixture;

enum class Restart { sameEngine, nextEngine };

class DownloadEngineQuickRestart : public DaemonFixture, public testing::WithParamInterface<Restart>
{
};

// The daemon asked to stop still runs for a moment and no longer answers: taking it back would
// leave the engine "running" on a dead port.
TEST_P(DownloadEngineQuickRestart, NeverAdoptsTheDaemonOnItsWayOut)
{
    const int base = freePorts();
    std::optional<DownloadEngine> engine;
    engine.emplace(settings(base), Clock::system());
    QCoro::waitFor(engine->start());
    ASSERT_TRUE(engine->isRunning()) << engine->lastErrorText().toStdString();
    LogCapture log;

    for (int round = 1; round <= 3; ++round) {
        const pid_t previous = engine->launchedPid();
        ASSERT_GT(previous, 0);
        if (GetParam() == Restart::sameEngine) {
            engine->stop();
        } else {
            engine->shutdownIfIdle(); // nothing to seed: the daemon is asked to end
            engine.emplace(settings(base), Clock::system());
        }
        QCoro::waitFor(engine->start());

        ASSERT_TRUE(engine->isRunning()) << "round " << round << ": " << engine->lastErrorText().toStdString();
        EXPECT_GT(engine->launchedPid(), 0) << "round " << round;
        EXPECT_FALSE(log.contains(QStringLiteral("Moteur existant repris (pid %1,").arg(previous)))
            << "round " << round;
        ASSERT_TRUE(waitUntil([&] { return processGone(previous); }, 10s)) << "round " << round;
        EXPECT_TRUE(call(engine->activePort(), "session-get").ok()) << "round " << round;
        EXPECT_TRUE(engine->isRunning()) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(QuitThenStartAtOnce, DownloadEngineQuickRestart,
    testing::Values(Restart::sameEngine, Restart::nextEngine), [](const testing::TestParamInfo<Restart>& info) {
        return info.param == Restart::sameEngine ? "StopThenStart" : "QuitThenNewEngine";
    });

enum class Stranger { anotherUser, anotherExecutable };

class DownloadEngineStranger : public DaemonFixture, public testing::WithParamInterface<Stranger>
{
protected:
    /// Lets the user "nobody" reach and read our configuration `folder`, as a stranger on a shared
    /// machine could, as far as the folders above the test's own let others through: the first that
    /// does not, if any.
    [[nodiscard]] std::optional<QString> openFolderToOthers(QString folder) const
    {
        const QString settings = folder + "/settings.json";
        QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        for (; folder.startsWith(m_sandbox.root()); folder = QFileInfo(folder).path()) {
            QFile::setPermissions(folder,
                QFile::permissions(folder) | QFile::ExeGroup | QFile::ExeOther | QFile::ReadGroup | QFile::ReadOther);
        }
        return closedToOthers(settings);
    }

    DetachedProcess* startStranger(const QString& folder, int port, QObject* owner)
    {
        if (GetParam() == Stranger::anotherUser) {
            return startDaemon(folder, port, owner, QStringLiteral("/usr/bin/transmission-daemon"),
                { "/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--" });
        }
        const QString copy = m_sandbox.path("bin/transmission-daemon-maison");
        QFile::copy(QStringLiteral("/usr/bin/transmission-daemon"), copy);
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner);
        return startDaemon(folder, port, owner, copy);
    }
};

TEST_P(DownloadEngineStranger, ReportingOurFolderIsNeitherAdoptedNorSignalled)
{
    if (GetParam() == Stranger::anotherUser && ::getuid() != 0)
        GTEST_SKIP() << "running a daemon as another user needs root";
    const QString folder = DaemonSetup::configFolder();
    if (GetParam() == Stranger::anotherUser) {
        if (const auto closed = openFolderToOthers(folder))
            GTEST_SKIP() << "another user cannot reach the configuration folder: " << closed->toStdString()
                         << " is closed to other users (run with TMPDIR in a folder they may pass through)";
    }
    const int base = freePorts();
    QObject owner;
    DetachedProcess* stranger = startStranger(folder, base, &owner);
    ASSERT_TRUE(stranger);
    reapAtEnd(stranger->pid());
    ASSERT_TRUE(answers(base));
    ASSERT_EQ(call(base, "session-get", {}, false)->value("config-dir").toString(), DaemonSetup::configFolder());
    DownloadEngine::writeState(stranger->pid(), base); // even recorded as ours

    {
        DownloadEngine engine(settings(base), Clock::system());
        QCoro::waitFor(engine.start());
        ASSERT_TRUE(engine.isRunning()) << engine.lastErrorText().toStdString();
        EXPECT_GT(engine.activePort(), base); // the next free port, not the stranger's
        EXPECT_GT(engine.launchedPid(), 0);
        EXPECT_NE(engine.launchedPid(), stranger->pid());
        engine.stop();
        engine.shutdownIfIdle();
    }
    DownloadEngine next(settings(base), Clock::system()); // its consolidation looks at every daemon again
    QCoro::waitFor(next.start());

    ASSERT_TRUE(next.isRunning()) << next.lastErrorText().toStdString();
    EXPECT_NE(next.activePort(), base);
    EXPECT_TRUE(stranger->isRunning());
    EXPECT_TRUE(call(base, "session-get", {}, false).ok());
}

INSTANTIATE_TEST_SUITE_P(Strangers, DownloadEngineStranger,
    testing::Values(Stranger::anotherUser, Stranger::anotherExecutable),
    [](const testing::TestParamInfo<Stranger>& info) {
        return info.param == Stranger::anotherUser ? "AnotherUser" : "AnotherExecutable";
    });

TEST_F(DownloadEngineProcess, TheDaemonRunsInItsOwnSessionOnNullStreamsWithItsPortsOnLoopbackOnly)
{
    const int base = freePorts();
    const DownloadEngineSettings engineSettings = settings(base);
    DownloadEngine engine(engineSettings, Clock::system());
    QCoro::waitFor(engine.start());
    ASSERT_TRUE(engine.isRunning()) << engine.lastErrorText().toStdString();
    const pid_t pid = engine.launchedPid();

    EXPECT_EQ(sessionOf(pid), pid);
    for (const int stream : { 0, 1, 2 })
        EXPECT_EQ(QFile::symLinkTarget(QStringLiteral("/proc/%1/fd/%2").arg(pid).arg(stream)), "/dev/null") << stream;
    QStringList peers = listeningAddresses(engineSettings.peerPort());
    peers.sort();
    EXPECT_EQ(peers, QStringList({ "127.0.0.1", "::1" }));
    EXPECT_EQ(listeningAddresses(base), QStringList { "127.0.0.1" });
}

TEST_F(DownloadEngineProcess, ADaemonLeftRunningIsReapedWhenItEndsAfterTheEngineIsGone)
{
    pid_t pid = 0;
    {
        DownloadEngine engine(settings(freePorts()), Clock::system());
        QCoro::waitFor(engine.start());
        ASSERT_TRUE(engine.isRunning()) << engine.lastErrorText().toStdString();
        pid = engine.launchedPid();
    } // the program's engine goes; its daemon stays to seed
    ASSERT_TRUE(DownloadEngine::isOurDaemon(pid));

    ::kill(pid, SIGKILL); // still our live child: its pid cannot have been reused

    EXPECT_TRUE(waitUntil([&] { return processGone(pid); }, 5s)) << "left behind as a zombie";
}
