// The fixed cuts of the library and the lookups of one item.
#include "Persistence/LibraryStore.h"

#include <algorithm>

namespace {

using Items = QList<LibraryItem>;

// Copies the matching items in their given order, so the result stands apart from the source list.
template <typename Keep> Items filtered(const Items& items, Keep keep)
{
    Items kept;
    std::copy_if(items.cbegin(), items.cend(), std::back_inserter(kept), keep);
    return kept;
}

// Runs the computation at the first request and returns the stored list after that. An empty list
// counts as filled too, since the test is on the optional and not on its size. The reference
// points into the slot, so it lasts only until the slot is emptied or refilled, and changed items
// show only once the slot has been emptied.
template <typename Compute> const Items& cached(std::optional<Items>& slot, Compute compute)
{
    if (!slot)
        slot = compute();
    return *slot;
}

bool allFilesWatched(const LibraryItem& item)
{
    // std::all_of is true for an empty range, so without the first test a title with no files
    // would count as watched.
    return !item.files.isEmpty() && std::all_of(item.files.cbegin(), item.files.cend(), [&item](const VideoFile& file) {
        return item.progressFor(file).watched;
    });
}

bool worthContinuing(const LibraryItem& item)
{
    // A resume point alone is enough; otherwise a partial watch needs a next file. With three of
    // three files watched, the title is dropped even if a resume point remains.
    const bool started = item.resumeProgress().has_value() || (item.isPartiallyWatched() && item.nextUpFile());
    return started && !allFilesWatched(item);
}

} // namespace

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

const Items& LibraryStore::continueWatching() const
{
    return cached(m_derived.continueWatching, [this] {
        Items kept = filtered(m_items, worthContinuing);
        // Never played counts as the distant past, so those titles follow every played one.
        std::stable_sort(kept.begin(), kept.end(), [](const LibraryItem& a, const LibraryItem& b) {
            // Two titles without a date compare equal both ways, so the stable sort leaves them in
            // library order. Played Monday, never, Tuesday becomes Tuesday, Monday, never.
            const std::optional<QDateTime> playedA = a.lastPlayedAt();
            const std::optional<QDateTime> playedB = b.lastPlayedAt();
            return playedA && (!playedB || *playedA > *playedB);
        });
        return kept;
    });
}

const Items& LibraryStore::recentlyAdded() const
{
    return cached(m_derived.recentlyAdded, [this] {
        // Sorting works on a copy because the rows held by tmdbIndex() depend on the order of
        // m_items.
        Items sorted = m_items;
        std::stable_sort(sorted.begin(), sorted.end(),
            [](const LibraryItem& a, const LibraryItem& b) { return a.media.addedAt > b.media.addedAt; });
        return sorted;
    });
}

std::optional<LibraryItem> LibraryStore::item(const QString& mediaID) const
{
    const qsizetype index = indexOfMedia(mediaID);
    return index < 0 ? std::nullopt : std::optional(m_items.at(index));
}

std::optional<LibraryItem> LibraryStore::itemForFileID(const QString& fileID) const
{
    for (const LibraryItem& candidate : m_items) {
        if (std::any_of(candidate.files.cbegin(), candidate.files.cend(),
                [&fileID](const VideoFile& file) { return file.id == fileID; }))
            return candidate;
    }
    return std::nullopt;
}

// Maps to rows of m_items, so the index is valid only for the list it was built from. If rows 2
// and 5 share a pair, 5 goes in first and 2 then replaces it. Titles without a TMDB id are left
// out.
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
    // The explicit -1 marks a miss; the default value of 0 would pass for the first row.
    const qsizetype row = tmdbIndex().value({ tmdbID, kind }, -1);
    return row < 0 ? std::nullopt : std::optional(m_items.at(row));
}
