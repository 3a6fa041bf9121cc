#pragma once

#include <QSize>
#include <QString>
#include <chrono>

class VlcInstance;

/// The picture size of a local file's first video track, as libVLC's parse of its container finds
/// it, without playing it; empty when it finds none or gives up after `timeout`. Blocking: run it
/// off the interface thread.
[[nodiscard]] QSize vlcParsedPictureSize(VlcInstance& instance, const QString& path, std::chrono::milliseconds timeout);
