// The own profile: the wrapper, the local copy, loading, claiming a handle and editing it.
#include "Services/Account/SocialService.h"

#include "Models/Text.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/SocialError.h"
#include "Services/Account/SupabaseClient.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QString Profiles = u"vimbo_profiles"_s;
constexpr int AvatarQuality = 72;

// Limits a request to the session's own row, as an equality filter on user_id. The version update
// names no user in its body, so this filter alone chooses the row it changes.
SupabaseClient::Query ownRow(const AccountSession& session)
{
    return { { u"user_id"_s, u"eq."_s + session.userID } };
}

// Letters that folding leaves whole but that a user types as their Latin spelling.
QString spelledOut(QString text)
{
    // Lower case is enough, as normalize lowers the text first. Without this table the letters
    // would be removed as outside the handle alphabet: "cœur" would become "cur" instead of
    // "coeur".
    static const std::array<std::pair<char16_t, QLatin1StringView>, 7> Letters { { { u'œ', QLatin1StringView("oe") },
        { u'æ', QLatin1StringView("ae") }, { u'ø', QLatin1StringView("o") }, { u'ß', QLatin1StringView("ss") },
        { u'ł', QLatin1StringView("l") }, { u'đ', QLatin1StringView("d") }, { u'þ', QLatin1StringView("th") } } };
    for (const auto& [letter, spelling] : Letters)
        text.replace(QChar(letter), spelling);
    return text;
}

// The violated uniqueness rule, as the database reports it in the body of the refusal.
bool isTaken(const AccountError& error)
{
    // 23505 is PostgreSQL's code for a unique violation. It does not say whether the handle or the
    // account's own row collided, which is why claiming then looks for that row.
    return error.kind == AccountError::Kind::server && error.message.contains(u"23505"_s);
}

} // namespace

SocialService::SocialService(
    AccountService& account, UserDefaults& defaults, Clock& clock, QString appVersion, QObject* parent)
    : QObject(parent)
    , m_account(account)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_appVersion(std::move(appVersion))
    , m_followedUser(account.userID())
{
    // cachedProfile compares the stored copy with m_followedUser, which must be set by now. The
    // direct assignment emits no signal, so keepAvatars is called by hand below.
    m_profile = cachedProfile();
    connect(&m_account, &AccountService::sessionChanged, this, &SocialService::followAccount);
    connect(&m_avatars, &AvatarDiscs::made, this, &SocialService::avatarsChanged);
    connect(this, &SocialService::profileChanged, this, &SocialService::keepAvatars);
    connect(this, &SocialService::friendsChanged, this, &SocialService::keepAvatars);
    keepAvatars();
}

SocialService::~SocialService() = default;

std::optional<QString> SocialService::shownName() const
{
    return m_profile ? std::optional<QString>(m_profile->shownName()) : std::nullopt;
}

QUrl SocialService::avatarSource(const VimboProfile& profile) const
{
    // Looked up by user id, the key under which keepAvatars hands the avatars over.
    return profile.avatar ? m_avatars.source(profile.userID) : QUrl();
}

// By account: the texts themselves are never hashed here.
void SocialService::keepAvatars()
{
    // The whole set is rebuilt at each change of the profile or the friends, so someone who
    // dropped their avatar or left the list is no longer in it.
    QHash<QString, QString> avatars;
    if (m_profile && m_profile->avatar)
        avatars.insert(m_profile->userID, *m_profile->avatar);
    for (const Friend& person : m_friends) {
        if (person.profile.avatar)
            avatars.insert(person.profile.userID, *person.profile.avatar);
    }
    (void)m_avatars.keep(avatars);
}

QString SocialService::displayNameText() const
{
    return m_profile ? m_profile->displayName.value_or(QString()) : QString();
}

// Only the account's own copy: another account once signed in here left its own.
std::optional<VimboProfile> SocialService::cachedProfile() const
{
    const std::optional<QByteArray> bytes = m_defaults.dataValue(CacheKey);
    if (!m_followedUser || !bytes)
        return std::nullopt;
    // A copy that no longer decodes counts as absent, and the next profile read from the backend
    // replaces it.
    Result<VimboProfile, StrictJson::Error> decoded = StrictJson::decode<VimboProfile>(*bytes);
    if (!decoded || decoded->userID != *m_followedUser)
        return std::nullopt;
    return std::move(decoded).value();
}

