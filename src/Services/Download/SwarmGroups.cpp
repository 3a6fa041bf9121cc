/*
 * Splits transfers that receive nothing into two queue groups, by connected peers and best known
 * seeder count; those that fit neither group are left out.
 */
#include "Services/Download/SwarmGroups.h"

namespace {

constexpr int StarvedAtMost = 1; // seeders
constexpr int WellProvidedAtLeast = 5; // seeders

} // namespace

SwarmGroups SwarmGroups::of(const QList<Torrent>& incomplete, const QHash<qint64, int>& bestSeeders)
{
    SwarmGroups groups;
    for (const Torrent& torrent : incomplete) {
        if (torrent.downloadRate != 0)
            continue;
        const auto count = bestSeeders.constFind(torrent.id);
        const bool known = count != bestSeeders.cend() && *count >= 0;
        // Without peers, an unknown count is starved like 0 or 1; a known count of 2 to 4 joins
        // neither group.
        if (torrent.peersConnected == 0 && (!known || *count <= StarvedAtMost))
            groups.starved.append(torrent);
        else if (known && *count >= WellProvidedAtLeast)
            groups.wellProvided.append(torrent);
    }
    TorrentOrder::bySwarmHealth(groups.wellProvided, bestSeeders);
    return groups;
}
