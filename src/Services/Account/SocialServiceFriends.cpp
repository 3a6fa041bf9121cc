// The friend list and the friends' favourite titles.
#include "Platform/LogCategories.h"
#include "Services/Account/SocialError.h"
#include "Services/Account/SocialService.h"
#include "Services/Account/SupabaseClient.h"

#include <QHash>
#include <QPointer>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString Links = u"vimbo_friends"_s;
const QString FriendProfiles = u"vimbo_profiles"_s;
const QString FriendProfilesProcedure = u"vimbo_friend_profiles"_s;
const QString FavoritesProcedure = u"vimbo_friend_favorites"_s;
/// Friends' profiles per read. The backend answers 100 at most, which hold within the answers' cap
/// whatever they carry (below 40 MB with every text at its bound); every friend's at once passed it
/// past about a thousand avatars. A page's ids named in an address take about 4 KB, half what a
/// gateway takes in a request's head.
constexpr qsizetype ProfilesPerPage = 100;

/// The links' friend ids in the backend's order of ids, by pages.
QList<QStringList> pagesOf(QStringList ids)
{
    // Letter case is folded before sorting and removing duplicates, so the same id written in two
    // cases counts once.
    for (QString& id : ids)
        id = id.toLower();
    // Sorting does two jobs: `std::unique` removes only neighbouring duplicates, and `profilePage`
    // sends a page's first and last id as the bounds of a range, which is right only if each page
    // is a contiguous run of the sorted ids.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    QList<QStringList> pages;
    // `mid` cuts the last page short: 250 distinct ids give pages of 100, 100 and 50. No ids give
    // no page at all, so `profilePage` can take `first()` and `last()` of its page without
    // checking.
    for (qsizetype first = 0; first < ids.size(); first += ProfilesPerPage)
        pages.append(ids.mid(first, ProfilesPerPage));
    return pages;
}

/// One page of the friends' profiles: the backend reads those of the accounts the user added
/// between the page's first and last id. A backend not yet given that read (404) is asked for them
/// by naming each id, and `byIDs` says so for the pages that follow.
QCoro::Task<Result<ForeignRows<ProfileRow>, AccountError>> profilePage(
    AccountAccess access, QStringList page, bool& byIDs)
{
    // `byIDs` is a reference to a local of `friendProfiles`, which awaits each page before asking
    // for the next, so it outlives this coroutine. Once true it stays so for that reading, and
    // later pages skip the range call.
    if (!byIDs) {
        auto calling = access.client->callFunctionForeign<ProfileRow>(FriendProfilesProcedure,
            { { u"first_id"_s, page.first() }, { u"last_id"_s, page.last() } }, access.session);
        Result<ForeignRows<ProfileRow>, AccountError> read = co_await calling;
        // A 404 alone leads to the second way of reading, and the same page is then read again
        // below, so its friends are not lost. Another failure is returned as it is, since asking
        // by ids would only hide it.
        byIDs = !read && read.error().kind == AccountError::Kind::server && read.error().status == 404;
        if (!byIDs)
            co_return read;
    }
    // The filter for ids a and b reads `in.(a,b)`. Its length grows with the page, unlike the
    // range call, which sends two ids however many friends lie between them.
    auto selecting = access.client->selectForeign<ProfileRow>(
        FriendProfiles, { { u"user_id"_s, u"in.("_s + page.join(u',') + u')' } }, access.session);
    co_return co_await selecting;
}

/// The profiles of the accounts the user added, a page after the other.
QCoro::Task<Result<ForeignRows<ProfileRow>, AccountError>> friendProfiles(AccountAccess access, QStringList ids)
{
    ForeignRows<ProfileRow> profiles;
    bool byIDs = false;
    for (QStringList& page : pagesOf(std::move(ids))) {
        auto reading = profilePage(access, std::move(page), byIDs);
        Result<ForeignRows<ProfileRow>, AccountError> read = co_await reading;
        // One failed page fails the whole reading and drops the pages already gathered: a partial
        // list would look like friends having been removed.
        if (!read)
            co_return read.error();
        profiles.rows.append(std::move(read->rows));
        profiles.unread.append(std::move(read->unread));
    }
    co_return profiles;
}

} // namespace

