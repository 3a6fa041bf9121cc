#pragma once

#include "Models/LibraryItem.h"
#include "Models/VideoFile.h"

#include <QCoroTask>
#include <QString>
#include <optional>

/// What the playback coordinator needs of the subtitle service: its language, a search for the
/// playing file and the keeping of a file the user imported. The subtitle service implements it.
class PlaybackSubtitles
{
public:
    virtual ~PlaybackSubtitles() = default;

    /// The language subtitles are searched and stored in ("fr").
    [[nodiscard]] virtual QString language() const = 0;
    /// Searches, downloads and stores the best subtitle; the stored file's path, or none.
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> fetch(LibraryItem item, VideoFile file, bool manual) = 0;
    /// Stores a subtitle file the user chose as the file's subtitle; the stored copy's path, or none.
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> adopt(QString path, VideoFile file) = 0;
};
