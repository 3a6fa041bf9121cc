// Any bytes as a reply of the download daemon: read as a "torrent-get" and as a "torrent-add"
// reply. The transfers' file names come from strangers: the main video's path stays inside the
// transfer's folder.
#include "FuzzInput.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/TransmissionRPC.h"

#include <QDir>
#include <QJsonArray>

namespace {

/// The path, cleaned, under a fixed folder when relative, as a file system would resolve it.
QString resolved(const QString& path)
{
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QStringLiteral("/ici/") + path);
}

void checkInside(const QString& path, const QString& folder)
{
    const QString root = resolved(folder);
    const QString clean = resolved(path);
    FUZZ_EXPECT(clean == root || clean.startsWith(root.endsWith(u'/') ? root : root + u'/'));
}

void readTransfers(const QJsonArray& entries)
{
    QList<Torrent> torrents;
    QHash<qint64, int> bestSeeders;
    for (const QJsonValue& entry : entries) {
        std::optional<Torrent> torrent = DownloadEngine::decode(entry.toObject());
        if (!torrent)
            continue;
        torrent->files = DownloadEngine::filesOf(entry.toObject());
        (void)torrent->etaLabel();
        if (const std::optional<QString> path = torrent->mainVideoPath())
            checkInside(*path, torrent->downloadDir);
        bestSeeders.insert(torrent->id, TorrentOrder::bestSeederCount(entry.toObject()));
        torrents.append(std::move(*torrent));
    }
    TorrentOrder::byQueuePosition(torrents);
    TorrentOrder::bySwarmHealth(torrents, bestSeeders);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TransmissionRPC::Reply reply = TransmissionRPC::readReply(FuzzInput::bytes(data, size));
    if (!reply)
        return 0;
    readTransfers(reply->value(QLatin1String("torrents")).toArray());
    (void)DownloadEngine::addedTransfer(*reply);
    return 0;
}
