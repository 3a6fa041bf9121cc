#pragma once

#include "Models/Result.h"

#include <QByteArray>
#include <QString>

/// Files and folders that only their owner may read (files 0600, folders 0700), created with that
/// mode from the first moment: other local users never get a window in which to open them.
namespace PrivateFile {

/// Replaces `path` with `bytes` atomically and durably: a temporary file created with mode 0600 in
/// the same folder (no other mode ever exists on disk), written and flushed, renamed over the
/// target, then the folder flushed so that the rename itself survives a crash. Missing folders are
/// created private. The error is a French description of what failed.
[[nodiscard]] Result<Done, QString> write(const QString& path, const QByteArray& bytes);

/// Appends `bytes` to `path`, creating it (and its missing folders) private when it is missing, its
/// folder then flushed, or making it private when it is not. With `durable`, returns once the bytes
/// are on disk.
[[nodiscard]] Result<Done, QString> append(const QString& path, const QByteArray& bytes, bool durable);

/// Creates every missing folder of `path` with mode 0700; folders that exist keep their mode.
[[nodiscard]] Result<Done, QString> makeFolder(const QString& path);

/// Creates an empty file with mode 0600 when nothing lies at `path`, so that whoever writes it
/// later keeps that mode; what already exists is left alone.
[[nodiscard]] Result<Done, QString> create(const QString& path);

} // namespace PrivateFile
