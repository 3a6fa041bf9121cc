#pragma once

#include "Models/StopSwitch.h"
#include "Models/VideoFile.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

/// The videos that lie in the library folders but in no title: another encode of a film beside the
/// one the scan kept, a part it did not take, a file whose name it could not read. What the scan
/// leaves out on purpose (samples, extras, hidden files, videos under its size floor) is no stray.
namespace StrayVideos {

/// The library folders, each walked by the rules the scan reads it with.
struct Folders
{
    std::optional<QString> movies;
    std::optional<QString> series;
};

/// The videos under the folders whose paths are not among `recorded`, in listing order, as records
/// holding a path, a name and a size. A video whose name is no text is one: its path and name show
/// each byte that is no text as U+FFFD, for the user's eyes only. Blocking (the folders walked as
/// the scan walks them): run it off the interface thread. Once `stopped`, asked before each folder,
/// says so, what was found so far is given.
[[nodiscard]] QList<VideoFile> find(
    const Folders& folders, const QSet<QString>& recorded, const StopSwitch::Stopped& stopped = {});

} // namespace StrayVideos
