// The poll loop, the watchdog and the restart.
#include "App/LogCategories.h"
#include "Platform/Clock.h"
#include "Platform/DetachedProcess.h"
#include "Services/Download/DownloadEngine.h"

#include <QJsonArray>

using namespace std::chrono_literals;

namespace {

constexpr auto BusyPollPause = 1500ms;
constexpr auto IdlePollPause = 5s;
constexpr auto WatchdogPause = 10s;
constexpr auto RestartWindow = 300s;
constexpr int RestartsPerWindow = 5;
constexpr auto RestartPause = 2s;
constexpr int FailuresBeforeBusy = 3;

const QJsonArray& pollFields()
{
    static const QJsonArray fields { "id", "hashString", "name", "status", "totalSize", "downloadedEver",
        "uploadedEver", "percentDone", "rateDownload", "rateUpload", "peersConnected", "peersSendingToUs", "eta",
        "errorString", "downloadDir", "queuePosition" };
    return fields;
}

bool somethingMoves(const QList<Torrent>& torrents)
{
    return std::any_of(torrents.begin(), torrents.end(), [](const Torrent& torrent) {
        return (torrent.status == Torrent::Status::Downloading || torrent.status == Torrent::Status::Seeding)
            && torrent.percentDone < 1.0;
    });
}

} // namespace

void DownloadEngine::beginPolling()
{
    cancelPolling();
    pollLoop(m_pollGeneration);
}

void DownloadEngine::cancelPolling()
{
    ++m_pollGeneration;
}

QCoro::Task<> DownloadEngine::pollLoop(int generation)
{
    QPointer<DownloadEngine> self(this);
    auto current = [&] { return self && self->m_pollGeneration == generation && self->m_isRunning; };
    while (current()) {
        co_await refresh();
        if (!current())
            co_return;
        co_await m_clock.sleep(somethingMoves(m_torrents) ? BusyPollPause : IdlePollPause);
    }
}

QCoro::Task<> DownloadEngine::refresh()
{
    if (!m_isRunning)
        co_return;
    QPointer<DownloadEngine> self(this);
    QJsonObject arguments;
    arguments.insert(QLatin1String("fields"), pollFields());
    const TransmissionRPC::Reply reply = co_await m_rpc.call(QString::fromLatin1("torrent-get"), arguments);
    if (!self)
        co_return;
    if (!reply.ok()) {
        failedPass(reply.error());
        co_return;
    }
    const QJsonValue entries = reply->value(QLatin1String("torrents"));
    if (!entries.isArray())
        co_return;
    QList<Torrent> torrents;
    for (const QJsonValue& entry : entries.toArray()) {
        if (std::optional<Torrent> torrent = decode(entry.toObject()))
            torrents.append(std::move(*torrent));
    }
    TorrentOrder::byQueuePosition(torrents);
    // File lists are loaded once per transfer and carried from one snapshot to the next.
    for (const Torrent& previous : std::as_const(m_torrents)) {
        if (previous.files.isEmpty())
            continue;
        for (Torrent& torrent : torrents) {
            if (torrent.id == previous.id)
                torrent.files = previous.files;
        }
    }
    setTorrents(std::move(torrents));
    m_consecutiveFailures = 0;
    setBusy(false);
}

void DownloadEngine::failedPass(const RPCError& error)
{
    ++m_consecutiveFailures;
    if (daemonIsAlive()) {
        if (m_consecutiveFailures >= FailuresBeforeBusy)
            setBusy(true);
        return;
    }
    if (m_consecutiveFailures < FailuresBeforeBusy)
        return;
    qCInfo(lcDownloads).noquote() << QStringLiteral("Moteur disparu après %1 tentatives").arg(m_consecutiveFailures);
    setRunning(false);
    setBusy(false);
    clearState();
    cancelPolling();
    if (!m_shouldRun)
        setLastError(error.description());
}

bool DownloadEngine::daemonIsAlive()
{
    if (m_daemon && m_daemon->isRunning())
        return true;
    const std::optional<EngineState> recorded = readState();
    return recorded && isOurDaemon(recorded->pid);
}

