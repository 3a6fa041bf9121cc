/*
 * Supplies the profile sheet's tabs from the library store and the social service, and carries out
 * the actions on the own favourites. The rows, groups and hint are rebuilt at each read; source
 * signals only tell the view to read again, with mineChanged for the store and friendsTabChanged
 * for everything social. Choosing the friends' tab starts a load, whose outcome returns through
 * those signals rather than through setTab.
 */
#include "ProfileSheet.h"

#include "App/AppState.h"
#include "Components/CardTexts.h"
#include "Components/SourceBinding.h"
#include "FriendFaces.h"
#include "ProfileFavorites.h"
#include "Services/Account/SocialService.h"
#include "Store/LibraryStore.h"

#include <algorithm>

ProfileSheet::ProfileSheet(QObject* parent)
    : QObject(parent)
{
}

void ProfileSheet::setSocial(SocialService* social)
{
    const bool moved = rebindSource(this, m_social, social, [this](SocialService* source) {
        // One loop can connect them because these signals share one member pointer type; a signal
        // with other parameters would need its own connect. All five matter, as groups and
        // friendsHint read the state behind them.
        for (auto changed : { &SocialService::friendsChanged, &SocialService::friendFavoritesChanged,
                 &SocialService::avatarsChanged, &SocialService::isWorkingChanged, &SocialService::lastErrorChanged })
            connect(source, changed, this, &ProfileSheet::friendsTabChanged);
    });
    if (!moved)
        return;
    emit socialChanged();
    emit friendsTabChanged();
}

void ProfileSheet::setStore(LibraryStore* store)
{
    if (!ProfileFavorites::follow(this, m_store, store, &ProfileSheet::mineChanged))
        return;
    emit storeChanged();
    emit mineChanged();
}

void ProfileSheet::setAppState(AppState* appState)
{
    if (m_appState == appState)
        return;
    m_appState = appState;
    emit appStateChanged();
}

void ProfileSheet::setTab(const QString& tab)
{
    // Setting the current tab again stops here, so it does not reload the favourites either.
    if (m_tab == tab)
        return;
    m_tab = tab;
    emit tabChanged();
    // Each visit to the friends' tab loads their favourites again.
    if (m_tab == u"friends" && m_social)
        (void)m_social->loadFriendFavorites();
}

QVariantList ProfileSheet::mine() const
{
    QVariantList rows;
    if (!m_store)
        return rows;
    for (const LibraryItem& item : m_store->favorites()) {
        rows.append(
            QVariantMap { { QStringLiteral("mediaID"), item.id() }, { QStringLiteral("title"), item.media.title },
                { QStringLiteral("posterURL"), item.media.posterURL.value_or(QString()) },
                { QStringLiteral("symbol"), CardTexts::artworkSymbol(item) } });
    }
    return rows;
}

QList<ProfileSheet::Group> ProfileSheet::grouped(const QList<FriendFavorite>& favorites)
{
    QList<Group> groups;
    for (const FriendFavorite& favorite : favorites) {
        auto group = std::find_if(
            groups.begin(), groups.end(), [&](const Group& candidate) { return candidate.handle == favorite.handle; });
        // Insertion returns an iterator to the new group, needed because growing the list
        // invalidates the earlier ones. Favourites from a, b, a thus give group a with two items,
        // then b with one.
        if (group == groups.end())
            group = groups.insert(groups.end(), Group { favorite.handle, {} });
        group->items.append(favorite);
    }
    return groups;
}

QVariantList ProfileSheet::groups() const
{
    QVariantList maps;
    // The same test opens friendsHint, so without friends the hint shows and no group does, even
    // if favourites are still held.
    if (!m_social || m_social->friends().isEmpty())
        return maps;
    const QList<Friend>& friends = m_social->friends();
    for (const Group& group : grouped(m_social->friendFavorites())) {
        // A group whose handle matches no friend is kept, with an empty avatar address.
        const auto person = std::find_if(friends.cbegin(), friends.cend(),
            [&](const Friend& candidate) { return candidate.profile.handle == group.handle; });
        maps.append(QVariantMap { { QStringLiteral("handle"), group.handle },
            { QStringLiteral("avatarSource"),
                person != friends.cend() ? m_social->avatarSource(person->profile) : QUrl() },
            { QStringLiteral("favorites"), FriendFaces::favoriteMaps(group.items) } });
    }
    return maps;
}

QString ProfileSheet::friendsHint() const
{
    if (!m_social || m_social->friends().isEmpty())
        return QStringLiteral("Ajoutez quelqu'un par son @ pour voir ce qu'il aime.");
    // The order of these tests matters: favourites already held stay on show during a reload or
    // after a failure, and a running load hides the error of an earlier one.
    if (!m_social->friendFavorites().isEmpty())
        return QString();
    if (m_social->isWorking())
        return QStringLiteral("Chargement…");
    // A failed load is not an empty list: nothing is held, so the failure is what there is to say.
    if (m_social->lastError())
        return *m_social->lastError();
    return QStringLiteral("Vos amis n'ont encore rien mis en coup de cœur.");
}

void ProfileSheet::open(const QString& mediaID) const
{
    if (m_appState)
        m_appState->push(AppRoute::media(mediaID));
}

void ProfileSheet::unfavorite(const QString& mediaID) const
{
    if (!m_store)
        return;
    // The store only offers a toggle, so the mark is checked first; otherwise a second call for
    // the same title would set it again.
    if (const std::optional<LibraryItem> item = m_store->item(mediaID); item && item->userData.favorite)
        m_store->toggleFavorite(*item);
}
