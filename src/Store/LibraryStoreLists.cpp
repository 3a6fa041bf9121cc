// The fixed cuts of the library and the lookups of one item.
#include "Store/LibraryStore.h"

#include "Store/LibraryTaste.h"

#include <algorithm>
#include <vector>

namespace {

using Items = QList<LibraryItem>;

// Room for every title at once, given back once filled: growing the list step by step moved the
// titles copied so far at each step.
template <typename Keep> Items filtered(const Items& items, Keep keep)
{
    Items kept;
    kept.reserve(items.size());
    std::copy_if(items.cbegin(), items.cend(), std::back_inserter(kept), keep);
    kept.squeeze();
    return kept;
}

/// The titles at the rows named second in each pair, in the pairs' order.
template <typename Key> Items copiedInOrder(const Items& items, const std::vector<std::pair<Key, qsizetype>>& order)
{
    Items copied;
    copied.reserve(qsizetype(order.size()));
    for (const auto& [key, row] : order)
        copied.append(items.at(row));
    return copied;
}

template <typename Compute> const Items& cached(std::optional<Items>& slot, Compute compute)
{
    if (!slot)
        slot = compute();
    return *slot;
}

/// Started or partly seen, and not all seen. A file in progress is never a watched one, so that is
/// the title's partial watch, found in one pass over its files: every title is asked at each load.
bool worthContinuing(const LibraryItem& item)
{
    return item.isPartiallyWatched();
}

/// The continue order: never played counts as the distant past, so those titles follow every
/// played one.
bool playedLater(const std::optional<QDateTime>& playedA, const std::optional<QDateTime>& playedB)
{
    return playedA && (!playedB || *playedA > *playedB);
}

bool playedBefore(const LibraryItem& a, const LibraryItem& b)
{
    return playedLater(a.lastPlayedAt(), b.lastPlayedAt());
}

/// The place of the title in a cut whose titles before it are those `comesBefore` tells: found by
/// halving, not by a pass over the cut.
template <typename ComesBefore> qsizetype placeIn(const Items& cut, ComesBefore comesBefore)
{
    return std::distance(cut.cbegin(), std::partition_point(cut.cbegin(), cut.cend(), comesBefore));
}

/// Replaces the title in a cached cut when the change keeps its place there; drops the cut otherwise.
template <typename ComesBefore>
void patchCut(std::optional<Items>& slot, const LibraryItem& after, bool keepsPlace, ComesBefore comesBefore)
{
    if (!slot)
        return;
    if (!keepsPlace) {
        slot.reset();
        return;
    }
    const qsizetype place = placeIn(*slot, comesBefore);
    if (place < slot->size() && slot->at(place).media.id == after.media.id)
        (*slot)[place] = after;
}

// A favourite added or removed enters or leaves the cut at its place in `items` order: the cut is
// not made again (a copy of every favourite).
template <typename ComesBefore>
void patchFavorites(std::optional<Items>& slot, const LibraryItem& after, ComesBefore comesBefore)
{
    if (!slot)
        return;
    const qsizetype place = placeIn(*slot, comesBefore);
    const bool present = place < slot->size() && slot->at(place).media.id == after.media.id;
    if (!after.userData.favorite && present)
        slot->removeAt(place);
    else if (after.userData.favorite && !present)
        slot->insert(place, after);
}

bool sameFiles(const LibraryItem& before, const LibraryItem& after)
{
    return std::equal(before.files.cbegin(), before.files.cend(), after.files.cbegin(), after.files.cend(),
        [](const VideoFile& a, const VideoFile& b) { return a.id == b.id; });
}

/// Row of the first item under each key that `keys` gives for an item.
template <typename Keys> QHash<QString, qsizetype> rowsByKey(const Items& items, Keys keys)
{
    QHash<QString, qsizetype> rows;
    rows.reserve(items.size());
    // Backwards, so that the first item with a key in `items` order is the one kept.
    for (qsizetype row = items.size() - 1; row >= 0; --row)
        keys(items.at(row), [&rows, row](const QString& key) { rows.insert(key, row); });
    return rows;
}

} // namespace

void LibraryStore::patchDerived(qsizetype row, const LibraryItem& before, const LibraryItem& after)
{
    const Media& was = before.media;
    const Media& now = after.media;
    // The films, series and favourites keep the order of `items`; the recent titles put the newest
    // first, and those added together in that order.
    const auto earlier = [this, row](const LibraryItem& each) { return indexOfMedia(each.media.id) < row; };
    const auto newer = [&now, &earlier](const LibraryItem& each) {
        return each.media.addedAt > now.addedAt || (each.media.addedAt == now.addedAt && earlier(each));
    };
    patchCut(m_derived.movies, after, was.kind == now.kind, earlier);
    patchCut(m_derived.series, after, was.kind == now.kind, earlier);
    if (before.userData.favorite == after.userData.favorite)
        patchCut(m_derived.favorites, after, true, earlier);
    else
        patchFavorites(m_derived.favorites, after, earlier);
    patchContinueWatching(after);
    patchCut(m_derived.recentlyAdded, after, was.addedAt == now.addedAt, newer);
    // The indexes hold rows, which a change in place leaves alone unless the title was identified
    // anew or its files changed.
    if (was.tmdbID != now.tmdbID || was.kind != now.kind)
        m_derived.byTmdbID.reset();
    if (!sameFiles(before, after))
        m_derived.byFileID.reset();
    if (was.genres != now.genres || LibraryTaste::weight(before) != LibraryTaste::weight(after)) {
        m_cachedTaste.reset();
        if (m_tasteSamples)
            m_tasteSamples->replace(row, LibraryTaste::sample(after));
    }
}

