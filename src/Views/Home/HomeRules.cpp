/*
 * Derives what the home rows display from the lists, settings and state passed in: which titles go
 * in which row, in what order, and the French texts beside them. The functions keep no state
 * between calls, so the genre draw depends only on its titles and seed. Genre rows start from the
 * drawn genres and are then filled from the library, while the suggestion seed comes from played
 * titles before the rest. Returned lists hold copies of the titles.
 */
#include "HomeRules.h"

#include "App/AppState.h"
#include "Components/PosterTileWidth.h"
#include "Models/FrenchCount.h"
#include "SeededGenerator.h"

#include <QHash>
#include <QHashFunctions>
#include <algorithm>
#include <numeric>
#include <vector>

namespace HomeRules {

namespace {

bool isEngaged(const LibraryItem& item)
{
    return item.viewing() != LibraryItem::Viewing::unseen;
}

std::optional<LibraryItem> firstWithTmdbID(const QList<LibraryItem>& items)
{
    const auto found = std::find_if(
        items.cbegin(), items.cend(), [](const LibraryItem& item) { return item.media.tmdbID.has_value(); });
    return found == items.cend() ? std::nullopt : std::optional<LibraryItem>(*found);
}

} // namespace

// Each title's hash seeds the next, so order counts as well as content: a title added, removed,
// moved or given another metadata state changes the result, barring a collision. Other edits, such
// as new genres, leave it as it was. Qt's global seed can differ from one process to the next, so
// compare values only within one run.
size_t fingerprint(const QList<LibraryItem>& items)
{
    size_t hash = qHash(items.size(), QHashSeed::globalSeed());
    for (const LibraryItem& item : items)
        hash = qHashMulti(hash, item.media.id, rawValue(item.media.metadataState));
    return hash;
}

QList<LibraryItem> unidentified(const QList<LibraryItem>& items)
{
    QList<LibraryItem> result;
    std::copy_if(items.cbegin(), items.cend(), std::back_inserter(result), [](const LibraryItem& item) {
        return item.media.metadataState == MetadataState::unmatched
            || item.media.metadataState == MetadataState::failed;
    });
    return result;
}

QStringList genreHighlights(const QList<LibraryItem>& items, quint64 seed)
{
    QHash<QString, qsizetype> counts;
    for (const LibraryItem& item : items) {
        for (const QString& genre : item.media.genres)
            ++counts[genre];
    }
    QStringList names;
    for (auto count = counts.cbegin(); count != counts.cend(); ++count) {
        if (count.value() >= GenreMinimum)
            names.append(count.key());
    }
    // QHash iterates in no dependable order; sorting first makes the same seed draw the same
    // genres. When there are no more names than rows, they are returned in this sorted order and
    // the seed plays no part.
    std::sort(names.begin(), names.end());
    if (names.size() <= GenreRowCount)
        return names;
    // A zero seed is swapped for a fixed one, so it too gives a repeatable draw.
    SeededGenerator generator(seed == 0 ? ZeroSeedReplacement : seed);
    generator.shuffle(names);
    return names.mid(0, GenreRowCount);
}

QList<GenreRow> genreRows(const QList<LibraryItem>& items, quint64 seed)
{
    QList<GenreRow> rows;
    for (const QString& genre : genreHighlights(items, seed))
        rows.append({ genre, {} });
    for (const LibraryItem& item : items) {
        for (const QString& genre : item.media.genres) {
            const auto row
                = std::find_if(rows.begin(), rows.end(), [&](const GenreRow& r) { return r.genre == genre; });
            // A title joins the row of each drawn genre it carries, so it can appear in several.
            // Rows fill in library order, and a full row ignores later titles.
            if (row != rows.end() && row->items.size() < RowLimit)
                row->items.append(item);
        }
    }
    rows.removeIf([](const GenreRow& row) { return row.items.isEmpty(); });
    return rows;
}

double cardWidth(AppSettings::PosterDensity density, bool tvMode)
{
    return posterTileWidth(density, tvMode);
}

double cardWidth(const AppSettings* settings, const AppState* state)
{
    // Either pointer may be null: the density is then comfortable, or TV mode off.
    return cardWidth(
        settings ? settings->posterDensity() : AppSettings::PosterDensity::comfortable, state && state->forceTVMode());
}

// Places are chosen among indices and only the chosen titles copied: a row of 18 out of 5,000
// titles neither copies nor moves the others.
qsizetype titlesOfKind(const QList<LibraryItem>& items, MediaKind kind)
{
    return std::count_if(
        items.cbegin(), items.cend(), [kind](const LibraryItem& item) { return item.media.kind == kind; });
}

QList<LibraryItem> newestAddedFirst(const QList<LibraryItem>& items, qsizetype limit, std::optional<MediaKind> kind)
{
    std::vector<qsizetype> order;
    order.reserve(items.size());
    for (qsizetype row = 0; row < items.size(); ++row) {
        if (!kind || items[row].media.kind == *kind)
            order.push_back(row);
    }
    // Keeps the sort's middle within the range: a limit of 18 over 5 matching titles sorts all 5,
    // and a negative limit gives an empty list.
    const auto chosen = order.begin() + std::clamp<qsizetype>(limit, 0, qsizetype(order.size()));
    // A partial sort is not stable, so equal dates fall back to the index: titles 2 and 7 added at
    // the same moment stay in that order.
    std::partial_sort(order.begin(), chosen, order.end(), [&items](qsizetype a, qsizetype b) {
        const QDateTime& addedA = items[a].media.addedAt;
        const QDateTime& addedB = items[b].media.addedAt;
        return addedA != addedB ? addedA > addedB : a < b;
    });
    QList<LibraryItem> newest;
    newest.reserve(std::distance(order.begin(), chosen));
    for (auto index = order.begin(); index != chosen; ++index)
        newest.append(items[*index]);
    return newest;
}

QString wishlistSubtitle(qsizetype count)
{
    return FrenchCount::counted(count, u"titre") + QStringLiteral(" mis de côté");
}

// Zero gives no subtitle at all, where the wish list's text still states its count.
std::optional<QString> continueSubtitle(qsizetype count)
{
    if (count == 0)
        return std::nullopt;
    return FrenchCount::counted(count, u"titre") + QStringLiteral(" en cours");
}

QString filmCount(qsizetype count)
{
    return FrenchCount::counted(count, u"titre");
}

QString seriesCount(qsizetype count)
{
    return FrenchCount::counted(count, u"série");
}

QString suggestionTitle(const std::optional<QString>& source)
{
    return source ? QStringLiteral("Parce que vous avez regardé ") + *source : QStringLiteral("Suggestions pour vous");
}

std::optional<QString> tasteLabel(const TasteProfile& taste)
{
    const QStringList genres = taste.topGenres();
    if (genres.isEmpty())
        return std::nullopt;
    // Only the genres are lowercased, at most the first three; the opening words keep their
    // capital.
    return QStringLiteral("D'après vos favoris et vos notes — ")
        + genres.mid(0, 3).join(QStringLiteral(", ")).toLower();
}

// Takes the most recently played title that has a tmdbID. If the latest one lacks it, the next
// engaged title is tried, and when none qualifies, the first in library order with a tmdbID, even
// unseen. The result is empty only when no title has one.
std::optional<LibraryItem> suggestionSeed(const QList<LibraryItem>& items)
{
    QList<LibraryItem> engaged;
    std::copy_if(items.cbegin(), items.cend(), std::back_inserter(engaged), isEngaged);
    // An absent date compares below every date: titles never played come last.
    std::stable_sort(engaged.begin(), engaged.end(),
        [](const LibraryItem& a, const LibraryItem& b) { return a.lastPlayedAt() > b.lastPlayedAt(); });
    if (auto seed = firstWithTmdbID(engaged))
        return seed;
    return firstWithTmdbID(items);
}

QList<CatalogueEntry> wishlistEntries(const QList<WishlistEntry>& wishlist)
{
    QList<CatalogueEntry> entries;
    entries.reserve(wishlist.size());
    for (const WishlistEntry& wished : wishlist) {
        MetadataCandidate candidate;
        candidate.id = wished.tmdbID;
        candidate.title = wished.title;
        // The candidate's original title is a plain string, so an absent one becomes empty.
        candidate.originalTitle = wished.originalTitle.value_or(QString());
        candidate.year = wished.year;
        candidate.posterURL = wished.posterURL;
        entries.append({ { candidate, {}, std::nullopt }, wished.kind });
    }
    return entries;
}

} // namespace HomeRules
