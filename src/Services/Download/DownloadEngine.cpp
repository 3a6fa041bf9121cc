#include "Services/Download/DownloadEngine.h"

#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"
#include "Platform/DetachedProcess.h"
#include "Platform/LogCategories.h"
#include "Services/Download/DaemonSetup.h"
#include "Services/Download/JsonRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <csignal>

using namespace std::chrono_literals;

namespace {

constexpr int PortsTried = 5;
constexpr int LaunchAttempts = 20;
constexpr int RetireAttempts = 40; // SIGTERM takes the daemon about 2.5 s
constexpr auto AttemptPause = 250ms;
constexpr auto ProbeRetryPause = 800ms;
const QString SessionGet = QStringLiteral("session-get");

bool portIsFree(int port)
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, quint16(port));
}

QString writableOrDownloads(const std::optional<QString>& folder)
{
    if (folder && !folder->isEmpty() && QFileInfo(*folder).isDir() && QFileInfo(*folder).isWritable())
        return *folder;
    return QDir::homePath() + QStringLiteral("/Downloads");
}

} // namespace

DownloadEngineSettings DownloadEngineSettings::following(const AppSettings& settings)
{
    const AppSettings* source = &settings;
    DownloadEngineSettings result;
    result.transmissionPort = [source] { return int(source->transmissionPort()); };
    result.peerPort = [source] { return int(source->peerPort()); };
    result.moviesFolder = [source] { return source->moviesFolderPath(); };
    result.seriesFolder = [source] { return source->seriesFolderPath(); };
    result.maxSpeedProfile = [source] { return source->maxSpeedProfile(); };
    result.downloadStartDelay = [source] {
        return int(std::clamp<qint64>(source->downloadStartDelay(), 0, std::numeric_limits<int>::max()));
    };
    result.clearing = [source] {
        return ClearingRule::Settings { source->clearFinishedDownloads(), source->seedBeforeClearing(),
            source->clearPublicDownloads() };
    };
    return result;
}

DownloadEngine::DownloadEngine(DownloadEngineSettings settings, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_clock(clock)
    , m_rpc(m_settings.transmissionPort())
    , m_scheduledStarts(loadScheduledStarts())
    , m_restartWindowStart(clock.monotonic())
{
    m_rescuedHashes = loadRescued();
    m_labels = loadLabels();
    m_pausedByUser = loadPausedByUser();
}

// The daemon is left running: the quit rule has already decided about it.
DownloadEngine::~DownloadEngine()
{
    ++m_pollGeneration;
    ++m_watchdogGeneration;
}

pid_t DownloadEngine::launchedPid() const
{
    return m_daemon ? m_daemon->pid() : 0;
}

QString DownloadEngine::defaultDestination(MediaKind kind) const
{
    return writableOrDownloads(kind == MediaKind::series ? m_settings.seriesFolder() : m_settings.moviesFolder());
}

QCoro::Task<> DownloadEngine::start()
{
    if (m_isRunning || m_isStarting)
        co_return;
    m_shouldRun = true;
    beginWatchdog();
    setStarting(true);
    setLastError(std::nullopt);
    const std::optional<QString> daemon = m_daemonLocator();
    if (!daemon) {
        setLastError(QStringLiteral("Moteur de téléchargement introuvable. Installez le paquet « transmission-daemon » "
                                    "(sudo apt install transmission-daemon), puis réessayez."));
        setStarting(false);
        co_return;
    }
    m_rpc.setCredentials(DaemonSetup::credentials(DaemonSetup::configFolder()));
    consolidateEngines();
    QPointer<DownloadEngine> self(this);
    const std::optional<EngineState> recorded = readState();
    if (recorded && isOurDaemon(recorded->pid) && co_await retireUnreachableDaemon(*recorded)) {
        if (self)
            co_await adoptRecorded(*recorded);
    } else if (self) {
        co_await scanPorts(*daemon);
    }
}

// A daemon of ours that refuses our login (its credentials file was lost) cannot be driven: it is
// asked to end so that a fresh one can take the folder. Answers whether it may be adopted.
QCoro::Task<bool> DownloadEngine::retireUnreachableDaemon(EngineState state)
{
    m_rpc.updatePort(state.port);
    QPointer<DownloadEngine> self(this);
    const TransmissionRPC::Reply reply = co_await m_rpc.call(SessionGet);
    if (!self || reply.ok() || reply.error().kind != RPCError::Kind::Unauthorized)
        co_return true;
    if (!isOurDaemon(state.pid))
        co_return false;
    qCWarning(lcDownloads).noquote()
        << QStringLiteral("Moteur existant sans nos identifiants, arrêt (pid %1)").arg(state.pid);
    ::kill(state.pid, SIGTERM);
    for (int attempt = 0; attempt < RetireAttempts && self && isOurDaemon(state.pid); ++attempt)
        co_await m_clock.sleep(AttemptPause);
    if (self)
        clearState();
    co_return false;
}

QCoro::Task<> DownloadEngine::adoptRecorded(EngineState state)
{
    m_rpc.updatePort(state.port);
    setActivePort(state.port);
    m_consecutiveFailures = 0;
    setRunning(true);
    qCInfo(lcDownloads).noquote()
        << QStringLiteral("Moteur existant repris (pid %1, port %2)").arg(state.pid).arg(state.port);
    co_await beginRunning(true);
}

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
            const bool ours = co_await isOurEngine(port);
            if (!self)
                co_return;
            if (ours) {
                co_await adoptAnswering(port);
                co_return;
            }
            qCInfo(lcDownloads).noquote()
                << QStringLiteral("Port %1 occupé par un autre moteur, on passe au suivant").arg(port);
            continue;
        }
        if (portIsFree(port)) {
            co_await launch(daemon, port);
            co_return;
        }
    }
    const int shown = m_settings.transmissionPort();
    setLastError(QStringLiteral("Aucun port libre entre %1 et %2. Fermez une autre application de téléchargement, "
                                "ou changez de port dans les Réglages.")
                     .arg(shown)
                     .arg(shown + PortsTried - 1));
    setStarting(false);
}

