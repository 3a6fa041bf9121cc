// Queue reordering by swarm health: starved transfers make way for well-provided ones.
#include "Models/FrenchCount.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/JsonRead.h"

#include <QJsonArray>

using namespace std::chrono_literals;

namespace {

constexpr auto ReorderInterval = 120s;
constexpr auto DownloadEngineReorderRestartPause = 400ms; // after each stop and each start of a starved transfer

} // namespace

QCoro::Task<> DownloadEngine::reordonnerParSante(QList<Torrent> torrents)
{
    QPointer<DownloadEngine> self(this);
    co_await finishRestarts(torrents);
    if (!self)
        co_return;
    QList<Torrent> incomplete;
    for (const Torrent& torrent : std::as_const(torrents)) {
        if (torrent.percentDone < 1.0)
            incomplete.append(torrent);
    }
    if (incomplete.size() < 2 || (m_dernierRangement && m_clock.monotonic() - *m_dernierRangement <= ReorderInterval))
        co_return;
    // Only transfers that receive nothing and that no one holds stopped can move. With fewer than
    // two, or none without a peer, the two groups cannot both fill: the trackers are not asked.
    QList<Torrent> candidates;
    bool anyWithoutPeer = false;
    for (const Torrent& torrent : std::as_const(incomplete)) {
        if (torrent.downloadRate == 0 && mayStartInBackground(torrent)) {
            candidates.append(torrent);
            anyWithoutPeer = anyWithoutPeer || torrent.peersConnected == 0;
        }
    }
    if (candidates.size() < 2 || !anyWithoutPeer)
        co_return;
    const QJsonArray fields { "id", "trackerStats" };
    const std::optional<QJsonArray> entries = co_await transferFields(idsOf(candidates), fields);
    if (!self || !entries)
        co_return;
    QHash<qint64, int> bestSeeders;
    for (const QJsonValue& entry : *entries) {
        if (const std::optional<qint64> id = JsonRead::integer(entry.toObject(), QLatin1String("id")))
            bestSeeders.insert(*id, TorrentOrder::bestSeederCount(entry.toObject()));
    }
    SwarmGroups groups = SwarmGroups::of(candidates, bestSeeders);
    if (groups.starved.isEmpty() || groups.wellProvided.isEmpty())
        co_return;
    m_dernierRangement = m_clock.monotonic();
    co_await reorder(std::move(groups), std::move(incomplete));
}

// The daemon carries out a stop at its next tick, about a second later, and drops a start that
// comes before: a starved transfer found stopped at the next pass is started once more.
QCoro::Task<> DownloadEngine::finishRestarts(QList<Torrent> torrents)
{
    if (m_awaitingRestart.isEmpty())
        co_return;
    QList<Torrent> lost;
    for (const Torrent& torrent : std::as_const(torrents)) {
        if (m_awaitingRestart.contains(torrent.hash) && torrent.status == Torrent::Status::Stopped
            && mayStartInBackground(torrent))
            lost.append(torrent);
    }
    m_awaitingRestart.clear();
    if (!lost.isEmpty())
        (void)co_await command(QStringLiteral("torrent-start"), idsOf(lost));
}

// Each request waits for the one before; a failure is passed over, a stopped engine ends it.
QCoro::Task<> DownloadEngine::reorder(SwarmGroups groups, QList<Torrent> incomplete)
{
    QPointer<DownloadEngine> self(this);
    auto going = [&] { return self && self->m_isRunning; };
    const QString start = QStringLiteral("torrent-start");
    (void)co_await command(QStringLiteral("queue-move-bottom"), idsOf(groups.starved));
    if (going())
        (void)co_await command(QStringLiteral("queue-move-top"), idsOf(groups.wellProvided));
    for (const Torrent& torrent : std::as_const(groups.starved)) {
        if (!going())
            co_return;
        (void)co_await command(QStringLiteral("torrent-stop"), idsOf(torrent.id));
        co_await m_clock.sleep(DownloadEngineReorderRestartPause);
        if (!going())
            co_return;
        // The user may have paused it meanwhile: that pause stands.
        if (!mayStartInBackground(torrent))
            continue;
        (void)co_await command(start, idsOf(torrent.id));
        m_awaitingRestart.insert(torrent.hash);
        co_await m_clock.sleep(DownloadEngineReorderRestartPause);
    }
    if (!going())
        co_return;
    groups.wellProvided.removeIf([this](const Torrent& torrent) { return !mayStartInBackground(torrent); });
    if (!groups.wellProvided.isEmpty())
        (void)co_await command(start, idsOf(groups.wellProvided));
    incomplete.removeIf([](const Torrent& torrent) { return torrent.peersConnected > 0; });
    if (going() && !incomplete.isEmpty())
        (void)co_await command(QStringLiteral("torrent-reannounce"), idsOf(incomplete));
    if (self)
        qCInfo(lcDownloads).noquote() << QStringLiteral(
            "File rangée : %1 bien pourvu%2 remonté%2, %3 sans source descendu%4.")
                                             .arg(FrenchCount::counted(groups.wellProvided.size(), u"téléchargement"),
                                                 FrenchCount::pluralS(groups.wellProvided.size()),
                                                 QString::number(groups.starved.size()),
                                                 FrenchCount::pluralS(groups.starved.size()));
}
