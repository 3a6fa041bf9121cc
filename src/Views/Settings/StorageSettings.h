#pragma once

#include "Services/Network/ImageCache.h"
#include "Store/LibraryStore.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

/// The "Entretien" page: where the library database lives, its size and what it holds, the size
/// of the poster cache; compacting the database and emptying the cache. Compaction runs on the
/// thread pool on a connection of its own (the library's changes wait for it, never the
/// interface) and says when it failed.
class StorageSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(ImageCache* images READ images WRITE setImages NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(QString databasePath READ databasePath NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(QString databaseSize READ databaseSize NOTIFY databaseChanged FINAL)
    Q_PROPERTY(QString works READ works NOTIFY databaseChanged FINAL)
    Q_PROPERTY(QString videoFiles READ videoFiles NOTIFY databaseChanged FINAL)
    Q_PROPERTY(bool isCompacting READ isCompacting NOTIFY compactionChanged FINAL)
    /// Why the last compaction failed; empty when it did not.
    Q_PROPERTY(QString compactionError READ compactionError NOTIFY compactionChanged FINAL)
    Q_PROPERTY(QString imageCacheSize READ imageCacheSize NOTIFY cacheChanged FINAL)
    Q_PROPERTY(bool isClearing READ isClearing NOTIFY cacheChanged FINAL)

public:
    explicit StorageSettings(QObject* parent = nullptr);

    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);
    [[nodiscard]] ImageCache* images() const { return m_images; }
    void setImages(ImageCache* images);

    [[nodiscard]] QString databasePath() const;
    [[nodiscard]] QString databaseSize() const;
    [[nodiscard]] QString works() const;
    [[nodiscard]] QString videoFiles() const;
    [[nodiscard]] bool isCompacting() const { return m_isCompacting; }
    [[nodiscard]] QString compactionError() const { return m_compactionError; }
    [[nodiscard]] QString imageCacheSize() const;
    [[nodiscard]] bool isClearing() const { return m_isClearing; }

    /// "Compacter": a second press while one runs does nothing.
    Q_INVOKABLE void compact();
    /// "Vider": empties the poster cache, then measures it again.
    Q_INVOKABLE void clearImageCache();
    /// Measures the poster cache (when the page is shown).
    Q_INVOKABLE void measureImageCache();

    /// The tasks behind the buttons, for tests that await their end.
    [[nodiscard]] QCoro::Task<> runCompaction();
    [[nodiscard]] QCoro::Task<> runClearing();
    [[nodiscard]] QCoro::Task<> runMeasure();

Q_SIGNALS:
    void sourcesChanged();
    void databaseChanged();
    void compactionChanged();
    void cacheChanged();

private:
    void setImageCacheBytes(qint64 bytes);

    QPointer<LibraryStore> m_store;
    QPointer<ImageCache> m_images;
    bool m_isCompacting = false;
    QString m_compactionError;
    qint64 m_imageCacheBytes = 0;
    bool m_isClearing = false;
};
