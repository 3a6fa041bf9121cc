/*
 * Works out which titles of a library list are shown and in what order, from a search text, a
 * genre, a decade, a viewing state and a sort order. The full path folds the query, finds and
 * ranks the matches, filters them, sorts them when there is no query, and copies titles only at
 * the end, since the steps between pass positions in the caller's list. Two further calls spare a
 * rebuild when a single title changes: one tells whether its place is unaffected, the other finds
 * its new row by binary search. They share the filter test and the sort keys with the full path,
 * so a change to either must hold for both.
 */
#include "Services/Library/LibraryQuery.h"

#include "Models/Text.h"
#include "Services/Library/FinderCollation.h"
#include "Services/Library/HaystackCache.h"

#include <QCollatorSortKey>
#include <algorithm>
#include <functional>
#include <numeric>

using Sort = AppSettings::LibrarySort;

namespace {

// A title without a year sorts after the dated ones in both directions: descending order reads it
// as 0, ascending order as 9999.
constexpr qint64 MissingOldYear = 0;
constexpr qint64 MissingNewYear = 9999;
// Lies below a rating of 0, so that unrated titles follow those rated 0 in the descending order.
constexpr double MissingRating = -1;

// True for a tab or any Unicode space separator, the no-break space included; a line break is not
// one.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Plain comparison: code point order after canonical composition, so capitals come before small
// letters and accented letters after 'z'; the composed texts are made once per title.

int titleScore(const QString& foldedTitle, const QString& query)
{
    // The three tests add up, since an equal title also starts with the query and contains it. For
    // the query "alien", the title "alien" scores 175, "aliens" 75, "my alien" 25, and a title
    // without it 0.
    int score = 0;
    if (foldedTitle == query)
        score += 100;
    if (foldedTitle.startsWith(query))
        score += 50;
    if (foldedTitle.contains(query))
        score += 25;
    return score;
}

// The marks add 6 at most, less than the smallest gap of 25 between two text scores, so they only
// rank titles whose text matches equally well.
int titleScore(const LibraryItem& item, const QString& foldedTitle, const QString& query)
{
    int points = titleScore(foldedTitle, query);
    if (item.userData.favorite)
        points += 4;
    if (item.media.metadataState == MetadataState::matched)
        points += 2;
    return points;
}

// Each word may lie anywhere in the text, in any order and inside a longer word; an empty list of
// words matches everything.
bool containsAll(const QString& haystack, const QStringList& tokens)
{
    return std::all_of(tokens.cbegin(), tokens.cend(), [&](const QString& token) { return haystack.contains(token); });
}

bool passesWatched(const LibraryItem& item, WatchedFilter watched)
{
    using Viewing = LibraryItem::Viewing;
    switch (watched) {
    case WatchedFilter::all:
        return true;
    case WatchedFilter::unwatched:
        return item.viewing() == Viewing::unseen;
    case WatchedFilter::inProgress:
        return item.viewing() == Viewing::underway;
    case WatchedFilter::watched:
        return item.viewing() == Viewing::seen;
    }
    // Reached only by a value outside the enumeration, which then hides nothing.
    return true;
}

double rating(const LibraryItem& item)
{
    // The IMDb rating wins whenever there is one; the TMDB rating only stands in for it.
    return item.media.imdbRating.value_or(item.media.tmdbRating.value_or(MissingRating));
}

// The steps work on positions in the caller's list, so a title is copied once, into the result.
using Positions = QList<qsizetype>;

Positions everyPosition(const QList<LibraryItem>& items)
{
    Positions positions(items.size());
    std::iota(positions.begin(), positions.end(), qsizetype(0));
    return positions;
}

QList<LibraryItem> pick(const QList<LibraryItem>& items, const Positions& positions)
{
    QList<LibraryItem> result;
    result.reserve(positions.size());
    for (qsizetype position : positions)
        result.append(items[position]);
    return result;
}

// Sorts by one key computed once per title, then input order.
template <typename Key, typename Before>
Positions sortedByKey(const QList<LibraryItem>& items, const Positions& positions,
    const std::function<Key(const LibraryItem&)>& key, Before before)
{
    QList<std::pair<Key, qsizetype>> keyed;
    keyed.reserve(positions.size());
    for (qsizetype position : positions)
        keyed.append({ key(items[position]), position });
    // Stability matters: titles with equal keys keep the order of `positions`, in descending
    // orders too, and `rowAmong` relies on that same rule for ties.
    std::stable_sort(
        keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) { return before(a.first, b.first); });
    Positions result;
    result.reserve(keyed.size());
    for (const auto& [unused, position] : keyed)
        result.append(position);
    return result;
}

// Strict, so equal keys come before each other in neither direction, which is how a tie is
// recognised.
template <typename Key> auto descendingOrder()
{
    return [](const Key& a, const Key& b) { return a > b; };
}

