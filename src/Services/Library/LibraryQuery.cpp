#include "Services/Library/LibraryQuery.h"

#include "Models/Text.h"
#include "Services/Library/FinderCollation.h"
#include "Services/Library/HaystackCache.h"

#include <QCollatorSortKey>
#include <algorithm>
#include <functional>

using Sort = AppSettings::LibrarySort;

namespace {

constexpr double UnwatchedBelow = 0.005;
constexpr double WatchedFrom = 0.995;
constexpr qint64 MissingOldYear = 0;
constexpr qint64 MissingNewYear = 9999;
constexpr double MissingRating = -1;

bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Code point order after canonical composition: capitals before small letters, accents after 'z'.
int plainCompare(const QString& a, const QString& b)
{
    return QString::compare(Text::composed(a), Text::composed(b), Qt::CaseSensitive);
}

int titleScore(const QString& foldedTitle, const QString& query)
{
    int score = 0;
    if (foldedTitle == query)
        score += 100;
    if (foldedTitle.startsWith(query))
        score += 50;
    if (foldedTitle.contains(query))
        score += 25;
    return score;
}

int score(const LibraryItem& item, const QString& query)
{
    int points = titleScore(Text::folded(item.media.title), query);
    if (item.userData.favorite)
        points += 4;
    if (item.media.metadataState == MetadataState::matched)
        points += 2;
    return points;
}

bool containsAll(const QString& haystack, const QStringList& tokens)
{
    return std::all_of(tokens.cbegin(), tokens.cend(), [&](const QString& token) { return haystack.contains(token); });
}

bool everyFileWatched(const LibraryItem& item)
{
    return !item.files.isEmpty() && std::all_of(item.files.cbegin(), item.files.cend(), [&](const VideoFile& file) {
        return item.progressFor(file).watched;
    });
}

bool passesWatched(const LibraryItem& item, WatchedFilter watched)
{
    switch (watched) {
    case WatchedFilter::all:
        return true;
    case WatchedFilter::unwatched:
        return item.displayProgress() < UnwatchedBelow;
    case WatchedFilter::inProgress: {
        const double progress = item.displayProgress();
        return progress > UnwatchedBelow && progress < WatchedFrom;
    }
    case WatchedFilter::watched:
        return everyFileWatched(item);
    }
    return true;
}

double rating(const LibraryItem& item)
{
    return item.media.imdbRating.value_or(item.media.tmdbRating.value_or(MissingRating));
}

// Sorts by one key computed once per title, then by a tie-breaker, then input order.
template <typename Key, typename Before>
QList<LibraryItem> sortedByKey(
    const QList<LibraryItem>& items, const std::function<Key(const LibraryItem&)>& key, Before before)
{
    QList<std::pair<Key, qsizetype>> keyed;
    keyed.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        keyed.append({ key(items[i]), i });
    std::stable_sort(keyed.begin(), keyed.end(),
        [&](const auto& a, const auto& b) { return before(a.first, b.first, items[a.second], items[b.second]); });
    QList<LibraryItem> result;
    result.reserve(items.size());
    for (const auto& [unused, index] : keyed)
        result.append(items[index]);
    return result;
}

QList<LibraryItem> byTitle(const QList<LibraryItem>& items, bool ascending)
{
    const std::function<QCollatorSortKey(const LibraryItem&)> key
        = [](const LibraryItem& item) { return finderCollator().sortKey(item.media.sortTitle); };
    return sortedByKey(items, key, [ascending](const QCollatorSortKey& a, const QCollatorSortKey& b, auto&, auto&) {
        return ascending ? a.compare(b) < 0 : b.compare(a) < 0;
    });
}

QList<LibraryItem> byYear(const QList<LibraryItem>& items, bool newestFirst)
{
    const qint64 missing = newestFirst ? MissingOldYear : MissingNewYear;
    const std::function<qint64(const LibraryItem&)> key
        = [missing](const LibraryItem& item) { return item.media.year.value_or(missing); };
    return sortedByKey(items, key, [newestFirst](qint64 a, qint64 b, const LibraryItem& x, const LibraryItem& y) {
        if (a != b)
            return newestFirst ? a > b : a < b;
        const int titles = plainCompare(x.media.sortTitle, y.media.sortTitle);
        return newestFirst ? titles > 0 : titles < 0;
    });
}

template <typename Key>
QList<LibraryItem> descending(const QList<LibraryItem>& items, const std::function<Key(const LibraryItem&)>& key)
{
    return sortedByKey(items, key, [](const Key& a, const Key& b, auto&, auto&) { return a > b; });
}

} // namespace

namespace LibraryQuery {

QString foldedQuery(const QString& text)
{
    const QString folded = Text::folded(text);
    qsizetype begin = 0;
    qsizetype end = folded.size();
    while (begin < end && isBlank(folded[begin]))
        ++begin;
    while (end > begin && isBlank(folded[end - 1]))
        --end;
    return folded.sliced(begin, end - begin);
}

QList<LibraryItem> search(const QList<LibraryItem>& items, const QString& text)
{
    const QString query = foldedQuery(text);
    if (query.isEmpty())
        return items;
    const QStringList tokens = query.split(u' ', Qt::SkipEmptyParts);
    HaystackCache& cache = HaystackCache::shared();
    cache.reserveFor(items.size());
    QList<std::pair<int, qsizetype>> scored;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (containsAll(cache.haystack(items[i]), tokens))
            scored.append({ score(items[i], query), i });
    }
    std::stable_sort(scored.begin(), scored.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first > b.first;
        return plainCompare(items[a.second].media.sortTitle, items[b.second].media.sortTitle) < 0;
    });
    QList<LibraryItem> result;
    result.reserve(scored.size());
    for (const auto& [unused, index] : scored)
        result.append(items[index]);
    return result;
}

QList<LibraryItem> filter(const QList<LibraryItem>& items, const std::optional<QString>& genre,
    std::optional<int> decade, WatchedFilter watched)
{
    QList<LibraryItem> result;
    for (const LibraryItem& item : items) {
        if (genre && !item.media.genres.contains(*genre))
            continue;
        if (decade && !(item.media.year && *item.media.year >= *decade && *item.media.year < *decade + 10))
            continue;
        if (passesWatched(item, watched))
            result.append(item);
    }
    return result;
}

QList<LibraryItem> sort(QList<LibraryItem> items, AppSettings::LibrarySort order)
{
    switch (order) {
    case Sort::titleAscending:
        return byTitle(items, true);
    case Sort::titleDescending:
        return byTitle(items, false);
    case Sort::yearDescending:
        return byYear(items, true);
    case Sort::yearAscending:
        return byYear(items, false);
    case Sort::addedDescending:
        return descending<QDateTime>(items, [](const LibraryItem& item) { return item.media.addedAt; });
    case Sort::ratingDescending:
        return descending<double>(items, rating);
    case Sort::lastPlayedDescending:
        // An absent date compares below every date, so never-played titles come last.
        return descending<std::optional<QDateTime>>(items, [](const LibraryItem& item) { return item.lastPlayedAt(); });
    case Sort::runtimeDescending:
        return descending<qint64>(items, [](const LibraryItem& item) { return item.media.runtime.value_or(0); });
    }
    return items;
}

QList<LibraryItem> apply(const QList<LibraryItem>& items, const LibraryQueryState& state)
{
    const QList<LibraryItem> found = filter(search(items, state.searchText), state.genre, state.decade, state.watched);
    if (!foldedQuery(state.searchText).isEmpty())
        return found;
    return sort(found, state.sort);
}

} // namespace LibraryQuery
