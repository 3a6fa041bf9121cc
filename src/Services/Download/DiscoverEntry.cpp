/*
 * Folds an entry's releases into the single marks of its card, and turns a catalogue title into a
 * search query.
 */
#include "Services/Download/DiscoverEntry.h"

#include <algorithm>

int DiscoverEntry::bestSeeders() const
{
    return ReleaseResult::bestSeeders(releases);
}

int DiscoverEntry::bestResolution() const
{
    int best = 0;
    for (const ReleaseResult& release : releases)
        best = std::max(best, release.resolution());
    return best;
}

bool DiscoverEntry::hasFrench() const
{
    return std::any_of(
        releases.cbegin(), releases.cend(), [](const ReleaseResult& release) { return release.isFrench(); });
}

QString DiscoverEntry::frenchLabel() const
{
    bool subtitled = false;
    // The loop ends at the first release that speaks French; another label is only remembered, so
    // a subtitled release followed by a spoken one still gives "VF".
    for (const ReleaseResult& release : releases) {
        const std::optional<QString> label = release.frenchLabel();
        if (label && ReleaseResult::speaksFrench(*label))
            return QStringLiteral("VF");
        subtitled = subtitled || label.has_value();
    }
    return subtitled ? QStringLiteral("VOSTFR") : QString();
}

ReleaseQuery DiscoverEntry::releaseQuery(const MetadataCandidate& candidate, MediaKind kind)
{
    ReleaseQuery query;
    query.title = candidate.title;
    query.originalTitle = candidate.originalTitle;
    // Without a known year the query keeps its own default.
    if (candidate.year)
        query.year = int(*candidate.year);
    query.kind = kind;
    return query;
}
