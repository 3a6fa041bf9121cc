/*
 * Derives from a transfer's raw figures what can be shown or acted on: a checked status, a French
 * label for the time left, the main video and its path, and two sort orders. mainVideoPath()
 * builds on mainVideoFile(), so both give nothing while the file list is empty. bestSeederCount()
 * extracts a count of the kind bySwarmHealth() sorts by.
 */
#include "Services/Download/Torrent.h"

#include "Models/FrenchCount.h"
#include "Models/WorkBudget.h"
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
    // The cast relies on the enumerators running from 0 to 6 without a gap; a new status needs the
    // range check above widened.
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
    // The agreement follows the whole amount: "1 h restante", but "1 h 05 restantes".
    const auto left = [](const QString& amount, bool plural, const QString& adjective) {
        return amount + u' ' + adjective + (plural ? QStringLiteral("s") : QString());
    };
    const QString restante = QStringLiteral("restante");
    if (e < 60)
        return left(QStringLiteral("%1 s").arg(e), FrenchCount::isPlural(e), restante);
    if (e < 3600)
        return left(QStringLiteral("%1 min").arg(e / 60), FrenchCount::isPlural(e / 60), restante);
    // Hours run up to 25 h, not 24: 86400 seconds reads as "24 h" and 90000 as "1 j". Below that,
    // 3900 seconds gives 1 hour and 5 minutes, padded to "1 h 05".
    if (e < 90000) {
        const int hours = e / 3600;
        const int minutes = e % 3600 / 60;
        if (minutes == 0)
            return left(QStringLiteral("%1 h").arg(hours), FrenchCount::isPlural(hours), restante);
        return left(QStringLiteral("%1 h %2").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')), true, restante);
    }
    return left(QStringLiteral("%1 j").arg(e / 86400), FrenchCount::isPlural(e / 86400), QStringLiteral("restant"));
}

std::optional<TorrentFile> Torrent::mainVideoFile() const
{
    std::optional<TorrentFile> best;
    for (const TorrentFile& file : files) {
        if (!FilenameParser::videoExtensions().contains(QFileInfo(file.name).suffix().toLower()))
            continue;
        // The strict comparison keeps the first file when sizes are equal.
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
    // An id missing from the hash counts as 0, so it sorts ahead of one stored as -1.
    std::stable_sort(torrents.begin(), torrents.end(),
        [&](const Torrent& a, const Torrent& b) { return bestSeeders.value(a.id, 0) > bestSeeders.value(b.id, 0); });
}

int bestSeederCount(const QJsonObject& torrentEntry)
{
    int best = -1;
    const QJsonArray stats = torrentEntry.value(QLatin1String("trackerStats")).toArray();
    for (const QJsonValue& stat : stats) {
        // When the budget refuses a step, the largest count found so far is returned.
        if (!WorkBudget::takeStep())
            break;
        const QJsonValue count = stat.toObject().value(QLatin1String("seederCount"));
        // toInteger() falls back to 0 for a number that is not whole, so 2.5 fails the comparison
        // and is skipped, while 0 itself passes.
        if (count.isDouble() && count.toDouble() == double(count.toInteger()))
            best = std::max(best, int(count.toInteger()));
    }
    return best;
}

} // namespace TorrentOrder
