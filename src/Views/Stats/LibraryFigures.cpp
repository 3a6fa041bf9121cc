/*
 * Derives the statistics page's numbers from lists of library items. Small functions give a single
 * title's share of a figure; the whole-list sums and the incremental `Totals` both use them, so
 * the two ways agree. Bars are counted in ordered maps, and every ranking is cut to its maximum
 * only once its order is settled.
 */
#include "Stats/LibraryFigures.h"

#include "Design/Format.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <numeric>

using namespace Qt::StringLiterals;

namespace LibraryFigures {

namespace {

template <typename Count> qint64 sumOver(const QList<LibraryItem>& items, Count count)
{
    // The start value's type is also the accumulator's: a plain 0 would keep the sum in an int,
    // too small for byte totals.
    return std::accumulate(items.cbegin(), items.cend(), qint64(0),
        [&](qint64 sum, const LibraryItem& item) { return sum + count(item); });
}

qint64 episodesOf(const LibraryItem& item)
{
    // A film adds no episode, however many files it has.
    return item.media.kind == MediaKind::series ? qint64(item.files.size()) : 0;
}

qint64 minutesOf(const LibraryItem& item)
{
    return item.watchedMinutes();
}

qint64 finishedOf(const LibraryItem& item)
{
    return item.isAllWatched() ? 1 : 0;
}

qint64 bytesOf(const LibraryItem& item)
{
    return std::accumulate(item.files.cbegin(), item.files.cend(), qint64(0),
        [](qint64 sum, const VideoFile& file) { return sum + file.size; });
}

} // namespace

Totals Totals::of(const QList<LibraryItem>& items)
{
    Totals totals;
    for (const LibraryItem& item : items)
        totals.add(item);
    return totals;
}

// Taking a title out needs its state from when it was added: a series added with 10 files and
// removed with 12 would leave -2 episodes.
void Totals::add(const LibraryItem& item, int sign)
{
    episodes += sign * episodesOf(item);
    watchedMinutes += sign * minutesOf(item);
    finished += sign * finishedOf(item);
    bytes += sign * bytesOf(item);
}

qint64 totalEpisodes(const QList<LibraryItem>& series)
{
    return sumOver(series, episodesOf);
}

qint64 watchedMinutes(const QList<LibraryItem>& items)
{
    return sumOver(items, minutesOf);
}

QString watchedTimeLabel(qint64 minutes)
{
    if (minutes < 60)
        return QString::number(minutes) + u" min"_s;
    // 2879 is the last minute under two days and gives "47 h"; 3000 gives 3000 / 1440 = 2 days and
    // 50 % 24 = 2 hours.
    if (minutes <= 2879)
        return QString::number(minutes / 60) + u" h"_s;
    return u"%1 j %2 h"_s.arg(minutes / 1440).arg((minutes / 60) % 24);
}

qint64 finishedCount(const QList<LibraryItem>& items)
{
    return sumOver(items, finishedOf);
}

qint64 totalBytes(const QList<LibraryItem>& items)
{
    return sumOver(items, bytesOf);
}

QList<Bar> genreBars(const QList<LibraryItem>& items)
{
    // Ordered by name, so that equal counts come out by name after the stable sort.
    std::map<QString, qint64> counts;
    for (const LibraryItem& item : items) {
        // A title counts once for each genre it lists, so the bars can add up to more than the
        // number of titles.
        for (const QString& genre : item.media.genres)
            ++counts[genre];
    }
    QList<Bar> bars;
    for (const auto& [name, count] : counts)
        bars.append({ name, count });
    std::stable_sort(bars.begin(), bars.end(), [](const Bar& a, const Bar& b) { return a.value > b.value; });
    return bars.first(std::min(bars.size(), MaxGenres));
}

QList<Bar> decadeBars(const QList<LibraryItem>& items)
{
    // The descending order lets the loop below stop at `MaxDecades` and drop the oldest decades.
    std::map<qint64, qint64, std::greater<>> counts;
    for (const LibraryItem& item : items) {
        // Integer division drops the last digit: 1994 / 10 * 10 is 1990.
        if (item.media.year)
            ++counts[*item.media.year / 10 * 10];
    }
    QList<Bar> bars;
    for (const auto& [decade, count] : counts) {
        if (bars.size() == MaxDecades)
            break;
        bars.append({ Format::decade(int(decade)), count });
    }
    return bars;
}

QList<LibraryItem> topRated(const QList<LibraryItem>& items)
{
    QList<LibraryItem> rated;
    // Filtering must precede the sort, whose comparison dereferences both ratings.
    std::copy_if(items.cbegin(), items.cend(), std::back_inserter(rated),
        [](const LibraryItem& item) { return item.userData.rating.has_value(); });
    std::stable_sort(rated.begin(), rated.end(),
        [](const LibraryItem& a, const LibraryItem& b) { return *a.userData.rating > *b.userData.rating; });
    return rated.first(std::min(rated.size(), MaxRated));
}

double fillFraction(qint64 value, qint64 maximum)
{
    // Also keeps zero out of the division; 3 of 4 gives 0.75, and 5 of 4 is clamped to 1.
    if (maximum < 1)
        return 0.0;
    return std::clamp(double(value) / double(maximum), 0.0, 1.0);
}

} // namespace LibraryFigures
