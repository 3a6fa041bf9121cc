/*
 * Publishes what the user plays as one backend row and reads the friends' rows into a list that
 * signals its changes. Each backend call takes the same path: ask the account for access, log and
 * stop on an error, then use the client and session that access brought. Announcing and
 * withdrawing happen once per call, while the first start sets off a loop that repeats the reading
 * for as long as the service lives. Since the service can be destroyed while a coroutine is
 * suspended, a QPointer is tested after an await, before members are touched again.
 */
#include "Services/Account/ActivityService.h"

#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SocialService.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Metadata/ForeignPoster.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

const QString Activity = u"vimbo_activity"_s;

} // namespace

ActivityService::ActivityService(
    AccountService& account, AppSettings& settings, const SocialService& social, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_account(account)
    , m_settings(settings)
    , m_social(social)
    , m_clock(clock)
{
}

ActivityService::~ActivityService() = default;

// Friends know the user by the profile's name, never by the e-mail address.
QCoro::Task<> ActivityService::announce(
    QString mediaKey, QString title, std::optional<QString> posterURL, std::optional<QString> detail)
{
    if (!m_settings.shareActivity() || !m_account.isSignedIn())
        co_return;
    QPointer<ActivityService> self(this);
    auto authorizing = m_account.authorized();
    const Result<AccountAccess, AccountError> access = co_await authorizing;
    if (!self)
        co_return;
    if (!access) {
        qCWarning(lcActivity).noquote() << "publication:" << access.error().description();
        co_return;
    }
    // The user id comes from the access just granted, so the row belongs to the session that
    // writes it.
    const FriendActivity row { access->session.userID, m_social.shownName().value_or(u"Un ami"_s), std::move(mediaKey),
        std::move(title), std::move(posterURL), std::move(detail), true, m_clock.now() };
    // Writing again replaces the account's row, so a change of title needs no withdrawal first.
    auto upserting = access->client->upsert(QList<FriendActivity> { row }, Activity, access->session);
    const Result<Done, AccountError> upserted = co_await upserting;
    // By now the write has been attempted; a service destroyed meanwhile only silences the log.
    if (self && !upserted)
        qCWarning(lcActivity).noquote() << "publication:" << upserted.error().description();
}

QCoro::Task<> ActivityService::withdraw()
{
    // The sharing switch is not consulted here, so the row can still be removed after the user has
    // turned sharing off.
    if (!m_account.isSignedIn())
        co_return;
    QPointer<ActivityService> self(this);
    auto authorizing = m_account.authorized();
    const Result<AccountAccess, AccountError> access = co_await authorizing;
    if (!self)
        co_return;
    if (!access) {
        qCWarning(lcActivity).noquote() << "retrait:" << access.error().description();
        co_return;
    }
    // The filter limits the deletion to the signed-in account's row: for a user "abc" it reads
    // user_id=eq.abc.
    auto deleting
        = access->client->deleteRows(Activity, access->session, { { u"user_id"_s, u"eq."_s + access->session.userID } });
    const Result<Done, AccountError> deleted = co_await deleting;
    if (self && !deleted)
        qCWarning(lcActivity).noquote() << "retrait:" << deleted.error().description();
}

void ActivityService::startIfNeeded()
{
    if (m_started)
        return;
    m_started = true;
    (void)loop();
}

// Holds the service weakly: the loop ends at its next step once the service is gone.
QCoro::Task<> ActivityService::loop()
{
    QPointer<ActivityService> self(this);
    Clock& clock = m_clock;
    while (self) {
        auto reading = reload();
        co_await reading;
        if (!self)
            co_return;
        // The wait begins once the reading is over, so readings of this loop never overlap: one
        // that takes 5 s puts 95 s between two starts. The clock has to outlive a pending sleep,
        // even when the service does not.
        co_await clock.sleep(Period);
    }
}

QCoro::Task<> ActivityService::reload()
{
    // Signing out empties the list at the next pass. The loop goes on, so a later sign-in is
    // picked up without another start.
    if (!m_account.isSignedIn()) {
        setFriends({});
        co_return;
    }
    QPointer<ActivityService> self(this);
    setWorking(true);
    auto authorizing = m_account.authorized();
    const Result<AccountAccess, AccountError> access = co_await authorizing;
    if (!self)
        co_return;
    if (!access) {
        qCWarning(lcActivity).noquote() << "lecture:" << access.error().description();
        setWorking(false);
        co_return;
    }
    // The limit counts rows before shown() filters them: if the own row is among the 20 newest, at
    // most 19 friends remain.
    auto selecting = access->client->selectForeign<FriendActivity>(Activity,
        { { u"is_public"_s, u"eq.true"_s }, { u"order"_s, u"updated_at.desc"_s },
            { u"limit"_s, QString::number(ReadLimit) } },
        access->session);
    const Result<ForeignRows<FriendActivity>, AccountError> read = co_await selecting;
    if (!self)
        co_return;
    if (read) {
        m_unreadRows.tell(lcActivity, Activity, read->unread);
        setFriends(shown(read->rows, access->session.userID, m_clock.now()));
    } else {
        // The list is left as it was, so a failed reading does not blank what friends play.
        qCWarning(lcActivity).noquote() << "lecture:" << read.error().description();
    }
    setWorking(false);
}

QList<FriendActivity> ActivityService::shown(QList<FriendActivity> rows, const QString& ownUserID, const QDateTime& now)
{
    // At 12:00:00 the cut-off is 11:30:00; a row of exactly that time is dropped, one of 11:30:01
    // stays.
    const QDateTime cutOff = now.addSecs(-Freshness.count());
    QList<FriendActivity> kept;
    for (FriendActivity& row : rows) {
        if (row.userID == ownUserID || row.updatedAt <= cutOff)
            continue;
        row.posterURL = ForeignPoster::kept(row.posterURL);
        kept.append(std::move(row));
    }
    return kept;
}

void ActivityService::setFriends(QList<FriendActivity> friends)
{
    // Rows equal to the held ones raise no signal, so a pass that brings nothing new does not make
    // the views refresh.
    if (friends == m_friends)
        return;
    m_friends = std::move(friends);
    Q_EMIT friendsChanged();
}

void ActivityService::setWorking(bool working)
{
    if (working == m_working)
        return;
    m_working = working;
    Q_EMIT isWorkingChanged();
}
