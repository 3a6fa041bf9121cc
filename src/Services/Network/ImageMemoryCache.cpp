/*
 * Keeps a hash of entries and a list of keys in step under one mutex. An entry stores the iterator
 * of its key in the list, so a hit or a removal reaches its place there without a search.
 * Insertion evicts from the back of the list until the new image fits both bounds.
 */
#include "Services/Network/ImageMemoryCache.h"

ImageMemoryCache::ImageMemoryCache(qsizetype maxCount, qint64 maxCost)
    : m_maxCount(maxCount)
    , m_maxCost(maxCost)
{
}

qint64 ImageMemoryCache::costOf(const QImage& image)
{
    return qint64(image.width()) * image.height() * 4;
}

std::optional<QImage> ImageMemoryCache::find(const QString& key)
{
    QMutexLocker locker(&m_lock);
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return std::nullopt;
    // Splicing relinks the node without copying it, so the iterator held by the entry stays valid.
    m_uses.splice(m_uses.begin(), m_uses, it->use);
    return it->image;
}

void ImageMemoryCache::insert(const QString& key, const QImage& image)
{
    QMutexLocker locker(&m_lock);
    // The old image goes first, even when the new one then proves too large to keep.
    removeLocked(key);
    const qint64 cost = costOf(image);
    if (cost > m_maxCost || m_maxCount < 1)
        return;
    // With a cap of 100 and a total of 90, a cost of 20 evicts until the total is 80 or less.
    while (!m_uses.empty() && (m_entries.size() >= m_maxCount || m_totalCost + cost > m_maxCost))
        removeLocked(QString(m_uses.back()));
    m_uses.push_front(key);
    m_entries.insert(key, Entry { image, cost, m_uses.begin() });
    m_totalCost += cost;
}

void ImageMemoryCache::clear()
{
    QMutexLocker locker(&m_lock);
    m_entries.clear();
    m_uses.clear();
    m_totalCost = 0;
}

qsizetype ImageMemoryCache::count() const
{
    QMutexLocker locker(&m_lock);
    return m_entries.size();
}

qint64 ImageMemoryCache::totalCost() const
{
    QMutexLocker locker(&m_lock);
    return m_totalCost;
}

// The caller must hold `m_lock`; the mutex is not recursive, so locking again here would deadlock.
void ImageMemoryCache::removeLocked(const QString& key)
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return;
    m_totalCost -= it->cost;
    m_uses.erase(it->use);
    m_entries.erase(it);
}
