/*
 * Computes one friend's page on demand from the handle and the social service's lists, holding no
 * copy of either list. A change of service, of handle or of the service's data ends in
 * `pageChanged`, on which the computed properties are read again. Reloading only starts the work;
 * its results come back through the same signals.
 */
#include "FriendProfilePage.h"

#include "Components/SourceBinding.h"
#include "FriendFaces.h"
#include "Models/FrenchCount.h"
#include "Services/Account/SocialService.h"

#include <QCoroTask>
#include <algorithm>

namespace {

// Works on the service alone, so it does not depend on the page staying open. The service must
// exist on entry; it is tested again after the first wait because it may be destroyed meanwhile.
QCoro::Task<> reloading(QPointer<SocialService> social)
{
    co_await social->refresh();
    if (social)
        co_await social->loadFriendFavorites();
}

} // namespace

FriendProfilePage::FriendProfilePage(QObject* parent)
    : QObject(parent)
{
}

void FriendProfilePage::setSocial(SocialService* social)
{
    const bool moved = rebindSource(this, m_social, social, [this](SocialService* source) {
        // The texts mix several sources, such as the count with the busy state, so the five
        // signals share one notification.
        for (auto changed : { &SocialService::friendsChanged, &SocialService::friendFavoritesChanged,
                 &SocialService::avatarsChanged, &SocialService::isWorkingChanged, &SocialService::lastErrorChanged })
            connect(source, changed, this, &FriendProfilePage::pageChanged);
    });
    if (!moved)
        return;
    emit socialChanged();
    emit pageChanged();
}

void FriendProfilePage::setHandle(const QString& handle)
{
    if (m_handle == handle)
        return;
    m_handle = handle;
    emit handleChanged();
    emit pageChanged();
}

// Null without a service or when the handle is no friend's. The pointer leads into the list read
// here: use it at once and do not keep it across a change of friends.
const Friend* FriendProfilePage::person() const
{
    if (!m_social)
        return nullptr;
    const QList<Friend>& all = m_social->friends();
    const auto found = std::find_if(
        all.cbegin(), all.cend(), [&](const Friend& person) { return person.profile.handle == m_handle; });
    return found != all.cend() ? &*found : nullptr;
}

QString FriendProfilePage::name() const
{
    const Friend* found = person();
    return found ? FriendFaces::primaryName(found->profile) : u'@' + m_handle;
}

QString FriendProfilePage::initial() const
{
    return FriendFaces::initial(m_handle);
}

QUrl FriendProfilePage::avatarSource() const
{
    const Friend* found = person();
    // A friend was found, so `m_social` is set.
    return found ? m_social->avatarSource(found->profile) : QUrl();
}

bool FriendProfilePage::owner() const
{
    const Friend* found = person();
    return found && FriendFaces::isOwner(found->profile.handle);
}

QVariantList FriendProfilePage::favorites() const
{
    QList<FriendFavorite> own;
    if (m_social) {
        for (const FriendFavorite& favorite : m_social->friendFavorites()) {
            if (favorite.handle == m_handle)
                own.append(favorite);
        }
    }
    return FriendFaces::favoriteMaps(own);
}

// Counts with the same test as `favorites`, without building the maps.
qsizetype FriendProfilePage::favoriteCount() const
{
    if (!m_social)
        return 0;
    const QList<FriendFavorite>& all = m_social->friendFavorites();
    return std::count_if(
        all.cbegin(), all.cend(), [&](const FriendFavorite& favorite) { return favorite.handle == m_handle; });
}

QString FriendProfilePage::countLine(qsizetype count, bool working)
{
    // Favourites already held win over the busy state: with 3 held during a reload the line stays
    // "3 coups de cœur" and does not flicker to "Chargement…".
    if (count >= 1)
        return FrenchCount::counted(count, u"coup de cœur", u"coups de cœur");
    return working ? QStringLiteral("Chargement…") : QStringLiteral("Aucun coup de cœur pour l'instant");
}

QString FriendProfilePage::countLine() const
{
    return countLine(favoriteCount(), m_social && m_social->isWorking());
}

QString FriendProfilePage::emptyMessage() const
{
    // Busy comes first, so an error still held does not show during a new load. The error test
    // below looks at the whole list, not this friend's part: if others' favourites are held, this
    // friend simply has none.
    if (m_social && m_social->isWorking())
        return QStringLiteral("Ses coups de cœur arrivent.");
    // A failed load is not an empty list: nothing is held, so the failure is what there is to say.
    if (m_social && m_social->lastError() && m_social->friendFavorites().isEmpty())
        return *m_social->lastError();
    return u'@' + m_handle + QStringLiteral(" n'a encore rien mis en coup de cœur.");
}

void FriendProfilePage::reload()
{
    if (m_social)
        (void)reloading(m_social);
}
