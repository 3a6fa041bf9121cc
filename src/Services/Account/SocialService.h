#pragma once

#include "Models/Friend.h"
#include "Models/FriendFavorite.h"
#include "Models/Result.h"
#include "Models/VimboProfile.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/AvatarDiscs.h"
#include "Services/Account/AvatarImage.h"
#include "Services/Account/ForeignRows.h"
#include "Services/Account/SocialRows.h"

#include <QCoroTask>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class Clock;
class UserDefaults;

/// The signed-in account's public profile (its handle, display name and avatar), its friends and
/// their favourite titles, as the backend holds them. The profile is kept in the preferences so
/// that a launch without network starts with it. Every operation that talks to the backend runs
/// inside one busy/error wrapper: `isWorking` while it runs, the French text of its failure in
/// `lastError`. Follows the account: another user, or none, never sees the previous one's data.
class SocialService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY profileChanged FINAL)
    /// The own handle without its "@"; empty without a profile.
    Q_PROPERTY(QString handle READ handle NOTIFY profileChanged FINAL)
    Q_PROPERTY(QString displayName READ displayNameText NOTIFY profileChanged FINAL)
    /// The name the user goes by: the display name, else "@handle"; empty without a profile.
    Q_PROPERTY(QString shownName READ shownNameText NOTIFY profileChanged FINAL)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY isWorkingChanged FINAL)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged FINAL)

public:
    /// The preference that holds the own profile between launches.
    static inline const QString CacheKey = QStringLiteral("social.profile");
    /// The avatar's side, in pixels.
    static constexpr int AvatarSide = AvatarImage::WrittenSide;
    static constexpr int MinimumHandleLength = 3;
    static constexpr int MaximumHandleLength = 20;
    /// The friends' favourites read at most: the backend answers each friend's latest few dozen
    /// and this many in all, so that no friend's thousands hide another's.
    static constexpr int FavoritesReadLimit = 400;

    /// `appVersion` is what the profile row announces once per run. Signed in, the profile starts
    /// from the local copy when that copy is the account's.
    SocialService(
        AccountService& account, UserDefaults& defaults, Clock& clock, QString appVersion, QObject* parent = nullptr);
    ~SocialService() override;

    SocialService(const SocialService&) = delete;
    SocialService& operator=(const SocialService&) = delete;

    /// None until a handle has been claimed and loaded.
    [[nodiscard]] const std::optional<VimboProfile>& profile() const { return m_profile; }
    /// Pinned friends first, then by handle.
    [[nodiscard]] const QList<Friend>& friends() const { return m_friends; }
    /// Whether `friends` was read for the account (after a failed reload, it is the last list read).
    [[nodiscard]] bool friendsKnown() const { return m_friendsKnown; }
    /// Why the friend list could not be read, while none was for the account: `friends` is then
    /// empty for want of a reading, not of friends.
    [[nodiscard]] const std::optional<QString>& friendsUnread() const { return m_friendsUnread; }
    [[nodiscard]] const QList<FriendFavorite>& friendFavorites() const { return m_friendFavorites; }
    [[nodiscard]] bool isWorking() const { return m_working; }
    [[nodiscard]] const std::optional<QString>& lastError() const { return m_lastError; }
    [[nodiscard]] bool hasProfile() const { return m_profile.has_value(); }
    [[nodiscard]] QString handle() const { return m_profile ? m_profile->handle : QString(); }
    /// The user's name as shown to others: the display name, else "@handle"; none without a profile.
    [[nodiscard]] std::optional<QString> shownName() const;
    /// The avatar of the own profile or a friend's as an image source (a disc), once decoded off
    /// the interface thread; empty meanwhile and for one that is no picture (`avatarsChanged`).
    [[nodiscard]] QUrl avatarSource(const VimboProfile& profile) const;

    /// Reloads the own profile, announces the program's version once per run, reloads the friends.
    /// Signed out, forgets the profile, its local copy, the friends and their favourites.
    [[nodiscard]] QCoro::Task<> refresh();
    /// Makes the handle (normalised, 3 to 20 characters) the account's, with an optional display
    /// name; true once the account has its profile.
    [[nodiscard]] QCoro::Task<bool> claim(QString handle, std::optional<QString> displayName = std::nullopt);
    /// Blank removes the display name.
    [[nodiscard]] QCoro::Task<> setDisplayName(QString name);
    /// None removes the avatar.
    [[nodiscard]] QCoro::Task<> setAvatar(std::optional<QImage> image);

    /// Adds the account carrying the handle (normalised as typed); true once added and the list
    /// reloaded.
    [[nodiscard]] QCoro::Task<bool> addFriend(QString handle);
    /// Refused for a pinned friend.
    [[nodiscard]] QCoro::Task<> removeFriend(Friend person);
    /// Replaces the friends' favourites; nothing signed out or without a profile.
    [[nodiscard]] QCoro::Task<> loadFriendFavorites();

    /// Lower case, diacritics and ligatures folded, then only "a"–"z", digits and "_" kept.
    [[nodiscard]] static QString normalize(const QString& text);
    /// The image scaled to cover a side × side square, centred, as a JPEG (quality 72) in Base64;
    /// none for an empty image.
    [[nodiscard]] static std::optional<QString> thumbnail(const QImage& image, int side);
    /// The favourites the backend's rows name, in order, leaving out keys without a TMDB id.
    [[nodiscard]] static QList<FriendFavorite> favoritesFrom(const QList<FriendFavoriteRow>& rows);
    /// Pinned first, then by handle in code-point order; equal ones keep their order.
    [[nodiscard]] static QList<Friend> sortedFriends(QList<Friend> friends);

