// The catalogue half of the global search: TMDB's films, series and people for the text, after a
// pause in typing.
#include "App/AppState.h"
#include "Home/CatalogueEntry.h"
#include "Models/Text.h"
#include "Platform/Clock.h"
#include "SearchResultsModel.h"
#include "Services/Metadata/MetadataService.h"
#include "Store/LibraryStore.h"

namespace {

// One page of TMDB's titles of the kind; a failure lists nothing.
QCoro::Task<QList<MetadataCandidate>> titlesOf(MetadataService& metadata, MediaKind kind, QString query)
{
    auto searching = metadata.searchCandidates(kind, std::move(query), 1);
    const MetadataService::Candidates found = co_await searching;
    co_return found ? found.value() : QList<MetadataCandidate>();
}

} // namespace

void SearchResultsModel::appear()
{
    m_inView = true;
    restartCatalogueSearch();
}

void SearchResultsModel::disappear()
{
    m_inView = false;
    ++m_generation;
}

void SearchResultsModel::restartCatalogueSearch()
{
    (void)searchCatalogue(++m_generation); // runs on its own; a later run cancels it
}

QCoro::Task<> SearchResultsModel::searchCatalogue(quint64 generation)
{
    const QString query = Text::trimmedOfBlanks(searchText()).toString();
    if (Text::characterCount(query) < MinimumQueryLength) {
        clearCatalogue();
        co_return;
    }
    const QPointer<SearchResultsModel> self(this);
    // A pause cut short by a cancellation is no error: the test below sees it.
    auto pause = m_clock->sleep(Pause);
    co_await pause;
    if (!self || !isCurrent(generation) || !m_store)
        co_return;
    setSearchingRemote(true);
    auto asking = askCatalogue(*m_store, query);
    const CatalogueAnswer answer = co_await asking;
    // A stale search writes nothing: the flag and the lists wait for the search that replaced it.
    if (!self || !isCurrent(generation))
        co_return;
    showCatalogue(query, answer);
}

// The three requests leave together; the answers are read in order once all have come.
QCoro::Task<SearchResultsModel::CatalogueAnswer> SearchResultsModel::askCatalogue(LibraryStore& store, QString query)
{
    auto movies = titlesOf(store.metadata(), MediaKind::movie, query);
    auto series = titlesOf(store.metadata(), MediaKind::series, query);
    auto people = store.searchPeople(query);
    CatalogueAnswer answer;
    answer.movies = co_await movies;
    answer.series = co_await series;
    answer.people = co_await people;
    co_return answer;
}

void SearchResultsModel::clearCatalogue()
{
    m_remotePeople.clear();
    m_peopleShown->setPeople({});
    m_remoteMovies->setEntries({});
    m_remoteSeries->setEntries({});
    m_isSearchingRemote = false;
    Q_EMIT resultsChanged();
}

void SearchResultsModel::showCatalogue(const QString& query, const CatalogueAnswer& answer)
{
    const QString folded = Text::folded(query);
    m_remotePeople.clear();
    for (const PersonHit& person : answer.people) {
        if (Text::folded(person.name).contains(folded))
            m_remotePeople.append(person);
    }
    m_peopleShown->setPeople(m_remotePeople);
    constexpr qsizetype Every = -1;
    m_remoteMovies->setEntries(
        CatalogueEntries::unowned(notInLibrary(answer.movies, MediaKind::movie), MediaKind::movie, Every));
    m_remoteSeries->setEntries(
        CatalogueEntries::unowned(notInLibrary(answer.series, MediaKind::series), MediaKind::series, Every));
    m_isSearchingRemote = false;
    Q_EMIT resultsChanged();
}

QList<MetadataCandidate> SearchResultsModel::notInLibrary(const QList<MetadataCandidate>& found, MediaKind kind) const
{
    QList<MetadataCandidate> kept;
    for (const MetadataCandidate& candidate : found) {
        if (!m_store || !m_store->localItem(candidate.id, kind))
            kept.append(candidate);
    }
    return kept;
}

void SearchResultsModel::setSearchingRemote(bool searching)
{
    if (searching == m_isSearchingRemote)
        return;
    m_isSearchingRemote = searching;
    Q_EMIT resultsChanged();
}
