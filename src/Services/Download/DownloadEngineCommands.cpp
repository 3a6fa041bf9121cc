// Commands on one transfer, its removal, and the clearing of finished transfers.
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Download/DownloadEngine.h"

#include <QJsonArray>

namespace {

// Sends start, stop and remove commands to the daemon and brings the engine's own records into
// line with the replies. The commands go through command(), which puts the ids into the arguments
// of one RPC call; the single-transfer ones end in refresh(), so that the list shows what the
// daemon made of them. Labels and user pauses change only once the daemon has accepted. The engine
// may be destroyed while a reply is awaited, so a coroutine that uses members afterwards tests a
// QPointer first.
const QString StopMethod = QStringLiteral("torrent-stop");
const QString StartMethod = QStringLiteral("torrent-start");
const QString RemoveMethod = QStringLiteral("torrent-remove");

} // namespace

// Stopped alone gives a start; every other status, a running check included, gives a stop.
QString DownloadEngine::pauseToggle(const Torrent& torrent)
{
    return torrent.status == Torrent::Status::Stopped ? StartMethod : StopMethod;
}

// Parameters come by value: a reference could outlive what it names once the coroutine is
// suspended.
QCoro::Task<> DownloadEngine::simple(QString method, Torrent torrent)
{
    // Started before its verification confirmed the whole file, a rescue transfer would download
    // the missing pieces into the user's library file.
    if (method == StartMethod && isRescue(torrent) && torrent.percentDone < 1.0) {
        setLastError(QStringLiteral("Ce fichier de la médiathèque n'est pas encore vérifié : il ne peut pas "
                                    "être repris."));
        co_return;
    }
    QPointer<DownloadEngine> self(this);
    const TransmissionRPC::Reply reply = co_await command(method, idsOf(torrent.id));
    if (!self)
        co_return;
    if (!reply.ok()) {
        setLastError(reply.error().description());
        co_return;
    }
    // A refused command has returned above, so the pause record follows what the daemon accepted.
    // A start clears the mark that a stop sets.
    if (method == StopMethod || method == StartMethod)
        setPausedByUser(torrent.hash, method == StopMethod);
    if (method == StopMethod)
        watchPause(torrent);
    co_await refresh();
}

QCoro::Task<> DownloadEngine::remove(Torrent torrent, bool deletingData)
{
    // A rescue transfer's data, or a transfer named as a library file, is the user's library file:
    // it never goes with the transfer, whoever asks.
    const bool deleting = deletingData && !seedsLibraryFile(torrent);
    QPointer<DownloadEngine> self(this);
    const TransmissionRPC::Reply reply = co_await command(RemoveMethod, idsOf(torrent.id), removal(deleting));
    if (!self)
        co_return;
    if (!reply.ok()) {
        setLastError(reply.error().description());
        co_return;
    }
    // Without this, the same hash added again later would count as already announced.
    forgetCompletion(torrent.hash);
    if (m_labels.remove(torrent.hash) > 0) {
        saveLabels(m_labels);
        Q_EMIT labelsChanged();
    }
    co_await refresh();
}

// No label, or a label without the flag, counts as not public.
bool DownloadEngine::isFromPublicSource(const Torrent& torrent) const
{
    const auto label = m_labels.constFind(torrent.hash);
    return label != m_labels.cend() && label->isPublicSource.value_or(false);
}

// Decided on the list as it stands when the step begins; the removals follow one by one.
QCoro::Task<> DownloadEngine::clearFinishedIfNeeded()
{
    const ClearingRule::Settings settings = m_settings.clearing();
    const QDateTime now = m_clock.now();
    // Copies, since m_torrents may be replaced while the removals below are awaited.
    QList<Torrent> chosen;
    for (const Torrent& torrent : std::as_const(m_torrents)) {
        const auto completed = m_completedAt.constFind(torrent.hash);
        // A transfer without a recorded completion has no age at all, rather than an age of zero.
        // One completed at 10:00:00 and looked at by 10:05:00 has an age of 300 s.
        const ClearingRule::Facts facts { completed == m_completedAt.cend()
                ? std::nullopt
                : std::optional(std::chrono::seconds(completed->secsTo(now))),
            isFromPublicSource(torrent), isRescue(torrent), m_ratioAlert.has_value(), m_seedRatioLimit };
        if (ClearingRule::shouldClear(torrent, facts, settings))
            chosen.append(torrent);
    }
    if (chosen.isEmpty())
        co_return;
    QPointer<DownloadEngine> self(this);
    QSet<qint64> cleared;
    bool labelsDropped = false;
    for (const Torrent& torrent : std::as_const(chosen)) {
        qCInfo(lcDownloads).noquote() << QStringLiteral("Retrait de la liste : %1").arg(torrent.name);
        forgetCompletion(torrent.hash);
        cleared.insert(torrent.id);
        const TransmissionRPC::Reply reply = co_await command(RemoveMethod, idsOf(torrent.id), removal(false));
        if (!self)
            co_return;
        // A transfer the daemon kept comes back at the next poll: with its title and source.
        if (reply.ok())
            labelsDropped = m_labels.remove(torrent.hash) > 0 || labelsDropped;
    }
    // One write and one signal for the whole batch, however many labels went.
    if (labelsDropped) {
        saveLabels(m_labels);
        Q_EMIT labelsChanged();
    }
    // Filtered from the list as it is now, not as it was before the waits. Calling refresh()
    // instead would hang: upkeep() runs this inside a pass, and refresh() would wait for a next
    // pass that cannot begin before this one ends.
    QList<Torrent> remaining = m_torrents;
    remaining.removeIf([&](const Torrent& torrent) { return cleared.contains(torrent.id); });
    setTorrents(std::move(remaining));
}

// The gate for starts the user did not ask for, such as the one after a repair's verification.
bool DownloadEngine::mayStartInBackground(const Torrent& torrent) const
{
    return !isHeld(torrent) && !isRescue(torrent) && !isParked(torrent);
}

QCoro::Task<TransmissionRPC::Reply> DownloadEngine::command(QString method, QJsonArray ids, QJsonObject arguments)
{
    // The pause watches of these ids go before the start is sent, whatever the reply.
    if (method == StartMethod)
        forgetPauseWatches(ids);
    arguments.insert(QLatin1String("ids"), ids);
    const TransmissionRPC::Reply reply = co_await m_rpc.call(method, arguments);
    co_return reply;
}

// An empty array is a real answer with no transfer in it; a failed call or a reply without the
// array gives nullopt, so callers can tell the two apart.
QCoro::Task<std::optional<QJsonArray>> DownloadEngine::transferFields(QJsonArray ids, QJsonArray fields)
{
    const QJsonObject arguments { { QStringLiteral("ids"), ids }, { QStringLiteral("fields"), fields } };
    const TransmissionRPC::Reply reply = co_await m_rpc.call(QString::fromLatin1("torrent-get"), arguments);
    if (!reply.ok() || !reply->value(QLatin1String("torrents")).isArray())
        co_return std::nullopt;
    co_return reply->value(QLatin1String("torrents")).toArray();
}

QJsonArray DownloadEngine::idsOf(qint64 id)
{
    return QJsonArray { id };
}

QJsonObject DownloadEngine::removal(bool deletingData)
{
    return { { QStringLiteral("delete-local-data"), deletingData } };
}

QJsonArray DownloadEngine::idsOf(const QList<Torrent>& torrents)
{
    QJsonArray ids;
    for (const Torrent& torrent : torrents)
        ids.append(torrent.id);
    return ids;
}
