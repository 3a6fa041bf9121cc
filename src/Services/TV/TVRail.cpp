/*
 * Turns the library's items into the ordered list of rails the TV mode shows. Each rail is a
 * filter over the same input, then a sort or a seeded shuffle, then in some cases a cap; a rail
 * left with too few titles is not added. The fixed rails come first and the genre rails follow,
 * largest first. Nothing is kept between calls: the result depends on the items, their order and
 * the UTC day alone, so rebuilding from the same list on the same day gives the same rails.
 */
#include "Services/TV/TVRail.h"

#include "Models/Text.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr qsizetype ResumeCap = 20;
constexpr qsizetype RecentCap = 24;
constexpr qsizetype NewCap = 30;
constexpr qsizetype NewMinimum = 4;
constexpr qsizetype GenreMinimum = 4;

// Lowest possible key: under the descending date sorts, undated titles come last and are the first
// a cap cuts.
constexpr qint64 DistantPast = std::numeric_limits<qint64>::min();

// Milliseconds since the epoch; the distant past for no date.
qint64 instant(const std::optional<QDateTime>& date)
{
    return date && date->isValid() ? date->toMSecsSinceEpoch() : DistantPast;
}

qint64 lastPlayed(const LibraryItem& item)
{
    return instant(item.lastPlayedAt());
}

// Both tests are needed: a title started but not finished has no watched file, yet has progress to
// resume.
bool neverWatched(const LibraryItem& item)
{
    return item.watchedFileCount() == 0 && !item.resumeProgress();
}

template <typename Keep> QList<LibraryItem> kept(const QList<LibraryItem>& from, Keep keep)
{
    QList<LibraryItem> list;
    std::copy_if(from.cbegin(), from.cend(), std::back_inserter(list), keep);
    return list;
}

// Stable: equal keys keep the library's order. Keys are computed once per title.
template <typename Key, typename Before>
QList<LibraryItem> sortedBy(const QList<LibraryItem>& items, Key key, Before before)
{
    using KeyType = decltype(key(items.first()));
    // Positions are sorted rather than items, so each item is copied once, into its final place.
    std::vector<KeyType> keys;
    keys.reserve(size_t(items.size()));
    for (const LibraryItem& item : items)
        keys.push_back(key(item));
    std::vector<qsizetype> order(size_t(items.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return before(keys[a], keys[b]); });
    QList<LibraryItem> sorted;
    sorted.reserve(items.size());
    for (const qsizetype index : order)
        sorted.append(items[index]);
    return sorted;
}

// Unicode scalar values after canonical composition: case-sensitive, not localised.
std::u32string titleKey(const LibraryItem& item)
{
    // Composing first makes an accented letter compare equal whether it was stored as one
    // character or two. Code point order puts "Élan" (U+00C9) after "Zorro".
    return Text::composed(item.media.title).toStdU32String();
}

QList<LibraryItem> tVRailByTitle(const QList<LibraryItem>& items)
{
    return sortedBy(items, titleKey, std::less<> {});
}

QList<LibraryItem> firsts(QList<LibraryItem> items, qsizetype cap)
{
    if (items.size() > cap)
        items.resize(cap);
    return items;
}

void tVRailAppend(
    QList<TVRail>& rails, const char* id, const QString& title, QList<LibraryItem> items, qsizetype minimum = 1)
{
    // The default minimum of 1 drops an empty rail.
    if (items.size() >= minimum)
        rails.append({ QString::fromUtf8(id), title, std::move(items) });
}

// Largest genres first; genres of equal size by name, so that a rebuild that changes nothing in the
// genres keeps the rails' ids, and with them each rail's focused title.
QList<TVRail> genreRails(const QList<LibraryItem>& from, quint64 seed)
{
    // Genres in the order first met, since a QHash has no dependable iteration order.
    QList<QString> names;
    QHash<QString, QList<LibraryItem>> titles;
    for (const LibraryItem& item : from) {
        for (const QString& genre : item.media.genres) {
            auto found = titles.find(genre);
            if (found == titles.end()) {
                names.append(genre);
                found = titles.insert(genre, {});
            }
            // A title joins the list of each of its genres, so it can appear in several rails.
            found->append(item);
        }
    }
    std::vector<std::pair<qsizetype, std::u32string>> keys;
    for (const QString& name : names)
        keys.emplace_back(titles[name].size(), Text::composed(name).toStdU32String());
    std::vector<qsizetype> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) {
        return keys[a].first != keys[b].first ? keys[a].first > keys[b].first : keys[a].second < keys[b].second;
    });
    QList<TVRail> rails;
    for (const qsizetype index : order) {
        const QString& name = names[index];
        // With a minimum of 4, a genre of 3 titles gets no rail.
        if (titles[name].size() >= GenreMinimum)
            rails.append({ QStringLiteral("genre-") + name, name, TVRail::shuffled(titles[name], seed) });
    }
    return rails;
}

} // namespace

QList<TVRail> TVRail::build(const QList<LibraryItem>& from, const QDateTime& now)
{
    const quint64 seed = daySeed(now);
    QList<TVRail> rails;
    tVRailAppend(rails, "resume", QStringLiteral("Reprendre"),
        firsts(sortedBy(kept(from, [](const LibraryItem& item) { return item.resumeProgress().has_value(); }),
                   lastPlayed, std::greater<> {}),
            ResumeCap));
    tVRailAppend(rails, "recent", QStringLiteral("Récemment ajoutés"),
        firsts(sortedBy(
                   from, [](const LibraryItem& item) { return instant(item.media.addedAt); }, std::greater<> {}),
            RecentCap));
    tVRailAppend(rails, "list", QStringLiteral("Mes coups de cœur"),
        kept(from, [](const LibraryItem& item) { return item.userData.favorite; }));
    tVRailAppend(rails, "movies", QStringLiteral("Films"),
        tVRailByTitle(kept(from, [](const LibraryItem& item) { return item.media.kind == MediaKind::movie; })));
    tVRailAppend(rails, "series", QStringLiteral("Séries"),
        tVRailByTitle(kept(from, [](const LibraryItem& item) { return item.media.kind == MediaKind::series; })));
    // Shuffled before the cut: with 100 candidates, the 30 shown are drawn from all of them and
    // vary with the day. Cutting first would keep showing the library's first 30 in another order.
    tVRailAppend(rails, "new", QStringLiteral("Jamais regardés"),
        firsts(shuffled(kept(from, neverWatched), seed), NewCap), NewMinimum);
    rails.append(genreRails(from, seed));
    return rails;
}

quint64 TVRail::daySeed(const QDateTime& now)
{
    // Integer division drops the time of day: 86399 seconds gives 0, 86400 gives 1.
    return quint64(now.toSecsSinceEpoch() / 86400);
}