Q_SIGNALS:
    void profileChanged();
    void friendsChanged();
    /// `friendsKnown` or `friendsUnread` changed.
    void friendsReadingChanged();
    void friendFavoritesChanged();
    /// The avatars' discs changed, all those made at once told together: `avatarSource` may say
    /// otherwise.
    void avatarsChanged();
    void isWorkingChanged();
    void lastErrorChanged();

private:
    /// A failure's text for `lastError`; none on success.
    using Failure = std::optional<QString>;

    [[nodiscard]] QCoro::Task<Failure> refreshing(AccountAccess access);
    [[nodiscard]] QCoro::Task<Failure> claiming(
        AccountAccess access, QString handle, std::optional<QString> displayName);
    /// A change of the own row: the patch made for the user and handle, then its effect on the profile.
    struct Edit
    {
        std::function<QJsonObject(const QString& userID, const QString& handle)> patch;
        std::function<void(VimboProfile&)> apply;
    };
    [[nodiscard]] QCoro::Task<Failure> editing(AccountAccess access, Edit edit);
    [[nodiscard]] QCoro::Task<Failure> addingFriend(AccountAccess access, QString handle);
    [[nodiscard]] QCoro::Task<Failure> removingFriend(AccountAccess access, QString friendID);
    [[nodiscard]] QCoro::Task<Failure> loadingFavorites(AccountAccess access);
    /// The own row, none when the account has none yet.
    [[nodiscard]] QCoro::Task<Result<std::optional<VimboProfile>, AccountError>> ownProfile(AccountAccess access);
    /// The own row read after a claim: published with its friends.
    [[nodiscard]] QCoro::Task<Failure> loadAfterClaim(AccountAccess access);
    [[nodiscard]] QCoro::Task<> announceVersion(AccountAccess access);
    /// Replaces `friends`; its failure is the calling operation's.
    [[nodiscard]] QCoro::Task<Failure> loadFriends(AccountAccess access);

    /// One backend operation, given the account's client and session.
    using Operation = std::function<QCoro::Task<Failure>(AccountAccess)>;
    /// The wrapper around every backend operation: busy while it runs, the account authorised
    /// first, a failure published in `lastError` and logged. True when it succeeded.
    [[nodiscard]] QCoro::Task<bool> work(Operation operation);

    /// The answer of `authorized()` belongs to the account still signed in.
    [[nodiscard]] bool isCurrent(const AccountAccess& access) const;
    void followAccount();
    void forgetAccount();
    void publishProfile(const std::optional<VimboProfile>& profile);
    void cache(const std::optional<VimboProfile>& profile);
    void setProfile(const std::optional<VimboProfile>& profile);
    void setFriends(QList<Friend> friends);
    /// The friend list as read for the account.
    void setFriendsRead(QList<Friend> friends);
    /// A reading of the friend list failed: told by `friendsUnread` while none succeeded for the
    /// account. The failure, for the operation.
    [[nodiscard]] Failure friendsNotRead(QString failure);
    /// No friend list read, nor failure to tell: the account changed.
    void forgetFriends();
    void setFriendFavorites(QList<FriendFavorite> favorites);
    /// The discs of the avatars the own profile and the friends carry, made where missing.
    void keepAvatars();
    void setWorking(bool working);
    void setLastError(const std::optional<QString>& text);
    [[nodiscard]] std::optional<VimboProfile> cachedProfile() const;
    [[nodiscard]] QString displayNameText() const;
    [[nodiscard]] QString shownNameText() const { return shownName().value_or(QString()); }
    [[nodiscard]] QString lastErrorText() const { return m_lastError.value_or(QString()); }

    AccountService& m_account;
    UserDefaults& m_defaults;
    Clock& m_clock;
    const QString m_appVersion;
    std::optional<QString> m_followedUser; ///< whose data the service holds
    std::optional<QString> m_versionAnnoncee; ///< what this run last wrote to the own row
    std::optional<VimboProfile> m_profile;
    QList<Friend> m_friends;
    bool m_friendsKnown = false;
    std::optional<QString> m_friendsUnread;
    QList<FriendFavorite> m_friendFavorites;
    bool m_working = false;
    std::optional<QString> m_lastError;
    UnreadRowLog m_unreadRows;
    AvatarDiscs m_avatars;
};
