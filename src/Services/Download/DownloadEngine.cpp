/*
 * Creates and ends the engine's running state, and reads back the session limits of the
 * transmission-daemon. A start locates the program, loads the RPC credentials, waits for daemons
 * still ending, then adopts the recorded daemon or goes on to scan the ports. A stop first asks
 * the daemon in use to end, then clears the running state and watches that process until it is
 * gone. Work that suspends checks that the engine still exists before touching its members again.
 */
#include "Services/Download/DownloadEngine.h"

#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"
#include "Platform/DetachedProcess.h"
#include "Platform/LogCategories.h"
#include "Platform/ProcessHandle.h"
#include "Services/Download/DaemonSetup.h"
#include "Services/Download/JsonRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <tuple>

using namespace std::chrono_literals;

namespace {

const QString SessionGet = QStringLiteral("session-get");

QString writableOrDownloads(const std::optional<QString>& folder)
{
    // An unset, empty, missing or read-only folder falls through to ~/Downloads, which is returned
    // without the same checks.
    if (folder && !folder->isEmpty() && QFileInfo(*folder).isDir() && QFileInfo(*folder).isWritable())
        return *folder;
    return QDir::homePath() + QStringLiteral("/Downloads");
}

} // namespace

DownloadEngineSettings DownloadEngineSettings::following(const AppSettings& settings)
{
    // The lambdas copy this pointer, so each call reads the setting as it stands at that moment.
    const AppSettings* source = &settings;
    DownloadEngineSettings result;
    result.transmissionPort = [source] { return int(source->transmissionPort()); };
    result.peerPort = [source] { return int(source->peerPort()); };
    result.moviesFolder = [source] { return source->moviesFolderPath(); };
    result.seriesFolder = [source] { return source->seriesFolderPath(); };
    result.maxSpeedProfile = [source] { return source->maxSpeedProfile(); };
    result.downloadStartDelay = [source] {
        // Clamped while still 64-bit, so the narrowing cannot wrap: -5 gives 0, and 3000000000
        // gives 2147483647.
        return int(std::clamp<qint64>(source->downloadStartDelay(), 0, std::numeric_limits<int>::max()));
    };
    result.clearing = [source] {
        return ClearingRule::Settings { source->clearFinishedDownloads(), source->seedBeforeClearing(),
            source->clearPublicDownloads() };
    };
    return result;
}

// The RPC port is read through m_settings because the parameter has been moved from by then; this
// relies on m_settings being declared before m_rpc.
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
    // Both flags are tested, and isStarting set, before the first suspension, so a second call
    // made during the waits below returns here.
    if (m_isRunning || m_isStarting)
        co_return;
    m_shouldRun = true;
    if (std::exchange(m_stopFailed, false))
        Q_EMIT isStoppingChanged();
    beginWatchdog();
    setStarting(true);
    setLastError(std::nullopt);
    const std::optional<QString> daemon = m_daemonLocator();
    if (!daemon) {
        setLastError(QStringLiteral("Moteur de téléchargement introuvable. Installez le paquet « transmission-daemon » "
                                    "(sudo apt install transmission-daemon), puis réessayez."));
        setDaemonFound(false); // what was just looked for, after the error that forgets it
        setStarting(false);
        co_return;
    }
    setDaemonFound(true);
    m_rpc.setCredentials(DaemonSetup::credentials(DaemonSetup::configFolder()));
    // The engine may be destroyed while this coroutine is suspended; the pointer then reads null,
    // and no member may be used.
    QPointer<DownloadEngine> self(this);
    auto waiting = waitForStoppingDaemons();
    co_await waiting;
    if (!self)
        co_return;
    consolidateEngines();
    const std::optional<EngineState> recorded = readState();
    // Stays false without a recorded daemon, so the record is dereferenced below only when there
    // is one.
    bool adoptable = false;
    if (recorded) {
        auto checking = mayAdopt(*recorded);
        adoptable = co_await checking;
    }
    if (!self)
        co_return;
    // isStarting is still true here: this method clears it itself only when the program was not
    // found.
    if (adoptable)
        co_await adoptRecorded(*recorded);
    else
        co_await scanPorts(*daemon);
}

void DownloadEngine::stop()
{
    // Must come before halt(), which lets go of the daemon; the handle keeps the process reachable
    // for watchStop().
    std::optional<ProcessHandle> ending = endDaemonInUse();
    halt();
    if (ending)
        watchStop(std::move(*ending));
}

// The running state ends with the daemon we launched; an adopted one is adopted again by the
// next start.
void DownloadEngine::halt()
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
        // A stopped transfer at 0.4 keeps the daemon alive, while one stopped at 1.0 does not; an
        // empty list lets it go. The list is the last one published, not a fresh read.
        if (torrent.percentDone < 1.0 || torrent.status == Torrent::Status::Seeding) {
            qCInfo(lcDownloads) << "Téléchargements en cours : le moteur reste actif après la fermeture";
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
    // A reply without the port keeps the current one. This precedes the comparison below, whose
    // early return would otherwise skip it.
    setActivePeerPort(JsonRead::integerOr(session, QLatin1String("peer-port"), m_activePeerPort));
    // A limit switched off in the daemon keeps the value stored there, told apart by its switch.
    const int down = JsonRead::integerOr(session, QLatin1String("speed-limit-down"), 0);
    const int up = JsonRead::integerOr(session, QLatin1String("speed-limit-up"), 0);
    const bool downOn = JsonRead::boolOr(session, QLatin1String("speed-limit-down-enabled"), false);
    const bool upOn = JsonRead::boolOr(session, QLatin1String("speed-limit-up-enabled"), false);
    const double ratio = JsonRead::numberOr(session, QLatin1String("seedRatioLimit"), 2.0);
    const bool ratioOn = JsonRead::boolOr(session, QLatin1String("seedRatioLimited"), false);
    // Switching off a limit of 500 leaves the value at 500 and changes only its switch, so the
    // switches are compared too.
    if (std::tie(down, up, downOn, upOn, ratio, ratioOn)
        == std::tie(m_downloadLimitKBps, m_uploadLimitKBps, m_downloadLimitOn, m_uploadLimitOn, m_seedRatioLimit,
            m_seedRatioEnabled))
        co_return;
    // Both lists must keep the same order: two swapped integers or switches would still compile.
    std::tie(m_downloadLimitKBps, m_uploadLimitKBps, m_downloadLimitOn, m_uploadLimitOn, m_seedRatioLimit,
        m_seedRatioEnabled)
        = std::tie(down, up, downOn, upOn, ratio, ratioOn);
    Q_EMIT sessionValuesChanged();
}
