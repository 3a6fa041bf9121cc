#pragma once

#include "Models/Result.h"

#include <QByteArray>
#include <QString>

/// Files readable by their owner only (mode 0600), for secrets.
namespace PrivateFile {

/// Replaces `path` with `bytes` atomically: a temporary file created with mode 0600 in the same
/// folder (no other mode ever exists on disk), written and flushed, then renamed over the target.
/// The folder is created when missing. The error is a French description of what failed.
[[nodiscard]] Result<Done, QString> write(const QString& path, const QByteArray& bytes);

} // namespace PrivateFile
