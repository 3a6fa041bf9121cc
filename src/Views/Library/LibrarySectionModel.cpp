/*
 * Gives section screens their shared wiring: sources are replaced through setters, `follow`
 * connects their signals, and these lead to `refresh`, which calls the subclass's `recompute` and
 * then sends `changed`. Changes of one title or of a followed list go through virtual hooks that a
 * subclass can narrow. Poster width and loading state have signals of their own and need no
 * recomputation.
 */
#include "Library/LibrarySectionModel.h"

#include "App/AppState.h"
#include "Components/PosterTileWidth.h"
#include "Platform/Clock.h"
#include "Settings/SourceLinks.h"
#include "Store/LibraryStore.h"

LibrarySectionModel::LibrarySectionModel(QObject* parent)
    : QObject(parent)
    , m_clock(&Clock::system())
{
}

void LibrarySectionModel::setStore(LibraryStore* store)
{
    if (!SourceLinks::replace(m_store, store, this))
        return;
    follow();
    Q_EMIT loadingLibraryChanged();
}

void LibrarySectionModel::setAppState(AppState* state)
{
    if (SourceLinks::replace(m_appState, state, this))
        follow();
}

void LibrarySectionModel::setSettings(AppSettings* settings)
{
    if (SourceLinks::replace(m_settings, settings, this))
        follow();
}

void LibrarySectionModel::setClock(Clock& clock)
{
    // Kept by address, so the clock must outlive this model or be replaced first.
    m_clock = &clock;
    refresh();
}

qreal LibrarySectionModel::tileWidth() const
{
    const auto density = m_settings ? m_settings->posterDensity() : AppSettings::PosterDensity::comfortable;
    return posterTileWidth(density, widensInTVMode() && m_appState && m_appState->forceTVMode());
}

QDateTime LibrarySectionModel::now() const
{
    return m_clock->now();
}

void LibrarySectionModel::classBegin()
{
    m_completing = true;
}

void LibrarySectionModel::componentComplete()
{
    // Cleared before the refresh, which would otherwise return at once and leave the screen
    // without its first computation.
    m_completing = false;
    refresh();
}

void LibrarySectionModel::refresh()
{
    // Setters called between `classBegin` and `componentComplete` stop here; a model built from
    // C++ without those calls computes at each setter.
    if (m_completing)
        return;
    recompute();
    Q_EMIT changed();
}

void LibrarySectionModel::followItem(const LibraryItem&, const LibraryItem&)
{
    refresh();
}

void LibrarySectionModel::followList()
{
    refresh();
}

void LibrarySectionModel::follow()
{
    if (m_store) {
        // The slot is virtual, so a subclass's override runs through this connection.
        connect(m_store, &LibraryStore::itemChanged, this, &LibrarySectionModel::followItem, Qt::UniqueConnection);
        connect(m_store, &LibraryStore::itemsChanged, this, &LibrarySectionModel::refresh, Qt::UniqueConnection);
        for (StoreSignal changed : followedLists())
            connect(m_store, changed, this, &LibrarySectionModel::followList, Qt::UniqueConnection);
    }
    if (followsLibraryQuery()) {
        SourceLinks::forward(m_appState.data(),
            { &AppState::searchTextChanged, &AppState::filtersChanged, &AppState::sortChanged }, this,
            &LibrarySectionModel::refresh);
    }
    SourceLinks::forward(
        m_store.data(), { &LibraryStore::hasLoadedChanged }, this, &LibrarySectionModel::loadingLibraryChanged);
    SourceLinks::forward(
        m_appState.data(), { &AppState::forceTVModeChanged }, this, &LibrarySectionModel::tileWidthChanged);
    SourceLinks::forward(
        m_settings.data(), { &AppSettings::posterDensityChanged }, this, &LibrarySectionModel::tileWidthChanged);
    Q_EMIT servicesChanged();
    Q_EMIT tileWidthChanged();
    refresh();
}