/// Hands `use` the key of the order and the comparison of two keys, so that sorting a list and
/// placing one title in it cannot disagree.
template <typename Use> auto withOrder(AppSettings::LibrarySort order, Use use)
{
    const bool ascending = order == Sort::titleAscending || order == Sort::yearAscending;
    switch (order) {
    case Sort::titleAscending:
    case Sort::titleDescending:
        // The key is wrapped in a std::function because `sortedByKey` deduces its key type from
        // that signature, which a bare lambda would not allow.
        return use(std::function<QCollatorSortKey(const LibraryItem&)>(
                       [](const LibraryItem& item) { return finderCollator().sortKey(item.media.sortTitle); }),
            [ascending](const QCollatorSortKey& a, const QCollatorSortKey& b) {
                // Descending swaps the operands rather than negating the result, which would make
                // equal titles each come before the other.
                return ascending ? a.compare(b) < 0 : b.compare(a) < 0;
            });
    case Sort::yearDescending:
    case Sort::yearAscending: {
        const qint64 missing = ascending ? MissingNewYear : MissingOldYear;
        return use(std::function<std::pair<qint64, QString>(const LibraryItem&)>([missing](const LibraryItem& item) {
            return std::pair { item.media.year.value_or(missing), Text::composed(item.media.sortTitle) };
        }),
            [ascending](const std::pair<qint64, QString>& a, const std::pair<qint64, QString>& b) {
                if (a.first != b.first)
                    return ascending ? a.first < b.first : a.first > b.first;
                const int titles = QString::compare(a.second, b.second, Qt::CaseSensitive);
                // Titles of one year follow the direction of the years: newest first also lists
                // them from the end of the alphabet.
                return ascending ? titles < 0 : titles > 0;
            });
    }
    case Sort::addedDescending:
        return use(
            std::function<QDateTime(const LibraryItem&)>([](const LibraryItem& item) { return item.media.addedAt; }),
            descendingOrder<QDateTime>());
    case Sort::ratingDescending:
        return use(std::function<double(const LibraryItem&)>(rating), descendingOrder<double>());
    case Sort::lastPlayedDescending:
        // An absent date compares below every date, so never-played titles come last.
        return use(std::function<std::optional<QDateTime>(const LibraryItem&)>(
                       [](const LibraryItem& item) { return item.lastPlayedAt(); }),
            descendingOrder<std::optional<QDateTime>>());
    case Sort::runtimeDescending:
        // An unknown runtime counts as 0 and so comes last, level with a runtime of 0.
        return use(std::function<qint64(const LibraryItem&)>(
                       [](const LibraryItem& item) { return item.media.runtime.value_or(0); }),
            descendingOrder<qint64>());
    }
    // A new sort order needs a case above and one in `sameSortKey`: falling through to here is
    // undefined behaviour.
    Q_UNREACHABLE();
}

bool passes(
    const LibraryItem& item, const std::optional<QString>& genre, std::optional<int> decade, WatchedFilter watched)
{
    if (genre && !item.media.genres.contains(*genre))
        return false;
    // `decade` is its first year: 1990 keeps 1990 to 1999. A title without a year passes no
    // decade.
    if (decade && !(item.media.year && *item.media.year >= *decade && *item.media.year < *decade + 10))
        return false;
    return passesWatched(item, watched);
}

Positions filteredPositions(const QList<LibraryItem>& items, const Positions& positions,
    const std::optional<QString>& genre, std::optional<int> decade, WatchedFilter watched)
{
    Positions kept;
    for (qsizetype position : positions) {
        if (passes(items[position], genre, decade, watched))
            kept.append(position);
    }
    return kept;
}

Positions sorted(const QList<LibraryItem>& items, const Positions& positions, AppSettings::LibrarySort order)
{
    return withOrder(
        order, [&](const auto& key, const auto& before) { return sortedByKey(items, positions, key, before); });
}

// Compares the raw fields behind the keys of `withOrder`, so equality here implies equal keys. The
// reverse does not hold: an absent runtime and one of 0 share a key yet count as different, which
// merely reports a change.
bool sameSortKey(const LibraryItem& a, const LibraryItem& b, AppSettings::LibrarySort order)
{
    switch (order) {
    case Sort::titleAscending:
    case Sort::titleDescending:
        return a.media.sortTitle == b.media.sortTitle;
    case Sort::yearDescending:
    case Sort::yearAscending:
        return a.media.year == b.media.year && a.media.sortTitle == b.media.sortTitle;
    case Sort::addedDescending:
        return a.media.addedAt == b.media.addedAt;
    case Sort::ratingDescending:
        return rating(a) == rating(b);
    case Sort::lastPlayedDescending:
        return a.lastPlayedAt() == b.lastPlayedAt();
    case Sort::runtimeDescending:
        return a.media.runtime == b.media.runtime;
    }
    return false;
}

