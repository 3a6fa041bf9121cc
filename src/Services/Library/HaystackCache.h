#pragma once

#include "Models/LibraryItem.h"

#include <QHash>
#include <QString>
#include <mutex>

/// Each title's folded search text, kept between keystrokes. An entry stays current while what the
/// text is made of stays the same (a new identification, refreshed credits or a new review make it
/// stale at once); the whole store is emptied once it outgrows its capacity, so memory stays bounded
/// without per-entry bookkeeping.
class HaystackCache
{
public:
    static constexpr qsizetype MinimumCapacity = 4000;

    explicit HaystackCache(qsizetype capacity = MinimumCapacity);

    /// The one cache every search shares; lives until the program ends.
    [[nodiscard]] static HaystackCache& shared();

    [[nodiscard]] QString haystack(const LibraryItem& item);

    /// What a search compares for one title besides its search text, kept beside it so that a
    /// keystroke folds and normalises nothing it did before.
    struct Texts
    {
        QString haystack;
        QString foldedTitle; ///< the title folded, as the relevance score compares it
        QString plainSortTitle; ///< the sort title composed, as ties compare it
    };
    /// The search text by the same rule as `haystack()`; the two other texts always follow the
    /// title's current title and sort title.
    [[nodiscard]] Texts texts(const LibraryItem& item);

    /// Grows the capacity to hold a library of this many titles with room to spare, so a large
    /// library is not emptied on every keystroke. Never shrinks it.
    void reserveFor(qsizetype titles);

    [[nodiscard]] qsizetype capacity() const;
    [[nodiscard]] qsizetype size() const;

private:
    struct Entry
    {
        SearchSource source;
        QString text;
        QString foldedTitle;
        QString sortTitle;
        QString plainSortTitle;
    };

    void store(const QString& id, Entry entry);

    mutable std::mutex m_lock;
    QHash<QString, Entry> m_store;
    qsizetype m_capacity;
};
