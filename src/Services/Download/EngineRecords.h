#pragma once

#include <QSet>
#include <QString>
#include <chrono>
#include <optional>
#include <sys/types.h>

/// What the program knows of one transfer, kept by info hash in "download-labels.json".
struct DownloadInfo
{
    QString title;
    std::optional<QString> posterURL;
    std::optional<QString> source; ///< display name of the release's source
    std::optional<bool> isPublicSource;

    bool operator==(const DownloadInfo&) const = default;
};

/// A tracker's refusal for an insufficient share ratio.
struct RatioAlert
{
    double current = 0;
    double required = 0;

    bool operator==(const RatioAlert&) const = default;
};

/// The daemon in use, as recorded in "daemon.state"; also one running daemon of ours.
struct EngineState
{
    pid_t pid = 0;
    int port = 0; ///< its RPC port

    bool operator==(const EngineState&) const = default;
};

/// Bytes received and validated by the transfers the disk write watch follows, at one moment.
struct WriteMarker
{
    qint64 recu = 0; ///< received, valid or not
    qint64 valide = 0; ///< checked against the pieces' hashes
    std::chrono::milliseconds quand { 0 }; ///< monotonic time of the measure
    QSet<qint64> suivis; ///< ids of the transfers followed

    bool operator==(const WriteMarker&) const = default;
};

/// The transfer named by a "torrent-add" reply, new or already in the daemon.
struct AddedTransfer
{
    qint64 id = 0;
    QString hash;
    QString name;
    bool duplicate = false;

    bool operator==(const AddedTransfer&) const = default;
};