QCoro::Task<SocialService::Failure> SocialService::loadFriends(AccountAccess access)
{
    // The service may be destroyed while a request is pending, so after each await `self` is
    // tested before any member is touched, `isCurrent` included. The account is tested too: an
    // answer that comes after a change of user is dropped without being published, and without
    // counting as a failure.
    QPointer<SocialService> self(this);
    auto selectingLinks = access.client->select<VimboFriendLink>(
        Links, { { u"user_id"_s, u"eq."_s + access.session.userID } }, access.session);
    const Result<QList<VimboFriendLink>, AccountError> links = co_await selectingLinks;
    if (!self || !isCurrent(access))
        co_return std::nullopt;
    if (!links)
        co_return friendsNotRead(links.error().description());
    // No link is a successful reading of an empty list, and goes through `setFriendsRead` so that
    // `friendsKnown` tells it from a reading that failed. The profiles are not asked for.
    if (links->isEmpty()) {
        setFriendsRead({});
        co_return std::nullopt;
    }
    QStringList ids;
    for (const VimboFriendLink& link : *links)
        ids.append(link.friendID);
    // The links are the user's own rows; the profiles are the friends'.
    auto selectingProfiles = friendProfiles(access, std::move(ids));
    const Result<ForeignRows<ProfileRow>, AccountError> profiles = co_await selectingProfiles;
    if (!self || !isCurrent(access))
        co_return std::nullopt;
    if (!profiles)
        co_return friendsNotRead(profiles.error().description());
    // Profile rows that could not be read are only reported: the friends whose rows were read
    // still make up the list.
    m_unreadRows.tell(lcSocial, FriendProfiles, profiles->unread);
    QHash<QString, VimboProfile> byUser;
    for (const ProfileRow& row : profiles->rows)
        byUser.insert(row.profile.userID, row.profile);
    QList<Friend> found;
    // The links lead, since they carry `pinned`, which the profiles lack. A link whose profile is
    // not among the rows read gives no friend, rather than one without a handle.
    for (const VimboFriendLink& link : *links) {
        if (const auto profile = byUser.constFind(link.friendID); profile != byUser.cend())
            found.append(Friend { *profile, link.pinned });
    }
    setFriendsRead(sortedFriends(std::move(found)));
    co_return std::nullopt;
}

QList<Friend> SocialService::sortedFriends(QList<Friend> friends)
{
    // Handles are compared only between friends of the same pinned state: pinned "zoe", then
    // "adam" and "bob" unpinned, come out in that order. Answering `a.pinned` when the states
    // differ keeps the ordering strict, as the sort requires.
    std::stable_sort(friends.begin(), friends.end(), [](const Friend& a, const Friend& b) {
        if (a.pinned != b.pinned)
            return a.pinned;
        return a.profile.handle < b.profile.handle;
    });
    return friends;
}

QCoro::Task<bool> SocialService::addFriend(QString handle)
{
    const QString normalized = normalize(handle);
    // A text such as "@!" normalises to nothing. It ends here with false, without a request and
    // without a change of `lastError`.
    if (normalized.isEmpty())
        co_return false;
    auto working
        = work([this, normalized](AccountAccess access) { return addingFriend(std::move(access), normalized); });
    co_return co_await working;
}

QCoro::Task<SocialService::Failure> SocialService::addingFriend(AccountAccess access, QString handle)
{
    QPointer<SocialService> self(this);
    // Only who holds the handle is read: nothing else of that row can make it unreadable.
    auto finding
        = access.client->callFunction<HandleHolder>(u"vimbo_profil"_s, { { u"pseudo"_s, handle } }, access.session);
    const Result<QList<HandleHolder>, AccountError> found = co_await finding;
    if (!self)
        co_return std::nullopt;
    if (!found)
        co_return found.error().description();
    // The call succeeded, so an empty list means that nobody holds the handle. This must come
    // before `first()`, which needs a row.
    if (found->isEmpty())
        co_return SocialError { SocialError::Kind::unknownHandle, handle }.description();
    const QString friendID = found->first().userID;
    // The handle alone does not tell whether it is the user's own; the id found does, so the
    // refusal waits for the lookup but comes before anything is written.
    if (friendID == access.session.userID)
        co_return SocialError { SocialError::Kind::self_, {} }.description();
    auto inserting = access.client->insert(
        QList<VimboFriendLink> { { access.session.userID, friendID, false } }, Links, access.session);
    const Result<Done, AccountError> inserted = co_await inserting;
    if (!self)
        co_return std::nullopt;
    if (!inserted)
        co_return inserted.error().description();
    // The list is read again from the backend rather than extended here. A failure of that reading
    // becomes the operation's, so `addFriend` can answer false although the link was inserted.
    auto loading = loadFriends(access);
    co_return co_await loading;
}

