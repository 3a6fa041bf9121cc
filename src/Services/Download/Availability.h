#pragma once

#include "Services/Download/ReleaseResult.h"
#include "Services/Download/SourceTally.h"

#include <QDateTime>
#include <QList>

/// The outcome of a search for one title, or a browse feed.
struct Availability
{
    QList<ReleaseResult> results; ///< the releases judged relevant, best first (a browse feed: the feed)
    QList<ReleaseResult> approximate; ///< every release found, de-duplicated and ranked
    QDateTime checkedAt;
    SourceTally sources; ///< which sources the search heard and which it could not reach

    /// The greatest known seeder count among `results`; 0 when none is known.
    [[nodiscard]] int bestSeeders() const { return ReleaseResult::bestSeeders(results); }
};