// The titles holding every word, best first; every title when the query is blank.
Positions searched(const QList<LibraryItem>& items, const QString& query)
{
    if (query.isEmpty())
        return everyPosition(items);
    // Words are matched one by one, but the score below looks for the whole query: "ring lord" can
    // find a title holding both words apart, with no text points.
    const QStringList tokens = query.split(u' ', Qt::SkipEmptyParts);
    HaystackCache& cache = HaystackCache::shared();
    cache.reserveFor(items.size());
    struct Scored
    {
        int score;
        QString plainSortTitle;
        qsizetype position;
    };
    QList<Scored> scored;
    for (qsizetype i = 0; i < items.size(); ++i) {
        HaystackCache::Texts texts = cache.texts(items[i]);
        if (containsAll(texts.haystack, tokens))
            scored.append({ titleScore(items[i], texts.foldedTitle, query), std::move(texts.plainSortTitle), i });
    }
    // Equal scores fall back to the sort title, then to the input order, which the stable sort
    // preserves.
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return QString::compare(a.plainSortTitle, b.plainSortTitle, Qt::CaseSensitive) < 0;
    });
    Positions result;
    result.reserve(scored.size());
    for (const Scored& kept : scored)
        result.append(kept.position);
    return result;
}

} // namespace

namespace LibraryQuery {

QString foldedQuery(const QString& text)
{
    const QString folded = Text::folded(text);
    qsizetype begin = 0;
    qsizetype end = folded.size();
    // Both loops stop where the bounds meet, so a text made only of blanks gives an empty query,
    // which callers take as no search. Blanks between words stay.
    while (begin < end && isBlank(folded[begin]))
        ++begin;
    while (end > begin && isBlank(folded[end - 1]))
        --end;
    return folded.sliced(begin, end - begin);
}

QList<LibraryItem> search(const QList<LibraryItem>& items, const QString& text)
{
    const QString query = foldedQuery(text);
    return query.isEmpty() ? items : pick(items, searched(items, query));
}

QList<LibraryItem> filter(const QList<LibraryItem>& items, const std::optional<QString>& genre,
    std::optional<int> decade, WatchedFilter watched)
{
    return pick(items, filteredPositions(items, everyPosition(items), genre, decade, watched));
}

QList<LibraryItem> sort(QList<LibraryItem> items, AppSettings::LibrarySort order)
{
    return pick(items, sorted(items, everyPosition(items), order));
}

// Tells whether replacing `before` with `after` leaves the title where it was, or hidden as it
// was. The source order that settles ties is not looked at.
bool placesAlike(const LibraryItem& before, const LibraryItem& after, const LibraryQueryState& state)
{
    const bool kept = passes(before, state.genre, state.decade, state.watched);
    if (kept != passes(after, state.genre, state.decade, state.watched))
        return false;
    if (!kept)
        return true;
    // A search reads the title's texts and ranks by its marks: only a change of neither keeps it.
    if (!foldedQuery(state.searchText).isEmpty())
        return before.media == after.media && before.userData.favorite == after.userData.favorite;
    return sameSortKey(before, after, state.sort);
}

// Gives the row among the other titles, as if the title's old row were already removed; nothing
// when the filters hide it. `shown` must already follow `state.sort`, with ties in source order,
// for the binary search to hold. The search text is not read.
std::optional<qsizetype> rowAmong(const QList<LibraryItem>& shown, const LibraryItem& item,
    const LibraryQueryState& state, const std::function<bool(const LibraryItem&, const LibraryItem&)>& sourceBefore)
{
    if (!passes(item, state.genre, state.decade, state.watched))
        return std::nullopt;
    const auto self = std::find_if(
        shown.cbegin(), shown.cend(), [&item](const LibraryItem& each) { return each.id() == item.id(); });
    const qsizetype skipped = std::distance(shown.cbegin(), self);
    const qsizetype others = shown.size() - (self == shown.cend() ? 0 : 1);
    // Skips the title's old row without copying the list: with it at row 2 of 4, rows 0, 1, 2 read
    // 0, 1, 3. A title not yet shown has `skipped` equal to the size, so nothing shifts.
    const auto other = [&](qsizetype row) -> const LibraryItem& { return shown[row < skipped ? row : row + 1]; };
    return withOrder(state.sort, [&](const auto& key, const auto& before) {
        const auto placed = key(item);
        // The others keep their order; the title goes after those the sort, or else the source,
        // puts first.
        qsizetype low = 0;
        qsizetype high = others;
        while (low < high) {
            const qsizetype middle = low + (high - low) / 2;
            const auto compared = key(other(middle));
            // The source order is asked only when neither key comes before the other, which
            // reproduces the stable sort's ties.
            const bool first
                = before(compared, placed) || (!before(placed, compared) && sourceBefore(other(middle), item));
            if (first)
                low = middle + 1;
            else
                high = middle;
        }
        // The count of titles that come first, from 0 up to `others`, which means the end of the
        // list.
        return std::optional(low);
    });
}

bool hasSearch(const LibraryQueryState& state)
{
    return !foldedQuery(state.searchText).isEmpty();
}

QList<LibraryItem> apply(const QList<LibraryItem>& items, const LibraryQueryState& state)
{
    const QString query = foldedQuery(state.searchText);
    // Filtering keeps the order it is given, so relevance survives it, and sort keys are then
    // computed only for the titles kept.
    const Positions found = filteredPositions(items, searched(items, query), state.genre, state.decade, state.watched);
    // A search keeps its relevance order.
    return pick(items, query.isEmpty() ? sorted(items, found, state.sort) : found);
}

} // namespace LibraryQuery
