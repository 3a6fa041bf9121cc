// Finding a port, launching our own daemon there, and letting it go.
#include "Platform/Clock.h"
#include "Platform/DetachedProcess.h"
#include "Platform/LogCategories.h"
#include "Platform/ProcessHandle.h"
#include "Platform/ProcessTable.h"
#include "Services/Download/DaemonDiscovery.h"
#include "Services/Download/DaemonSetup.h"
#include "Services/Download/DownloadEngine.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <csignal>

using namespace std::chrono_literals;

namespace {

constexpr int PortsTried = 5; // RPC and peer ports alike
constexpr int LaunchAttempts = 20;
constexpr auto DownloadEngineLaunchAttemptPause = 250ms;
constexpr auto ProbeRetryPause = 800ms;
const QString DownloadEngineLaunchSessionGet = QStringLiteral("session-get");

bool portIsFree(int port)
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, quint16(port));
}

// Held by another program on one of the daemon's peer addresses; an address the machine cannot
// bind at all (no IPv6) holds nothing back.
bool peerPortIsTaken(const QList<QHostAddress>& addresses, int port)
{
    return std::any_of(addresses.cbegin(), addresses.cend(), [port](const QHostAddress& address) {
        QTcpServer server;
        return !server.listen(address, quint16(port)) && server.serverError() == QAbstractSocket::AddressInUseError;
    });
}

} // namespace

// Common end of every successful start: session values, polling, and a first pass when asked.
QCoro::Task<> DownloadEngine::beginRunning(bool refreshFirst)
{
    QPointer<DownloadEngine> self(this);
    co_await applySpeedProfile();
    if (!self)
        co_return;
    co_await refreshSession();
    if (!self)
        co_return;
    checkPeerPort();
    beginPolling();
    if (refreshFirst) {
        co_await refresh();
        if (!self)
            co_return;
        co_await retryParkedOnce();
        if (!self)
            co_return;
    }
    setStarting(false);
}

// A daemon of ours answering on a port is adopted; a port that answers otherwise is passed; the
// first free one gets a daemon of our own.
QCoro::Task<> DownloadEngine::scanPorts(QString daemon)
{
    QPointer<DownloadEngine> self(this);
    const int base = m_settings.transmissionPort();
    for (int port = base; port < base + PortsTried; ++port) {
        if (port < 1 || port > 65535)
            continue;
        m_rpc.updatePort(port);
        const bool answered = co_await probe();
        if (!self)
            co_return;
        if (answered) {
            auto checking = adoptableOn(port);
            const std::optional<EngineState> ours = co_await checking;
            if (!self)
                co_return;
            if (ours) {
                co_await adoptAnswering(*ours);
                co_return;
            }
            if (!portIsFree(port)) { // a daemon of ours refusing our login has just been retired
                qCInfo(lcDownloads).noquote()
                    << QStringLiteral("Port %1 occupé par un autre moteur, on passe au suivant").arg(port);
                continue;
            }
        } else if (!portIsFree(port)) {
            continue;
        }
        co_await launch(daemon, port);
        co_return;
    }
    const int shown = m_settings.transmissionPort();
    setLastError(QStringLiteral("Aucun port libre entre %1 et %2. Fermez une autre application de téléchargement, "
                                "ou changez de port dans les Réglages.")
                     .arg(shown)
                     .arg(shown + PortsTried - 1));
    setStarting(false);
}

// The daemon answering on `port` is ours only when the process listening there by the process
// table passes the same checks as a recorded one.
QCoro::Task<std::optional<EngineState>> DownloadEngine::adoptableOn(int port)
{
    const QList<EngineState> ours = runningEngines();
    const auto found
        = std::find_if(ours.begin(), ours.end(), [port](const EngineState& engine) { return engine.port == port; });
    if (found == ours.end())
        co_return std::nullopt;
    const EngineState state = *found;
    auto checking = mayAdopt(state);
    const bool adoptable = co_await checking;
    co_return adoptable ? std::optional(state) : std::nullopt;
}

