/*
 * Fills the spotlight in stages and moves an index through it. build() passes one Filling through
 * four stages, whose pool and set of seen ids are shared, so a title taken early is skipped later.
 * Each stage stops at a total pool size, which lets later stages make up for earlier ones that ran
 * short. Shuffling works on row numbers, and the order of draws follows the order of the stages.
 */
#include "SpotlightPool.h"

#include <QRandomGenerator>
#include <QSet>

namespace SpotlightPool {

namespace {

struct Filling
{
    QList<LibraryItem> pool;
    QSet<QString> seen;

    // A title enters once, and only with a backdrop to show.
    void add(const LibraryItem& item)
    {
        if (item.media.backdropURL && !seen.contains(item.media.id)) {
            seen.insert(item.media.id);
            pool.append(item);
        }
    }

    void add(const QList<LibraryItem>& candidates, qsizetype limit)
    {
        for (auto each = candidates.cbegin(); each != candidates.cend() && pool.size() < limit; ++each)
            add(*each);
    }

    void add(const QList<LibraryItem>& candidates, const QList<qsizetype>& rows, qsizetype limit)
    {
        for (auto row = rows.cbegin(); row != rows.cend() && pool.size() < limit; ++row)
            add(candidates.at(*row));
    }
};

bool isWellRated(const LibraryItem& item)
{
    // TMDB's rating stands in only when IMDb's is absent: a title with 7.2 on IMDb and 8.0 on TMDB
    // is not well rated.
    const std::optional<double> rating = item.media.imdbRating ? item.media.imdbRating : item.media.tmdbRating;
    return rating && *rating >= WellRated;
}

/// The rows of the titles `keep` accepts, in the order `shuffle` gives them.
template <typename Keep>
QList<qsizetype> shuffledRows(const QList<LibraryItem>& items, const Shuffle& shuffle, Keep keep)
{
    QList<qsizetype> rows;
    rows.reserve(items.size());
    for (qsizetype row = 0; row < items.size(); ++row) {
        if (keep(items.at(row)))
            rows.append(row);
    }
    shuffle(rows);
    return rows;
}

bool anyTitle(const LibraryItem&)
{
    return true;
}

} // namespace

void randomShuffle(QList<qsizetype>& rows)
{
    QRandomGenerator& random = *QRandomGenerator::global();
    // The bound is index + 1 so that a row may also stay where it is; leaving that case out would
    // make the order no longer uniform.
    for (qsizetype index = rows.size() - 1; index > 0; --index)
        std::swap(rows[index], rows[qsizetype(random.bounded(quint64(index) + 1))]);
}

QList<LibraryItem> build(const QList<LibraryItem>& continueWatching, const QList<LibraryItem>& favorites,
    const QList<LibraryItem>& items, const Shuffle& shuffle)
{
    Filling filling;
    filling.add(continueWatching, WatchingLimit);
    // With one title being watched, up to five favourites enter here; with three, up to three.
    filling.add(favorites, shuffledRows(favorites, shuffle, anyTitle), FavouritesLimit);
    filling.add(items, shuffledRows(items, shuffle, isWellRated), WellRatedLimit);
    filling.add(items, shuffledRows(items, shuffle, anyTitle), Size);
    return filling.pool;
}

int advanced(int index, qsizetype size)
{
    return size == 0 ? 0 : int((index + 1) % size);
}

int stepped(int index, int step, qsizetype size)
{
    // The size is added because % keeps the sign of a negative number: from index 0 with step -1
    // and size 18, (0 - 1 + 18) % 18 gives 17, not -1.
    return size == 0 ? index : int((index + step + size) % size);
}

QString positionText(int index, qsizetype size)
{
    return QString::number(index + 1) + QStringLiteral(" sur ") + QString::number(size);
}

} // namespace SpotlightPool
