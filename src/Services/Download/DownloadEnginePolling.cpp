// The poll loop, the watchdog and the restart.
#include "Models/FrenchCount.h"
#include "Platform/Clock.h"
#include "Platform/DetachedProcess.h"
#include "Platform/LogCategories.h"
#include "Services/Download/DownloadEngine.h"

#include <QJsonArray>

using namespace std::chrono_literals;

namespace {

// Polls the daemon for its transfers, publishes them and runs the checks that need a fresh list,
// while a separate watchdog loop notices a daemon that has gone and starts another. The poll loop
// and other callers meet in refresh(), which allows one pass at a time. Each loop carries a
// generation number and ends at its next test once that number is no longer current; nothing is
// interrupted in the middle of a wait. The engine may be stopped or destroyed during a wait, so
// state is tested again before the work goes on. The setters at the end signal real changes only.
constexpr auto BusyPollPause = 1500ms;
constexpr auto IdlePollPause = 5s;
constexpr auto WatchdogPause = 10s;
constexpr auto RestartWindow = 300s;
constexpr int RestartsPerWindow = 5;
constexpr auto RestartPause = 2s;
constexpr int FailuresBeforeBusy = 3;

const QJsonArray& fileFields()
{
    static const QJsonArray fields { "id", "files", "fileStats" };
    return fields;
}

// Each transfer keeps the file list loaded for it earlier.
void keepLoadedFiles(QList<Torrent>& torrents, const QList<Torrent>& previous)
{
    // Pointers into `previous`, not copies: they hold because that list is neither changed nor
    // freed before the function returns.
    QHash<qint64, const QList<TorrentFile>*> files;
    for (const Torrent& torrent : previous) {
        if (!torrent.files.isEmpty())
            files.insert(torrent.id, &torrent.files);
    }
    for (Torrent& torrent : torrents) {
        if (const QList<TorrentFile>* loaded = files.value(torrent.id))
            torrent.files = *loaded;
    }
}

} // namespace

void DownloadEngine::beginPolling()
{
    // Raising the generation first makes a loop still asleep end when it wakes, so two loops never
    // go on side by side. The flag is set before the call because a QCoro task runs at once, up to
    // its first wait.
    cancelPolling();
    m_pollActive = true;
    pollLoop(m_pollGeneration);
}

void DownloadEngine::cancelPolling()
{
    ++m_pollGeneration;
    m_pollActive = false;
}

void DownloadEngine::pausePolling()
{
    // all_of is true for an empty list, so polling also pauses when there is no transfer. One
    // incomplete transfer keeps it going.
    const bool allComplete = std::all_of(
        m_torrents.begin(), m_torrents.end(), [](const Torrent& torrent) { return torrent.percentDone >= 1.0; });
    if (allComplete)
        cancelPolling();
}

void DownloadEngine::resumePolling()
{
    if (m_isRunning && !m_pollActive)
        beginPolling();
}

QCoro::Task<> DownloadEngine::pollLoop(int generation)
{
    QPointer<DownloadEngine> self(this);
    // Goes through `self`, tested first, because `this` may be gone after a wait.
    auto current = [&] { return self && self->m_pollGeneration == generation && self->m_isRunning; };
    while (current()) {
        co_await refresh();
        if (!current())
            break;
        // Counted after the pass, so the pause fits the newest list: 1.5 s with an active
        // transfer, 5 s without.
        co_await m_clock.sleep(activeCount() > 0 ? BusyPollPause : IdlePollPause);
    }
    // A loop that was replaced leaves the flag alone, since it now speaks for its successor;
    // lowered here, it would make resumePolling() restart a loop that is already running.
    if (self && self->m_pollGeneration == generation)
        self->m_pollActive = false;
}

// Resumes a caller of refresh() when the pass under way ends.
struct DownloadEngine::EndOfPass
{
    DownloadEngine& engine;
    bool await_ready() const noexcept { return false; }
    // Only the handle is kept, so the caller sleeps until wakePassWaiters() resumes it.
    void await_suspend(std::coroutine_handle<> caller) { engine.m_passWaiters.push_back(caller); }
    void await_resume() const noexcept { }
};

