/*
 * Fetches the record of one title in a coroutine, exposes it as page properties, then takes its
 * availability from a kept search or a new probe. Coming on screen, retrying, and a change of
 * title, kind or services while shown all lead to `load`, which numbers its runs so that late
 * answers of an older one are dropped. The getters read the stored record and availability, but
 * ask the store afresh about ownership and wishes. Services must be configured first: without all
 * three sources, or with an id below 1, a load ends before touching any state.
 */
#include "RemoteDetailModel.h"

#include "App/AppContainer.h"
#include "App/AppState.h"
#include "Detail/TitlePage.h"
#include "RemoteDetailTexts.h"
#include "Services/Download/ReleaseAvailability.h"
#include "Store/LibraryStore.h"

#include <QDesktopServices>
#include <QUrl>

RemoteDetailModel::Sources RemoteDetailModel::Sources::of(LibraryStore& store, ReleaseAvailability& availability)
{
    // `cached` answers at once while the other two return tasks to await, so `load` can try it
    // without suspending.
    return {
        [&store](MediaKind kind, qint64 tmdbID) { return store.remoteDetail(kind, tmdbID); },
        [&availability](const ReleaseQuery& query) { return availability.cached(query); },
        [&availability](ReleaseQuery query) { return availability.probe(std::move(query)); },
    };
}

RemoteDetailModel::RemoteDetailModel(QObject* parent)
    : QObject(parent)
{
}

RemoteDetailModel::~RemoteDetailModel() = default;

void RemoteDetailModel::setContainer(AppContainer* container)
{
    if (container == m_container)
        return;
    m_container = container;
    // Services are built only from a container that has a store; otherwise the previous ones stay
    // in place.
    if (container && container->store())
        configure(
            { container->store(), container->appState(), Sources::of(*container->store(), container->availability()) });
    Q_EMIT servicesChanged();
}

void RemoteDetailModel::configure(Services services)
{
    // The old connections go before new ones are made; otherwise configuring the same store twice
    // would announce each change twice. The saved handles allow this without touching the old
    // store.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_services = std::move(services);
    if (LibraryStore* store = m_services.store) {
        // The store's signals are forwarded directly as `libraryChanged`, on which QML rereads the
        // ownership and wish properties.
        m_connections << connect(store, &LibraryStore::itemsChanged, this, &RemoteDetailModel::libraryChanged);
        m_connections << connect(store, &LibraryStore::itemChanged, this, &RemoteDetailModel::libraryChanged);
        m_connections << connect(store, &LibraryStore::wishlistChanged, this, &RemoteDetailModel::libraryChanged);
    }
    Q_EMIT libraryChanged();
    // A QCoro task starts when called and runs on after its handle is dropped, so the cast only
    // says that nobody waits for it.
    if (m_onScreen)
        (void)load();
}

void RemoteDetailModel::setTmdbID(qint64 tmdbID)
{
    if (tmdbID == m_tmdbID)
        return;
    m_tmdbID = tmdbID;
    routeChangedWhileShown();
}

void RemoteDetailModel::setKind(MediaKind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    routeChangedWhileShown();
}

void RemoteDetailModel::setKindText(const QString& kind)
{
    // Text that matches no known kind counts as a movie.
    setKind(mediaKindFromRawValue(kind).value_or(MediaKind::movie));
}

void RemoteDetailModel::routeChangedWhileShown()
{
    Q_EMIT routeChanged();
    // Ownership and wishes are looked up by id and kind, so a new route changes their answers even
    // if the library did not move.
    Q_EMIT libraryChanged();
    // Setting the id and then the kind on screen starts two loads, say 5 and 6; only the answers
    // of 6 are kept.
    if (m_onScreen)
        (void)load();
}

void RemoteDetailModel::appeared()
{
    // From here on, a change of route or services reloads the page by itself.
    m_onScreen = true;
    (void)load();
}

void RemoteDetailModel::retry()
{
    (void)load();
}

void RemoteDetailModel::setAvailability(std::optional<Availability> availability)
{
    m_availability = std::move(availability);
    Q_EMIT availabilityChanged();
}

QCoro::Task<> RemoteDetailModel::load()
{
    // This copy lives in the coroutine, so the functions stay valid if `configure` replaces the
    // services during a wait.
    const Sources sources = m_services.sources;
    if (!sources.record || !sources.cached || !sources.probe || m_tmdbID <= 0)
        co_return;
    // The run keeps its own number and compares it with `m_load` after each wait; a difference
    // means a newer load has taken over.
    const quint64 number = ++m_load;
    // A kind changed off screen starts no load, so this run goes on with the kind it asked for.
    const MediaKind kind = m_kind;
    m_record.reset();
    m_errorText.reset();
    m_isLoading = true;
    Q_EMIT stateChanged();
    // This signals even when there was no availability, which also makes QML reread `infoRows`,
    // built from the record too.
    setAvailability(std::nullopt);

    // The model may be destroyed while the coroutine waits; the QPointer then becomes null.
    const QPointer<RemoteDetailModel> self(this);
    auto fetching = sources.record(kind, m_tmdbID);
    std::optional<Media> record = co_await fetching;
    // `self` must be tested first, since `m_load` belongs to an object that may be gone.
    if (!self || number != m_load)
        co_return;
    m_isLoading = false;
    // Loading flag, error and record are all set before the one signal, so listeners never see a
    // mix of old and new.
    if (!record)
        m_errorText = FailureText;
    m_record = std::move(record);
    Q_EMIT stateChanged();
    if (!m_record)
        co_return;

    const ReleaseQuery query = RemoteDetailTexts::releaseQuery(*m_record, kind);
    // A kept outcome ends the load here and spares the indexers another search.
    if (std::optional<Availability> kept = sources.cached(query)) {
        setAvailability(std::move(kept));
        co_return;
    }
    auto probing = sources.probe(query);
    Availability found = co_await probing;
    // The probe is a second wait, so both checks are needed again before writing to the model.
    if (self && number == m_load)
        setAvailability(std::move(found));
}

