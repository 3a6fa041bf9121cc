#pragma once

#include "Models/Media.h"
#include "Models/PlaybackProgress.h"
#include "Models/VideoFile.h"

/// Records with every field set, for round trips through the library database.
namespace LibraryRecords {

/// A film or series with every optional field present, cast and lists included.
[[nodiscard]] Media fullMedia(const QString& id, const QString& title, MediaKind kind = MediaKind::movie);
/// A title with only its required fields.
[[nodiscard]] Media bareMedia(const QString& id, const QString& title);
/// A file of `mediaID` at `path` with every optional field present.
[[nodiscard]] VideoFile fullFile(const QString& id, const QString& mediaID, const QString& path);
[[nodiscard]] PlaybackProgress progress(const QString& fileID, const QString& mediaID, double position);
/// A date in UTC from Unix milliseconds (the database keeps milliseconds exactly).
[[nodiscard]] QDateTime at(qint64 unixMilliseconds);

} // namespace LibraryRecords
