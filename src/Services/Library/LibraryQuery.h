#pragma once

#include "Models/LibraryItem.h"
#include "Persistence/AppSettings.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

/// Which titles the viewing-state filter keeps.
enum class WatchedFilter { all, unwatched, inProgress, watched };

/// What a library screen asks of its titles: the search text as typed and the filter bar's choices.
struct LibraryQueryState
{
    QString searchText;
    std::optional<QString> genre;
    std::optional<int> decade; ///< first year of a decade, such as 1990
    WatchedFilter watched = WatchedFilter::all;
    AppSettings::LibrarySort sort = AppSettings::LibrarySort::titleAscending;
};

/// Turns library titles into the list a screen shows. Every operation returns a new list and
/// leaves its input untouched; only the shared search text cache is kept between calls.
namespace LibraryQuery {

/// The titles holding every word of the text, best first: title matches, then favourites, then
/// identified titles. The input unchanged when the text is blank.
[[nodiscard]] QList<LibraryItem> search(const QList<LibraryItem>& items, const QString& text);

/// The titles of the genre, decade and viewing state, in input order.
[[nodiscard]] QList<LibraryItem> filter(const QList<LibraryItem>& items, const std::optional<QString>& genre,
    std::optional<int> decade, WatchedFilter watched);

/// A stable sort in the given order.
[[nodiscard]] QList<LibraryItem> sort(QList<LibraryItem> items, AppSettings::LibrarySort order);

/// Search, filter, then sort; a search keeps its relevance order and ignores the sort.
[[nodiscard]] QList<LibraryItem> apply(const QList<LibraryItem>& items, const LibraryQueryState& state);

/// Whether the query gives both versions of a title the same place: both kept or both left out,
/// with the same sort key (and, in a search, the same text and relevance). When it does, the
/// other titles' order stands and only the title's own row changes.
[[nodiscard]] bool placesAlike(const LibraryItem& before, const LibraryItem& after, const LibraryQueryState& state);

/// Whether a search is typed: the list is then ranked by relevance, not sorted.
[[nodiscard]] bool hasSearch(const LibraryQueryState& state);

/// The row the query gives `item` in `shown` (a list the query made, without a search, from a
/// source holding `item`, with `item` or without it): none when the query leaves it out. The other
/// titles keep their rows around it; `sourceBefore` tells which of two titles comes first in the
/// source, the order that titles the sort cannot tell apart keep.
[[nodiscard]] std::optional<qsizetype> rowAmong(const QList<LibraryItem>& shown, const LibraryItem& item,
    const LibraryQueryState& state, const std::function<bool(const LibraryItem&, const LibraryItem&)>& sourceBefore);

/// The text folded, then trimmed of blanks of every width (tabs included, line breaks not).
[[nodiscard]] QString foldedQuery(const QString& text);

} // namespace LibraryQuery
