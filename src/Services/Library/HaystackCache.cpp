/*
 * Keeps, by media id, the texts a search compares together with the values they were made from. A
 * lookup copies the entry out under the lock, recomputes outside it only what those values no
 * longer match, and stores the entry again if anything changed. One mutex guards both the store
 * and its capacity.
 */
#include "Services/Library/HaystackCache.h"

#include "Models/Text.h"

HaystackCache::HaystackCache(qsizetype capacity)
    : m_capacity(capacity)
{
}

HaystackCache& HaystackCache::shared()
{
    static HaystackCache instance;
    return instance;
}

QString HaystackCache::haystack(const LibraryItem& item)
{
    return texts(item).haystack;
}

HaystackCache::Texts HaystackCache::texts(const LibraryItem& item)
{
    SearchSource source = item.searchSource();
    std::optional<Entry> cached;
    {
        const std::lock_guard guard(m_lock);
        const auto found = m_store.constFind(item.media.id);
        if (found != m_store.constEnd())
            cached = *found;
    }
    Entry entry = cached.value_or(Entry {});
    bool changed = !cached;
    // Computed outside the lock: two threads may both compute one title; their results are equal.
    if (!cached || cached->source != source) {
        // When only other parts of the source changed, the folded title is kept.
        if (!cached || cached->source.title != source.title)
            entry.foldedTitle = Text::folded(source.title);
        entry.text = source.folded();
        entry.source = std::move(source);
        changed = true;
    }
    if (!cached || cached->sortTitle != item.media.sortTitle) {
        entry.sortTitle = item.media.sortTitle;
        entry.plainSortTitle = Text::composed(item.media.sortTitle);
        changed = true;
    }
    if (changed)
        store(item.media.id, entry);
    return { entry.text, entry.foldedTitle, entry.plainSortTitle };
}

void HaystackCache::store(const QString& id, Entry entry)
{
    const std::lock_guard guard(m_lock);
    m_store.insert(id, std::move(entry));
    // Exceeding the capacity drops the new entry too; `texts` still answers from its own copy.
    if (m_store.size() > m_capacity)
        m_store.clear();
}

void HaystackCache::reserveFor(qsizetype titles)
{
    const std::lock_guard guard(m_lock);
    // A quarter is added: 10000 titles give 12500, while 1000 give 1250 and leave a capacity of
    // 4000 as it was.
    m_capacity = std::max(m_capacity, titles + titles / 4);
}

qsizetype HaystackCache::capacity() const
{
    const std::lock_guard guard(m_lock);
    return m_capacity;
}

qsizetype HaystackCache::size() const
{
    const std::lock_guard guard(m_lock);
    return m_store.size();
}
