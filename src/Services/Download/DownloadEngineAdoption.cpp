// Taking over a daemon that already runs: the checks it must pass, the surplus ones ended, those on
// their way out waited for, one refusing our login retired. Every signal goes through a handle
// bound to the process that passed the checks.
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Platform/ProcessHandle.h"
#include "Services/Download/DaemonDiscovery.h"
#include "Services/Download/DaemonSetup.h"
#include "Services/Download/DownloadEngine.h"

#include <QDir>
#include <csignal>

using namespace std::chrono_literals;

namespace {

constexpr int EndAttempts = 40; // SIGTERM takes the daemon about 2.5 s
constexpr int KilledAttempts = 8;
constexpr auto AttemptPause = 250ms;

bool reportsOurFolder(const QJsonObject& session)
{
    const QJsonValue folder = session.value(QLatin1String("config-dir"));
    return folder.isString() && QDir::cleanPath(folder.toString()) == QDir::cleanPath(DaemonSetup::configFolder());
}

} // namespace

// The same checks whether "daemon.state" names the daemon or the port scan found it: a live daemon
// of ours by the process table (our user, our executable, our folder) whose command line gives
// that port, not on its way out, and answering our login from our folder. One that refuses our
// login is retired. One that is alive but silent is taken, and shown busy until it answers.
QCoro::Task<bool> DownloadEngine::mayAdopt(EngineState state)
{
    if (!DaemonDiscovery::isOursOn(state, DaemonSetup::configFolder()) || stoppingDaemons().contains(state.pid))
        co_return false;
    m_rpc.updatePort(state.port);
    QPointer<DownloadEngine> self(this);
    const TransmissionRPC::Reply reply = co_await m_rpc.call(QStringLiteral("session-get"));
    if (!self)
        co_return false;
    if (reply.ok())
        co_return reportsOurFolder(reply.value());
    if (reply.error().kind == RPCError::Kind::Unauthorized) {
        auto retiring = retire(state);
        co_await retiring;
        co_return false;
    }
    co_return true;
}

// A daemon of ours that refuses our login (its credentials file was lost) cannot be driven: it is
// asked to end so that a fresh one can take the folder.
QCoro::Task<> DownloadEngine::retire(EngineState state)
{
    std::optional<ProcessHandle> daemon = DaemonDiscovery::holdIfOurs(state.pid, DaemonSetup::configFolder());
    if (!daemon)
        co_return;
    qCWarning(lcDownloads).noquote()
        << QStringLiteral("Moteur existant sans nos identifiants, arrêt (pid %1)").arg(state.pid);
    recordStopping(state.pid);
    daemon->signal(SIGTERM);
    QPointer<DownloadEngine> self(this);
    auto ending = waitForEnd(std::move(*daemon));
    co_await ending;
    if (self)
        clearState();
}

// Waits for a daemon asked to end; one that lingers is ended at once.
QCoro::Task<bool> DownloadEngine::waitForEnd(ProcessHandle daemon)
{
    QPointer<DownloadEngine> self(this);
    for (int attempt = 0; attempt < EndAttempts && !daemon.hasEnded(); ++attempt) {
        co_await m_clock.sleep(AttemptPause);
        if (!self)
            co_return daemon.hasEnded();
    }
    if (daemon.hasEnded())
        co_return true;
    qCWarning(lcDownloads).noquote()
        << QStringLiteral("Moteur trop lent à s'arrêter, arrêt forcé (pid %1)").arg(daemon.pid());
    daemon.signal(SIGKILL);
    for (int attempt = 0; attempt < KilledAttempts && !daemon.hasEnded(); ++attempt) {
        co_await m_clock.sleep(AttemptPause);
        if (!self)
            break;
    }
    co_return daemon.hasEnded();
}

// A daemon asked to end — by this engine, another, or the previous run — still holds its port and
// folder for a few seconds: it is waited for, never adopted.
QCoro::Task<> DownloadEngine::waitForStoppingDaemons()
{
    QPointer<DownloadEngine> self(this);
    for (const pid_t pid : stoppingDaemons()) {
        std::optional<ProcessHandle> daemon = DaemonDiscovery::holdIfOurs(pid, DaemonSetup::configFolder());
        if (!daemon)
            continue;
        qCInfo(lcDownloads).noquote() << QStringLiteral("Moteur en cours d'arrêt, on attend sa fin (pid %1)").arg(pid);
        auto ending = waitForEnd(std::move(*daemon));
        co_await ending;
        if (!self)
            co_return;
    }
}

QCoro::Task<> DownloadEngine::adoptRecorded(EngineState state)
{
    m_adoptedPid = state.pid;
    m_rpc.updatePort(state.port);
    setActivePort(state.port);
    m_consecutiveFailures = 0;
    setRunning(true);
    qCInfo(lcDownloads).noquote()
        << QStringLiteral("Moteur existant repris (pid %1, port %2)").arg(state.pid).arg(state.port);
    co_await beginRunning(true);
}

// A daemon of ours found by the port scan: taken as it is, without a first pass.
QCoro::Task<> DownloadEngine::adoptAnswering(EngineState state)
{
    m_adoptedPid = state.pid;
    setActivePort(state.port);
    m_consecutiveFailures = 0;
    setRunning(true);
    co_await beginRunning(false);
}

// Keeps one daemon of ours: the recorded one when it runs, else the newest; the others end. Those
// on their way out are neither kept nor signalled.
std::optional<EngineState> DownloadEngine::consolidateEngines()
{
    const QList<pid_t> stopping = stoppingDaemons();
    QList<EngineState> running = runningEngines();
    running.removeIf([&](const EngineState& engine) { return stopping.contains(engine.pid); });
    const std::optional<EngineState> recorded = readState();
    std::optional<EngineState> kept;
    for (const EngineState& engine : std::as_const(running)) {
        if (recorded && engine.pid == recorded->pid)
            kept = engine;
    }
    if (!kept && running.isEmpty())
        return std::nullopt;
    if (!kept)
        kept = running.last();
    for (const EngineState& engine : std::as_const(running)) {
        if (engine.pid == kept->pid)
            continue;
        const std::optional<ProcessHandle> surplus
            = DaemonDiscovery::holdIfOurs(engine.pid, DaemonSetup::configFolder());
        if (!surplus)
            continue;
        qCInfo(lcDownloads).noquote()
            << QStringLiteral("Moteur surnuméraire supprimé (pid %1, port %2)").arg(engine.pid).arg(engine.port);
        surplus->signal(SIGKILL);
    }
    writeState(kept->pid, kept->port);
    return kept;
}