QCoro::Task<> DownloadEngine::retryParkedOnce()
{
    QJsonArray ids;
    for (const Torrent& torrent : std::as_const(m_torrents)) {
        if (torrent.status == Torrent::Status::Stopped && torrent.percentDone < 0.999)
            ids.append(torrent.id);
    }
    if (ids.isEmpty())
        co_return;
    const auto count = ids.size();
    QJsonObject arguments;
    arguments.insert(QLatin1String("ids"), ids);
    const TransmissionRPC::Reply reply = co_await m_rpc.call(QString::fromLatin1("torrent-start"), arguments);
    if (reply.ok())
        qCInfo(lcDownloads).noquote()
            << QStringLiteral("Nouvelle tentative pour %1 téléchargement(s) en pause").arg(count);
}

void DownloadEngine::beginWatchdog()
{
    if (m_watching)
        return;
    m_watching = true;
    watchdogLoop(++m_watchdogGeneration);
}

QCoro::Task<> DownloadEngine::watchdogLoop(int generation)
{
    QPointer<DownloadEngine> self(this);
    while (self && self->m_watchdogGeneration == generation) {
        co_await m_clock.sleep(WatchdogPause);
        if (!self || self->m_watchdogGeneration != generation)
            co_return;
        co_await watchdogPass();
    }
}

QCoro::Task<> DownloadEngine::watchdogPass()
{
    if (!m_shouldRun || m_isStarting)
        co_return;
    if (daemonIsAlive()) {
        if (!m_isRunning) {
            setRunning(true);
            beginPolling();
        }
        co_return;
    }
    if (m_isRunning)
        co_return;
    if (m_clock.monotonic() - m_restartWindowStart > RestartWindow) {
        m_restartWindowStart = m_clock.monotonic();
        m_restartsInWindow = 0;
    }
    if (m_restartsInWindow >= RestartsPerWindow)
        co_return;
    ++m_restartsInWindow;
    qCInfo(lcDownloads).noquote()
        << QStringLiteral("Moteur absent, relance automatique (%1/%2)").arg(m_restartsInWindow).arg(RestartsPerWindow);
    co_await start();
}

QCoro::Task<> DownloadEngine::restartEngine()
{
    QPointer<DownloadEngine> self(this);
    stop();
    co_await m_clock.sleep(RestartPause);
    if (!self)
        co_return;
    co_await start();
    if (!self || !m_isRunning)
        co_return;
    setDisconnected(false);
    co_await refresh();
    if (self && m_notify)
        m_notify(QStringLiteral("Moteur de téléchargement relancé"),
            QStringLiteral("Il ne joignait plus aucun tracker. Vos téléchargements reprennent."));
}

void DownloadEngine::setTorrents(QList<Torrent> torrents)
{
    if (torrents == m_torrents)
        return;
    m_torrents = std::move(torrents);
    Q_EMIT torrentsChanged();
}

void DownloadEngine::setRunning(bool running)
{
    if (std::exchange(m_isRunning, running) != running)
        Q_EMIT isRunningChanged();
}

void DownloadEngine::setStarting(bool starting)
{
    if (std::exchange(m_isStarting, starting) != starting)
        Q_EMIT isStartingChanged();
}

void DownloadEngine::setBusy(bool busy)
{
    if (std::exchange(m_isBusy, busy) != busy)
        Q_EMIT isBusyChanged();
}

void DownloadEngine::setDisconnected(bool disconnected)
{
    if (std::exchange(m_isDisconnected, disconnected) != disconnected)
        Q_EMIT isDisconnectedChanged();
}

void DownloadEngine::setLastError(std::optional<QString> error)
{
    if (m_lastError == error)
        return;
    m_lastError = std::move(error);
    Q_EMIT lastErrorChanged();
}

void DownloadEngine::setActivePort(int port)
{
    if (std::exchange(m_activePort, port) != port)
        Q_EMIT activePortChanged();
}
