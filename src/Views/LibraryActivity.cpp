/*
 * Passes the store's phase on to QML as a busy flag and a text, and starts manual scans. Both
 * values are read from the store at each call, so a phase change only needs the signal.
 */
#include "LibraryActivity.h"

#include "Components/SourceBinding.h"
#include "Store/LibraryStore.h"

LibraryActivity::LibraryActivity(QObject* parent)
    : QObject(parent)
{
}

void LibraryActivity::setStore(LibraryStore* store)
{
    const bool moved = rebindSource(this, m_store, store, [this](LibraryStore* source) {
        connect(source, &LibraryStore::phaseChanged, this, &LibraryActivity::activityChanged);
    });
    if (!moved)
        return;
    // The new store may be in another phase, so bindings on busy and text must be read again too.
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
    // A new kind needs its own case: leaving the switch reaches Q_UNREACHABLE, which is undefined
    // behaviour.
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