// One pass at a time. A caller that comes while a pass runs waits for the next one, shared with
// every other caller of the meantime: a daemon that stalls for seconds never piles passes up.
QCoro::Task<> DownloadEngine::refresh()
{
    if (!m_isRunning)
        co_return;
    QPointer<DownloadEngine> self(this);
    if (m_passRunning) {
        m_passWanted = true;
        // The pass under way may have read the list before the caller's change, so it does not
        // count. During pass 7, 7 are started and 6 finished: the caller waits until 8 are
        // finished, is woken after pass 7 and waits again. If the engine stops in between,
        // m_passRunning falls and the wait ends without pass 8.
        const quint64 wanted = m_passesStarted + 1;
        while (self && self->m_passRunning && self->m_passesFinished < wanted)
            co_await EndOfPass { *this };
        co_return;
    }
    m_passRunning = true;
    // The loop goes by this local, not by m_passRunning, which a woken caller may have raised
    // again for a pass of its own.
    bool again = true;
    while (again) {
        // Lowered before the pass begins, so that a call arriving during it asks for another.
        m_passWanted = false;
        ++m_passesStarted;
        co_await onePass();
        if (!self)
            co_return;
        ++m_passesFinished;
        // Once this flag is down, a woken caller may become the runner of the next pass itself.
        again = m_passWanted && m_isRunning;
        // Must be settled before the waiters wake, as they test it. Left up after the last pass,
        // it could send them back to wait for a pass that nobody runs.
        m_passRunning = again;
        wakePassWaiters();
        if (!self)
            co_return;
    }
}

// Waiters resume here, one after the other; one that asks for a pass again is woken by the next.
void DownloadEngine::wakePassWaiters()
{
    std::vector<std::coroutine_handle<>> waiters;
    // A waiter that waits again adds itself to m_passWaiters during the loop below. Taking the
    // list out first keeps the iteration valid and leaves that waiter for the next pass.
    waiters.swap(m_passWaiters);
    QPointer<DownloadEngine> self(this);
    for (const std::coroutine_handle<>& waiter : waiters) {
        if (!self)
            return;
        waiter.resume();
    }
}

QCoro::Task<> DownloadEngine::onePass()
{
    QPointer<DownloadEngine> self(this);
    co_await runPortTest(ListeningPortTest, false);
    if (!self || !m_isRunning)
        co_return;
    // Dates recorded after the list was asked for belong to transfers the list may not hold yet.
    const QList<QString> dates = m_scheduledStarts.keys();
    auto asking = readSnapshot();
    Snapshot reply = co_await asking;
    if (!self)
        co_return;
    if (!reply.ok()) {
        failedPass(reply.error());
        co_return;
    }
    // An answer without a list is neither a success nor a failure: the transfers shown and the
    // failure count stay as they are.
    if (!*reply)
        co_return;
    QList<Torrent> torrents = std::move(**reply);
    // Must precede setTorrents(), which replaces the list the files are taken from.
    // loadMissingFiles() reads a list again only when its stamp changes, so one lost here would
    // stay lost until then.
    keepLoadedFiles(torrents, m_torrents);
    setTorrents(torrents);
    m_consecutiveFailures = 0;
    setBusy(false);
    updateDockProgress();
    co_await loadMissingFiles(torrents);
    if (!self)
        co_return;
    reportCompletions(torrents);
    if (!self)
        co_return;
    forgetIncomplete(torrents);
    forgetPausesOfGone(torrents);
    resolveMissingArtworkLater();
    co_await upkeep(std::move(torrents), QSet<QString>(dates.begin(), dates.end()));
}

