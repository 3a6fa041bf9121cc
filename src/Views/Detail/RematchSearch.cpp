/*
 * Runs the searches of the re-identification sheet and hands the chosen candidate to the store.
 * search() and choose() each start a coroutine that awaits the store's answer, then checks that
 * the sheet still exists and is open before it signals anything. Results, error text and the count
 * of running searches are shared by all searches, and stateChanged() announces them together.
 */
#include "RematchSearch.h"

#include "Models/Text.h"
#include "Services/Metadata/MetadataService.h"
#include "Store/LibraryStore.h"

#include <QPointer>
#include <QVariantMap>

namespace {

// Absent values become empty strings, so every row has the same keys with text to show. An
// original title that differs only by case, such as "ALIEN" for "Alien", is left empty.
QVariantMap rowOf(const MetadataCandidate& candidate)
{
    const bool distinctOriginal = !candidate.originalTitle.isEmpty()
        && candidate.originalTitle.compare(candidate.title, Qt::CaseInsensitive) != 0;
    const bool rated = candidate.rating && *candidate.rating > 0;
    return {
        { QStringLiteral("tmdbID"), candidate.id },
        { QStringLiteral("title"), candidate.title },
        { QStringLiteral("originalTitle"), distinctOriginal ? candidate.originalTitle : QString() },
        { QStringLiteral("year"), candidate.year ? QString::number(*candidate.year) : QString() },
        { QStringLiteral("rating"),
            rated ? QStringLiteral("★ ") + QString::number(*candidate.rating, 'f', 1) : QString() },
        { QStringLiteral("overview"), candidate.overview.value_or(QString()) },
        { QStringLiteral("posterURL"), candidate.posterURL.value_or(QString()) },
    };
}

} // namespace

// The query is read from m_item because `item` has been moved from by then; m_item must stay
// declared before m_query.
RematchSearch::RematchSearch(LibraryStore& store, LibraryItem item, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_item(std::move(item))
    , m_query(m_item.media.title)
{
}

void RematchSearch::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
    // canSearch depends on the query but is notified by stateChanged().
    emit stateChanged();
}

bool RematchSearch::canSearch() const
{
    return !isSearching() && !Text::trimmedOfBlanks(m_query).isEmpty();
}

QVariantList RematchSearch::results() const
{
    QVariantList rows;
    for (const MetadataCandidate& candidate : m_results)
        rows.append(rowOf(candidate));
    return rows;
}

QString RematchSearch::linkText() const
{
    if (!m_item.media.tmdbID)
        return {};
    return QStringLiteral("Actuellement lié à TMDB #") + QString::number(*m_item.media.tmdbID);
}

void RematchSearch::search()
{
    // Only a blank query or a closed sheet stops a search here; one already running does not,
    // hence a counter rather than a flag in m_running.
    const QString text = Text::trimmedOfBlanks(m_query).toString();
    if (text.isEmpty() || m_closed)
        return;
    (void)runSearch(text); // runs on its own; the last to end is shown
}

void RematchSearch::choose(int row)
{
    if (row < 0 || row >= m_results.size() || m_closed)
        return;
    (void)runRematch(m_results.at(row));
}

void RematchSearch::close()
{
    m_closed = true;
}

// The text is taken by value, so the coroutine keeps its own copy while the query goes on being
// edited.
QCoro::Task<> RematchSearch::runSearch(QString text)
{
    QPointer<RematchSearch> self(this);
    ++m_running;
    m_errorText.clear();
    emit stateChanged();
    auto searching = m_store.metadata().searchCandidates(m_item.media.kind, text);
    const MetadataService::Candidates answer = co_await searching;
    if (!self || m_closed)
        co_return;
    --m_running;
    m_hasSearched = true;
    // A failure empties the list as well, so candidates from an earlier search do not stand beside
    // the error.
    m_results = answer ? answer.value() : QList<MetadataCandidate> {};
    if (!answer)
        m_errorText = answer.error().description();
    emit stateChanged();
}

// The candidate is a copy: a search that ends meanwhile may replace m_results without affecting
// it.
QCoro::Task<> RematchSearch::runRematch(MetadataCandidate candidate)
{
    QPointer<RematchSearch> self(this);
    auto rematching = m_store.rematch(m_item, std::move(candidate));
    co_await rematching;
    if (self && !m_closed)
        emit finished();
}