// A renewal keeps the user: only a change of user (a sign-in, a sign-out) drops what the service
// holds, then loads the new account's.
void SocialService::followAccount()
{
    const std::optional<QString> user = m_account.userID();
    if (user == m_followedUser)
        return;
    // Set before cachedProfile is called, which would otherwise look for the previous user's copy.
    m_followedUser = user;
    // setProfile and not publishProfile: the latter would delete the stored copy whenever
    // cachedProfile finds none for this user.
    setProfile(cachedProfile());
    forgetFriends();
    setFriendFavorites({});
    (void)refresh();
}

bool SocialService::isCurrent(const AccountAccess& access) const
{
    // False after a sign-out too, since an empty optional equals no user id. Operations ask this
    // after a wait, before they store an answer that may belong to the previous account.
    return m_account.userID() == access.session.userID;
}

void SocialService::forgetAccount()
{
    // Goes further than a change of account: the stored copy is removed as well, so nothing of the
    // profile is left to show at the next start.
    setProfile(std::nullopt);
    forgetFriends();
    setFriendFavorites({});
    cache(std::nullopt);
}

// The frame around every backend operation here: it raises the working flag, clears the last
// error, obtains the access, runs the operation and publishes its failure. True means no failure
// was reported, which includes an operation that stopped quietly because the account had changed.
QCoro::Task<bool> SocialService::work(Operation operation)
{
    // The service may be destroyed while the coroutine is suspended, so each resumption tests this
    // pointer before it touches a member.
    QPointer<SocialService> self(this);
    setWorking(true);
    setLastError(std::nullopt);
    auto authorizing = m_account.authorized();
    const Result<AccountAccess, AccountError> access = co_await authorizing;
    if (!self)
        co_return false;
    // Without an access the operation is not run, and the authorization error becomes the failure.
    Failure failure = access ? std::nullopt : std::optional(access.error().description());
    if (access) {
        auto running = operation(*access);
        failure = co_await running;
        if (!self)
            co_return false;
    }
    if (failure) {
        setLastError(failure);
        qCWarning(lcSocial).noquote() << "social:" << *failure;
    }
    // Lowered last, so a listener that reacts to the end of the work already finds the error in
    // place.
    setWorking(false);
    co_return !failure;
}

QCoro::Task<> SocialService::refresh()
{
    if (!m_account.isSignedIn()) {
        forgetAccount();
        co_return;
    }
    QPointer<SocialService> self(this);
    // The lambda is not a coroutine itself: it only returns the task of refreshing, which owns its
    // access by value. Nothing suspended depends on the lambda's captures.
    auto working = work([this](AccountAccess access) { return refreshing(std::move(access)); });
    const bool refreshed = co_await working;
    // Whatever stopped it, the account's own profile or its session, the friend list was not read.
    if (!refreshed && self && m_lastError)
        (void)friendsNotRead(*m_lastError);
}

// The order matters: the profile comes first because without one there is no row to announce a
// version on and no friend list to load.
QCoro::Task<SocialService::Failure> SocialService::refreshing(AccountAccess access)
{
    QPointer<SocialService> self(this);
    auto selecting = ownProfile(access);
    const Result<std::optional<VimboProfile>, AccountError> own = co_await selecting;
    // An answer for an account that is no longer current is dropped without an error, since the
    // user did nothing wrong.
    if (!self || !isCurrent(access))
        co_return std::nullopt;
    if (!own)
        co_return own.error().description();
    // Published even when there is no row, which also removes a stale local copy.
    publishProfile(*own);
    if (!m_profile) {
        // No handle was claimed yet, so the friend list counts as read and empty rather than as
        // failed.
        setFriendsRead({});
        co_return std::nullopt;
    }
    // Its outcome is not looked at: a version that could not be announced does not keep the
    // friends from loading.
    auto announcing = announceVersion(access);
    co_await announcing;
    if (!self)
        co_return std::nullopt;
    auto loading = loadFriends(access);
    co_return co_await loading;
}

QCoro::Task<Result<std::optional<VimboProfile>, AccountError>> SocialService::ownProfile(AccountAccess access)
{
    auto selecting = access.client->select<ProfileRow>(Profiles, ownRow(access.session), access.session);
    const Result<QList<ProfileRow>, AccountError> rows = co_await selecting;
    if (!rows)
        co_return rows.error();
    // No row is a success holding an empty optional, kept apart from a failed request: refreshing
    // takes it as no handle claimed yet, claiming as a handle held by someone else.
    co_return rows->isEmpty() ? std::nullopt : std::optional<VimboProfile>(rows->first().profile);
}

