/*
 * Gives each favourite a title and a poster: from the library first, then from the remote answers
 * held here, else a placeholder while a fetch runs. When the library changes or an answer arrives,
 * the revision grows and `titlesChanged` makes the tiles call `title` again, which then finds the
 * new value.
 */
#include "FavoriteTitles.h"

#include "App/AppState.h"
#include "Components/SourceBinding.h"
#include "Store/LibraryStore.h"

namespace {

QVariantMap shown(const std::optional<Media>& media)
{
    if (!media)
        return { { QStringLiteral("title"), QStringLiteral("…") }, { QStringLiteral("posterURL"), QString() } };
    return { { QStringLiteral("title"), media->title }, { QStringLiteral("posterURL"), media->posterURL.value_or(QString()) } };
}

} // namespace

FavoriteTitles::FavoriteTitles(QObject* parent)
    : QObject(parent)
{
}

void FavoriteTitles::setStore(LibraryStore* store)
{
    // A title added to the library shows the library's record.
    const bool moved = rebindSource(this, m_store, store, [this](LibraryStore* source) {
        connect(source, &LibraryStore::itemsChanged, this, [this] {
            ++m_revision;
            emit titlesChanged();
        });
    });
    if (moved)
        emit storeChanged();
}

void FavoriteTitles::setAppState(AppState* appState)
{
    if (m_appState == appState)
        return;
    m_appState = appState;
    emit appStateChanged();
}

std::optional<FavoriteTitles::Key> FavoriteTitles::keyOf(const QVariantMap& favorite)
{
    const qint64 tmdbID = favorite.value(QStringLiteral("tmdbID")).toLongLong();
    const std::optional<MediaKind> kind = mediaKindFromRawValue(favorite.value(QStringLiteral("kind")).toString());
    // A missing or unreadable id converts to 0, so it is refused here along with the 0 that
    // `FriendFaces::favoriteMap` writes for none.
    if (tmdbID <= 0 || !kind)
        return std::nullopt;
    return Key { *kind, tmdbID };
}

QVariantMap FavoriteTitles::title(const QVariantMap& favorite)
{
    const std::optional<Key> key = keyOf(favorite);
    if (!key || !m_store)
        return shown(std::nullopt);
    if (const std::optional<LibraryItem> local = m_store->localItem(key->tmdbID, key->kind))
        return shown(local->media);
    const auto known = m_remote.constFind(*key);
    if (known != m_remote.cend())
        return shown(*known);
    // The empty entry must go in before the fetch: tiles that ask again meanwhile find it and
    // start no second request, and an answer that came at once would otherwise be overwritten.
    m_remote.insert(*key, std::nullopt);
    (void)fetch(*key);
    return shown(std::nullopt);
}

// The key is taken by value because the coroutine outlives the caller's local one.
QCoro::Task<> FavoriteTitles::fetch(Key key)
{
    const QPointer self(this);
    std::optional<Media> media = co_await m_store->remoteDetail(key.kind, key.tmdbID);
    // The page may be gone after the wait, so `self` is tested before any member is touched.
    // Without an answer the empty entry stays and the tile keeps "…".
    if (!self || !media)
        co_return;
    m_remote.insert(key, std::move(media));
    ++m_revision;
    emit titlesChanged();
}

bool FavoriteTitles::open(const QVariantMap& favorite) const
{
    const std::optional<Key> key = keyOf(favorite);
    if (!key || !m_appState)
        return false;
    const std::optional<LibraryItem> local = m_store ? m_store->localItem(key->tmdbID, key->kind) : std::nullopt;
    m_appState->push(local ? AppRoute::media(local->media.id) : AppRoute::remote(key->tmdbID, key->kind));
    return true;
}
