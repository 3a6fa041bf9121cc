#include "LibraryActivity.h"

#include "Persistence/LibraryStore.h"

LibraryActivity::LibraryActivity(QObject* parent)
    : QObject(parent)
{
}

void LibraryActivity::setStore(LibraryStore* store)
{
    if (m_store == store)
        return;
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store)
        connect(m_store, &LibraryStore::phaseChanged, this, &LibraryActivity::activityChanged);
    Q_EMIT storeChanged();
    Q_EMIT activityChanged();
}

bool LibraryActivity::busy() const
{
    return m_store && m_store->phase().isBusy();
}

QString LibraryActivity::text() const
{
    if (!m_store)
        return {};
    const LibraryPhase phase = m_store->phase();
    switch (phase.kind()) {
    case LibraryPhase::Kind::scanning:
        return phase.text();
    case LibraryPhase::Kind::enriching:
        return QStringLiteral("Métadonnées %1/%2").arg(phase.done()).arg(phase.total());
    case LibraryPhase::Kind::failed:
    case LibraryPhase::Kind::idle:
    case LibraryPhase::Kind::needsFolder:
        return {};
    }
    Q_UNREACHABLE();
}

void LibraryActivity::rescan()
{
    if (m_store && !busy())
        m_store->startManualScan();
}
