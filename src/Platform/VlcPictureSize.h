#pragma once

#include <QSize>
#include <QString>
#include <chrono>
#include <optional>

class VlcInstance;

/// The picture size of a local file's first video track, as libVLC's parse of its container finds
/// it, without playing it; empty when the file holds none libVLC can read, none when the parse did
/// not end within `timeout` (a busy machine: the file may hold any picture). Blocking: run it off
/// the interface thread.
[[nodiscard]] std::optional<QSize> vlcParsedPictureSize(
    VlcInstance& instance, const QString& path, std::chrono::milliseconds timeout);