// A daemon of ours found by the port scan: taken as it is, without a first pass.
QCoro::Task<> DownloadEngine::adoptAnswering(int port)
{
    setActivePort(port);
    m_consecutiveFailures = 0;
    setRunning(true);
    co_await beginRunning(false);
}

QCoro::Task<bool> DownloadEngine::probe()
{
    QPointer<DownloadEngine> self(this);
    if ((co_await m_rpc.call(SessionGet)).ok())
        co_return true;
    if (!self)
        co_return false;
    co_await m_clock.sleep(ProbeRetryPause);
    if (!self)
        co_return false;
    co_return (co_await m_rpc.call(SessionGet)).ok();
}

// Ours only when the daemon reports our configuration folder and the process listening there is a
// daemon of ours by the process table (our executable, our user, that very folder).
QCoro::Task<bool> DownloadEngine::isOurEngine(int port)
{
    const std::optional<QString> folder = co_await remoteConfigDirectory();
    if (!folder || QDir::cleanPath(*folder) != QDir::cleanPath(DaemonSetup::configFolder()))
        co_return false;
    const QList<EngineState> ours = runningEngines();
    co_return std::any_of(ours.begin(), ours.end(), [port](const EngineState& engine) { return engine.port == port; });
}

QCoro::Task<std::optional<QString>> DownloadEngine::remoteConfigDirectory()
{
    const TransmissionRPC::Reply reply = co_await m_rpc.call(SessionGet);
    if (!reply.ok() || !reply->value(QLatin1String("config-dir")).isString())
        co_return std::nullopt;
    co_return reply->value(QLatin1String("config-dir")).toString();
}

QStringList DownloadEngine::daemonArguments(int port) const
{
    const QString folder = DaemonSetup::configFolder();
    // The login comes from settings.json: a password on the command line would show in /proc.
    return { QStringLiteral("--foreground"), QStringLiteral("--config-dir"), folder, QStringLiteral("--port"),
        QString::number(port), QStringLiteral("--auth"), QStringLiteral("--rpc-bind-address"),
        QStringLiteral("127.0.0.1"), QStringLiteral("--allowed"), QStringLiteral("127.0.0.1"),
        QStringLiteral("--logfile"), folder + QStringLiteral("/daemon.log"), QStringLiteral("--log-error"),
        QStringLiteral("--peerport"), QString::number(peerPort()), QStringLiteral("--download-dir"),
        defaultDestination(MediaKind::movie) };
}

