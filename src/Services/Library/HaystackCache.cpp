#include "Services/Library/HaystackCache.h"

#include "Models/LibraryItem.h"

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
    const std::optional<QDateTime>& stamp = item.userData.updatedAt;
    {
        const std::lock_guard guard(m_lock);
        const auto found = m_store.constFind(item.media.id);
        if (found != m_store.constEnd() && found->stamp == stamp)
            return found->text;
    }
    // Computed outside the lock: two threads may both compute one title; their results are equal.
    QString text = item.searchHaystack();
    const std::lock_guard guard(m_lock);
    m_store.insert(item.media.id, Entry { stamp, text });
    if (m_store.size() > m_capacity)
        m_store.clear();
    return text;
}

void HaystackCache::reserveFor(qsizetype titles)
{
    const std::lock_guard guard(m_lock);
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
