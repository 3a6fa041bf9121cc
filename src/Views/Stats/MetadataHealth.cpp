/*
 * Counts the store's titles by metadata state for a row of tiles, and starts the refresh of
 * missing or stale metadata. The counts aren't kept: the store's signals only announce that they
 * may differ, and each reading of the tiles walks the list again.
 */
#include "Stats/MetadataHealth.h"

#include "Components/SourceBinding.h"
#include "Store/LibraryStore.h"

#include <QVariantMap>
#include <algorithm>

using namespace Qt::StringLiterals;

MetadataHealth::MetadataHealth(QObject* parent)
    : QObject(parent)
{
}

void MetadataHealth::setStore(LibraryStore* store)
{
    const bool moved = rebindSource(this, m_store, store, [this](LibraryStore* source) {
        connect(source, &LibraryStore::itemsChanged, this, &MetadataHealth::countsChanged);
        // An edit of one title that leaves its state alone, such as a new rating, can't alter the
        // counts and is not announced.
        connect(source, &LibraryStore::itemChanged, this, [this](const LibraryItem& before, const LibraryItem& after) {
            if (before.media.metadataState != after.media.metadataState)
                Q_EMIT countsChanged();
        });
        connect(source, &LibraryStore::phaseChanged, this, &MetadataHealth::phaseChanged);
    });
    if (!moved)
        return;
    // The new store may hold other items and be in another phase, so both are announced without
    // waiting for its own signals.
    Q_EMIT storeChanged();
    Q_EMIT countsChanged();
    Q_EMIT phaseChanged();
}

qint64 MetadataHealth::count(MetadataState state) const
{
    if (!m_store)
        return 0;
    const QList<LibraryItem>& items = m_store->items();
    return std::count_if(
        items.cbegin(), items.cend(), [state](const LibraryItem& item) { return item.media.metadataState == state; });
}

QVariantList MetadataHealth::tiles() const
{
    const auto tile = [this](MetadataState state, const QString& label, const QString& tint) {
        return QVariantMap { { u"label"_s, label }, { u"count"_s, count(state) }, { u"tint"_s, tint } };
    };
    return {
        tile(MetadataState::matched, u"Identifié"_s, u"fresh"_s),
        tile(MetadataState::pending, u"En attente"_s, u"secondary"_s),
        tile(MetadataState::unmatched, u"Non identifié"_s, u"gold"_s),
        tile(MetadataState::failed, u"Erreur"_s, u"accent"_s),
    };
}

bool MetadataHealth::canRefresh() const
{
    // Depends on the store and its phase, not on the counts.
    return m_store && !m_store->phase().isBusy();
}

void MetadataHealth::refresh()
{
    if (m_store)
        (void)m_store->refreshMetadata(MetadataScope::missingOrStale());
}