QCoro::Task<> SocialService::removeFriend(Friend person)
{
    // The refusal comes before `work`, so nothing is sent and `isWorking` does not change; only
    // `lastError` tells of it.
    if (person.pinned) {
        setLastError(u"@%1 fait partie de Vimbo : ce lien ne se retire pas."_s.arg(person.profile.handle));
        co_return;
    }
    auto working = work([this, friendID = person.profile.userID](
                            AccountAccess access) { return removingFriend(std::move(access), friendID); });
    co_await working;
}

QCoro::Task<SocialService::Failure> SocialService::removingFriend(AccountAccess access, QString friendID)
{
    QPointer<SocialService> self(this);
    // Both filters are needed: with `user_id` alone, the request would name every link of the user
    // instead of the one to this friend.
    auto deleting = access.client->deleteRows(Links, access.session,
        { { u"user_id"_s, u"eq."_s + access.session.userID }, { u"friend_id"_s, u"eq."_s + friendID } });
    const Result<Done, AccountError> deleted = co_await deleting;
    if (!self)
        co_return std::nullopt;
    if (!deleted)
        co_return deleted.error().description();
    auto loading = loadFriends(access);
    co_return co_await loading;
}

QCoro::Task<> SocialService::loadFriendFavorites()
{
    // Without a session or a profile this is not an error: the favourites already held and
    // `lastError` stay as they are.
    if (!m_account.isSignedIn() || !m_profile)
        co_return;
    auto working = work([this](AccountAccess access) { return loadingFavorites(std::move(access)); });
    co_await working;
}

QCoro::Task<SocialService::Failure> SocialService::loadingFavorites(AccountAccess access)
{
    QPointer<SocialService> self(this);
    auto calling = access.client->callFunctionForeign<FriendFavoriteRow>(
        FavoritesProcedure, {}, access.session, SupabaseClient::atMost(FavoritesReadLimit));
    const Result<ForeignRows<FriendFavoriteRow>, AccountError> rows = co_await calling;
    // Favourites that arrive after a change of account belong to the previous user, and must not
    // reach `setFriendFavorites`.
    if (!self || !isCurrent(access))
        co_return std::nullopt;
    if (!rows)
        co_return rows.error().description();
    m_unreadRows.tell(lcSocial, FavoritesProcedure, rows->unread);
    setFriendFavorites(favoritesFrom(rows->rows));
    co_return std::nullopt;
}

QList<FriendFavorite> SocialService::favoritesFrom(const QList<FriendFavoriteRow>& rows)
{
    QList<FriendFavorite> favorites;
    for (const FriendFavoriteRow& row : rows) {
        if (std::optional<FriendFavorite> favorite = FriendFavorite::make(row.handle, row.displayName, row.mediaKey))
            favorites.append(std::move(*favorite));
    }
    return favorites;
}

void SocialService::setFriends(QList<Friend> friends)
{
    // An unchanged list emits nothing, so a reload that brings the same friends does not disturb
    // what listens to `friendsChanged`.
    if (friends == m_friends)
        return;
    m_friends = std::move(friends);
    Q_EMIT friendsChanged();
}

void SocialService::setFriendsRead(QList<Friend> friends)
{
    // The list is replaced before the reading state, so that whoever hears `friendsReadingChanged`
    // finds the new friends in place. From the second success in a row, only the list can change
    // and the second signal stays silent.
    setFriends(std::move(friends));
    if (m_friendsKnown && !m_friendsUnread)
        return;
    m_friendsKnown = true;
    m_friendsUnread.reset();
    Q_EMIT friendsReadingChanged();
}

SocialService::Failure SocialService::friendsNotRead(QString failure)
{
    // Once a list has been read, a failed reload leaves it and its state alone. Before that, the
    // reason is kept, and told again only if its text differs. The text is returned in both cases
    // for the operation to report.
    if (!m_friendsKnown && m_friendsUnread != failure) {
        m_friendsUnread = failure;
        Q_EMIT friendsReadingChanged();
    }
    return failure;
}

void SocialService::forgetFriends()
{
    // Emptying the list is not enough: with `m_friendsKnown` left true, the next account would
    // seem to have no friends before its own list was read.
    setFriends({});
    if (!m_friendsKnown && !m_friendsUnread)
        return;
    m_friendsKnown = false;
    m_friendsUnread.reset();
    Q_EMIT friendsReadingChanged();
}

void SocialService::setFriendFavorites(QList<FriendFavorite> favorites)
{
    if (favorites == m_friendFavorites)
        return;
    m_friendFavorites = std::move(favorites);
    Q_EMIT friendFavoritesChanged();
}
