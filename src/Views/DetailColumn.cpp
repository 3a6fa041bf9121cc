#include "DetailColumn.h"

#include "App/AppState.h"
#include "Persistence/LibraryStore.h"

DetailColumn::DetailColumn(QObject* parent)
    : QObject(parent)
    , m_routes(new RouteStack(this))
{
}

void DetailColumn::setAppState(AppState* appState)
{
    if (m_appState == appState)
        return;
    if (m_appState)
        disconnect(m_appState, nullptr, this, nullptr);
    m_appState = appState;
    reconnect();
}

void DetailColumn::setStore(LibraryStore* store)
{
    if (m_store == store)
        return;
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    reconnect();
}

void DetailColumn::reconnect()
{
    for (QObject* source : std::initializer_list<QObject*> { m_appState, m_store }) {
        if (source)
            disconnect(source, nullptr, this, nullptr);
    }
    if (m_appState) {
        connect(m_appState, &AppState::selectionChanged, this, &DetailColumn::followSelection);
        connect(m_appState, &AppState::searchTextChanged, this, &DetailColumn::followSearch);
        connect(m_appState, &AppState::pathChanged, this, &DetailColumn::followPath);
    }
    if (m_store) {
        connect(m_store, &LibraryStore::itemsChanged, this, &DetailColumn::followLibrary);
        connect(m_store, &LibraryStore::collectionsChanged, this, &DetailColumn::followLibrary);
    }
    followSelection();
    followSearch();
    followPath();
    Q_EMIT sourcesChanged();
}

QVariantList DetailColumn::keptAliveScreens()
{
    QVariantList screens;
    for (const SidebarSection section : DetailScreens::keptAliveSections()) {
        const DetailScreen screen
            = DetailScreens::drawn(DetailScreens::screenFor(SidebarSelection::ofSection(section), nullptr));
        screens.append(QVariantMap { { QStringLiteral("section"), int(section) },
            { QStringLiteral("source"), screen.source }, { QStringLiteral("arguments"), screen.arguments } });
    }
    return screens;
}

void DetailColumn::followSelection()
{
    const SidebarSelection selection = m_appState ? m_appState->selection() : SidebarSelection();
    const std::optional<SidebarSection> kept = DetailScreens::keptAliveSection(selection);
    const int section = kept ? int(*kept) : -1;
    const DetailScreen screen = kept ? DetailScreen() : DetailScreens::screenFor(selection, m_store);
    if (section != m_currentSection || screen != m_screen) {
        m_currentSection = section;
        m_screen = screen;
        Q_EMIT selectionScreenChanged();
    }
    makeCurrentSection();
}

void DetailColumn::followSearch()
{
    const bool shows = m_appState && DetailScreens::showsSearchResults(m_appState->searchText());
    if (shows == m_showsSearch)
        return;
    m_showsSearch = shows;
    // The sections' layer goes while the results show: its screens are made again afterwards.
    if (shows && !m_madeSections.isEmpty()) {
        m_madeSections.clear();
        Q_EMIT madeSectionsChanged();
    }
    makeCurrentSection();
    Q_EMIT showsSearchChanged();
}

// Each kept-alive screen is made when first shown: the launch does not pay for all eight.
void DetailColumn::makeCurrentSection()
{
    if (m_showsSearch || m_currentSection < 0 || m_madeSections.contains(m_currentSection))
        return;
    m_madeSections.append(m_currentSection);
    Q_EMIT madeSectionsChanged();
}

void DetailColumn::followPath()
{
    m_routes->setPath(m_appState ? m_appState->path() : QList<AppRoute>(), m_store);
}

// A collection selected or pushed may have appeared or gone away.
void DetailColumn::followLibrary()
{
    followSelection();
    m_routes->resolveAgain(m_store);
}
