#pragma once

#include "Models/LibraryItem.h"

#include <QList>
#include <QString>
#include <functional>

/// The spotlight's titles and its rotation: at most 18 titles with a backdrop, first what is being
/// watched, then favourites, then well-rated titles, then any; the index wraps both ways.
namespace SpotlightPool {

/// The pool's size after each stage (totals, not per stage).
inline constexpr qsizetype WatchingLimit = 3;
inline constexpr qsizetype FavouritesLimit = 6;
inline constexpr qsizetype WellRatedLimit = 14;
inline constexpr qsizetype Size = 18;
/// IMDb rating when present, else TMDB's; inclusive.
inline constexpr double WellRated = 7.5;
/// Pools up to this size show one dot per title; longer ones a progress bar.
inline constexpr qsizetype MaxDots = 8;

/// Puts a list of row numbers in a random order; the program uses a uniform shuffle, tests a fixed
/// one. Rows, not titles: a stage may hold the whole library, and its titles are never copied.
using Shuffle = std::function<void(QList<qsizetype>&)>;

/// A uniform shuffle from the system's random generator.
void randomShuffle(QList<qsizetype>& rows);

[[nodiscard]] QList<LibraryItem> build(const QList<LibraryItem>& continueWatching, const QList<LibraryItem>& favorites,
    const QList<LibraryItem>& items, const Shuffle& shuffle);

/// The index after a tick: the next title, the first after the last.
[[nodiscard]] int advanced(int index, qsizetype size);
/// The index after a chevron (-1 or +1), wrapping; unchanged for an empty pool.
[[nodiscard]] int stepped(int index, int step, qsizetype size);
/// The progress bar's tooltip: "3 sur 12".
[[nodiscard]] QString positionText(int index, qsizetype size);

} // namespace SpotlightPool