// The periodic checks, in their order. A stopped engine (a restart for a cut link) ends the pass.
QCoro::Task<> DownloadEngine::upkeep(QList<Torrent> torrents, QSet<QString> datesKnown)
{
    QPointer<DownloadEngine> self(this);
    // Asked before each check after the first, since the one before may have stopped or destroyed
    // the engine while it waited.
    auto going = [&] { return self && self->m_isRunning; };
    co_await restoreDroppedPauses(torrents);
    if (going())
        co_await reparerLesDonneesCorrompues(torrents);
    if (going())
        co_await yieldVerificationToDownloads(torrents);
    if (going())
        co_await settleRescues();
    if (going())
        co_await testPeerPort(false);
    if (going())
        co_await refreshTrackerHealth(torrents);
    if (going())
        co_await reordonnerParSante(torrents);
    if (going())
        co_await surveillerLEcriture(torrents);
    if (going())
        co_await startDueTorrents(torrents, std::move(datesKnown));
    // Comes last because it removes transfers: the checks above work on `torrents`, which would
    // still name them.
    if (going())
        co_await clearFinishedIfNeeded();
}

// Reported before any artwork look-up, so that a slow metadata service never delays it. A
// transfer reported in an earlier run gets its completion time (for the clearing rule), not a
// second announcement.
void DownloadEngine::reportCompletions(const QList<Torrent>& torrents)
{
    QList<Torrent> completed;
    QSet<QString> reported = reportedHashes();
    for (const Torrent& torrent : torrents) {
        // The test on the hash keeps the first completion time. Without it each pass would set the
        // time to now, and the age given to the clearing rule would never grow.
        if (torrent.percentDone < 1.0 || m_completedHashes.contains(torrent.hash))
            continue;
        m_completedHashes.insert(torrent.hash);
        m_completedAt.insert(torrent.hash, m_clock.now());
        if (reported.contains(torrent.hash))
            continue;
        reported.insert(torrent.hash);
        qCInfo(lcDownloads).noquote() << QStringLiteral("Téléchargement terminé : %1").arg(torrent.name);
        completed.append(torrent);
    }
    // Recorded before the callbacks run, so that a run cut short during one of them does not
    // announce the same transfers again.
    setReportedHashes(std::move(reported));
    QPointer<DownloadEngine> self(this);
    for (const Torrent& torrent : std::as_const(completed)) {
        // Tested at each turn: a callback may destroy the engine or withdraw the handler.
        if (!self || !m_onCompletion)
            return;
        // The engine's own record carries the file list loaded for it.
        const auto current = std::find_if(m_torrents.cbegin(), m_torrents.cend(),
            [&](const Torrent& candidate) { return candidate.id == torrent.id; });
        m_onCompletion(current != m_torrents.cend() ? Torrent(*current) : torrent);
    }
}

// A transfer that drops below 100 % (a verification, files wanted again) is reported again.
void DownloadEngine::forgetIncomplete(const QList<Torrent>& torrents)
{
    // A copy is edited and handed back; when nothing was removed, setReportedHashes() finds it
    // equal and writes nothing.
    QSet<QString> reported = reportedHashes();
    for (const Torrent& torrent : torrents) {
        if (torrent.percentDone < 1.0) {
            m_completedHashes.remove(torrent.hash);
            m_completedAt.remove(torrent.hash);
            reported.remove(torrent.hash);
        }
    }
    setReportedHashes(std::move(reported));
}

void DownloadEngine::forgetCompletion(const QString& hash)
{
    // Both memories must go. With the saved record alone removed, reportCompletions() would still
    // skip the hash for the rest of this run.
    m_completedHashes.remove(hash);
    m_completedAt.remove(hash);
    QSet<QString> reported = reportedHashes();
    reported.remove(hash);
    setReportedHashes(std::move(reported));
}

void DownloadEngine::setCompletionRecord(CompletionRecord record)
{
    m_completionRecord = std::move(record);
    // Drops the cached set, so that the next reportedHashes() loads from the new record.
    m_reportedHashes.reset();
}

