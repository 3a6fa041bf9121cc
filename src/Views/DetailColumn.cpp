/*
 * Keeps the state of the detail column in step with the app's navigation and the library. Signals
 * from the two sources lead to the follow methods, which work out the selected screen, the search
 * and the pushed pages again and emit only for what changed. The sections already made, the
 * current section and the search flag are shared between them, so followSelection and followSearch
 * depend on each other's results.
 */
#include "DetailColumn.h"

#include "App/AppState.h"
#include "Components/SourceBinding.h"
#include "Store/LibraryStore.h"

DetailColumn::DetailColumn(QObject* parent)
    : QObject(parent)
    , m_routes(new RouteStack(this))
{
}

void DetailColumn::setAppState(AppState* appState)
{
    const bool moved = rebindSource(this, m_appState, appState, [this](AppState* source) {
        connect(source, &AppState::selectionChanged, this, &DetailColumn::followSelection);
        connect(source, &AppState::searchTextChanged, this, &DetailColumn::followSearch);
        connect(source, &AppState::pathChanged, this, &DetailColumn::followPath);
    });
    if (moved)
        followSources();
}

void DetailColumn::setStore(LibraryStore* store)
{
    const bool moved = rebindSource(this, m_store, store, [this](LibraryStore* source) {
        connect(source, &LibraryStore::itemsChanged, this, &DetailColumn::followLibrary);
        connect(source, &LibraryStore::collectionsChanged, this, &DetailColumn::followLibrary);
    });
    if (moved)
        followSources();
}

// The selection goes first because followSearch, when a search ends, rebuilds the made sections
// from the current one. sourcesChanged goes last, when the state already fits the new sources.
void DetailColumn::followSources()
{
    followSelection();
    followSearch();
    followPath();
    Q_EMIT sourcesChanged();
}

QVariantList DetailColumn::keptAliveScreens()
{
    QVariantList screens;
    // A null store is enough here, since screens of sections never look anything up in the
    // library.
    for (const SidebarSection section : DetailScreens::keptAliveSections()) {
        QVariantMap screen = DetailScreens::toVariant(
            DetailScreens::drawn(DetailScreens::screenFor(SidebarSelection::ofSection(section), nullptr)));
        screen.insert(QStringLiteral("section"), int(section));
        screens.append(screen);
    }
    return screens;
}

void DetailColumn::followSelection()
{
    const SidebarSelection selection = m_appState ? m_appState->selection() : SidebarSelection();
    const std::optional<SidebarSection> kept = DetailScreens::keptAliveSection(selection);
    const int section = kept ? int(*kept) : -1;
    const DetailScreen screen = kept ? DetailScreen() : DetailScreens::screenFor(selection, m_store);
    // This comes before the early return, so a section can be made even when the current one has
    // not changed. During a search nothing is made; followSearch adds the section once the search
    // is cleared.
    if (!m_showsSearch && section >= 0 && !m_madeSections.contains(section)) {
        m_madeSections.append(section);
        Q_EMIT madeSectionsChanged();
    }
    if (section == m_currentSection && screen == m_screen)
        return;
    m_currentSection = section;
    m_screen = screen;
    Q_EMIT selectionScreenChanged();
}

// A kept-alive screen is made when first shown, so the sections come back from a search at the
// cost of the one shown; the others are made fresh as they are visited.
void DetailColumn::followSearch()
{
    const bool shows = m_appState && DetailScreens::showsSearchResults(m_appState->searchText());
    // Counted again at each text change, even if the search already shows. With two pages pushed,
    // typing "a" gives 2; a page opened from the results leaves it at 2; typing on then gives 3.
    setPagesUnderSearch(shows ? m_routes->rowCount() : 0);
    if (shows == m_showsSearch)
        return;
    if (!shows) {
        m_madeSections.clear();
        if (m_currentSection >= 0)
            m_madeSections.append(m_currentSection);
        Q_EMIT madeSectionsChanged();
    }
    m_showsSearch = shows;
    Q_EMIT showsSearchChanged();
}

void DetailColumn::followPath()
{
    m_routes->setPath(m_appState ? m_appState->path() : QList<AppRoute>(), m_store);
    // Pushing never raises the count, but going back below it lowers it: 2 under the search and
    // one page left gives 1.
    setPagesUnderSearch(std::min(m_pagesUnderSearch, m_routes->rowCount()));
}

void DetailColumn::setPagesUnderSearch(int pages)
{
    // exchange stores the new count and returns the old one, so the signal goes out only on a real
    // change.
    if (std::exchange(m_pagesUnderSearch, pages) != pages)
        Q_EMIT pagesUnderSearchChanged();
}

// A collection selected or pushed may have appeared or gone away.
void DetailColumn::followLibrary()
{
    followSelection();
    m_routes->resolveAgain(m_store);
}