// Once per run: a failure is only logged, and the next refresh tries again.
QCoro::Task<> SocialService::announceVersion(AccountAccess access)
{
    if (m_versionAnnoncee == m_appVersion)
        co_return;
    QPointer<SocialService> self(this);
    const QString version = m_appVersion;
    auto updating
        = access.client->update(Signe { version, m_clock.now() }, Profiles, ownRow(access.session), access.session);
    const Result<Done, AccountError> updated = co_await updating;
    if (!self)
        co_return;
    // Remembered only once the backend accepted it, which is what lets a later refresh try again.
    if (updated)
        m_versionAnnoncee = version;
    else
        qCInfo(lcSocial).noquote() << "Version non annoncée :" << updated.error().description();
}

QCoro::Task<bool> SocialService::claim(QString handle, std::optional<QString> displayName)
{
    // Lengths are measured on the normalized handle: "A b!" becomes "ab" and is refused as too
    // short, without a request.
    const QString normalized = normalize(handle);
    if (normalized.size() < MinimumHandleLength) {
        setLastError(u"Au moins trois caractères."_s);
        co_return false;
    }
    if (normalized.size() > MaximumHandleLength) {
        setLastError(u"Vingt caractères au plus."_s);
        co_return false;
    }
    // The normalized handle is captured, not the typed one, so what was measured is what is sent.
    auto working = work([this, normalized, displayName](
                            AccountAccess access) { return claiming(std::move(access), normalized, displayName); });
    co_return co_await working;
}

// A handle refused as taken may be the user's own: a claim whose row was written but not read back
// is tried again. The own row, when there is one, settles it.
QCoro::Task<SocialService::Failure> SocialService::claiming(
    AccountAccess access, QString handle, std::optional<QString> displayName)
{
    QPointer<SocialService> self(this);
    VimboProfile row { access.session.userID, handle };
    row.displayName = displayName ? Text::nilIfEmpty(*displayName) : std::nullopt;
    // A plain insert, unlike the upsert in editing: a collision must be refused, not merged into
    // an existing row.
    auto inserting = access.client->insert(QList<ProfileRow> { { row } }, Profiles, access.session);
    const Result<Done, AccountError> inserted = co_await inserting;
    if (!self)
        co_return std::nullopt;
    if (inserted) {
        auto loading = loadAfterClaim(access);
        co_return co_await loading;
    }
    // Only a uniqueness refusal needs the second look; other errors are told as they came.
    if (!isTaken(inserted.error()))
        co_return inserted.error().description();
    auto selecting = ownProfile(access);
    const Result<std::optional<VimboProfile>, AccountError> own = co_await selecting;
    if (!self)
        co_return std::nullopt;
    // A failed read is treated like a missing row: ownership could not be shown, so the handle is
    // reported as taken.
    if (!own || !*own)
        co_return SocialError { SocialError::Kind::handleTaken, handle }.description();
    if (!isCurrent(access))
        co_return std::nullopt;
    // The stored row is published, not the one built above, so the handle and name shown are those
    // the backend holds.
    publishProfile(*own);
    auto loading = loadFriends(access);
    co_return co_await loading;
}

QCoro::Task<SocialService::Failure> SocialService::loadAfterClaim(AccountAccess access)
{
    QPointer<SocialService> self(this);
    auto selecting = ownProfile(access);
    const Result<std::optional<VimboProfile>, AccountError> own = co_await selecting;
    if (!self || !isCurrent(access))
        co_return std::nullopt;
    // The row is already written at this point. The failure concerns only reading it back, and a
    // new claim will meet the uniqueness refusal and find the row.
    if (!own)
        co_return own.error().description();
    publishProfile(*own);
    auto loading = loadFriends(access);
    co_return co_await loading;
}

QCoro::Task<> SocialService::setDisplayName(QString name)
{
    const std::optional<QString> shown = Text::nilIfEmpty(name);
    // An edit pairs the JSON for the backend with the same change to the local profile. Both
    // capture one value, so the two copies cannot receive different names.
    const Edit edit { [shown](const QString& user, const QString& handle) {
                         return NamePatch { user, handle, shown }.toJson();
                     },
        [shown](VimboProfile& profile) { profile.displayName = shown; } };
    auto working = work([this, edit](AccountAccess access) { return editing(std::move(access), edit); });
    co_await working;
}

