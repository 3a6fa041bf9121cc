#pragma once

#include "Models/MetadataState.h"
#include "Store/LibraryStore.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <qqmlintegration.h>

/// The metadata health panel: how many titles are in each identification state, and the refresh of
/// the titles whose metadata is missing or stale (the store decides which).
class MetadataHealth : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY storeChanged FINAL)
    /// Four tiles in a fixed order: `label`, `count`, `tint` ("fresh", "secondary", "gold", "accent").
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY countsChanged FINAL)
    /// False while the store scans or enriches.
    Q_PROPERTY(bool canRefresh READ canRefresh NOTIFY phaseChanged FINAL)

public:
    explicit MetadataHealth(QObject* parent = nullptr);

    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);

    /// Titles per state; a state no title is in counts 0.
    [[nodiscard]] qint64 count(MetadataState state) const;
    [[nodiscard]] QVariantList tiles() const;
    [[nodiscard]] bool canRefresh() const;

    /// "Actualiser les métadonnées manquantes": starts the store's refresh and does not wait for it.
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void storeChanged();
    void countsChanged();
    void phaseChanged();

private:
    QPointer<LibraryStore> m_store;
};
