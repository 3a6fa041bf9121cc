/*
 * Presents the social service's friends as plain maps for the view and passes its actions on to
 * the service or to navigation. No list is kept here: the service's signals become
 * `socialStateChanged`, on which the handle and the friends are read again. Each action does
 * nothing while the object it needs is unset.
 */
#include "FriendsPage.h"

#include "App/AppState.h"
#include "Components/SourceBinding.h"
#include "FriendFaces.h"
#include "Services/Account/SocialService.h"

#include <algorithm>

FriendsPage::FriendsPage(QObject* parent)
    : QObject(parent)
{
}

void FriendsPage::setSocial(SocialService* social)
{
    const bool moved = rebindSource(this, m_social, social, [this](SocialService* source) {
        connect(source, &SocialService::profileChanged, this, &FriendsPage::socialStateChanged);
        connect(source, &SocialService::friendsChanged, this, &FriendsPage::socialStateChanged);
    });
    if (!moved)
        return;
    emit socialChanged();
    emit socialStateChanged();
}

void FriendsPage::setAccount(AccountService* account)
{
    const bool moved = rebindSource(this, m_account, account, [this](AccountService* source) {
        // `isSignedIn` notifies through `accountChanged`, so a sign-in or sign-out must emit it
        // even though the account object stays the same.
        connect(source, &AccountService::sessionChanged, this, &FriendsPage::accountChanged);
    });
    if (moved)
        emit accountChanged();
}

void FriendsPage::setAppState(AppState* appState)
{
    if (m_appState == appState)
        return;
    m_appState = appState;
    emit appStateChanged();
}

QString FriendsPage::ownHandle() const
{
    return m_social ? m_social->handle() : QString();
}

QVariantMap FriendsPage::row(const Friend& person)
{
    const VimboProfile& profile = person.profile;
    // Decides whether the row needs a second line. With the display name "Ami" and the handle
    // "abc", `name` is "Ami" and `handleLine` "@abc"; without one, `name` is already "@abc" and
    // the line stays empty.
    const std::optional<QString> named = FriendFaces::displayName(profile);
    return { { QStringLiteral("userID"), profile.userID }, { QStringLiteral("handle"), profile.handle },
        { QStringLiteral("name"), FriendFaces::primaryName(profile) },
        { QStringLiteral("displayName"), named.value_or(QString()) },
        { QStringLiteral("handleLine"), named ? u'@' + profile.handle : QString() },
        { QStringLiteral("initial"), FriendFaces::initial(profile.handle) },
        { QStringLiteral("pinned"), person.pinned }, { QStringLiteral("owner"), FriendFaces::isOwner(profile.handle) } };
}

QVariantList FriendsPage::friends() const
{
    QVariantList rows;
    if (!m_social)
        return rows;
    for (const Friend& person : m_social->friends())
        rows.append(row(person));
    return rows;
}

void FriendsPage::refresh()
{
    if (m_social)
        (void)m_social->refresh();
}

void FriendsPage::open(const QString& handle) const
{
    // The handle is not checked against the friends; `FriendProfilePage` copes with one that
    // matches nobody.
    if (m_appState)
        m_appState->push(AppRoute::friendProfile(handle));
}

void FriendsPage::remove(const QString& userID)
{
    if (!m_social)
        return;
    const QList<Friend>& all = m_social->friends();
    const auto found = std::find_if(
        all.cbegin(), all.cend(), [&](const Friend& person) { return person.profile.userID == userID; });
    // The friend is looked up again in the current list, so an id no longer there does nothing,
    // and the pin is tested on the service's record rather than on the row the view shows.
    if (found != all.cend() && !found->pinned)
        (void)m_social->removeFriend(*found);
}
