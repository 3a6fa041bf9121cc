/*
 * Keeps the inputs of the discover screen and derives from them the texts and states the page
 * shows. A setter ignores an unchanged value, stores a new one and signals it; those for kind,
 * order and genre id then call restart(), which clears the list and loads again. The query takes
 * effect through submit() or clearSearch(). Services come in through configure(), and until it has
 * run hasSources() is false and no load can start.
 */
#include "DiscoverModel.h"

#include "App/AppContainer.h"
#include "DiscoverTexts.h"
#include "Persistence/AppSettings.h"
#include "Services/Download/ReleaseSearchEngine.h"
#include "Store/LibraryStore.h"

DiscoverModel::DiscoverModel(QObject* parent)
    : QObject(parent)
    , m_model(new CatalogueModel(this))
{
}

DiscoverModel::~DiscoverModel() = default;

void DiscoverModel::setContainer(AppContainer* container)
{
    if (container == m_container)
        return;
    m_container = container;
    if (container) {
        // DiscoverSources::of() takes references, so the container must already have its store and
        // availability. The services are in place before servicesChanged is emitted.
        configure({ container->store(), container->settings(), container->releaseSearch(),
            DiscoverSources::of(*container->store(), container->availability()) });
    }
    Q_EMIT servicesChanged();
}

void DiscoverModel::configure(Services services)
{
    // The previous connections go first; otherwise a second call would leave the model following
    // the old services as well.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_services = std::move(services);
    connectServices();
    // Nothing is loaded here and the entries stay: appear() or a restart starts the reading.
    Q_EMIT stateChanged();
}

// The sources in force follow the settings and the indexer list; the page redraws with them.
void DiscoverModel::connectServices()
{
    if (AppSettings* settings = m_services.settings) {
        // The list compiles only while these signals share one signature; one with other
        // parameters needs its own connect. A change here redraws the page without reloading it.
        for (const auto signal : { &AppSettings::frenchTrackersChanged, &AppSettings::pirateBayURLChanged,
                 &AppSettings::publicIndexURLChanged, &AppSettings::torrentsCsvURLChanged,
                 &AppSettings::nyaaURLChanged })
            m_connections << connect(settings, signal, this, &DiscoverModel::stateChanged);
    }
    if (ReleaseSearchEngine* search = m_services.search)
        m_connections << connect(search, &ReleaseSearchEngine::sourcesChanged, this, &DiscoverModel::stateChanged);
    // An owned title's card follows the library.
    if (LibraryStore* store = m_services.store) {
        // Ownership is looked up again for the whole list on either signal. Using m_kind is right
        // because a change of kind empties the list through restart().
        const auto follow = [this] {
            for (DiscoverEntry& entry : m_entries)
                entry.localID = localID(entry.id(), m_kind);
            publishEntries();
        };
        m_connections << connect(store, &LibraryStore::itemsChanged, this, follow);
        m_connections << connect(store, &LibraryStore::itemChanged, this, follow);
    }
}

void DiscoverModel::setKind(MediaKind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    Q_EMIT kindChanged();
    restart();
}

void DiscoverModel::setKindIndex(int index)
{
    // Any index other than 1, even -1, selects films.
    setKind(index == 1 ? MediaKind::series : MediaKind::movie);
}

void DiscoverModel::setOrder(DiscoverFeed::Order order)
{
    if (order == m_order)
        return;
    m_order = order;
    Q_EMIT orderChanged();
    restart();
}

int DiscoverModel::orderIndex() const
{
    return int(m_order);
}

void DiscoverModel::setOrderIndex(int index)
{
    // Indexes are the enum's own values, with topRated (2) as the upper bound: -1 or 3 leaves the
    // order as it is. An order added after topRated would be refused until this bound moves.
    if (index >= 0 && index <= int(DiscoverFeed::Order::topRated))
        setOrder(DiscoverFeed::Order(index));
}

void DiscoverModel::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
}

