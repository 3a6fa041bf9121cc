/*
 * Decides once, when given a store, whether to wait, then listens until titles arrive or loading
 * ends.
 */
#include "FirstLoadWatch.h"

#include "Persistence/LibraryStore.h"

FirstLoadWatch::FirstLoadWatch(QObject* parent)
    : QObject(parent)
{
}

void FirstLoadWatch::watch(LibraryStore* store)
{
    // Otherwise the former store's signals would still reach update().
    if (m_store)
        m_store->disconnect(this);
    m_store = store;
    const bool was = m_awaiting;
    m_awaiting = store && store->isLoading() && store->items().isEmpty();
    if (m_awaiting) {
        connect(store, &LibraryStore::itemsChanged, this, &FirstLoadWatch::update);
        connect(store, &LibraryStore::loadingChanged, this, &FirstLoadWatch::update);
    }
    if (m_awaiting != was)
        Q_EMIT awaitingChanged();
}

void FirstLoadWatch::update()
{
    if (!m_store || (m_store->isLoading() && m_store->items().isEmpty()))
        return;
    m_awaiting = false;
    // Disconnecting makes the change final: later loads cannot turn waiting back on.
    m_store->disconnect(this);
    Q_EMIT awaitingChanged();
}