QCoro::Task<bool> DownloadEngine::probe()
{
    QPointer<DownloadEngine> self(this);
    if ((co_await m_rpc.call(DownloadEngineLaunchSessionGet)).ok())
        co_return true;
    if (!self)
        co_return false;
    co_await m_clock.sleep(ProbeRetryPause);
    if (!self)
        co_return false;
    co_return (co_await m_rpc.call(DownloadEngineLaunchSessionGet)).ok();
}

// The peer port setting, else the first of the next ports no other program holds: a daemon that
// cannot bind its peer port runs on unreachable, and says so only in its log.
int DownloadEngine::choosePeerPort() const
{
    const int wanted = peerPort();
    const QList<QHostAddress> addresses = DaemonSetup::peerAddresses(DaemonSetup::configFolder());
    for (int port = wanted; port < wanted + PortsTried && port <= 65535; ++port) {
        if (peerPortIsTaken(addresses, port))
            continue;
        if (port != wanted)
            qCInfo(lcDownloads).noquote()
                << QStringLiteral("Port des pairs %1 occupé, le moteur écoute sur %2").arg(wanted).arg(port);
        return port;
    }
    return wanted; // told once the daemon answers
}

// Whether the daemon in use listens on its peer port, read from the process table.
void DownloadEngine::checkPeerPort()
{
    const pid_t pid = m_daemon ? m_daemon->pid() : m_adoptedPid.value_or(0);
    const bool taken = pid > 0 && m_activePeerPort > 0 && !ProcessTable::listensOnTcp4(pid, m_activePeerPort);
    if (taken)
        qCWarning(lcDownloads).noquote()
            << QStringLiteral("Le moteur n'a pas pu ouvrir son port des pairs %1").arg(m_activePeerPort);
    setPeerPortTaken(taken);
}

QStringList DownloadEngine::daemonArguments(int port, int peerPort) const
{
    const QString folder = DaemonSetup::configFolder();
    // The login comes from settings.json: a password on the command line would show in /proc.
    return { QStringLiteral("--foreground"), QStringLiteral("--config-dir"), folder, QStringLiteral("--port"),
        QString::number(port), QStringLiteral("--auth"), QStringLiteral("--rpc-bind-address"),
        QStringLiteral("127.0.0.1"), QStringLiteral("--allowed"), QStringLiteral("127.0.0.1"),
        QStringLiteral("--logfile"), folder + QStringLiteral("/daemon.log"), QStringLiteral("--log-error"),
        QStringLiteral("--peerport"), QString::number(peerPort), QStringLiteral("--download-dir"),
        defaultDestination(MediaKind::movie) };
}

QCoro::Task<> DownloadEngine::launch(QString daemon, int port)
{
    m_rpc.updatePort(port);
    setActivePort(port);
    const QString folder = DaemonSetup::configFolder();
    QDir().mkpath(folder);
    const Result<Done, QString> prepared = DaemonSetup::prepareSettings(folder, DaemonSetup::credentials(folder));
    const int peer = choosePeerPort();
    auto launched = prepared.ok() ? DetachedProcess::start(daemon, daemonArguments(port, peer), this)
                                  : Result<DetachedProcess*, QString>(prepared.error());
    if (!launched.ok()) {
        setLastError(QStringLiteral("Impossible de démarrer le moteur : ") + launched.error());
        setStarting(false);
        co_return;
    }
    DetachedProcess* process = launched.value();
    m_adoptedPid.reset();
    setActivePeerPort(peer);
    connect(process, &DetachedProcess::finished, this,
        [this, process](int exitCode) { onDaemonFinished(process, exitCode); });
    m_daemon = process;
    writeState(process->pid(), port);

    QPointer<DownloadEngine> self(this);
    const bool answered = co_await waitForAnswer();
    if (!self)
        co_return;
    if (!m_shouldRun) {
        setStarting(false);
        co_return;
    }
    if (answered) {
        m_consecutiveFailures = 0;
        setRunning(true);
        co_await beginRunning(true);
    } else if (m_daemon == process && process->isRunning()) {
        setRunning(true);
        setBusy(true);
        beginPolling();
        setStarting(false);
    } else {
        clearState();
        setLastError(QStringLiteral("Le moteur n'a pas répondu au démarrage."));
        setStarting(false);
    }
}

