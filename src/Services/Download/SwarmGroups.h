#pragma once

#include "Services/Download/Torrent.h"

#include <QHash>
#include <QList>

/// The two groups of a queue reordering, drawn from incomplete transfers that receive nothing.
struct SwarmGroups
{
    QList<Torrent> starved; ///< no peer and at most one seeder known: to the end of the queue
    QList<Torrent> wellProvided; ///< five seeders or more known: to the head, most seeders first

    /// `bestSeeders`: the best seeder count per transfer id that the trackers reported (-1 for
    /// none); a transfer missing from it has no known count.
    [[nodiscard]] static SwarmGroups of(const QList<Torrent>& incomplete, const QHash<qint64, int>& bestSeeders);
};