QCoro::Task<> DownloadEngine::launch(QString daemon, int port)
{
    m_rpc.updatePort(port);
    setActivePort(port);
    const QString folder = DaemonSetup::configFolder();
    QDir().mkpath(folder);
    const Result<Done, QString> prepared = DaemonSetup::prepareSettings(folder, DaemonSetup::credentials(folder));
    auto launched = prepared.ok() ? DetachedProcess::start(daemon, daemonArguments(port), this)
                                  : Result<DetachedProcess*, QString>(prepared.error());
    if (!launched.ok()) {
        setLastError(QStringLiteral("Impossible de démarrer le moteur : ") + launched.error());
        setStarting(false);
        co_return;
    }
    DetachedProcess* process = launched.value();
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
        co_await m_clock.sleep(AttemptPause);
        if (!self || !process || !process->isRunning())
            co_return false;
        if (co_await probe())
            co_return true;
        if (!self)
            co_return false;
    }
    co_return false;
}

std::optional<EngineState> DownloadEngine::consolidateEngines()
{
    const QList<EngineState> running = runningEngines();
    const std::optional<EngineState> recorded = readState();
    std::optional<EngineState> kept;
    for (const EngineState& engine : running) {
        if (recorded && engine.pid == recorded->pid)
            kept = engine;
    }
    if (!kept && running.isEmpty())
        return std::nullopt;
    if (!kept)
        kept = running.last();
    for (const EngineState& engine : running) {
        // Checked again right before the signal: the pid must still be a daemon of ours.
        if (engine.pid == kept->pid || !isOurDaemon(engine.pid))
            continue;
        qCInfo(lcDownloads).noquote()
            << QStringLiteral("Moteur surnuméraire supprimé (pid %1, port %2)").arg(engine.pid).arg(engine.port);
        ::kill(engine.pid, SIGKILL);
    }
    writeState(kept->pid, kept->port);
    return kept;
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

// Ends the daemon we launched; its record goes at once, so that no later start adopts a daemon
// that is on its way out. An adopted daemon is left alone.
void DownloadEngine::letDaemonGo()
{
    if (m_daemon) {
        m_daemon->terminate();
        m_daemon = nullptr;
        QFile::remove(DaemonSetup::configFolder() + QStringLiteral("/daemon.state"));
    }
    clearState();
}

void DownloadEngine::stop()
{
    m_shouldRun = false;
    ++m_watchdogGeneration;
    m_watching = false;
    cancelPolling();
    letDaemonGo();
    setRunning(false);
    setBusy(false);
    m_consecutiveFailures = 0;
    setDockProgress(std::nullopt);
}

void DownloadEngine::shutdownIfIdle()
{
    for (const Torrent& torrent : std::as_const(m_torrents)) {
        if (torrent.percentDone < 1.0 || torrent.status == Torrent::Status::Seeding) {
            qCInfo(lcDownloads) << "Téléchargements en cours : le moteur reste actif après la fermeture";
            return;
        }
    }
    letDaemonGo();
    setDockProgress(std::nullopt);
}

QCoro::Task<> DownloadEngine::refreshSession()
{
    QPointer<DownloadEngine> self(this);
    const TransmissionRPC::Reply reply = co_await m_rpc.call(SessionGet);
    if (!self)
        co_return;
    if (!reply.ok()) {
        setLastError(reply.error().description());
        co_return;
    }
    const QJsonObject& session = reply.value();
    // A limit switched off in the daemon still shows the value stored there.
    const int down = int(JsonRead::integer(session, QLatin1String("speed-limit-down")).value_or(0));
    const int up = int(JsonRead::integer(session, QLatin1String("speed-limit-up")).value_or(0));
    const double ratio = JsonRead::numberOr(session, QLatin1String("seedRatioLimit"), 2.0);
    const bool ratioOn = JsonRead::boolOr(session, QLatin1String("seedRatioLimited"), false);
    if (down == m_downloadLimitKBps && up == m_uploadLimitKBps && ratio == m_seedRatioLimit
        && ratioOn == m_seedRatioEnabled)
        co_return;
    m_downloadLimitKBps = down;
    m_uploadLimitKBps = up;
    m_seedRatioLimit = ratio;
    m_seedRatioEnabled = ratioOn;
    Q_EMIT sessionValuesChanged();
}
