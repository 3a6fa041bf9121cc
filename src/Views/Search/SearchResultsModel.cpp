/*
 * Gathers what the search screen shows from the app state's text, the library store and the
 * settings. A text change refreshes the library matches at once and, while the screen is in view,
 * starts a catalogue search that answers later through its own models. The two halves share
 * resultsChanged, which covers the count, the progress and the empty state. The sources may be set
 * in any order, and each setter recomputes what depends on its source.
 */
#include "SearchResultsModel.h"

#include "App/AppRoute.h"
#include "App/AppState.h"
#include "Components/PosterTileWidth.h"
#include "Models/FrenchCount.h"
#include "Models/FrenchText.h"
#include "Models/Text.h"
#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"
#include "Services/Library/LibraryQuery.h"
#include "Settings/SourceLinks.h"
#include "Store/LibraryStore.h"

#include <QVariantMap>

// The five models live as long as this object, as its children, so the other methods use them
// without a null test.
SearchResultsModel::SearchResultsModel(QObject* parent)
    : QObject(parent)
    , m_clock(&Clock::system())
    , m_movies(new PosterModel(this))
    , m_series(new PosterModel(this))
    , m_peopleShown(new PeopleModel(this))
    , m_remoteMovies(new CatalogueModel(this))
    , m_remoteSeries(new CatalogueModel(this))
{
}

void SearchResultsModel::setStore(LibraryStore* store)
{
    // Links and refreshes are redone only when replace reports a change.
    if (!SourceLinks::replace(m_store, store, this))
        return;
    if (m_store) {
        connect(m_store, &LibraryStore::itemsChanged, this, &SearchResultsModel::refreshLibrary);
        connect(m_store, &LibraryStore::itemChanged, this, &SearchResultsModel::refreshLibrary);
    }
    // Runs for a null store too, which empties the library lists.
    refreshLibrary();
    Q_EMIT sourcesChanged();
}

void SearchResultsModel::setAppState(AppState* state)
{
    if (!SourceLinks::replace(m_appState, state, this))
        return;
    if (m_appState) {
        connect(m_appState, &AppState::searchTextChanged, this, &SearchResultsModel::followText);
        connect(m_appState, &AppState::recentSearchesChanged, this, &SearchResultsModel::recentSearchesChanged);
        connect(m_appState, &AppState::forceTVModeChanged, this, &SearchResultsModel::posterWidthChanged);
    }
    // The text is read through the app state, so a new state counts as a new text.
    followText();
    Q_EMIT posterWidthChanged();
    Q_EMIT sourcesChanged();
}

void SearchResultsModel::setSettings(AppSettings* settings)
{
    if (!SourceLinks::replace(m_settings, settings, this))
        return;
    if (m_settings)
        connect(m_settings, &AppSettings::posterDensityChanged, this, &SearchResultsModel::posterWidthChanged);
    Q_EMIT posterWidthChanged();
    Q_EMIT sourcesChanged();
}

QString SearchResultsModel::searchText() const
{
    return m_appState ? m_appState->searchText() : QString();
}

QString SearchResultsModel::title() const
{
    return QStringLiteral("Résultats pour ") + FrenchText::quoted(searchText());
}

QString SearchResultsModel::summary() const
{
    return summaryText(m_resultCount);
}

QVariantList SearchResultsModel::recentSearches() const
{
    QVariantList chips;
    if (!m_appState)
        return chips;
    // The chip equal to the current text is marked, which is why followText also announces
    // recentSearchesChanged.
    const QString& typed = m_appState->searchText();
    for (const QString& text : m_appState->recentSearches())
        chips.append(QVariantMap { { QStringLiteral("text"), text }, { QStringLiteral("current"), text == typed } });
    return chips;
}

qreal SearchResultsModel::posterWidth() const
{
    // Without settings the comfortable density applies, and without an app state the TV mode is
    // off.
    const auto density = m_settings ? m_settings->posterDensity() : AppSettings::PosterDensity::comfortable;
    return posterTileWidth(density, m_appState && m_appState->forceTVMode());
}

bool SearchResultsModel::showsProgress() const
{
    // Titles of the previous catalogue search stay listed while the next one runs, so progress
    // shows only when there are none to look at.
    return m_isSearchingRemote && m_remoteMovies->count() == 0 && m_remoteSeries->count() == 0;
}

bool SearchResultsModel::showsEmptyState() const
{
    // While a catalogue request is running, its answer may still bring titles, so the empty state
    // waits for the flag to fall.
    return m_resultCount == 0 && m_remoteMovies->count() == 0 && m_remoteSeries->count() == 0 && !m_isSearchingRemote;
}

void SearchResultsModel::chooseRecentSearch(const QString& text)
{
    // Nothing is refreshed here: the new text comes back through searchTextChanged and followText,
    // like typed text.
    if (m_appState)
        m_appState->setSearchText(text);
}

void SearchResultsModel::clearRecentSearches()
{
    if (m_appState)
        m_appState->clearRecentSearches();
}

void SearchResultsModel::openPerson(int row)
{
    const QList<PersonHit>& shown = m_peopleShown->people();
    // The row indexes the capped list that the view shows, not the full list of people found.
    if (!m_appState || row < 0 || row >= shown.size())
        return;
    m_appState->push(AppRoute::person(shown[row].id, shown[row].name));
}

QString SearchResultsModel::summaryText(qsizetype count)
{
    // Zero has its own sentence, so the count below is at least 1.
    if (count == 0)
        return QStringLiteral("Rien dans votre médiathèque — recherche élargie à TMDB");
    return QString::number(count) + QStringLiteral(" titre") + FrenchCount::pluralS(count)
        + QStringLiteral(" dans votre médiathèque");
}

QString SearchResultsModel::resultCountText(qsizetype count)
{
    return QString::number(count) + QStringLiteral(" résultat") + FrenchCount::pluralS(count);
}

void SearchResultsModel::followText()
{
    refreshLibrary();
    Q_EMIT textChanged();
    Q_EMIT recentSearchesChanged();
    // Out of view no request is started; appear() starts one for the text of that moment.
    if (m_inView)
        restartCatalogueSearch();
}

// The library part is cheap enough to run at every keystroke (the search keeps each title's folded
// text between calls). A blank text shows no screen, so it lists nothing rather than every title.
void SearchResultsModel::refreshLibrary()
{
    const QString text = searchText();
    // Blanks are trimmed just for the emptiness test; the search gets the text as typed.
    const QList<LibraryItem> results = m_store && !Text::trimmedOfBlanks(text).isEmpty()
        ? LibraryQuery::search(m_store->items(), text)
        : QList<LibraryItem>();
    QList<LibraryItem> movies;
    QList<LibraryItem> series;
    // Anything that is not a series goes with the movies, so the two lists together hold every
    // result: 5 results with 2 series give 3 movies.
    for (const LibraryItem& item : results)
        (item.media.kind == MediaKind::series ? series : movies).append(item);
    m_resultCount = results.size();
    m_movies->setItems(std::move(movies));
    m_series->setItems(std::move(series));
    // Emitted once, after the count and both models are set, so a reader of the summary sees lists
    // that agree with it.
    Q_EMIT resultsChanged();
}