const QSet<QString>& DownloadEngine::reportedHashes() const
{
    // Loaded at first use, then served from memory. Without a loader it starts empty.
    if (!m_reportedHashes)
        m_reportedHashes = m_completionRecord.load ? m_completionRecord.load() : QSet<QString>();
    return *m_reportedHashes;
}

void DownloadEngine::setReportedHashes(QSet<QString> hashes)
{
    // This comparison loads the record if nothing has yet, and spares a save at each pass that
    // changes nothing.
    if (hashes == reportedHashes())
        return;
    m_reportedHashes = std::move(hashes);
    if (m_completionRecord.save)
        m_completionRecord.save(*m_reportedHashes);
}

// Every consumer of `heldFiles()` needs the files of the transfers still written, not only of
// the finished ones. A list is read once per transfer, and again when its name or size changes (a
// renamed transfer, a magnet whose metadata came) and at its completion; the lists wanted come in
// one call, which after a launch may name thousands.
QCoro::Task<> DownloadEngine::loadMissingFiles(QList<Torrent> torrents)
{
    QHash<qint64, FileListStamp> upToDate;
    QHash<qint64, FileListStamp> wanted;
    for (const Torrent& torrent : std::as_const(torrents)) {
        // Completion is part of the stamp: a transfer read at 40 % carries false, so at 100 % its
        // stamp differs and the list is read again. A transfer whose stamp differs but whose size
        // is still zero goes into neither map and is looked at again next pass.
        const FileListStamp stamp { torrent.name, torrent.totalBytes, torrent.percentDone >= 1.0 };
        if (m_fileListStamps.value(torrent.id) == stamp)
            upToDate.insert(torrent.id, stamp);
        else if (torrent.totalBytes > 0)
            wanted.insert(torrent.id, stamp);
    }
    // The wanted ones are left out until their list has come, so a failed call is tried again at
    // the next pass.
    m_fileListStamps = upToDate; // transfers gone are forgotten
    if (wanted.isEmpty())
        co_return;
    QPointer<DownloadEngine> self(this);
    auto reading = fileLists(wanted.keys());
    const std::optional<FileLists> loaded = co_await reading;
    if (!self || !loaded)
        co_return;
    // Taken after the wait, as the list may have changed meanwhile. A transfer that has gone is
    // skipped; one the reply left out gets no stamp and is asked for again.
    QList<Torrent> current = m_torrents;
    for (Torrent& torrent : current) {
        if (const auto found = loaded->constFind(torrent.id); found != loaded->constEnd()) {
            torrent.files = *found;
            // The stamp from before the call: a name or size that changed during it will differ at
            // the next pass and cause another read.
            m_fileListStamps.insert(torrent.id, wanted.value(torrent.id));
        }
    }
    setTorrents(std::move(current));
}

// Asks for all the lists at once and halves the request as long as the answer is too large. `ids`
// must not be empty, which loadMissingFiles() ensures.
QCoro::Task<std::optional<DownloadEngine::FileLists>> DownloadEngine::fileLists(QList<qint64> ids)
{
    QJsonArray asked;
    for (const qint64 id : std::as_const(ids))
        asked.append(id);
    const QJsonObject arguments { { QStringLiteral("ids"), asked }, { QStringLiteral("fields"), fileFields() } };
    QPointer<DownloadEngine> self(this);
    auto asking = m_rpc.call<FileLists>(QString::fromLatin1("torrent-get"), arguments, &DownloadEngine::fileListsOf);
    Result<FileLists, RPCError> lists = co_await asking;
    if (lists)
        co_return std::optional<FileLists>(std::move(lists).value());
    // Only an oversized answer is worth splitting; any other error gives up until a later pass.
    if (!self || lists.error().kind != RPCError::Kind::Oversized)
        co_return std::nullopt;
    // One transfer cannot be split further. Its empty list counts as loaded, so that it gets a
    // stamp and the same oversized answer is not fetched at every pass.
    if (ids.size() == 1) {
        qCWarning(lcDownloads).noquote() << QStringLiteral(
            "Liste des fichiers du transfert %1 trop volumineuse : elle n'est pas lue")
                                                .arg(ids.front());
        co_return std::optional<FileLists>(FileLists { { ids.front(), {} } });
    }
    // Five ids become two and three, and the three, if still too many, one and two. From two ids
    // up neither half is empty, so the recursion ends.
    const qsizetype half = ids.size() / 2;
    auto first = fileLists(ids.first(half));
    std::optional<FileLists> joined = co_await first;
    // A half that fails voids the whole result: no stamp is set, and the next pass asks for
    // everything wanted again.
    if (!self || !joined)
        co_return std::nullopt;
    auto second = self->fileLists(ids.sliced(half));
    const std::optional<FileLists> rest = co_await second;
    if (!rest)
        co_return std::nullopt;
    joined->insert(*rest);
    co_return joined;
}

