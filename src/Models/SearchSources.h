#pragma once

#include "Models/FrenchTrackerSource.h"
#include "Models/TorznabSource.h"

#include <QStringList>

/// The search sources a release search can use.
namespace SearchSources {

/// Whether the text holds nothing but spaces and tabs (a line break is not blank).
[[nodiscard]] bool isBlank(const QString& text);

/// The text without the spaces and tabs at either end; line breaks stay.
[[nodiscard]] QString trimmedBlanks(const QString& text);

/// Display names of the usable sources, in order: enabled French trackers, enabled Torznab indexers,
/// then "Index public", "The Pirate Bay", "Torrents-CSV" and "Nyaa" for each address that is not
/// blank (spaces and tabs). Nothing is contacted.
[[nodiscard]] QStringList available(const QList<FrenchTrackerSource>& frenchTrackers,
    const QList<TorznabSource>& torznab, const QString& publicIndexURL, const QString& pirateBayURL,
    const QString& torrentsCsvURL, const QString& nyaaURL);

} // namespace SearchSources
