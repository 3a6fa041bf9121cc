/*
 * Gives a maintenance page its figures as text and runs the slow work, compacting, clearing and
 * measuring, as coroutines. The database figures are read from the store at each call, while the
 * cache size is the one kept from the last measure. The buttons start a task and drop its handle;
 * a flag set before the first wait keeps a second run of the same kind out. After a wait, a task
 * checks a guarded pointer to this object before it touches a member.
 */
#include "StorageSettings.h"

#include "Persistence/VimboDatabase.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Network/ImageCache.h"
#include "SourceLinks.h"
#include "Store/LibraryStore.h"

#include <QDir>
#include <numeric>

StorageSettings::StorageSettings(QObject* parent)
    : QObject(parent)
{
}

void StorageSettings::setStore(LibraryStore* store)
{
    if (!SourceLinks::replace(m_store, store, this))
        return;
    // forward() takes signals without arguments only, so itemChanged is connected on its own
    // below.
    SourceLinks::forward(m_store.data(), { &LibraryStore::itemsChanged }, this, &StorageSettings::databaseChanged);
    if (m_store)
        connect(m_store, &LibraryStore::itemChanged, this, &StorageSettings::databaseChanged);
    Q_EMIT sourcesChanged();
    Q_EMIT databaseChanged();
}

void StorageSettings::setImages(ImageCache* images)
{
    if (images == m_images)
        return;
    // Nothing is measured here: the size shown stays that of the last measure until the next one.
    m_images = images;
    Q_EMIT sourcesChanged();
}

QString StorageSettings::databasePath() const
{
    return m_store ? QDir::toNativeSeparators(m_store->database().fileURL()) : QString();
}

QString StorageSettings::databaseSize() const
{
    return DownloadEngine::frenchFileSize(m_store ? m_store->database().databaseSize() : 0);
}

QString StorageSettings::works() const
{
    return QString::number(m_store ? m_store->items().size() : 0);
}

QString StorageSettings::videoFiles() const
{
    if (!m_store)
        return QStringLiteral("0");
    const QList<LibraryItem>& items = m_store->items();
    // Items with 1, 3 and 0 files give 4. The typed zero makes the sum a qsizetype; a plain 0
    // would add up in int.
    const qsizetype files = std::accumulate(items.cbegin(), items.cend(), qsizetype(0),
        [](qsizetype sum, const LibraryItem& item) { return sum + item.files.size(); });
    return QString::number(files);
}

QString StorageSettings::imageCacheSize() const
{
    return DownloadEngine::frenchFileSize(m_imageCacheBytes);
}

void StorageSettings::compact()
{
    if (!m_isCompacting)
        (void)runCompaction();
}

void StorageSettings::clearImageCache()
{
    if (!m_isClearing)
        (void)runClearing();
}

void StorageSettings::measureImageCache()
{
    (void)runMeasure();
}

QCoro::Task<> StorageSettings::runCompaction()
{
    // Tested again because the task is public and can be started without compact().
    if (!m_store || m_isCompacting)
        co_return;
    m_isCompacting = true;
    // Cleared before the signal, so that an earlier failure is not shown during the new run.
    m_compactionError.clear();
    Q_EMIT compactionChanged();
    const QPointer self(this);
    auto compacting = m_store->compactDatabase();
    const Result<Done, SQLiteError> done = co_await compacting;
    if (!self)
        co_return;
    m_isCompacting = false;
    if (!done)
        m_compactionError = QStringLiteral("La base n'a pas pu être compactée : %1").arg(done.error().description());
    Q_EMIT compactionChanged();
    Q_EMIT databaseChanged();
}

QCoro::Task<> StorageSettings::runClearing()
{
    if (!m_images || m_isClearing)
        co_return;
    m_isClearing = true;
    Q_EMIT cacheChanged();
    // The cache outlives the page: the clearing ends even when the page has gone.
    QPointer<ImageCache> images = m_images;
    const QPointer self(this);
    auto clearing = images->clear();
    co_await clearing;
    // Stays 0 when the cache is destroyed during the clearing, as there is nothing left to
    // measure.
    qint64 bytes = 0;
    if (images) {
        auto measuring = images->diskUsage();
        bytes = co_await measuring;
    }
    if (!self)
        co_return;
    m_isClearing = false;
    setImageCacheBytes(bytes);
    // setImageCacheBytes() is silent when the size has not changed, so the end of the clearing is
    // announced here in any case.
    Q_EMIT cacheChanged();
}

QCoro::Task<> StorageSettings::runMeasure()
{
    if (!m_images)
        co_return;
    const QPointer self(this);
    auto measuring = m_images->diskUsage();
    const qint64 bytes = co_await measuring;
    if (self)
        setImageCacheBytes(bytes);
}

void StorageSettings::setImageCacheBytes(qint64 bytes)
{
    if (bytes == m_imageCacheBytes)
        return;
    m_imageCacheBytes = bytes;
    Q_EMIT cacheChanged();
}