// Progress moves a title in the list, or in or out of it: it is taken out and put back in its
// place, which a whole pass over the library would give (ties keep the order of `items`).
void LibraryStore::patchContinueWatching(const LibraryItem& after)
{
    std::optional<Items>& slot = m_derived.continueWatching;
    if (!slot)
        return;
    slot->removeIf([&after](const LibraryItem& each) { return each.media.id == after.media.id; });
    if (!worthContinuing(after))
        return;
    const qsizetype row = indexOfMedia(after.media.id);
    const auto place = std::find_if(slot->cbegin(), slot->cend(), [&](const LibraryItem& each) {
        if (playedBefore(after, each) || playedBefore(each, after))
            return playedBefore(after, each);
        return indexOfMedia(each.media.id) > row;
    });
    slot->insert(std::distance(slot->cbegin(), place), after);
}

const Items& LibraryStore::movies() const
{
    return cached(m_derived.movies, [this] {
        return filtered(m_items, [](const LibraryItem& item) { return item.media.kind == MediaKind::movie; });
    });
}

const Items& LibraryStore::series() const
{
    return cached(m_derived.series, [this] {
        return filtered(m_items, [](const LibraryItem& item) { return item.media.kind == MediaKind::series; });
    });
}

const Items& LibraryStore::favorites() const
{
    return cached(m_derived.favorites,
        [this] { return filtered(m_items, [](const LibraryItem& item) { return item.userData.favorite; }); });
}

// The order is found among row numbers with each title's key read once, then the titles are
// copied once in that order: sorting the titles themselves moved 5,000 large records and read
// every title's progress again at each comparison.
const Items& LibraryStore::continueWatching() const
{
    return cached(m_derived.continueWatching, [this] {
        std::vector<std::pair<std::optional<QDateTime>, qsizetype>> kept;
        for (qsizetype row = 0; row < m_items.size(); ++row) {
            if (worthContinuing(m_items.at(row)))
                kept.emplace_back(m_items.at(row).lastPlayedAt(), row);
        }
        std::stable_sort(
            kept.begin(), kept.end(), [](const auto& a, const auto& b) { return playedLater(a.first, b.first); });
        return copiedInOrder(m_items, kept);
    });
}

const Items& LibraryStore::recentlyAdded() const
{
    return cached(m_derived.recentlyAdded, [this] {
        std::vector<std::pair<QDateTime, qsizetype>> order;
        order.reserve(m_items.size());
        for (qsizetype row = 0; row < m_items.size(); ++row)
            order.emplace_back(m_items.at(row).media.addedAt, row);
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        return copiedInOrder(m_items, order);
    });
}

std::optional<LibraryItem> LibraryStore::item(const QString& mediaID) const
{
    const qsizetype index = indexOfMedia(mediaID);
    return index < 0 ? std::nullopt : std::optional(m_items.at(index));
}

std::optional<LibraryItem> LibraryStore::itemForFileID(const QString& fileID) const
{
    const qsizetype index = fileIndex().value(fileID, -1);
    return index < 0 ? std::nullopt : std::optional(m_items.at(index));
}

qsizetype LibraryStore::indexOfMedia(const QString& mediaID) const
{
    return mediaIndex().value(mediaID, -1);
}

const QHash<QString, qsizetype>& LibraryStore::mediaIndex() const
{
    if (!m_derived.byMediaID) {
        m_derived.byMediaID = rowsByKey(m_items, [](const LibraryItem& item, const auto& add) { add(item.media.id); });
    }
    return *m_derived.byMediaID;
}

const QHash<QString, qsizetype>& LibraryStore::fileIndex() const
{
    if (!m_derived.byFileID) {
        m_derived.byFileID = rowsByKey(m_items, [](const LibraryItem& item, const auto& add) {
            for (const VideoFile& file : item.files)
                add(file.id);
        });
    }
    return *m_derived.byFileID;
}

const QHash<std::pair<qint64, MediaKind>, qsizetype>& LibraryStore::tmdbIndex() const
{
    if (!m_derived.byTmdbID) {
        QHash<std::pair<qint64, MediaKind>, qsizetype> index;
        // Backwards, so that the first title of a pair in `items` order is the one kept.
        for (qsizetype row = m_items.size() - 1; row >= 0; --row) {
            const Media& media = m_items.at(row).media;
            if (media.tmdbID)
                index.insert({ *media.tmdbID, media.kind }, row);
        }
        m_derived.byTmdbID = std::move(index);
    }
    return *m_derived.byTmdbID;
}

std::optional<LibraryItem> LibraryStore::localItem(qint64 tmdbID, MediaKind kind) const
{
    const qsizetype row = tmdbIndex().value({ tmdbID, kind }, -1);
    return row < 0 ? std::nullopt : std::optional(m_items.at(row));
}
