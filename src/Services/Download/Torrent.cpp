#include "Services/Download/Torrent.h"

#include "Services/Download/SafePath.h"
#include "Services/Library/FilenameParser.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QSet>
#include <algorithm>

std::optional<Torrent::Status> Torrent::statusFromCode(int code)
{
    if (code < 0 || code > 6)
        return std::nullopt;
    return Status(code);
}

bool Torrent::isChecking(Status status)
{
    return status == Status::CheckWait || status == Status::Checking;
}

std::optional<QString> Torrent::etaLabel() const
{
    const int e = etaSeconds;
    if (e < 1)
        return std::nullopt;
    if (e < 60)
        return QStringLiteral("%1 s restantes").arg(e);
    if (e < 3600)
        return QStringLiteral("%1 min restantes").arg(e / 60);
    if (e < 90000)
        return QStringLiteral("%1 h %2 min restantes").arg(e / 3600).arg((e % 3600) / 60);
    return QStringLiteral("%1 j restants").arg(e / 86400);
}

std::optional<TorrentFile> Torrent::mainVideoFile() const
{
    std::optional<TorrentFile> best;
    for (const TorrentFile& file : files) {
        if (!FilenameParser::videoExtensions().contains(QFileInfo(file.name).suffix().toLower()))
            continue;
        if (!best || file.sizeBytes > best->sizeBytes)
            best = file;
    }
    return best;
}

std::optional<QString> Torrent::mainVideoPath() const
{
    const std::optional<TorrentFile> file = mainVideoFile();
    if (!file || downloadDir.isEmpty())
        return std::nullopt;
    return SafePath::inside(downloadDir, file->name);
}

namespace TorrentOrder {

void byQueuePosition(QList<Torrent>& torrents)
{
    std::stable_sort(torrents.begin(), torrents.end(),
        [](const Torrent& a, const Torrent& b) { return a.queuePosition < b.queuePosition; });
}

void bySwarmHealth(QList<Torrent>& torrents, const QHash<qint64, int>& bestSeeders)
{
    std::stable_sort(torrents.begin(), torrents.end(),
        [&](const Torrent& a, const Torrent& b) { return bestSeeders.value(a.id, 0) > bestSeeders.value(b.id, 0); });
}

int bestSeederCount(const QJsonObject& torrentEntry)
{
    int best = -1;
    const QJsonArray stats = torrentEntry.value(QLatin1String("trackerStats")).toArray();
    for (const QJsonValue& stat : stats) {
        const QJsonValue count = stat.toObject().value(QLatin1String("seederCount"));
        if (count.isDouble() && count.toDouble() == double(count.toInteger()))
            best = std::max(best, int(count.toInteger()));
    }
    return best;
}

} // namespace TorrentOrder
