/*
 * Selects titles for a refresh by testing each item against the scope's kind, with one age limit
 * and one `now` for the whole list.
 */
#include "Persistence/MetadataScope.h"

#include <algorithm>

namespace {

constexpr qint64 SecondsPerDay = 86'400;

bool isMissingOrStale(const Media& media, qint64 ageLimit, const QDateTime& now)
{
    switch (media.metadataState) {
    case MetadataState::pending:
    case MetadataState::failed:
        return true;
    case MetadataState::unmatched:
        // A title already searched without a match is left to the other two kinds.
        return false;
    case MetadataState::matched:
        // A manual match never goes stale; an automatic one without a date always is. With 30
        // days, an age of exactly 2,592,000 seconds is still fresh.
        return !media.manualMatch && (!media.metadataUpdatedAt || media.metadataUpdatedAt->secsTo(now) > ageLimit);
    }
    return false;
}

} // namespace

QList<LibraryItem> MetadataScope::targets(
    const QList<LibraryItem>& items, qint64 refreshDays, const QDateTime& now) const
{
    const qint64 ageLimit = std::max<qint64>(refreshDays, 1) * SecondsPerDay;
    QList<LibraryItem> taken;
    for (const LibraryItem& item : items) {
        const bool wanted = kind == Kind::all || (kind == Kind::single && item.media.id == mediaID)
            || (kind == Kind::missingOrStale && isMissingOrStale(item.media, ageLimit, now));
        if (wanted)
            taken.append(item);
    }
    return taken;
}
