/*
 * Gives the engine's tests real daemons that stay on loopback, and the files and torrents to feed
 * them. The constructor writes the offline settings before a test can start a daemon, and the
 * destructor kills what is left running. In between, tests pick ports, start daemons, send them
 * requests and wait on conditions while the event loop runs. Ports are probed and not reserved, so
 * tests running in parallel can still compete for them.
 */
#include "DaemonFixture.h"

#include "OfflineDaemon.h"
#include "Platform/DetachedProcess.h"
#include "Services/Download/DaemonSetup.h"
#include "TestClock.h"
#include "TestWait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTest>
#include <csignal>
#include <sys/wait.h>

namespace {

// Takes the task by value, so the coroutine owns it while suspended.
QCoro::Task<std::optional<TransmissionRPC::Reply>> optional(QCoro::Task<TransmissionRPC::Reply> task)
{
    co_return co_await std::move(task);
}

// The range is checked before the cast, which would turn 65537 into 1, and port 0 would let the
// system pick one. The server closes on return, so the port is free again.
bool listenable(int port)
{
    QTcpServer server;
    return port > 0 && port <= 65535 && server.listen(QHostAddress::LocalHost, quint16(port));
}

} // namespace

// `m_sandbox` is declared before `m_films`, so it already exists when its path is asked for.
DaemonFixture::DaemonFixture()
    : m_films(m_sandbox.path(QStringLiteral("Films")))
{
    QDir().mkpath(m_films);
    keepOffline(DaemonSetup::configFolder());
}

DaemonFixture::~DaemonFixture()
{
    // Daemons given to `reapAtEnd()` are killed whether or not `runningEngines()` lists them.
    QList<pid_t> pids = m_extraPids;
    for (const EngineState& engine : DownloadEngine::runningEngines())
        pids.append(engine.pid);
    for (const pid_t pid : pids) {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0); // our own children only; others are reaped by their parent
    }
}

// Draws a base from 20000 to 49999 and probes the whole run: with `count` 5 and base 31000, ports
// 31000 to 31004. After 50 failed draws it records a failure and returns 0.
int DaemonFixture::freePorts(int count)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int base = 20000 + int(QRandomGenerator::global()->bounded(30000));
        bool free = true;
        for (int port = base; port < base + count && free; ++port)
            free = listenable(port);
        if (free)
            return base;
    }
    ADD_FAILURE() << "aucune suite de ports libres";
    return 0;
}

int DaemonFixture::holdPort(QTcpServer& squatter)
{
    // Tests running alongside take ports too: another one is tried when it went meanwhile.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Two ports are asked for so that the one after the held port was free too.
        const int port = freePorts(2);
        if (squatter.listen(QHostAddress::LocalHost, quint16(port)))
            return port;
    }
    ADD_FAILURE() << "aucun port à occuper";
    return 0;
}

DownloadEngineSettings DaemonFixture::settings(int basePort) const
{
    // Drawn once, so the engine gets the same peer port each time it asks.
    const int peerPort = freePorts(1);
    // The lambda captures this copy and not the fixture, so it does not depend on the fixture's
    // lifetime.
    const QString films = m_films;
    DownloadEngineSettings settings;
    settings.transmissionPort = [basePort] { return basePort; };
    settings.peerPort = [peerPort] { return peerPort; };
    settings.moviesFolder = [films] { return std::optional<QString>(films); };
    return settings;
}

// `ASSERT_TRUE` needs a function returning void, so it could not stand in the constructor itself.
void DaemonFixture::keepOffline(const QString& folder)
{
    ASSERT_TRUE(OfflineDaemon::writeSettings(folder));
}

DetachedProcess* DaemonFixture::startDaemon(const QString& folder, int port, QObject* parent,
    const QString& executable, const QStringList& launcher, std::optional<int> peerPort)
{
    const QStringList arguments { executable, "--foreground", "--config-dir", folder, "--port", QString::number(port),
        "--no-auth", "--rpc-bind-address", "127.0.0.1", "--log-error", "--peerport",
        QString::number(peerPort.value_or(freePorts(1))),
        "--download-dir", folder, "--no-dht", "--no-lpd", "--no-utp", "--no-portmap", "--bind-address-ipv4",
        "127.0.0.1", "--bind-address-ipv6", "::1" };
    // With no launcher the first word is the daemon's executable; with one, the launcher comes
    // first and receives the daemon's whole command line as arguments.
    const QStringList command = launcher + arguments;
    auto process = DetachedProcess::start(command.first(), command.mid(1), parent);
    EXPECT_TRUE(process.ok());
    return process.ok() ? process.value() : nullptr;
}

bool DaemonFixture::answers(int port)
{
    // A refused connection or an error reply just means another try.
    return waitUntil([port] { return call(port, "session-get", {}, false).ok(); }, std::chrono::seconds(30));
}

bool DaemonFixture::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    return TestWait::until(done, timeout);
}

bool DaemonFixture::pumpUntil(TestClock& clock, const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeout.count())
            return false;
        // Real time passes first, so sockets and processes can make progress before virtual time
        // moves.
        QTest::qWait(30);
        // Checked again because the wait may have been enough; advancing then would fire a
        // deadline the test did not need.
        if (!done())
            clock.advanceToNextDeadline();
    }
    return true;
}

TransmissionRPC::Reply DaemonFixture::call(
    int port, const QString& method, const QJsonObject& arguments, bool withLogin)
{
    TransmissionRPC rpc(port);
    if (withLogin)
        rpc.setCredentials(DaemonSetup::credentials(DaemonSetup::configFolder()));
    // Runs the event loop until the reply is in, so `rpc` outlives its request.
    return *QCoro::waitFor(optional(rpc.call(method, arguments)));
}

QByteArray DaemonFixture::makeTorrent(
    const QString& dataFile, const QString& announce, std::optional<int> pieceKiB) const
{
    const QString output = m_sandbox.path(QFileInfo(dataFile).fileName() + QStringLiteral(".torrent"));
    QStringList arguments { QStringLiteral("-o"), output, QStringLiteral("-t"), announce, dataFile };
    if (pieceKiB)
        arguments << QStringLiteral("-s") << QString::number(*pieceKiB);
    // A file left by an earlier call for the same name would otherwise hide a failed creation.
    QFile::remove(output);
    QProcess create;
    create.start(QStringLiteral("transmission-create"), arguments);
    // Covers the launch and the time taken; a run that wrote no file shows at the opening below.
    EXPECT_TRUE(create.waitForFinished(10'000));
    QFile file(output);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

QByteArray DaemonFixture::contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString DaemonFixture::makeData(const QString& name, int size) const
{
    const QString path = m_films + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // Left unfilled because the loop below sets each byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    file.write(bytes);
    return path;
}