// Up to 20 attempts; a daemon that has already ended is not waited for.
QCoro::Task<bool> DownloadEngine::waitForAnswer()
{
    QPointer<DownloadEngine> self(this);
    const QPointer<DetachedProcess> process = m_daemon;
    for (int attempt = 0; attempt < LaunchAttempts; ++attempt) {
        co_await m_clock.sleep(DownloadEngineLaunchAttemptPause);
        if (!self || !process || !process->isRunning())
            co_return false;
        if (co_await probe())
            co_return true;
        if (!self)
            co_return false;
    }
    co_return false;
}

void DownloadEngine::onDaemonFinished(DetachedProcess* process, int exitCode)
{
    process->deleteLater();
    if (m_daemon != process)
        return;
    m_daemon = nullptr;
    setRunning(false);
    cancelPolling();
    setBusy(false);
    clearState();
    qCInfo(lcDownloads).noquote() << QStringLiteral("Le moteur s'est arrêté (code %1)").arg(exitCode);
    if (!m_shouldRun)
        setLastError(QStringLiteral("Le moteur de téléchargement s'est arrêté."));
}

// Ends the daemon we launched. Its record goes at once and it is remembered as on its way out, so
// that no start — ours, another engine's or the next run's — adopts it in the seconds it takes to
// end. An adopted daemon is left alone: the quit rule keeps what it cannot see.
void DownloadEngine::letDaemonGo()
{
    if (m_daemon) {
        recordStopping(m_daemon->pid());
        m_daemon->terminate();
        m_daemon = nullptr;
        QFile::remove(DaemonSetup::configFolder() + QStringLiteral("/daemon.state"));
    }
    clearState();
}

// Ends the daemon in use, launched or adopted, as `letDaemonGo` ends the launched one; an adopted one
// only while it is still a daemon of ours. Answers a handle on it, to wait for its end.
std::optional<ProcessHandle> DownloadEngine::endDaemonInUse()
{
    const std::optional<pid_t> adopted = std::exchange(m_adoptedPid, std::nullopt);
    if (m_daemon) {
        // Our child, not yet reaped while we hold it: the handle is on that very process.
        std::optional<ProcessHandle> launched = ProcessHandle::open(m_daemon->pid());
        letDaemonGo();
        return launched;
    }
    std::optional<ProcessHandle> daemon
        = adopted ? DaemonDiscovery::holdIfOurs(*adopted, DaemonSetup::configFolder()) : std::nullopt;
    if (daemon) {
        recordStopping(daemon->pid());
        daemon->signal(SIGTERM);
        QFile::remove(DaemonSetup::configFolder() + QStringLiteral("/daemon.state"));
    }
    clearState();
    return daemon;
}

// The stop is under way until the daemon has ended; one that outlives its kill is told.
QCoro::Task<> DownloadEngine::watchStop(ProcessHandle daemon)
{
    const pid_t pid = daemon.pid();
    ++m_stopsUnderWay;
    Q_EMIT isStoppingChanged();
    QPointer<DownloadEngine> self(this);
    auto ending = waitForEnd(std::move(daemon));
    const bool ended = co_await ending;
    if (!self)
        co_return;
    --m_stopsUnderWay;
    if (!ended) {
        m_stopFailed = true;
        setLastError(QStringLiteral("Le moteur ne s'est pas arrêté : son processus (%1) tourne toujours.").arg(pid));
    }
    Q_EMIT isStoppingChanged();
}
