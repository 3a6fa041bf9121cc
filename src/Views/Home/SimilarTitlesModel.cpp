/*
 * Keeps two lists for a title page, each with its own trigger. The library list is computed at
 * once from the store, whenever the store signals a change or the kind, genres or local id are
 * set. The recommendations come from an asynchronous load, started when the section appears and,
 * while it is on screen, when the TMDB id changes. Tickets from m_loads decide whether a finished
 * fetch may still write its result.
 */
#include "SimilarTitlesModel.h"

#include "App/AppContainer.h"
#include "App/AppState.h"
#include "HomeRules.h"
#include "Persistence/AppSettings.h"
#include "SimilarTitles.h"
#include "Store/LibraryStore.h"

SimilarTitlesModel::SimilarTitlesModel(QObject* parent)
    : QObject(parent)
{
}

SimilarTitlesModel::~SimilarTitlesModel() = default;

void SimilarTitlesModel::setContainer(AppContainer* container)
{
    if (container == m_container)
        return;
    m_container = container;
    if (container)
        configure({ container->store(), HomeCatalogue::of(*container->store(), &container->availability()),
            container->settings(), container->appState() });
    Q_EMIT servicesChanged();
}

void SimilarTitlesModel::configure(Services services)
{
    // Without this, a second call would leave the previous store and settings driving this model,
    // and the same store would trigger each update twice.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_services = std::move(services);
    if (LibraryStore* store = m_services.store) {
        m_connections << connect(store, &LibraryStore::itemsChanged, this, &SimilarTitlesModel::updateLibraryPart);
        // A change to one title also recomputes the whole list, since a dislike, new genres or a
        // new rating can add, remove or reorder rows.
        m_connections << connect(store, &LibraryStore::itemChanged, this, &SimilarTitlesModel::updateLibraryPart);
    }
    if (AppSettings* settings = m_services.settings) {
        m_connections << connect(
            settings, &AppSettings::posterDensityChanged, this, &SimilarTitlesModel::cardWidthChanged);
    }
    if (AppState* state = m_services.appState)
        m_connections << connect(state, &AppState::forceTVModeChanged, this, &SimilarTitlesModel::cardWidthChanged);
    // The new services may differ from the old in content and settings, and no signal of theirs
    // announces that, so both parts are brought up to date here.
    updateLibraryPart();
    Q_EMIT cardWidthChanged();
}

void SimilarTitlesModel::setKind(MediaKind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    updateLibraryPart();
    Q_EMIT inputsChanged();
}

void SimilarTitlesModel::setKindText(const QString& kind)
{
    // Text that names no known kind counts as a film.
    setKind(mediaKindFromRawValue(kind).value_or(MediaKind::movie));
}

void SimilarTitlesModel::setTmdbID(std::optional<qint64> tmdbID)
{
    if (tmdbID == m_tmdbID)
        return;
    m_tmdbID = tmdbID;
    Q_EMIT tmdbIDChanged();
    // Before the section appears the id is only stored, so properties set while QML builds the
    // object lead to one fetch, from componentComplete(), instead of one per change.
    if (m_onScreen)
        (void)load();
}

void SimilarTitlesModel::setExcluding(std::optional<qint64> excluding)
{
    if (excluding == m_excluding)
        return;
    m_excluding = excluding;
    Q_EMIT inputsChanged();
}

void SimilarTitlesModel::setGenres(const QStringList& genres)
{
    if (genres == m_genres)
        return;
    m_genres = genres;
    updateLibraryPart();
    Q_EMIT inputsChanged();
}

void SimilarTitlesModel::setLocalID(std::optional<QString> localID)
{
    if (localID == m_localID)
        return;
    m_localID = std::move(localID);
    updateLibraryPart();
    Q_EMIT inputsChanged();
}

QString SimilarTitlesModel::sharedGenresLabelText() const
{
    return SimilarTitles::sharedGenresLabel(m_genres).value_or(QString());
}

void SimilarTitlesModel::updateLibraryPart()
{
    if (!m_services.store)
        return;
    m_fromLibrary.setItems(
        SimilarTitles::fromLibrary(m_services.store->items(), m_services.store->taste(), m_kind, m_genres, m_localID));
}

void SimilarTitlesModel::appear()
{
    // Set before loading, so that later id changes start their own fetch.
    m_onScreen = true;
    (void)load();
}

void SimilarTitlesModel::disappear()
{
    m_onScreen = false;
    m_loads.drop();
}

QCoro::Task<> SimilarTitlesModel::load()
{
    // Emptied before the wait, so the previous title's recommendations do not stand under the new
    // one.
    m_entries.setEntries({});
    // Without an id there is nothing to fetch; a fetch this load replaced no longer counts.
    const bool fetches = m_tmdbID && m_services.catalogue.recommendations;
    const LatestLoad::Ticket ticket = m_loads.begin(fetches);
    if (!fetches)
        co_return;
    // The model can be destroyed while the fetch is awaited. The guard is therefore tested first
    // on resuming, before m_loads or any other member is touched.
    QPointer<SimilarTitlesModel> self(this);
    auto fetching = m_services.catalogue.recommendations(m_kind, *m_tmdbID);
    const QList<MetadataCandidate> candidates = co_await fetching;
    if (!self || !m_loads.isCurrent(ticket))
        co_return;
    // Disliked and owned titles as the library stands now, not when the request left.
    m_entries.setEntries(SimilarTitles::catalogue(candidates, m_services.store->items(), m_kind, m_excluding));
    m_loads.finish();
}

double SimilarTitlesModel::cardWidth() const
{
    return HomeRules::cardWidth(m_services.settings, m_services.appState);
}
