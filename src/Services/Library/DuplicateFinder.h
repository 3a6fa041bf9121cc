#pragma once

#include "Models/LibraryItem.h"
#include "Models/StopSwitch.h"

#include <QList>
#include <QString>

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
        int resolution = 0; ///< 2160, 1080, 720 or 0, read from the name
        QString mediaID;
        bool isFrench = false; ///< the name announces French audio among its release words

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

/// Groups of duplicates among the items' files that exist on disk, largest `reclaimable` first.
/// Blocking (one existence test per file): run it off the interface thread. None once `stopped`,
/// asked before each file, says so.
[[nodiscard]] QList<DuplicateGroup> scan(const QList<LibraryItem>& items, const StopSwitch::Stopped& stopped = {});

} // namespace DuplicateFinder
