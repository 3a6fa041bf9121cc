#pragma once

#include <QString>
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