void DownloadEngine::failedPass(const RPCError& error)
{
    // Any pass that brings a list resets the count. The first two failures in a row change nothing
    // visible; the third marks a living daemon busy, or ends the running state when its process is
    // gone.
    ++m_consecutiveFailures;
    if (daemonIsAlive()) {
        if (m_consecutiveFailures >= FailuresBeforeBusy)
            setBusy(true);
        return;
    }
    if (m_consecutiveFailures < FailuresBeforeBusy)
        return;
    qCInfo(lcDownloads).noquote() << QStringLiteral("Moteur disparu après %1 tentatives").arg(m_consecutiveFailures);
    noteDaemonGone(error);
}

void DownloadEngine::noteDaemonGone(const RPCError& error)
{
    m_adoptedPid.reset();
    setRunning(false);
    setBusy(false);
    clearState();
    cancelPolling();
    // While the engine is meant to run the message is held back, since the watchdog takes over
    // from here.
    if (!m_shouldRun)
        setLastError(error.description());
}

bool DownloadEngine::daemonIsAlive()
{
    // Our own child first; the record then covers a daemon not launched by this run. A pid can
    // pass to another program, hence the check by isOurDaemon().
    if (m_daemon && m_daemon->isRunning())
        return true;
    const std::optional<EngineState> recorded = readState();
    return recorded && isOurDaemon(recorded->pid);
}

QCoro::Task<> DownloadEngine::retryParkedOnce()
{
    // A rescue transfer started before its check would download into the library file.
    QJsonArray ids;
    for (const Torrent& torrent : std::as_const(m_torrents)) {
        // The limit is 0.999, not 1: a transfer stopped at 99.95 % is left as it is.
        if (torrent.status == Torrent::Status::Stopped && torrent.percentDone < 0.999 && !isHeld(torrent)
            && !isRescue(torrent))
            ids.append(torrent.id);
    }
    if (ids.isEmpty())
        co_return;
    const auto count = ids.size();
    m_announceStrikes.clear();
    const TransmissionRPC::Reply reply = co_await command(QString::fromLatin1("torrent-start"), ids);
    if (reply.ok())
        qCInfo(lcDownloads).noquote() << QStringLiteral("Nouvelle tentative pour %1 en pause")
                                             .arg(FrenchCount::counted(count, u"téléchargement"));
}

void DownloadEngine::beginWatchdog()
{
    // A second call while the watchdog is on changes nothing.
    if (m_watching)
        return;
    m_watching = true;
    watchdogLoop(++m_watchdogGeneration);
}

QCoro::Task<> DownloadEngine::watchdogLoop(int generation)
{
    QPointer<DownloadEngine> self(this);
    while (self && self->m_watchdogGeneration == generation) {
        // Sleeps before it checks, so the first pass comes 10 s after the start of the loop.
        co_await m_clock.sleep(WatchdogPause);
        if (!self || self->m_watchdogGeneration != generation)
            co_return;
        co_await watchdogPass();
    }
}

