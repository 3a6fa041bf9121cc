// Adding transfers, their labels, and what the rest of the program reads about them.
#include "Models/FrenchCount.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Download/DaemonFileName.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/JsonRead.h"
#include "Services/Download/SafePath.h"

#include <QDir>
#include <QLocale>

using namespace std::chrono_literals;

namespace {

constexpr qint64 FreeSpaceMargin = 2'000'000'000; // bytes kept free beyond the release itself

const QString NotRunning = QStringLiteral("Le moteur n'est pas démarré.");

} // namespace

QString DownloadEngine::frenchFileSize(qint64 bytes)
{
    return frenchByteCount(bytes, 1000.0);
}

QString DownloadEngine::frenchRate(qint64 bytesPerSecond)
{
    return frenchByteCount(bytesPerSecond, 1024.0) + QStringLiteral("/s");
}

QString DownloadEngine::frenchByteCount(qint64 bytes, double unitSize)
{
    static const char* const units[] = { "ko", "Mo", "Go", "To" };
    if (bytes < unitSize)
        return QStringLiteral("%1 octet%2").arg(bytes).arg(FrenchCount::pluralS(bytes));
    double value = double(bytes);
    int unit = -1;
    while (value >= unitSize && unit < 3) {
        value /= unitSize;
        ++unit;
    }
    QString number = QLocale(QLocale::French).toString(value, 'f', unit == 0 ? 0 : unit == 1 ? 1 : 2);
    if (number.contains(QLatin1Char(','))) {
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(QLatin1Char(',')))
            number.chop(1);
    }
    return number + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QCoro::Task<bool> DownloadEngine::add(
    ReleaseResult release, ReleaseQuery query, QString destination, std::optional<QString> posterURL)
{
    if (!m_isRunning) {
        setLastError(NotRunning);
        co_return false;
    }
    QPointer<DownloadEngine> self(this);
    if (!co_await hasRoom(release, destination) || !self)
        co_return false;
    const int delay = std::max(0, m_settings.downloadStartDelay());
    const std::optional<QJsonObject> reply = co_await sendAdd(release, destination, delay > 0);
    if (!self || !reply)
        co_return false;
    const DownloadInfo info { query.label(), posterURL, release.source, release.isPublicSource };
    if (reply->value(QLatin1String("torrent-duplicate")).isObject()) {
        const QJsonValue hash
            = reply->value(QLatin1String("torrent-duplicate")).toObject().value(QLatin1String("hashString"));
        if (hash.isString())
            setLabel(hash.toString(), info);
        setLastError(QStringLiteral("« %1 » est déjà en téléchargement.").arg(info.title));
        co_await refresh();
        co_return false;
    }
    const QJsonValue hash = reply->value(QLatin1String("torrent-added")).toObject().value(QLatin1String("hashString"));
    if (hash.isString()) {
        setLabel(hash.toString(), info);
        if (delay > 0) {
            setScheduledStart(hash.toString(), m_clock.now().addSecs(qint64(delay) * 60));
            qCInfo(lcDownloads).noquote()
                << QStringLiteral("Démarrage différé de %1 min : %2").arg(delay).arg(info.title);
        }
    }
    co_await refresh();
    co_return true;
}

// Only links of the three accepted kinds reach the daemon (the client refuses the others), and
// only into an absolute folder: a relative one would land wherever the daemon runs.
QCoro::Task<std::optional<QJsonObject>> DownloadEngine::sendAdd(
    const ReleaseResult& release, const QString& destination, bool paused)
{
    if (!QDir::isAbsolutePath(destination)) {
        setLastError(QStringLiteral("Dossier de destination invalide : « %1 ».").arg(destination));
        co_return std::nullopt;
    }
    QPointer<DownloadEngine> self(this);
    const TransmissionRPC::Reply reply = co_await requestAdd(release, destination, paused);
    if (!self)
        co_return std::nullopt;
    if (!reply.ok()) {
        setLastError(reply.error().description());
        co_return std::nullopt;
    }
    co_return reply.value();
}

QCoro::Task<TransmissionRPC::Reply> DownloadEngine::requestAdd(ReleaseResult release, QString folder, bool paused)
{
    const QJsonObject arguments { { QStringLiteral("filename"), release.link },
        { QStringLiteral("download-dir"), QDir::cleanPath(folder) }, { QStringLiteral("paused"), paused } };
    const TransmissionRPC::Reply reply = co_await m_rpc.call(QString::fromLatin1("torrent-add"), arguments);
    co_return reply;
}

