#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>
#include <list>
#include <optional>

/// Decoded pictures by key, bounded by a number of entries and a total cost (width × height × 4
/// bytes each); the least recently used go first. Safe on any thread.
class ImageMemoryCache
{
public:
    ImageMemoryCache(qsizetype maxCount, qint64 maxCost);

    ImageMemoryCache(const ImageMemoryCache&) = delete;
    ImageMemoryCache& operator=(const ImageMemoryCache&) = delete;

    [[nodiscard]] static qint64 costOf(const QImage& image);

    [[nodiscard]] std::optional<QImage> find(const QString& key);
    void insert(const QString& key, const QImage& image);
    void clear();
    [[nodiscard]] qsizetype count() const;
    [[nodiscard]] qint64 totalCost() const;

private:
    struct Entry
    {
        QImage image;
        qint64 cost = 0;
        std::list<QString>::iterator use;
    };
    void removeLocked(const QString& key);

    const qsizetype m_maxCount;
    const qint64 m_maxCost;
    QHash<QString, Entry> m_entries;
    std::list<QString> m_uses; ///< most recent first
    qint64 m_totalCost = 0;
    mutable QMutex m_lock;
};
