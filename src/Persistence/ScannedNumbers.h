#pragma once

#include "Models/ScanReport.h"
#include "Models/VideoFile.h"

#include <QHash>
#include <QList>

/// What a scan's season and episode numbers do to the stored file rows of a show. A number a file's
/// name marks is the file's own: a stored row keeps what it has. A number the scan gives by the
/// file's place among its show's files, or reads from a bare number by the show's other files, is
/// stored as each scan gives it, so that files coming and going in any order end where one scan of
/// the files present puts them; what enrichment renumbered stays. A special whose name gives no number
/// has none but the one identification gave it.
namespace ScannedNumbers {

/// Whether the stored row takes the scan's season and episode; `identified` tells a title that
/// enrichment may have renumbered.
[[nodiscard]] bool takenByTheRow(const VideoFile& row, const ScannedFile& scanned, bool identified);

/// The numbers a show's stored files hold, each with the paths of the files that hold it.
using HeldNumbers = QHash<std::pair<qint64, qint64>, QStringList>;
[[nodiscard]] HeldNumbers heldNumbers(const QStringList& paths, const QHash<QString, VideoFile>& stored);

/// Whether the row, as the scan leaves it, took a number another file of its show held before the
/// scan (`held`), by its place or by a change of reading: sync rows of that number written until
/// then were the other file's. A number a name marks is the same episode on every computer; a
/// number no other file held is this file's wherever it was given (a first scan on a new computer).
[[nodiscard]] bool takesAnothersNumber(const std::optional<VideoFile>& before, const VideoFile& after,
    const ScannedFile& scanned, const HeldNumbers& held);

/// An identified show whose stored episodes count across it (as its record showed enrichment)
/// keeps counting so: a bare number a scan reads as a season and an episode for want of signs is the
/// episode it is across the show. `stored` holds the rows by path.
[[nodiscard]] QList<ScannedFile> countedAsStored(
    const QList<ScannedFile>& files, const QHash<QString, VideoFile>& stored);

} // namespace ScannedNumbers
