/*
 * Lists the display names of the search sources that are switched on or have an address, and holds
 * the blank test behind that choice. Trimming and the blank test share one character test, so a
 * text is blank exactly when trimming leaves nothing of it.
 */
#include "Models/SearchSources.h"

#include <algorithm>

namespace SearchSources {

namespace {

bool isBlankCharacter(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

bool isBlank(const QString& text)
{
    // An empty text is blank too, as all_of holds over no characters.
    return std::all_of(text.begin(), text.end(), isBlankCharacter);
}

QString trimmedBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlankCharacter(text.at(start)))
        ++start;
    // Stopping at `start` protects an all-blank text: for three spaces `start` is already 3, so
    // `end` stays 3 and mid(3, 0) is empty.
    while (end > start && isBlankCharacter(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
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
