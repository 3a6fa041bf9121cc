// Tracker health: problems of stalled transfers, ratio refusals, parking and reviving, and the
// engine's own link seemingly cut.
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/JsonRead.h"
#include "Services/Download/TrackerMessage.h"

#include <QJsonArray>

using namespace std::chrono_literals;

namespace {

// Watches the trackers of stalled transfers, one pass at a time from refreshTrackerHealth. A pass
// first decides whether the engine's own link looks cut, and in that case only counts the outage
// and may restart the engine. Otherwise it updates the problems by hash, reports the sources,
// parks transfers that keep failing, revives parked ones whose trackers answer, and publishes the
// result last. Strike counts, outage counts and the published problems live in the engine between
// passes, so the order of these steps matters.
constexpr auto ProbeInterval = 60s;
constexpr int StrikesToPark = 3; // failing passes in a row
constexpr int OutagesBeforeRestart = 3; // link-cut passes
constexpr auto RestartSpacing = 300s;
constexpr int RestartsWithoutRecovery = 2;

bool isStalled(const Torrent& torrent)
{
    // Status is not looked at: a stopped transfer counts too, which keeps parked ones under
    // observation so that they can be revived.
    return torrent.percentDone < 1.0 && torrent.peersConnected == 0 && torrent.downloadRate == 0;
}

bool isFailure(const QString& result)
{
    // An empty result is no verdict yet and does not count as a failure.
    return !result.isEmpty() && result.compare(QLatin1String("success"), Qt::CaseInsensitive) != 0;
}

QStringList announceResults(const QJsonArray& trackerStats)
{
    QStringList results;
    for (const QJsonValue& stat : trackerStats) {
        const QJsonValue result = stat.toObject().value(QLatin1String("lastAnnounceResult"));
        if (result.isString())
            results.append(result.toString());
    }
    return results;
}

bool anyTrackerHasSeeders(const QJsonArray& trackerStats)
{
    return std::any_of(trackerStats.begin(), trackerStats.end(), [](const QJsonValue& stat) {
        // A missing count is taken as 0, and a negative one, the daemon's mark for unknown, does
        // not pass as seeders either.
        return JsonRead::integer(stat.toObject(), QLatin1String("seederCount")).value_or(0) > 0;
    });
}

// Every failing tracker fails to be reached, and nothing at all is received.
bool linkSeemsCut(const QJsonArray& entries, const QList<Torrent>& torrents)
{
    QStringList results;
    for (const QJsonValue& entry : entries)
        results += announceResults(entry.toObject().value(QLatin1String("trackerStats")).toArray());
    // The rates cover the whole list, while the entries come from stalled transfers alone: one
    // transfer still receiving is enough to rule out a cut link.
    qint64 receiving = 0;
    for (const Torrent& torrent : torrents)
        receiving += torrent.downloadRate;
    return receiving == 0 && TrackerMessage::allUnreachable(results);
}

} // namespace

QCoro::Task<> DownloadEngine::refreshTrackerHealth(QList<Torrent> torrents)
{
    QList<Torrent> stalled;
    for (const Torrent& torrent : std::as_const(torrents)) {
        if (isStalled(torrent))
            stalled.append(torrent);
    }
    if (stalled.isEmpty()) {
        // With nothing stalled, earlier problems and the ratio alert are cleared at once, without
        // waiting for the probe interval.
        publishTrackerHealth({}, std::nullopt);
        co_return;
    }
    const std::chrono::milliseconds now = m_clock.monotonic();
    // The comparison includes the bound: a pass exactly 60 s after the last probe is skipped.
    if (m_lastTrackerProbe && now - *m_lastTrackerProbe <= ProbeInterval)
        co_return;
    // Set before the wait, so a pass that starts meanwhile is held back and a failed call also
    // uses up the interval.
    m_lastTrackerProbe = now;
    QPointer<DownloadEngine> self(this);
    const QJsonArray fields { "hashString", "trackerStats" };
    const std::optional<QJsonArray> entries = co_await transferFields(idsOf(stalled), fields);
    if (!self || !entries)
        co_return;
    // Judged before any strike is counted; otherwise an outage on this side would park transfers
    // whose trackers are not to blame.
    if (linkSeemsCut(*entries, torrents)) {
        signalerLiaisonCoupee();
        co_return;
    }
    // The link is back: clearing both counters gives a later outage its full allowance of
    // restarts.
    if (m_isDisconnected) {
        setDisconnected(false);
        m_outageStrikes = 0;
        m_redemarragesInfructueux = 0;
    }
    // Starts from the carried problems, which readTrackerReplies then edits in place, so a
    // transfer without a usable entry keeps its earlier one.
    QHash<QString, QString> problems = carriedProblems(torrents);
    const std::optional<RatioAlert> alert = readTrackerReplies(*entries, problems);
    reportSources(problems, torrents);
    co_await parkHopelessTorrents(problems, stalled);
    if (self)
        co_await revivePromisingTorrents(problems, stalled);
    if (self)
        publishTrackerHealth(std::move(problems), alert);
}

