#pragma once

#include "Models/PlaybackProgress.h"
#include "Models/VideoFile.h"

#include <QList>
#include <functional>
#include <optional>

/// What was seen of a film goes with the film when its files give way to other copies of it: a
/// larger copy, a whole encode in place of its parts, its parts back in place of a whole. A part
/// replaced by a copy of that part passes its record on as it is; otherwise the leaving files make
/// one viewing of the film (watched when all were, seen through as often as its least seen part, at the
/// sum of the parts played before the one under way), spread over the arriving files by their share
/// of its length, their sizes standing for it.
namespace ProgressHandover {

/// A file of the film that leaves it, with its progress when it has some.
struct Leaving
{
    VideoFile file;
    std::optional<PlaybackProgress> progress;
};

/// The records the arriving files take over, each keyed by its file and title; none when nothing
/// was seen of the leaving ones.
[[nodiscard]] QList<PlaybackProgress> handedOver(const QList<Leaving>& leaving, const QList<VideoFile>& arriving);

/// The episode a file names, empty when it names none.
using EpisodeOf = std::function<QString(const VideoFile& file)>;

/// What was seen of a show's episodes goes with each episode when its file gives way to another copy
/// of it: each file in `taking` (without a record of its own) takes as it is the record of the leaving
/// copy of the episode it names seen furthest, keyed by its file.
[[nodiscard]] QList<PlaybackProgress> handedOverEpisodes(
    const QList<Leaving>& leaving, const QList<VideoFile>& taking, const EpisodeOf& episodeOf);

} // namespace ProgressHandover
