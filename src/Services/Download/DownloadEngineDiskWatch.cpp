// The destination disk's write watch, and the repair of data the daemon found damaged on disk.
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/JsonRead.h"

#include <QJsonArray>

using namespace std::chrono_literals;

namespace {

constexpr auto WriteWindow = 120s; // a window closes at the first pass after it
constexpr qint64 QuietWindowBytes = 50 * 1024 * 1024; // received at most this: nothing to judge
constexpr int BadWindowsBeforeAlert = 2;
constexpr qint64 Mebibyte = 1024 * 1024;

} // namespace

// Compares what the daemon received with what it could validate over windows of a little more
// than two minutes: a disk that stopped taking writes validates nothing.
QCoro::Task<> DownloadEngine::surveillerLEcriture(QList<Torrent> torrents)
{
    WriteMarker current;
    QJsonArray ids;
    for (const Torrent& torrent : std::as_const(torrents)) {
        if (int(torrent.status) > int(Torrent::Status::Checking)) {
            current.suivis.insert(torrent.id);
            current.recu += torrent.downloadedBytes;
            ids.append(torrent.id);
        }
    }
    // Inside a window over the same transfers there is nothing to measure: the daemon is not asked.
    if (m_repereEcriture && m_repereEcriture->suivis == current.suivis
        && m_clock.monotonic() - m_repereEcriture->quand <= WriteWindow)
        co_return;
    QPointer<DownloadEngine> self(this);
    const QJsonArray fields { "id", "haveValid" };
    const std::optional<QJsonArray> entries = co_await transferFields(ids, fields);
    if (!self || !entries)
        co_return;
    for (const QJsonValue& entry : *entries)
        current.valide += JsonRead::truncated(entry.toObject(), QLatin1String("haveValid"));
    current.quand = m_clock.monotonic();
    const std::optional<WriteMarker> previous = std::exchange(m_repereEcriture, current);
    // A transfer started, paused, added or removed restarts the measure without a verdict;
    // otherwise the window is over (more than 120 s, tested above).
    if (!previous || previous->suivis != current.suivis)
        co_return;
    judgeWriteWindow(current.recu - previous->recu, current.valide - previous->valide);
}

void DownloadEngine::judgeWriteWindow(qint64 received, qint64 validated)
{
    const bool good = received <= QuietWindowBytes || validated > 0;
    m_fenetresSansEcriture = good ? 0 : m_fenetresSansEcriture + 1;
    const bool refusing = m_fenetresSansEcriture >= BadWindowsBeforeAlert;
    if (refusing == m_disqueRefuseLesEcritures)
        return;
    m_disqueRefuseLesEcritures = refusing;
    Q_EMIT networkChecksChanged();
    if (!refusing) {
        qCInfo(lcDownloads) << "Le disque accepte de nouveau les écritures.";
        return;
    }
    qCWarning(lcDownloads).noquote() << QStringLiteral(
        "Le disque n'accepte plus les écritures : %1 Mo reçus, rien de validé, deux fois de suite.")
                                            .arg(received / Mebibyte);
    if (m_notify)
        m_notify(QStringLiteral("Le disque n'accepte plus les téléchargements"),
            QStringLiteral("Tout ce qui est reçu est perdu. Vérifiez le câble et le disque de destination."));
}

// The daemon stops a transfer whose data it found damaged and asks for a verification: it gets
// one, then is started again, once for as long as the error lasts.
QCoro::Task<> DownloadEngine::reparerLesDonneesCorrompues(QList<Torrent> torrents)
{
    QPointer<DownloadEngine> self(this);
    for (const Torrent& torrent : std::as_const(torrents)) {
        if (!torrent.errorMessage
            || !torrent.errorMessage->contains(QLatin1String("verify local data"), Qt::CaseInsensitive)
            || m_verificationsTentees.contains(torrent.hash))
            continue;
        m_verificationsTentees.insert(torrent.hash);
        qCInfo(lcDownloads).noquote()
            << QStringLiteral("Données abîmées sur « %1 » : vérification relancée.").arg(torrent.name);
        (void)co_await command(QString::fromLatin1("torrent-verify"), idsOf(torrent.id));
        if (!self)
            co_return;
        if (mayStartInBackground(torrent))
            (void)co_await command(QString::fromLatin1("torrent-start"), idsOf(torrent.id));
        if (!self)
            co_return;
    }
    if (m_verificationsTentees.isEmpty())
        co_return;
    QSet<QString> stillFailing;
    for (const Torrent& torrent : std::as_const(torrents)) {
        if (torrent.errorMessage && m_verificationsTentees.contains(torrent.hash))
            stillFailing.insert(torrent.hash);
    }
    m_verificationsTentees = stillFailing;
}