// Problems of earlier passes stay while their transfer is listed, without a peer and incomplete.
QHash<QString, QString> DownloadEngine::carriedProblems(const QList<Torrent>& torrents) const
{
    QHash<QString, QString> problems;
    for (const Torrent& torrent : torrents) {
        const auto problem = m_announceProblems.constFind(torrent.hash);
        if (problem != m_announceProblems.cend() && torrent.peersConnected == 0 && torrent.percentDone < 1.0)
            problems.insert(torrent.hash, *problem);
    }
    return problems;
}

// Each transfer in the reply gets its problem from this pass: the first failing tracker names it,
// unless a tracker reports seeders; a transfer whose trackers answer again loses its problem (and,
// when parked, can be revived). The ratio alert is the last refusal of the pass, none when no
// tracker refuses any more.
std::optional<RatioAlert> DownloadEngine::readTrackerReplies(
    const QJsonArray& entries, QHash<QString, QString>& problems)
{
    std::optional<RatioAlert> alert;
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        const QJsonValue hash = entry.value(QLatin1String("hashString"));
        const QJsonValue stats = entry.value(QLatin1String("trackerStats"));
        if (!hash.isString() || !stats.isArray())
            continue;
        const QStringList results = announceResults(stats.toArray());
        const auto failure = std::find_if(results.begin(), results.end(), isFailure);
        // One tracker with seeders outweighs the failures of the others. Results "success" and
        // "timeout" without seeders still leave a problem, named after "timeout".
        if (anyTrackerHasSeeders(stats.toArray()) || failure == results.end()) {
            problems.remove(hash.toString());
            continue;
        }
        problems.insert(hash.toString(), TrackerMessage::readable(*failure));
        if (const std::optional<RatioAlert> ratio = TrackerMessage::ratioShortfall(*failure))
            alert = ratio;
    }
    return alert;
}

void DownloadEngine::reportSources(const QHash<QString, QString>& problems, const QList<Torrent>& torrents)
{
    auto sourceOf = [&](const QString& hash) { return m_labels.value(hash).source.value_or(QString()); };
    // Failures are reported before answers, so a source with one failing transfer and one with a
    // peer gets the answer last. Reports go out per transfer, and a source may therefore be named
    // several times in a pass.
    for (auto it = problems.cbegin(); it != problems.cend() && m_sourceReports.failed; ++it) {
        if (const QString source = sourceOf(it.key()); !source.isEmpty())
            m_sourceReports.failed(source);
    }
    for (const Torrent& torrent : torrents) {
        if (torrent.peersConnected < 1 || !m_sourceReports.answered)
            continue;
        if (const QString source = sourceOf(torrent.hash); !source.isEmpty())
            m_sourceReports.answered(source);
    }
}

void DownloadEngine::publishTrackerHealth(QHash<QString, QString> problems, std::optional<RatioAlert> alert)
{
    // Unchanged results emit no signal, which spares listeners a refresh on each pass.
    if (problems == m_announceProblems && alert == m_ratioAlert)
        return;
    m_announceProblems = std::move(problems);
    m_ratioAlert = alert;
    Q_EMIT trackerHealthChanged();
}

