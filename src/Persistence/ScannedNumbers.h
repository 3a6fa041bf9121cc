#pragma once

#include "Models/ScanReport.h"
#include "Models/VideoFile.h"

#include <QHash>
#include <QList>

/// What a scan's season and episode numbers do to the stored file rows of a show. A number a file's
/// name marks is the file's own: a stored row keeps what it has. A number the scan gives by the
/// file's place among its show's files, or reads from a bare number by the show's other files, is
/// stored as each scan gives it, so that files coming and going in any order end where one scan of
/// the files present puts them; what enrichment renumbered stays.
namespace ScannedNumbers {

/// Whether the stored row takes the scan's season and episode; `identified` tells a title that
/// enrichment may have renumbered.
[[nodiscard]] bool takenByTheRow(const VideoFile& row, const ScannedFile& scanned, bool identified);

/// Whether the row, as the scan leaves it, holds a number that sync rows written before may give
/// another file: one it did not hold (`before` is the row as stored, none for a file new to the
/// library), or, for a file new to the library, one given by its place.
[[nodiscard]] bool numberedAnew(
    const std::optional<VideoFile>& before, const VideoFile& after, const ScannedFile& scanned);

/// An identified show whose stored episodes count across it (as its record showed enrichment)
/// keeps counting so: a bare number a scan reads as a season and an episode for want of signs is the
/// episode it is across the show. `stored` holds the rows by path.
[[nodiscard]] QList<ScannedFile> countedAsStored(
    const QList<ScannedFile>& files, const QHash<QString, VideoFile>& stored);

} // namespace ScannedNumbers
