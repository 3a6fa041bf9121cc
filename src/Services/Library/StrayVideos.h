#pragma once

#include "Models/StopSwitch.h"
#include "Models/VideoFile.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

/// The videos that lie in the library folders but in no title: another encode of a film beside the
/// one the scan kept, a part it did not take, a file it could not read. What the scan leaves out on
/// purpose (samples, extras, hidden files) is no stray.
namespace StrayVideos {

/// The videos under `roots` whose paths are not among `recorded`, in listing order, as records
/// holding a path, a name and a size. Blocking (the folders walked as the scan walks them): run it
/// off the interface thread. Once `stopped`, asked before each folder, says so, what was found so
/// far is given.
[[nodiscard]] QList<VideoFile> find(
    const QStringList& roots, const QSet<QString>& recorded, const StopSwitch::Stopped& stopped = {});

} // namespace StrayVideos
