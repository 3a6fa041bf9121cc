#pragma once

#include "Models/LibraryItem.h"
#include "Models/StopSwitch.h"

#include <QList>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

/// Library files that hold the same work (one film, or one episode of one series) more than once,
/// best copy first; the parts of a film stored as several files are never copies of one another (two
/// copies of one part are). Only reads: changes neither the disk nor the library.
struct DuplicateGroup
{
    struct Candidate
    {
        QString path;
        QString filename;
        qint64 size = 0;
        /// 2160, 1080 or 720 as the name or the picture says; a smaller picture's line count
        /// (576, 480…) read from the file; 0 when neither tells.
        int resolution = 0;
        QString mediaID;
        bool isFrench = false; ///< the name announces French audio among its release words
        /// The file was asked for its picture and did not answer in time: its resolution is not
        /// known, which says nothing of its quality (unlike a file that holds no picture).
        bool pictureUnread = false;
        double seconds = 0; ///< the copy's duration as a playback measured it; 0 while unknown

        bool operator==(const Candidate&) const = default;
    };

    QString key;
    QString title;
    QList<Candidate> files; ///< two or more, the one to keep first

    /// Bytes freed by deleting every copy but the first.
    [[nodiscard]] qint64 reclaimable() const;
    bool operator==(const DuplicateGroup&) const = default;
};

namespace DuplicateFinder {

/// A copy's picture size read from the file itself: empty when the file holds no picture, none
/// when the file did not answer in time.
using PictureReader = std::function<std::optional<QSize>(const QString& path)>;

/// Groups of duplicates among the items' files that exist on disk, largest `reclaimable` first; a
/// file reached by several paths is one copy, under the first of them.
/// A copy of a group whose name shows no resolution has its picture read by `readPicture`, when
/// given, before the best copy is chosen; a copy that did not answer is ranked by what is known of
/// it beside the others (its bytes, or bytes per second), never last for want of an answer.
/// Blocking (one existence test per file, and the readings): run it off the interface thread.
/// None once `stopped`, asked before each file, says so.
[[nodiscard]] QList<DuplicateGroup> scan(
    const QList<LibraryItem>& items, const StopSwitch::Stopped& stopped = {}, const PictureReader& readPicture = {});

/// The resolution a picture of this size is sold as: a wide film's 1920 × 800 is 1080p; a picture
/// under 720p gives its own line count, an empty one 0.
[[nodiscard]] int pictureResolution(QSize picture);

} // namespace DuplicateFinder
