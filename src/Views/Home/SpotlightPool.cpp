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
    void add(const QList<LibraryItem>& candidates, qsizetype limit)
    {
        for (const LibraryItem& item : candidates) {
            if (pool.size() >= limit)
                return;
            if (item.media.backdropURL && !seen.contains(item.media.id)) {
                seen.insert(item.media.id);
                pool.append(item);
            }
        }
    }
};

bool isWellRated(const LibraryItem& item)
{
    const std::optional<double> rating = item.media.imdbRating ? item.media.imdbRating : item.media.tmdbRating;
    return rating && *rating >= WellRated;
}

QList<LibraryItem> shuffled(QList<LibraryItem> items, const Shuffle& shuffle)
{
    shuffle(items);
    return items;
}

} // namespace

void randomShuffle(QList<LibraryItem>& items)
{
    QRandomGenerator& random = *QRandomGenerator::global();
    for (qsizetype index = items.size() - 1; index > 0; --index)
        std::swap(items[index], items[qsizetype(random.bounded(quint64(index) + 1))]);
}

QList<LibraryItem> build(const QList<LibraryItem>& continueWatching, const QList<LibraryItem>& favorites,
    const QList<LibraryItem>& items, const Shuffle& shuffle)
{
    Filling filling;
    filling.add(continueWatching, WatchingLimit);
    filling.add(shuffled(favorites, shuffle), FavouritesLimit);
    QList<LibraryItem> wellRated;
    std::copy_if(items.cbegin(), items.cend(), std::back_inserter(wellRated), isWellRated);
    filling.add(shuffled(wellRated, shuffle), WellRatedLimit);
    filling.add(shuffled(items, shuffle), Size);
    return filling.pool;
}

int advanced(int index, qsizetype size)
{
    return size == 0 ? 0 : int((index + 1) % size);
}

int stepped(int index, int step, qsizetype size)
{
    return size == 0 ? index : int((index + step + size) % size);
}

QString positionText(int index, qsizetype size)
{
    return QString::number(index + 1) + QStringLiteral(" sur ") + QString::number(size);
}

} // namespace SpotlightPool
