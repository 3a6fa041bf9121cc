/*
 * Holds what one catalogue card shows and carries out its actions through the store and the app
 * state. Properties share a single changed signal, which the store's wishlistChanged also
 * triggers, so the wish mark is read afresh rather than kept. Without a store or app state the
 * actions that need it do nothing.
 */
#include "DiscoverCardModel.h"

#include "App/AppState.h"
#include "Services/Download/DiscoverEntry.h"
#include "Store/LibraryStore.h"

DiscoverCardModel::DiscoverCardModel(QObject* parent)
    : QObject(parent)
{
}

void DiscoverCardModel::setStore(LibraryStore* store)
{
    if (store == m_store)
        return;
    // The former store is let go first, or its wish list would go on refreshing this card.
    disconnect(m_wishlistConnection);
    m_store = store;
    if (store)
        m_wishlistConnection = connect(store, &LibraryStore::wishlistChanged, this, &DiscoverCardModel::changed);
    Q_EMIT changed();
}

void DiscoverCardModel::setAppState(AppState* state)
{
    if (state == m_appState)
        return;
    m_appState = state;
    Q_EMIT changed();
}

void DiscoverCardModel::setTmdbID(qint64 id)
{
    if (id == m_tmdbID)
        return;
    m_tmdbID = id;
    Q_EMIT changed();
}

void DiscoverCardModel::setKind(MediaKind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    Q_EMIT changed();
}

void DiscoverCardModel::setKindText(const QString& kind)
{
    // A text that names no known kind falls back to a film.
    setKind(mediaKindFromRawValue(kind).value_or(MediaKind::movie));
}

bool DiscoverCardModel::wished() const
{
    return m_store && m_store->isWished(m_tmdbID, m_kind);
}

QString DiscoverCardModel::wishToolTip() const
{
    return wished() ? QStringLiteral("Retirer des favoris") : QStringLiteral("Ajouter aux favoris");
}

MetadataCandidate DiscoverCardModel::candidate() const
{
    MetadataCandidate made;
    made.id = m_tmdbID;
    made.title = m_title;
    made.originalTitle = m_originalTitle;
    // A year of 0 means unknown and stays unset in the candidate, as does an empty poster address
    // below.
    if (m_year > 0)
        made.year = m_year;
    if (!m_posterURL.isEmpty())
        made.posterURL = m_posterURL;
    return made;
}

void DiscoverCardModel::open() const
{
    if (!m_appState)
        return;
    // A local id wins over the TMDB one, so a title the library holds opens its own page.
    m_appState->push(m_localID.isEmpty() ? AppRoute::remote(m_tmdbID, m_kind) : AppRoute::media(m_localID));
}

void DiscoverCardModel::toggleWish() const
{
    if (m_store)
        m_store->toggleWishlist(candidate(), m_kind);
}

void DiscoverCardModel::download() const
{
    if (!m_appState)
        return;
    m_appState->setPendingDownload(PendingDownload::make(DiscoverEntry::releaseQuery(candidate(), m_kind), std::nullopt,
        m_posterURL.isEmpty() ? std::nullopt : std::optional(m_posterURL)));
}
