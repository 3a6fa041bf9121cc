#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

/// One file of a transfer, as the daemon reports it.
struct TorrentFile
{
    int id = 0; ///< index in the transfer's file list
    QString name; ///< path inside the transfer (with its top folder, if any)
    qint64 sizeBytes = 0;
    qint64 completedBytes = 0;
    bool isWanted = true;

    bool operator==(const TorrentFile&) const = default;
};

/// One transfer as the daemon reports it. Ids are valid only while the daemon runs; the info hash
/// is what the engine remembers across runs.
struct Torrent
{
    /// Transmission's status codes.
    enum class Status {
        Stopped = 0,
        CheckWait = 1,
        Checking = 2,
        DownloadWait = 3,
        Downloading = 4,
        SeedWait = 5,
        Seeding = 6,
    };

    qint64 id = 0; ///< the daemon's number, kept whole
    QString hash;
    QString name;
    Status status = Status::Stopped;
    qint64 totalBytes = 0;
    qint64 downloadedBytes = 0;
    qint64 uploadedBytes = 0;
    double percentDone = 0;
    qint64 downloadRate = 0; ///< bytes per second
    qint64 uploadRate = 0; ///< bytes per second
    int peersConnected = 0;
    int peersSending = 0;
    int etaSeconds = -1; ///< negative when the daemon has no estimate
    std::optional<QString> errorMessage;
    QString downloadDir;
    int queuePosition = 0;
    QList<TorrentFile> files; ///< empty until loaded for this transfer

    bool operator==(const Torrent&) const = default;

    /// The status for a code, or nothing outside 0…6.
    [[nodiscard]] static std::optional<Status> statusFromCode(int code);
    [[nodiscard]] static bool isChecking(Status status);

    /// "12 min restantes", "1 h 05 restantes", "1 j restant"; nothing when there is no estimate.
    [[nodiscard]] std::optional<QString> etaLabel() const;
    /// The largest video file (the first among equals).
    [[nodiscard]] std::optional<TorrentFile> mainVideoFile() const;
    /// Where the main video file lies on disk; nothing when it would fall outside `downloadDir`.
    [[nodiscard]] std::optional<QString> mainVideoPath() const;
};

/// The two orders in which the engine arranges transfers (both stable).
namespace TorrentOrder {

/// Queue position, smallest first.
void byQueuePosition(QList<Torrent>& torrents);
/// Best seeder count by torrent id, largest first; an id missing from `bestSeeders` counts as 0.
void bySwarmHealth(QList<Torrent>& torrents, const QHash<qint64, int>& bestSeeders);
/// The largest "seederCount" of a torrent's "trackerStats", or -1 when none reports one.
[[nodiscard]] int bestSeederCount(const QJsonObject& torrentEntry);

} // namespace TorrentOrder
