#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <mutex>
#include <optional>

struct LibraryItem;

/// Each title's folded search text, kept between keystrokes. An entry stays current while the
/// title's user data keeps its date; the whole store is emptied once it outgrows its capacity, so
/// memory stays bounded without per-entry bookkeeping.
class HaystackCache
{
public:
    static constexpr qsizetype MinimumCapacity = 4000;

    explicit HaystackCache(qsizetype capacity = MinimumCapacity);

    /// The one cache every search shares; lives until the program ends.
    [[nodiscard]] static HaystackCache& shared();

    [[nodiscard]] QString haystack(const LibraryItem& item);

    /// Grows the capacity to hold a library of this many titles with room to spare, so a large
    /// library is not emptied on every keystroke. Never shrinks it.
    void reserveFor(qsizetype titles);

    [[nodiscard]] qsizetype capacity() const;
    [[nodiscard]] qsizetype size() const;

private:
    struct Entry
    {
        std::optional<QDateTime> stamp;
        QString text;
    };

    mutable std::mutex m_lock;
    QHash<QString, Entry> m_store;
    qsizetype m_capacity;
};