QCoro::Task<> SocialService::setAvatar(std::optional<QImage> image)
{
    // Scaled and encoded once, before any request, so the backend and the local profile get the
    // same text.
    const std::optional<QString> avatar = image ? thumbnail(*image, AvatarSide) : std::nullopt;
    const Edit edit { [avatar](const QString& user, const QString& handle) {
                         return AvatarPatch { user, handle, avatar }.toJson();
                     },
        [avatar](VimboProfile& profile) { profile.avatar = avatar; } };
    auto working = work([this, edit](AccountAccess access) { return editing(std::move(access), edit); });
    co_await working;
}

QCoro::Task<SocialService::Failure> SocialService::editing(AccountAccess access, Edit edit)
{
    QPointer<SocialService> self(this);
    // The patch has to carry the current handle, so there is nothing to send before one was
    // claimed.
    if (!m_profile)
        co_return SocialError { SocialError::Kind::noProfile, {} }.description();
    const QJsonObject patch = edit.patch(access.session.userID, m_profile->handle);
    // A conflict on user_id turns the insert into an update of the own row.
    auto upserting = access.client->upsertRows(QJsonArray { patch }, Profiles, access.session, { u"user_id"_s });
    const Result<Done, AccountError> upserted = co_await upserting;
    if (!self)
        co_return std::nullopt;
    if (!upserted)
        co_return upserted.error().description();
    // Tested again because the profile or the account may have changed during the wait. The edit
    // is applied to the profile as it is now, not to a copy taken before the request, so a change
    // made meanwhile is kept.
    if (m_profile && isCurrent(access)) {
        VimboProfile changed = *m_profile;
        edit.apply(changed);
        publishProfile(changed);
    }
    co_return std::nullopt;
}

void SocialService::publishProfile(const std::optional<VimboProfile>& profile)
{
    // For profiles the backend confirmed: shown and stored together, so the next start finds what
    // was last seen.
    setProfile(profile);
    cache(profile);
}

void SocialService::cache(const std::optional<VimboProfile>& profile)
{
    if (profile)
        m_defaults.setData(CacheKey, QJsonDocument(profile->toJson()).toJson(QJsonDocument::Compact));
    else
        m_defaults.remove(CacheKey);
}

QString SocialService::normalize(const QString& text)
{
    static const QRegularExpression outside(u"[^a-z0-9_]"_s);
    // Lowering comes first because the letter table and the allowed set hold only lower case;
    // removal comes last, once letters have their Latin spelling. "@Cœur-92" ends as "coeur92".
    return spelledOut(Text::folded(text.toLower())).remove(outside);
}

std::optional<QString> SocialService::thumbnail(const QImage& image, int side)
{
    if (image.isNull() || side <= 0)
        return std::nullopt;
    QImage square(side, side, QImage::Format_RGB32);
    // JPEG has no transparency, so the see-through parts of an image come out black.
    square.fill(Qt::black);
    {
        // The block ends the painter before the image is saved, so all drawing is finished by
        // then.
        QPainter painter(&square);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The larger ratio fills the square and crops the rest: for a side of 100, a 400 by 200
        // image takes 0.5 over 0.25, is drawn 200 by 100 from x = -50, and loses 50 on each side.
        const double scale = std::max(double(side) / image.width(), double(side) / image.height());
        const QSizeF drawn(image.width() * scale, image.height() * scale);
        painter.drawImage(QRectF(QPointF((side - drawn.width()) / 2, (side - drawn.height()) / 2), drawn), image);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!square.save(&buffer, "JPEG", AvatarQuality))
        return std::nullopt;
    return QString::fromLatin1(buffer.data().toBase64());
}

void SocialService::setProfile(const std::optional<VimboProfile>& profile)
{
    if (profile == m_profile)
        return;
    // Stored before the signal, because keepAvatars runs on it and reads m_profile.
    m_profile = profile;
    Q_EMIT profileChanged();
}

void SocialService::setWorking(bool working)
{
    if (working == m_working)
        return;
    m_working = working;
    Q_EMIT isWorkingChanged();
}

void SocialService::setLastError(const std::optional<QString>& text)
{
    // The same text twice in a row is not signalled again. work clears the error first, so a
    // failure that repeats across operations still is.
    if (text == m_lastError)
        return;
    m_lastError = text;
    Q_EMIT lastErrorChanged();
}
