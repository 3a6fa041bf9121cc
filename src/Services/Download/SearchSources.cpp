/*
 * Lists the display names of the sources that are switched on: enabled trackers first, then
 * enabled Torznab sources, then the public ones whose address is not blank.
 */
#include "Services/Download/SearchSources.h"

namespace SearchSources {

// True for an empty text too; only spaces and tabs count as blank.
bool isBlank(const QString& text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    }
    return true;
}

QStringList available(const QList<FrenchTrackerSource>& frenchTrackers, const QList<TorznabSource>& torznab,
    const QString& publicIndexURL, const QString& pirateBayURL, const QString& torrentsCsvURL, const QString& nyaaURL)
{
    QStringList names;
    for (const FrenchTrackerSource& tracker : frenchTrackers) {
        if (tracker.isEnabled)
            names.append(tracker.name);
    }
    for (const TorznabSource& source : torznab) {
        if (source.isEnabled)
            names.append(source.name);
    }
    // The pairs hold references to the parameters, and their order is the order of the names
    // returned.
    const std::pair<const QString&, const char*> publicSources[] = {
        { publicIndexURL, "Index public" },
        { pirateBayURL, "The Pirate Bay" },
        { torrentsCsvURL, "Torrents-CSV" },
        { nyaaURL, "Nyaa" },
    };
    for (const auto& [address, name] : publicSources) {
        if (!isBlank(address))
            names.append(QString::fromUtf8(name));
    }
    return names;
}

} // namespace SearchSources
