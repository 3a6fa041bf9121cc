// Library files put back into seeding: added paused over the file where it lies, then verified.
// A transfer adopted here is never started before its verification confirmed the whole file.
#include "Platform/LogCategories.h"
#include "Services/Download/DownloadEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

namespace {

// Puts a release back into seeding from data already on disk. adoptForSeeding does it in one go
// for a single file, while inspect returns the torrent's layout first and leaves the caller to
// settle it with finishAdoption or cancelAdoption. Both ways end by asking the daemon to verify,
// then recording the hash as rescued and labelling it. The engine can be destroyed during a wait,
// so a QPointer is tested before its members are used again.
const QString VerifyMethod = QStringLiteral("torrent-verify");

DownloadInfo labelOf(const ReleaseResult& release)
{
    return DownloadInfo { release.title, std::nullopt, release.source, release.isPublicSource };
}

void logFailure(const RPCError& error)
{
    qCWarning(lcDownloads).noquote() << QStringLiteral("partage de rattrapage : %1").arg(error.description());
}

} // namespace

QCoro::Task<std::optional<TorrentLayout>> DownloadEngine::inspect(ReleaseResult release, QString destination)
{
    if (!m_isRunning || !QDir::isAbsolutePath(destination))
        co_return std::nullopt;
    QPointer<DownloadEngine> self(this);
    const TransmissionRPC::Reply reply = co_await requestAdd(release, destination, true);
    if (!self || !reply.ok())
        co_return std::nullopt;
    const std::optional<AddedTransfer> added = addedTransfer(reply.value());
    if (!added)
        co_return std::nullopt;
    const QJsonArray fields { "files" };
    const std::optional<QJsonArray> entries = co_await transferFields(idsOf(added->id), fields);
    // Stays empty when the call failed, no entry came back or "files" is not an array, which keeps
    // an unread list distinct from an empty one.
    std::optional<QJsonArray> files;
    if (entries && !entries->isEmpty() && entries->first().toObject().value(QLatin1String("files")).isArray())
        files = entries->first().toObject().value(QLatin1String("files")).toArray();
    co_return TorrentLayout::from(added->id, added->hash, added->name, files);
}

QCoro::Task<> DownloadEngine::finishAdoption(TorrentLayout layout, ReleaseResult release)
{
    QPointer<DownloadEngine> self(this);
    (void)co_await command(VerifyMethod, idsOf(layout.id));
    if (!self)
        co_return;
    setRescued(layout.hash, true);
    setLabel(layout.hash, labelOf(release));
    qCInfo(lcDownloads).noquote() << QStringLiteral("Remis en partage : %1").arg(release.title);
}

QCoro::Task<> DownloadEngine::cancelAdoption(TorrentLayout layout)
{
    (void)co_await command(QStringLiteral("torrent-remove"), idsOf(layout.id), removal(false));
}

QCoro::Task<bool> DownloadEngine::adoptForSeeding(ReleaseResult release, QString localFile)
{
    const QFileInfo file(localFile);
    if (!m_isRunning || !file.isAbsolute())
        co_return false;
    QPointer<DownloadEngine> self(this);
    // The file's own folder is the destination, so the daemon looks for the data where it already
    // lies.
    const TransmissionRPC::Reply reply = co_await requestAdd(release, file.path(), true);
    if (!self)
        co_return false;
    if (!reply.ok()) {
        logFailure(reply.error());
        co_return false;
    }
    const std::optional<AddedTransfer> added = addedTransfer(reply.value());
    if (!added)
        co_return false;
    // Already adopted earlier: neither renamed nor verified again. A duplicate not yet marked as
    // rescued goes through the steps below.
    if (added->duplicate && m_rescuedHashes.contains(added->hash))
        co_return true;
    // The rename must come before the verification, which would otherwise look for a name that is
    // not on disk. With a torrent named "a.mkv" and a local "b.mkv", path is "a.mkv" and name is
    // "b.mkv".
    if (added->name != file.fileName()) {
        const QJsonObject names { { QStringLiteral("path"), added->name },
            { QStringLiteral("name"), file.fileName() } };
        const TransmissionRPC::Reply renamed
            = co_await command(QStringLiteral("torrent-rename-path"), idsOf(added->id), names);
        // With the engine gone the reply may still be a success, which has no error to log.
        if (!self || !renamed.ok()) {
            if (self)
                logFailure(renamed.error());
            co_return false;
        }
    }
    const TransmissionRPC::Reply verified = co_await command(VerifyMethod, idsOf(added->id));
    if (!self || !verified.ok()) {
        if (self)
            logFailure(verified.error());
        co_return false;
    }
    // The daemon's reply means the check was accepted, not that it has finished, so true does not
    // yet vouch for the data.
    setRescued(added->hash, true);
    setLabel(added->hash, labelOf(release));
    qCInfo(lcDownloads).noquote() << QStringLiteral("Remis en partage : %1").arg(file.fileName());
    co_return true;
}
