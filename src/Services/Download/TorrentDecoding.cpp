// Reading the daemon's transfers and add replies: each member on its own, with a default when missing or mistyped.
#include "Models/WorkBudget.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/JsonRead.h"

#include <QJsonArray>
#include <algorithm>

using namespace JsonRead;

// Only the id is required: every other member falls back to a default, so one odd value does not
// cost the whole torrent.
std::optional<Torrent> DownloadEngine::decode(const QJsonObject& entry)
{
    const std::optional<qint64> id = integer(entry, QLatin1String("id"));
    // An entry without an id is dropped before it takes a step. A spent budget gives the same
    // empty result, so the caller cannot tell the two apart.
    if (!id || !WorkBudget::takeStep())
        return std::nullopt;
    Torrent torrent;
    torrent.id = *id;
    torrent.hash = stringOr(entry, QLatin1String("hashString"), {});
    torrent.name = stringOr(entry, QLatin1String("name"), QStringLiteral("Sans nom"));
    // Two fallbacks meet here: a missing status is read as code 0, while a code that
    // statusFromCode does not know becomes Stopped.
    torrent.status
        = Torrent::statusFromCode(integerOr(entry, QLatin1String("status"), 0)).value_or(Torrent::Status::Stopped);
    torrent.totalBytes = truncated(entry, QLatin1String("totalSize"));
    torrent.downloadedBytes = truncated(entry, QLatin1String("downloadedEver"));
    torrent.uploadedBytes = truncated(entry, QLatin1String("uploadedEver"));
    torrent.percentDone = numberOr(entry, QLatin1String("percentDone"), 0);
    torrent.downloadRate = truncated(entry, QLatin1String("rateDownload"));
    torrent.uploadRate = truncated(entry, QLatin1String("rateUpload"));
    torrent.peersConnected = integerOr(entry, QLatin1String("peersConnected"), 0);
    torrent.peersSending = integerOr(entry, QLatin1String("peersSendingToUs"), 0);
    // The default is -1 and not 0, so that a missing estimate does not read as zero seconds left.
    torrent.etaSeconds = integerOr(entry, QLatin1String("eta"), -1);
    const QString error = stringOr(entry, QLatin1String("errorString"), {});
    if (!error.isEmpty())
        torrent.errorMessage = error;
    torrent.downloadDir = stringOr(entry, QLatin1String("downloadDir"), {});
    torrent.queuePosition = integerOr(entry, QLatin1String("queuePosition"), 0);
    return torrent;
}

QList<TorrentFile> DownloadEngine::filesOf(const QJsonObject& entry)
{
    // A missing or mistyped member reads as an empty array: without files the result is empty,
    // without stats each file still gets its defaults.
    const QJsonArray files = entry.value(QLatin1String("files")).toArray();
    const QJsonArray stats = entry.value(QLatin1String("fileStats")).toArray();
    QList<TorrentFile> result;
    const qsizetype kept = std::min(files.size(), FilesKept);
    result.reserve(kept);
    // A budget that runs out midway leaves a shorter list, whose entries still start at the
    // daemon's first file.
    for (qsizetype i = 0; i < kept && WorkBudget::takeStep(); ++i) {
        const QJsonObject file = files[i].toObject();
        // The two arrays are matched by position. With 3 files and 2 stats, file 2 gets an empty
        // object, hence the default byte count and wanted as true.
        const QJsonObject stat = i < stats.size() ? stats[i].toObject() : QJsonObject();
        // The index is the position in the daemon's list. An entry that is not an object still
        // takes its place, under the name "—", so the later indexes do not shift.
        result.append(TorrentFile { int(i), stringOr(file, QLatin1String("name"), QStringLiteral("—")),
            truncated(file, QLatin1String("length")), truncated(stat, QLatin1String("bytesCompleted")),
            boolOr(stat, QLatin1String("wanted"), true) });
    }
    return result;
}

DownloadEngine::FileLists DownloadEngine::fileListsOf(const QJsonObject& reply)
{
    FileLists lists;
    for (const QJsonValue& entry : reply.value(QLatin1String("torrents")).toArray()) {
        // Entries without an id are skipped. One with an id is inserted even when filesOf stopped
        // early, so an empty list does not prove that the transfer has no files.
        if (const std::optional<qint64> id = integer(entry.toObject(), QLatin1String("id")))
            lists.insert(*id, filesOf(entry.toObject()));
    }
    return lists;
}

std::optional<AddedTransfer> DownloadEngine::addedTransfer(const QJsonObject& reply)
{
    const QJsonValue added = reply.value(QLatin1String("torrent-added"));
    // Anything but a "torrent-added" object counts as a duplicate at first. A reply with neither
    // member then leaves an empty object, which the id check below rejects.
    const bool duplicate = !added.isObject();
    const QJsonObject object
        = duplicate ? reply.value(QLatin1String("torrent-duplicate")).toObject() : added.toObject();
    const std::optional<qint64> id = JsonRead::integer(object, QLatin1String("id"));
    const QJsonValue hash = object.value(QLatin1String("hashString"));
    const QJsonValue name = object.value(QLatin1String("name"));
    // No defaults here, unlike decode: an add reply lacking any of the three gives nothing. Empty
    // strings do pass.
    if (!id || !hash.isString() || !name.isString())
        return std::nullopt;
    return AddedTransfer { *id, hash.toString(), name.toString(), duplicate };
}
