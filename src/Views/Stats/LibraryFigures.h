#pragma once

#include "Models/LibraryItem.h"

#include <QList>
#include <QString>

/// The figures of the statistics page, computed from the library's lists each time they are asked.
namespace LibraryFigures {

/// One labelled count of a bar panel.
struct Bar
{
    QString label;
    qint64 value = 0;

    bool operator==(const Bar&) const = default;
};

/// Genre bars shown at most; decade bars shown at most; rated titles shown at most.
inline constexpr qsizetype MaxGenres = 8;
inline constexpr qsizetype MaxDecades = 9;
inline constexpr qsizetype MaxRated = 6;

/// The page's sums over the library, kept up to date one title at a time: a change of one title
/// takes its old share out and puts its new one in.
struct Totals
{
    qint64 episodes = 0;
    qint64 watchedMinutes = 0;
    qint64 finished = 0;
    qint64 bytes = 0;

    [[nodiscard]] static Totals of(const QList<LibraryItem>& items);
    /// Adds the title's share (`sign` 1) or takes it out (-1).
    void add(const LibraryItem& item, int sign = 1);

    bool operator==(const Totals&) const = default;
};

/// Video files of the series, each counted as one episode, watched or not.
[[nodiscard]] qint64 totalEpisodes(const QList<LibraryItem>& series);
/// Sum of the titles' watched minutes.
[[nodiscard]] qint64 watchedMinutes(const QList<LibraryItem>& items);
/// "59 min", "47 h", "2 j 2 h": minutes under an hour, hours under two days, then days and hours.
[[nodiscard]] QString watchedTimeLabel(qint64 minutes);
/// Titles with at least one file, every file watched.
[[nodiscard]] qint64 finishedCount(const QList<LibraryItem>& items);
/// Bytes of every file of every title.
[[nodiscard]] qint64 totalBytes(const QList<LibraryItem>& items);
/// The most frequent genre names, most frequent first (ties by name).
[[nodiscard]] QList<Bar> genreBars(const QList<LibraryItem>& items);
/// Titles per decade ("Années 1990"), most recent decade first; titles without a year are left out.
[[nodiscard]] QList<Bar> decadeBars(const QList<LibraryItem>& items);
/// Rated titles, best first; equal ratings keep the library's order.
[[nodiscard]] QList<LibraryItem> topRated(const QList<LibraryItem>& items);
/// The share of a bar that `value` fills: 0 without a maximum, never past the whole bar.
[[nodiscard]] double fillFraction(qint64 value, qint64 maximum);

} // namespace LibraryFigures