bool DiscoverModel::canSubmit() const
{
    return DiscoverTexts::canSubmit(m_query);
}

QString DiscoverModel::placeholder() const
{
    return DiscoverTexts::placeholder(m_kind);
}

void DiscoverModel::setGenreID(qint64 id)
{
    if (id == m_genreID)
        return;
    m_genreID = id;
    Q_EMIT genreChanged();
    restart();
}

// The name is only displayed, so it does not reload; it shares genreChanged with the id because
// title() reads both.
void DiscoverModel::setGenreName(const QString& name)
{
    if (name == m_genreName)
        return;
    m_genreName = name;
    Q_EMIT genreChanged();
}

QString DiscoverModel::title() const
{
    return m_genreID != 0 && !m_genreName.isEmpty() ? m_genreName : QStringLiteral("Découvrir");
}

QString DiscoverModel::subtitle() const
{
    // These values fill the state by position, and neighbouring bools swapped by mistake would
    // still compile.
    return DiscoverTexts::subtitle(
        { hasSources(), m_entries.size(), m_isLoading, m_usingCatalogue, m_submittedQuery, m_genreID != 0 });
}

bool DiscoverModel::hasSources() const
{
    return m_services.settings && m_services.search
        && m_services.settings->hasSearchSources(m_services.search->sources());
}

DiscoverModel::Content DiscoverModel::content() const
{
    // The order of the tests matters: no active source hides even a filled list, and entries win
    // over loading, so the grid stays up while further pages arrive.
    if (!hasSources())
        return Content::noSource;
    if (!m_entries.isEmpty())
        return Content::grid;
    return m_isLoading ? Content::loading : Content::empty;
}

QString DiscoverModel::loadingText() const
{
    return DiscoverTexts::loadingText(m_submittedQuery);
}

QString DiscoverModel::checkedText() const
{
    return DiscoverTexts::checkedText(m_checkedCount);
}

QString DiscoverModel::contentName() const
{
    switch (content()) {
    case Content::noSource:
        return QStringLiteral("noSource");
    case Content::loading:
        return QStringLiteral("loading");
    case Content::empty:
        return QStringLiteral("empty");
    case Content::grid:
        break;
    }
    return QStringLiteral("grid");
}

QString DiscoverModel::emptySymbol() const
{
    return hasSources() ? QStringLiteral("sparkle.magnifyingglass")
                        : QStringLiteral("antenna.radiowaves.left.and.right");
}

QString DiscoverModel::emptyTitle() const
{
    return hasSources() ? QStringLiteral("Rien de disponible") : QStringLiteral("Aucune source active");
}

QString DiscoverModel::emptyMessage() const
{
    return DiscoverTexts::emptyMessage(hasSources(), m_submittedQuery);
}

QString DiscoverModel::emptyActionTitle() const
{
    return hasSources() ? QString() : QStringLiteral("Ouvrir les réglages");
}

void DiscoverModel::appear()
{
    // A filled grid survives a return to the screen, while an empty one is tried again even if the
    // last load had ended the list.
    if (m_entries.isEmpty())
        restart();
}

// Restarts even when the text is unchanged, so submitting again reloads. Blank text becomes an
// empty search, which goes back to browsing.
void DiscoverModel::submit()
{
    const QString submitted = DiscoverTexts::trimmedQuery(m_query);
    if (submitted != m_submittedQuery) {
        m_submittedQuery = submitted;
        Q_EMIT submittedQueryChanged();
    }
    restart();
}

void DiscoverModel::clearSearch()
{
    setQuery({});
    if (!m_submittedQuery.isEmpty()) {
        m_submittedQuery.clear();
        Q_EMIT submittedQueryChanged();
    }
    restart();
}

void DiscoverModel::cardAppeared(int index)
{
    // With 40 entries, cards from index 28 on ask for more; with 12 or fewer, every card does.
    // Repeated calls are harmless because loadMore() returns while a load runs.
    if (index >= m_entries.size() - EndDistance)
        loadMore();
}