QCoro::Task<bool> DownloadEngine::hasRoom(const ReleaseResult& release, const QString& folder)
{
    if (release.sizeBytes < 1)
        co_return true;
    QPointer<DownloadEngine> self(this);
    QJsonObject arguments;
    arguments.insert(QLatin1String("path"), folder);
    const TransmissionRPC::Reply reply = co_await m_rpc.call(QString::fromLatin1("free-space"), arguments);
    if (!self || !reply.ok())
        co_return true;
    const std::optional<qint64> free = JsonRead::integer(reply.value(), QLatin1String("size-bytes"));
    if (!free || *free < 0)
        co_return true; // the daemon does not know
    if (*free >= release.sizeBytes && *free - release.sizeBytes >= FreeSpaceMargin)
        co_return true;
    setLastError(
        QStringLiteral("Espace insuffisant : « %1 » demande %2, il ne reste que %3 sur le disque de destination.")
            .arg(release.title, frenchFileSize(release.sizeBytes), frenchFileSize(*free)));
    qCInfo(lcDownloads).noquote() << QStringLiteral("Ajout refusé faute de place : %1").arg(release.title);
    co_return false;
}

void DownloadEngine::setLabel(const QString& hash, DownloadInfo info)
{
    if (m_labels.value(hash) == info && m_labels.contains(hash))
        return;
    m_labels.insert(hash, std::move(info));
    saveLabels(m_labels);
    Q_EMIT labelsChanged();
}

QString DownloadEngine::label(const Torrent& torrent) const
{
    const auto found = m_labels.constFind(torrent.hash);
    return found == m_labels.cend() ? torrent.name : found->title;
}

std::optional<QString> DownloadEngine::posterURL(const Torrent& torrent) const
{
    const auto found = m_labels.constFind(torrent.hash);
    return found == m_labels.cend() ? std::nullopt : found->posterURL;
}

// Names come from the torrent: one that would lead out of the download folder protects nothing.
// Until a transfer's whole list is known, everything under its own folder or file may be its.
HeldFiles DownloadEngine::heldFiles() const
{
    HeldFiles held;
    for (const Torrent& torrent : m_torrents) {
        for (const TorrentFile& file : torrent.files) {
            if (const std::optional<QString> path = SafePath::inside(torrent.downloadDir, file.name))
                held.files.insert(*path);
        }
        if (const std::optional<QString> main = torrent.mainVideoPath())
            held.files.insert(*main);
        if (hasWholeFileList(torrent))
            continue;
        if (const std::optional<QString> root = transferRoot(torrent))
            held.trees.insert(*root);
    }
    return held;
}

// A list is whole when read for the transfer as it now is, not cut at `FilesKept`, and not left
// empty (unread, failed, or over the reply cap).
bool DownloadEngine::hasWholeFileList(const Torrent& torrent) const
{
    const auto stamp = m_fileListStamps.constFind(torrent.id);
    return stamp != m_fileListStamps.cend() && stamp->name == torrent.name && stamp->totalBytes == torrent.totalBytes
        && !torrent.files.isEmpty() && torrent.files.size() < FilesKept;
}

// The daemon writes a transfer under its download folder, in one entry named after the transfer,
// cleaned (`DaemonFileName`): a name that climbs or holds slashes stays one entry there, and a name
// the daemon refuses holds nothing. Never the download folder itself, nor anything outside it.
std::optional<QString> DownloadEngine::transferRoot(const Torrent& torrent)
{
    if (!QDir::isAbsolutePath(torrent.downloadDir))
        return std::nullopt;
    const std::optional<QString> entry = DaemonFileName::onDisk(torrent.name);
    if (!entry)
        return std::nullopt;
    return QDir::cleanPath(torrent.downloadDir + QLatin1Char('/') + *entry);
}

int DownloadEngine::activeCount() const
{
    return int(std::count_if(m_torrents.begin(), m_torrents.end(), [](const Torrent& torrent) {
        return (torrent.status == Torrent::Status::Downloading || torrent.status == Torrent::Status::Seeding)
            && torrent.percentDone < 1.0;
    }));
}
