#pragma once

#include "Models/LibraryItem.h"
#include "Models/VideoFile.h"

#include <QString>
#include <optional>

class LibraryStore;
class PlaybackCoordinator;

/// The file a play request plays and whether it resumes.
struct PlayChoice
{
    VideoFile file;
    bool resume = false;

    bool operator==(const PlayChoice&) const = default;
};

/// The given file, else the title's next file; it resumes exactly when that file is in progress
/// (not watched, between 1 % and 94 % of a known duration, past a minute of an unknown one). None
/// when the title has no file.
[[nodiscard]] std::optional<PlayChoice> choosePlay(const LibraryItem& item, const std::optional<VideoFile>& file);

/// The one rule by which every card, row, grid and menu plays a library title: choose the file,
/// hand it to the coordinator, which checks it and reports its own failures, and record the start
/// in the history once the coordinator has taken it. A file the player holds already is only
/// brought forward. A title without files only posts a warning banner. `fromStart` plays the
/// chosen file from its beginning whatever its progress, the one held included.
void playFromLibrary(LibraryStore& store, PlaybackCoordinator& playback, const LibraryItem& item,
    const std::optional<VideoFile>& file = std::nullopt, bool fromStart = false);