void DownloadEngine::signalerLiaisonCoupee()
{
    // The state change, its log line and the linkCut report happen once per outage; the strikes
    // below grow on each cut pass.
    if (!m_isDisconnected) {
        setDisconnected(true);
        qCInfo(lcDownloads) << "Aucun tracker joignable : la liaison du moteur semble coupée.";
        if (m_sourceReports.linkCut)
            m_sourceReports.linkCut();
    }
    ++m_outageStrikes;
    const std::chrono::milliseconds now = m_clock.monotonic();
    // Passes one and two only count; the third may restart. If the last restart is 300 s old or
    // less, strikes keep adding up and the first cut pass after that delay restarts.
    if (m_outageStrikes < OutagesBeforeRestart || (m_lastEngineRestart && now - *m_lastEngineRestart <= RestartSpacing))
        return;
    // This counter returns to zero only when a pass finds the link working, so one outage gets at
    // most two restarts.
    if (m_redemarragesInfructueux >= RestartsWithoutRecovery) {
        qCInfo(lcDownloads)
            << "Liaison toujours coupée, mais deux redémarrages n'y ont rien changé : on n'insiste plus.";
        return;
    }
    m_outageStrikes = 0;
    m_lastEngineRestart = now;
    ++m_redemarragesInfructueux;
    qCInfo(lcDownloads) << "Redémarrage du moteur : ses sockets ne mènent plus nulle part.";
    // Not awaited: the restart ends with a pass of its own, which waits for this one to end.
    restartEngine();
}

bool DownloadEngine::isParked(const Torrent& torrent) const
{
    // The strikes tell a parked transfer from one paused by the user: stopped with 3 strikes is
    // parked, stopped with 2 is not.
    return torrent.status == Torrent::Status::Stopped && m_announceStrikes.value(torrent.hash) >= StrikesToPark;
}

QCoro::Task<> DownloadEngine::parkHopelessTorrents(QHash<QString, QString> problems, QList<Torrent> stalled)
{
    QList<Torrent> parked;
    for (const Torrent& torrent : std::as_const(stalled)) {
        // Stopped transfers keep their strikes untouched, since isParked needs them to recognise
        // what was parked here.
        if (torrent.status == Torrent::Status::Stopped)
            continue;
        if (!problems.contains(torrent.hash)) {
            // A pass without a problem breaks the run: fail, fail, answer, fail leaves one strike,
            // not three.
            m_announceStrikes.remove(torrent.hash);
            continue;
        }
        // An unknown hash starts at 0. Testing for equality rather than "at least" orders the stop
        // on the third failure and does not repeat it.
        if (++m_announceStrikes[torrent.hash] == StrikesToPark) {
            parked.append(torrent);
            qCInfo(lcDownloads).noquote() << QStringLiteral("Mis en pause, tracker refusant : %1").arg(torrent.name);
        }
    }
    if (!parked.isEmpty())
        (void)co_await command(QStringLiteral("torrent-stop"), idsOf(parked));
}

// Only what this check parked comes back: a transfer the user paused, one waiting for its date
// and a rescue transfer stay as they are.
QCoro::Task<> DownloadEngine::revivePromisingTorrents(QHash<QString, QString> problems, QList<Torrent> stalled)
{
    QList<Torrent> revived;
    for (const Torrent& torrent : std::as_const(stalled)) {
        if (isParked(torrent) && !problems.contains(torrent.hash) && !isRescue(torrent) && !isHeld(torrent))
            revived.append(torrent);
    }
    for (const Torrent& torrent : std::as_const(revived)) {
        // Forgetting the strikes ends the parked state, and a transfer that fails again gets three
        // fresh passes before the next stop.
        m_announceStrikes.remove(torrent.hash);
        qCInfo(lcDownloads).noquote() << QStringLiteral("Relancé, le tracker répond de nouveau : %1").arg(torrent.name);
    }
    if (!revived.isEmpty())
        (void)co_await command(QStringLiteral("torrent-start"), idsOf(revived));
}
