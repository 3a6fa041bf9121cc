// Rescue transfers: library files seeding again. Each is started only once the daemon's check has
// confirmed the whole file, dropped when the check found it different, and its check gives way
// to the user's downloads.
#include "Models/FrenchCount.h"
#include "Platform/LogCategories.h"
#include "Services/Download/DownloadEngine.h"

#include <QJsonArray>

namespace {

// Anything short of the whole file would have the daemon download the rest into the library file.
constexpr double Confirmed = 1.0;

} // namespace

// Shared by the callers that add or drop a single hash: a call that changes nothing neither writes
// the file nor emits the signal, so repeating it is harmless. The save precedes the signal, so a
// slot reacting to it finds the new set already written.
void DownloadEngine::setRescued(const QString& hash, bool rescued)
{
    if (!setMembership(m_rescuedHashes, hash, rescued))
        return;
    saveRescued(m_rescuedHashes);
    Q_EMIT rescuedHashesChanged();
}

// Works on the last known list, copying what it needs before the first wait because m_torrents may
// change while the request is pending. Confirmed transfers are started in one request, then the
// failed ones are dropped.
QCoro::Task<> DownloadEngine::settleRescues()
{
    QList<Torrent> confirmed;
    for (const Torrent& torrent : std::as_const(m_torrents)) {
        if (isRescue(torrent) && torrent.status == Torrent::Status::Stopped && torrent.percentDone >= Confirmed)
            confirmed.append(torrent);
    }
    // The engine can be destroyed during a co_await; no member may be touched afterwards until
    // this pointer has been tested.
    QPointer<DownloadEngine> self(this);
    if (!confirmed.isEmpty()) {
        (void)co_await command(QStringLiteral("torrent-start"), idsOf(confirmed));
        if (!self)
            co_return;
        for (const Torrent& torrent : std::as_const(confirmed))
            qCInfo(lcDownloads).noquote() << QStringLiteral("Partage démarré : %1").arg(torrent.name);
    }
    co_await discardFailedRescues();
}

QCoro::Task<> DownloadEngine::discardFailedRescues()
{
    QList<Torrent> rejected;
    for (const Torrent& torrent : std::as_const(m_torrents)) {
        // A transfer at 0 is kept, since nothing tells it from one not checked yet. At 0.97 it is
        // rejected, and at 1.0 it belongs to settleRescues.
        if (isRescue(torrent) && torrent.status == Torrent::Status::Stopped && torrent.percentDone > 0
            && torrent.percentDone < Confirmed)
            rejected.append(torrent);
    }
    QPointer<DownloadEngine> self(this);
    for (const Torrent& torrent : std::as_const(rejected)) {
        qCInfo(lcDownloads).noquote()
            << QStringLiteral("Rattrapage écarté, empreinte non conforme : %1").arg(torrent.name);
        // Forgotten and saved before the request goes out, so the hash stays dropped even if the
        // engine is gone when the reply comes.
        setRescued(torrent.hash, false);
        (void)co_await command(QStringLiteral("torrent-remove"), idsOf(torrent.id), removal(false));
        if (!self)
            co_return;
    }
}

// Gives up all the rescues at once. With none in the current list it returns early and leaves the
// saved hashes alone.
QCoro::Task<> DownloadEngine::releaseRescues()
{
    QList<Torrent> rescues;
    for (const Torrent& torrent : std::as_const(m_torrents)) {
        if (isRescue(torrent))
            rescues.append(torrent);
    }
    if (rescues.isEmpty())
        co_return;
    qCInfo(lcDownloads).noquote() << QStringLiteral("Partage sans issue : %1 de la médiathèque relâché%2")
                                         .arg(FrenchCount::counted(rescues.size(), u"fichier"),
                                             FrenchCount::pluralS(rescues.size()));
    QPointer<DownloadEngine> self(this);
    (void)co_await command(QStringLiteral("torrent-remove"), idsOf(rescues), removal(false));
    if (!self)
        co_return;
    for (const Torrent& torrent : std::as_const(rescues))
        m_labels.remove(torrent.hash);
    // The whole set goes, including hashes with no listed transfer, with one write and one signal
    // instead of one per hash through setRescued.
    m_rescuedHashes.clear();
    saveRescued(m_rescuedHashes);
    saveLabels(m_labels);
    Q_EMIT rescuedHashesChanged();
    Q_EMIT labelsChanged();
    co_await refresh();
}

// While a download waits or runs, rescue checks stop; once none is left, unconfirmed rescue
// transfers are checked again.
QCoro::Task<> DownloadEngine::yieldVerificationToDownloads(QList<Torrent> torrents)
{
    QList<Torrent> waiting;
    QList<Torrent> checking;
    QList<Torrent> unconfirmed;
    for (const Torrent& torrent : std::as_const(torrents)) {
        const bool stopped = torrent.status == Torrent::Status::Stopped;
        if (!isRescue(torrent)) {
            // A paused download at 0.4 does not hold the checks back, nor does a finished one that
            // is seeding.
            if (torrent.percentDone < 1.0 && !stopped)
                waiting.append(torrent);
        } else if (Torrent::isChecking(torrent.status)) {
            checking.append(torrent);
        } else if (stopped && torrent.percentDone < Confirmed) {
            unconfirmed.append(torrent);
        }
    }
    // One waiting download is enough to stop every running check, and the return keeps the same
    // pass from asking for them again. Checks stopped here come back as unconfirmed in a later
    // pass, if still below 1.0.
    if (!waiting.isEmpty()) {
        if (checking.isEmpty())
            co_return;
        qCInfo(lcDownloads).noquote() << QStringLiteral("Vérification de %1 suspendue : %2 en attente")
                                             .arg(FrenchCount::counted(checking.size(), u"partage"),
                                                 FrenchCount::counted(waiting.size(), u"téléchargement"));
        (void)co_await command(QStringLiteral("torrent-stop"), idsOf(checking));
        co_return;
    }
    if (unconfirmed.isEmpty())
        co_return;
    qCInfo(lcDownloads).noquote() << QStringLiteral("File vide : reprise de la vérification de ")
            + FrenchCount::counted(unconfirmed.size(), u"partage");
    (void)co_await command(QStringLiteral("torrent-verify"), idsOf(unconfirmed));
}
