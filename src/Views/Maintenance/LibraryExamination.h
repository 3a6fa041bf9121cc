#pragma once

#include "Models/LibraryItem.h"
#include "Models/StopSwitch.h"
#include "Services/Library/DuplicateFinder.h"
#include "Services/Library/StrayVideos.h"

#include <QFuture>
#include <QList>
#include <QString>

/// What the maintenance sheets measure of the library's files. The file pass is blocking (one
/// existence test and a read of at most 12 bytes per file): run it off the interface thread. The
/// grouping of mixed records reads the records only.
namespace LibraryExamination {

/// Files seen by the file pass, each list in the order of its input.
struct FilePass
{
    QList<VideoFile> hollow; ///< opens, but empty, shorter than 12 bytes, unreadable or 12 zero bytes
    QList<VideoFile> missing; ///< nothing on disk at its path

    bool operator==(const FilePass&) const = default;
};

/// Several files under one heading.
struct FileGroup
{
    QString title;
    QList<VideoFile> files;

    bool operator==(const FileGroup&) const = default;
};

/// What one examination of the health sheet finds on disk.
struct Findings
{
    FilePass pass;
    QList<DuplicateGroup> copies; ///< grouped as the duplicates sheet groups them
    QList<VideoFile> strays; ///< videos of the library folders that no title holds

    bool operator==(const Findings&) const = default;
};

/// Every file of every item, items in order, each item's files in its own order.
[[nodiscard]] QList<VideoFile> allFiles(const QList<LibraryItem>& items);
/// Examines each file in turn; a file that exists but cannot be opened goes to neither list. Once
/// `stopped`, asked before each file, says so, the files left are not examined.
[[nodiscard]] FilePass examine(const QList<VideoFile>& files, const StopSwitch::Stopped& stopped = {});
/// `examine` on the thread pool, on its own copy of the list.
[[nodiscard]] QFuture<FilePass> examineInBackground(QList<VideoFile> files, StopSwitch::Stopped stopped);
/// The file pass over every file of `items`, their copies and the strays in `folders`, on the
/// thread pool, on its own copies; each part stops as `examine` does.
[[nodiscard]] QFuture<Findings> findInBackground(
    QList<LibraryItem> items, StrayVideos::Folders folders, StopSwitch::Stopped stopped);
/// Film records holding two files or more that are not the parts of one film, in the items' order,
/// titled with the film's title.
[[nodiscard]] QList<FileGroup> mixedFilms(const QList<LibraryItem>& items);
/// The folder that holds `path` (the path less its last component).
[[nodiscard]] QString folderOf(const QString& path);

} // namespace LibraryExamination