QCoro::Task<> DownloadEngine::watchdogPass()
{
    // A start under way is left to finish; a slow one must not be doubled by another.
    if (!m_shouldRun || m_isStarting)
        co_return;
    if (m_isRunning) {
        QPointer<DownloadEngine> self(this);
        auto checking = checkRunningDaemon();
        co_await checking;
        // Goes on only when the check has just ended the running state and nobody has begun a
        // start in the meantime.
        if (!self || m_isRunning || !m_shouldRun || m_isStarting)
            co_return;
    }
    // The process lives though the engine is marked as not running: polling takes it up again, and
    // no restart is counted.
    if (daemonIsAlive()) {
        setRunning(true);
        beginPolling();
        co_return;
    }
    // The window is fixed, not sliding: it opens with the first restart after the last one lapsed.
    // After five restarts within 100 s, the sixth waits until more than 300 s have passed since
    // the opening.
    if (m_clock.monotonic() - m_restartWindowStart > RestartWindow) {
        m_restartWindowStart = m_clock.monotonic();
        m_restartsInWindow = 0;
    }
    if (m_restartsInWindow >= RestartsPerWindow)
        co_return;
    // Counted before the attempt, so that starts that fail use up the allowance too.
    ++m_restartsInWindow;
    qCInfo(lcDownloads).noquote()
        << QStringLiteral("Moteur absent, relance automatique (%1/%2)").arg(m_restartsInWindow).arg(RestartsPerWindow);
    co_await start();
}

// A daemon that no longer answers and no longer exists ends the running state at this probe, so
// that the restart below need not wait for three failed polls.
QCoro::Task<> DownloadEngine::checkRunningDaemon()
{
    QPointer<DownloadEngine> self(this);
    const TransmissionRPC::Reply reply = co_await m_rpc.call(QString::fromLatin1("session-get"));
    // Silence alone is not enough: a daemon that stalls but still exists is left to failedPass(),
    // which marks it busy. m_isRunning is read again because a failed poll may have ended the
    // running state during the call.
    if (!self || reply.ok() || !m_isRunning || daemonIsAlive())
        co_return;
    qCInfo(lcDownloads) << "Moteur disparu : il ne répond plus au contrôle";
    noteDaemonGone(reply.error());
}

QCoro::Task<> DownloadEngine::restartEngine()
{
    QPointer<DownloadEngine> self(this);
    halt();
    co_await m_clock.sleep(RestartPause);
    if (!self)
        co_return;
    co_await start();
    // start() can return without a running engine; the notice below must not claim a restart then.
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
    // Compares whole transfers, so a poll that brings nothing new does not disturb the views.
    if (torrents == m_torrents)
        return;
    m_torrents = std::move(torrents);
    Q_EMIT torrentsChanged();
}

void DownloadEngine::setRunning(bool running)
{
    // exchange() stores the new value before the signal goes out, so a slot that reads the state
    // sees the new one.
    if (std::exchange(m_isRunning, running) == running)
        return;
    if (!running) {
        lookForDaemonAgain(); // a start has just looked
        setActivePeerPort(0);
        setPeerPortTaken(false);
    }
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
    // The same message twice in a row sends one signal; nullopt clears the error.
    if (m_lastError == error)
        return;
    m_lastError = std::move(error);
    if (m_lastError)
        lookForDaemonAgain();
    Q_EMIT lastErrorChanged();
}

void DownloadEngine::setActivePort(int port)
{
    if (std::exchange(m_activePort, port) != port)
        Q_EMIT activePortChanged();
}

void DownloadEngine::setActivePeerPort(int port)
{
    if (std::exchange(m_activePeerPort, port) != port)
        Q_EMIT peerPortChanged();
}

void DownloadEngine::setPeerPortTaken(bool taken)
{
    // Shares its signal with setActivePeerPort(), so a listener has to read both the port and this
    // flag.
    if (std::exchange(m_peerPortTaken, taken) != taken)
        Q_EMIT peerPortChanged();
}
