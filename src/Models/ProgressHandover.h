#pragma once

#include "Models/PlaybackProgress.h"
#include "Models/VideoFile.h"

#include <QList>
#include <optional>

/// What was seen of a film goes with the film when its files give way to other copies of it: a
/// larger copy, a whole encode in place of its parts, its parts back in place of a whole. A part
/// replaced by a copy of that part passes its record on as it is; otherwise the leaving files make
/// one viewing of the film (watched when all were, seen through as often as its least seen part, at the
/// sum of the parts played before the one under way), spread over the arriving files by their share
/// of its length, their sizes standing for it. An episode's record goes to the copy that replaces it.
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

/// The records a show's arriving files take over: each the record of a leaving file of its episode
/// (the one seen furthest) as it is, a copy of an episode being that episode; none for an episode
/// no leaving file holds.
[[nodiscard]] QList<PlaybackProgress> episodesHandedOver(
    const QList<Leaving>& leaving, const QList<VideoFile>& arriving);

} // namespace ProgressHandover