QString RemoteDetailModel::failureText() const
{
    // The fallback covers the time when no load has recorded an error.
    return m_errorText.value_or(QStringLiteral("TMDB n'a pas répondu."));
}

QString RemoteDetailModel::columnTitle() const
{
    return m_record ? m_record->title : QStringLiteral("Chargement…");
}

QString RemoteDetailModel::backdropURL() const
{
    return m_record ? m_record->backdropURL.value_or(QString()) : QString();
}

QVariantMap RemoteDetailModel::hero() const
{
    // Before the record is there, a blank Media stands in, so QML still receives a map from
    // `heroFor`.
    if (!m_record)
        return TitlePage::heroFor(Media {}, m_kind, {});
    return TitlePage::heroFor(*m_record, m_kind, RemoteDetailTexts::metaLine(*m_record, m_kind));
}

QString RemoteDetailModel::overview() const
{
    return m_record ? m_record->overview.value_or(QString()) : QString();
}

QVariantList RemoteDetailModel::cast() const
{
    return m_record ? TitlePage::castFaces(m_record->cast) : QVariantList();
}

qint64 RemoteDetailModel::recordTmdbID() const
{
    return m_record ? m_record->tmdbID.value_or(0) : 0;
}

bool RemoteDetailModel::hasTrailer() const
{
    // Derived from the address itself, so the flag and `trailerURL` cannot disagree.
    return !trailerURL().isEmpty();
}

QString RemoteDetailModel::trailerURL() const
{
    return m_record ? m_record->trailerURL.value_or(QString()) : QString();
}

QString RemoteDetailModel::tmdbAddress() const
{
    if (!m_record)
        return {};
    return RemoteDetailTexts::tmdbAddress(*m_record, m_kind, TitlePage::TmdbSite).value_or(QString());
}

QString RemoteDetailModel::downloadLabel() const
{
    return RemoteDetailTexts::downloadLabel(m_availability);
}

QVariantList RemoteDetailModel::infoRows() const
{
    QVariantList cells;
    if (!m_record)
        return cells;
    for (const TitleTexts::DetailRow& row : RemoteDetailTexts::infoRows(*m_record, m_kind, m_availability))
        cells.append(QVariantMap { { QStringLiteral("label"), row.label }, { QStringLiteral("value"), row.value } });
    return cells;
}

bool RemoteDetailModel::owned() const
{
    // The lookup uses the route's id, not the record's, so it works before the record arrives or
    // when fetching fails.
    return m_services.store && m_services.store->localItem(m_tmdbID, m_kind).has_value();
}

QString RemoteDetailModel::ownedSentence() const
{
    const std::optional<LibraryItem> item
        = m_services.store ? m_services.store->localItem(m_tmdbID, m_kind) : std::nullopt;
    return item ? RemoteDetailTexts::ownedSentence(item->files.size()) : QString();
}

bool RemoteDetailModel::wished() const
{
    return m_services.store && m_services.store->isWished(m_tmdbID, m_kind);
}

QString RemoteDetailModel::wishLabel() const
{
    // The label names what a press will do, while `wishSymbol` shows the present state: filled
    // when wished.
    return wished() ? QStringLiteral("Retirer de ma liste") : QStringLiteral("À regarder plus tard");
}

QString RemoteDetailModel::wishSymbol() const
{
    return wished() ? QStringLiteral("bookmark.fill") : QStringLiteral("bookmark");
}

std::optional<ReleaseQuery> RemoteDetailModel::releaseQuery() const
{
    if (!m_record)
        return std::nullopt;
    return RemoteDetailTexts::releaseQuery(*m_record, m_kind);
}

void RemoteDetailModel::download() const
{
    const std::optional<ReleaseQuery> query = releaseQuery();
    // A query exists only when the record does, so this test also covers the read of `m_record`
    // below.
    if (!m_services.appState || !query)
        return;
    m_services.appState->setPendingDownload(PendingDownload::make(*query, std::nullopt, m_record->posterURL));
}

void RemoteDetailModel::toggleWish() const
{
    // Nothing is emitted here: the label and symbol follow when the store's own change signals
    // come back as `libraryChanged`.
    if (m_services.store && m_record)
        m_services.store->toggleWishlist(RemoteDetailTexts::wishCandidate(*m_record, m_tmdbID), m_kind);
}

void RemoteDetailModel::openLibraryPage() const
{
    if (!m_services.store || !m_services.appState)
        return;
    // The item is looked up again at the press; if it has left the library since, nothing opens.
    if (const std::optional<LibraryItem> item = m_services.store->localItem(m_tmdbID, m_kind))
        m_services.appState->push(AppRoute::media(item->media.id));
}

void RemoteDetailModel::openTMDB() const
{
    if (const QString address = tmdbAddress(); !address.isEmpty())
        QDesktopServices::openUrl(QUrl(address));
}

void RemoteDetailModel::openPerson(qint64 personID, const QString& name) const
{
    if (m_services.appState)
        m_services.appState->push(AppRoute::person(personID, name));
}
