/*
 * Runs a shared viewing between a host and guests through backend rows read and written at
 * intervals. `host` or `join` writes a first row, sets the session and role, then starts a loop of
 * passes. In each pass a host publishes its player's state, while a guest reads that row, renews
 * its own presence and steers its player towards the host's. `leave` clears the local state at
 * once, waits for writes still under way, then deletes the row. Since every wait lets other calls
 * in, the code checks after it that the service still exists and, within a pass, that the pass
 * still belongs to the current session.
 */
#include "Services/Account/WatchTogetherService.h"

#include "Models/FrenchText.h"
#include "Platform/Clock.h"
#include "Platform/OneShot.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Metadata/ForeignPoster.h"

#include <QCollator>
#include <QLoggingCategory>
#include <QPointer>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcWatch, "com.vimbo.app.watch")

namespace {

const QString SessionsTable = u"vimbo_watch_sessions"_s;
const QString ParticipantsTable = u"vimbo_watch_participants"_s;
const QString SeanceProcedure = u"vimbo_seance"_s;
const QString HostGone = u"L'hôte a mis fin à la séance."_s;
const QString HostSilent = u"L'hôte ne répond plus : séance interrompue."_s;
constexpr int ShortestCode = 4;

/// The instant as the backend keeps it: rows carry whole seconds.
QDateTime wholeSecond(const QDateTime& time)
{
    // In UTC, 12:00:05.700 becomes 12:00:05.000: the fraction is dropped, never rounded up, so the
    // stamp is not later than the instant given.
    const QDateTime utc = time.toUTC();
    return utc.addMSecs(-utc.time().msec());
}

std::chrono::milliseconds age(const QDateTime& stamp, const QDateTime& now)
{
    // Positive for a stamp in the past. One ahead of `now`, from a clock that runs fast, gives a
    // negative age and so counts as fresh.
    return std::chrono::milliseconds(stamp.msecsTo(now));
}

/// The host's row as a guest reads it: the host wrote its poster's address.
WatchSession hostRow(WatchSession row)
{
    row.posterURL = ForeignPoster::kept(row.posterURL);
    return row;
}

} // namespace

WatchTogetherService::WatchTogetherService(AccountService& account, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_account(account)
    , m_clock(clock)
{
}

WatchTogetherService::~WatchTogetherService() = default;

QString WatchTogetherService::hostName() const
{
    // The fallback also covers a session whose host name is empty.
    return m_session && !m_session->hostName.isEmpty() ? m_session->hostName : u"votre invitant"_s;
}

std::optional<QString> WatchTogetherService::invitation() const
{
    if (!m_session)
        return std::nullopt;
    return u"On regarde "_s + FrenchText::quoted(m_session->title) + u" ensemble sur Vimbo ? "_s
        + u"Ouvre « Regarder à deux » et entre le code "_s + m_session->id + u"."_s;
}

QStringList WatchTogetherService::participantNames() const
{
    // A guest sees the host first, then the others without itself. A host lists all presences
    // unfiltered, since it writes no presence row of its own.
    const bool guest = m_role == Role::guest;
    const QString own = guest ? m_account.userID().value_or(QString()) : QString();
    QStringList names;
    if (guest)
        names.append(hostName());
    for (const WatchParticipant& participant : m_participants) {
        if (!guest || participant.userID != own)
            names.append(participant.displayName);
    }
    return names;
}

QString WatchTogetherService::publishedName(const OwnName& name)
{
    // A name made only of blanks counts as none, and the handle comes next: an empty display name
    // with handle "lea" is published as "@lea".
    if (const QString shown = name.displayName.trimmed(); !shown.isEmpty())
        return shown;
    if (!name.handle.isEmpty())
        return u"@"_s + name.handle;
    return u"Invité"_s;
}

QString WatchTogetherService::makeCode()
{
    // 32 symbols: five bits of each draw pick one without bias.
    static_assert((1U << 5U) == 32U);
    QString code;
    for (int i = 0; i < CodeLength; ++i)
        code.append(CodeAlphabet.at(qsizetype(QRandomGenerator::system()->generate() & 31U)));
    return code;
}

QString WatchTogetherService::normalizedCode(const QString& typed)
{
    // " ab7k " becomes "AB7K", so blanks around a pasted code and lower case do not matter.
    return typed.trimmed().toUpper();
}

double WatchTogetherService::expectedPosition(const WatchSession& row, const QDateTime& now)
{
    if (!row.isPlaying)
        return row.position;
    // A row at 100 s stamped 4 s ago gives 104 s while playing, and stays at 100 s when paused.
    // The stamp comes from the host's clock and `now` from the guest's, so a difference between
    // the clocks shifts the result by as much.
    return row.position + double(row.updatedAt.msecsTo(now)) / 1000.0;
}

QList<WatchParticipant> WatchTogetherService::listed(QList<WatchParticipant> rows, const QDateTime& now)
{
    // A presence aged exactly `PresenceWindow` is already dropped.
    rows.removeIf([&now](const WatchParticipant& row) { return age(row.lastSeen, now) >= PresenceWindow; });
    QCollator collator { QLocale(QLocale::French, QLocale::France) };
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The sort is stable, so people with equal names keep the order the rows came in.
    std::stable_sort(rows.begin(), rows.end(), [&collator](const WatchParticipant& a, const WatchParticipant& b) {
        return collator.compare(a.displayName, b.displayName) < 0;
    });
    return rows;
}

QString WatchTogetherService::ownName() const
{
    // Without a name provider the empty `OwnName` falls through to "Invité".
    return publishedName(m_ownName ? m_ownName() : OwnName {});
}

QCoro::Task<std::optional<QString>> WatchTogetherService::host(
    QString mediaKey, QString title, std::optional<QString> posterURL)
{
    // During a session, whether as host or guest, the call opens nothing and returns the code of
    // that session.
    if (m_role != Role::none)
        co_return m_session ? std::optional<QString>(m_session->id) : std::nullopt;
    if (m_working)
        co_return std::nullopt;
    // The service may be destroyed during any wait below. `self` then turns null, and the
    // coroutine must return before it touches a member.
    const QPointer self(this);
    // Set before the first wait, so that a second `host` or `join` arriving meanwhile is turned
    // away. Each exit below, save when the service is gone, has to clear it.
    setWorking(true);
    auto authorizing = m_account.authorized();
    const Result<AccountAccess, AccountError> access = co_await authorizing;
    if (!self)
        co_return std::nullopt;
    if (!access) {
        setLastError(access.error().description());
        setWorking(false);
        co_return std::nullopt;
    }
    // The row opens paused at 0 with no duration; the first heartbeat fills in what the player
    // reports.
    const WatchSession row { makeCode(), access->session.userID, ownName(), std::move(mediaKey), std::move(title),
        std::move(posterURL), 0, 0, false, wholeSecond(m_clock.now()) };
    auto inserting = access->client->insert(QList { row }, SessionsTable, access->session);
    const Result<Done, AccountError> written = co_await inserting;
    if (!self)
        co_return std::nullopt;
    if (!written) {
        setLastError(written.error().description());
        setWorking(false);
        co_return std::nullopt;
    }
    // The session is set before the role, so listeners to `roleChanged` find it in place. Both
    // must precede `start`, whose first pass begins at once and does nothing without a session.
    setSession(row);
    setRole(Role::host);
    clearLastError();
    setNotice(u"Séance ouverte · code "_s + row.id);
    start();
    setWorking(false);
    co_return row.id;
}

QCoro::Task<> WatchTogetherService::join(QString typed)
{
    if (m_role != Role::none || m_working)
        co_return;
    const QString code = normalizedCode(typed);
    // Stops a code that is too short before any request is sent.
    if (code.size() < ShortestCode) {
        setLastError(u"Code de séance incomplet."_s);
        co_return;
    }
    const QPointer self(this);
    setWorking(true);
    // Reports a failure and frees `m_working`. It uses the service's members, so it may be called
    // only once `self` has been checked.
    const auto fail = [this, &code](const AccountError& error) {
        qCCritical(lcWatch).noquote() << u"Séance non rejointe (%1) : %2"_s.arg(code, error.description());
        setLastError(error.description());
        setWorking(false);
    };
    auto authorizing = m_account.authorized();
    const Result<AccountAccess, AccountError> access = co_await authorizing;
    if (!self)
        co_return;
    if (!access)
        co_return fail(access.error());
    auto asking
        = access->client->callFunctionForeign<WatchSession>(SeanceProcedure, { { u"code"_s, code } }, access->session);
    const Result<ForeignRows<WatchSession>, AccountError> read = co_await asking;
    if (!self)
        co_return;
    if (!read)
        co_return fail(read.error());
    m_unreadRows.tell(lcWatch, SeanceProcedure, read->unread);
    // No row and nothing unread means that the code is unknown; an unread row means that the
    // session exists but could not be understood.
    if (read->rows.isEmpty()) {
        setLastError(read->unread.isEmpty() ? u"Aucune séance ne porte le code "_s + code + u"."_s
                                            : u"La séance "_s + code + u" est illisible."_s);
        setWorking(false);
        co_return;
    }
    const WatchSession row = hostRow(read->rows.first());
    // A host that stopped writing has left for good: joining would only end at the first pass.
    if (age(row.updatedAt, m_clock.now()) > HostTimeout) {
        setLastError(HostSilent);
        setWorking(false);
        co_return;
    }
    // The presence is written before any local state changes, so a refused write leaves this copy
    // outside the session.
    const WatchParticipant presence { row.id, access->session.userID, ownName(), wholeSecond(m_clock.now()) };
    auto writing = access->client->upsert(QList { presence }, ParticipantsTable, access->session);
    const Result<Done, AccountError> written = co_await writing;
    if (!self)
        co_return;
    if (!written)
        co_return fail(written.error());
    setSession(row);
    setRole(Role::guest);
    clearLastError();
    setNotice(u"Séance de "_s + hostName() + u" rejointe"_s);
    // The player is told what to open before the first pass starts comparing positions.
    if (m_onGuestShouldPlay)
        m_onGuestShouldPlay(row);
    qCInfo(lcWatch).noquote() << u"Séance rejointe : %1 — hôte %2"_s.arg(row.id, row.hostName);
    start();
    setWorking(false);
}

QCoro::Task<> WatchTogetherService::leave()
{
    // The code and role are copied first, because the members are emptied before the deletion that
    // needs them.
    const std::optional<WatchSession> kept = m_session;
    const Role keptRole = m_role;
    // A pass waiting on the network sees that its loop number no longer matches and stops without
    // writing its results back.
    m_loop = 0;
    setRole(Role::none);
    setSession(std::nullopt);
    setParticipants({});
    if (!kept)
        co_return;
    const QPointer self(this);
    // A heartbeat or presence already sent must not land after the deletion and bring the row back.
    // Its own settling: writes of a session started meanwhile may settle before this wait resumes.
    const std::shared_ptr<OneShot> settled = m_writesSettled;
    // Null when no write is under way. The local copy keeps the `OneShot` alive, since `tracked`
    // lets go of the member as it fires.
    if (settled) {
        auto settling = settled->wait();
        co_await settling;
    }
    if (!self)
        co_return;
    auto authorizing = m_account.authorized();
    const Result<AccountAccess, AccountError> access = co_await authorizing;
    if (!self)
        co_return;
    std::optional<AccountError> failure = access ? std::nullopt : std::optional(access.error());
    if (access) {
        // A host deletes the session row, which its guests then read as the end. A guest must
        // match both session and user: with the session alone, the filter would cover the other
        // guests too.
        const SupabaseClient::Query filters = keptRole == Role::host
            ? SupabaseClient::Query { { u"id"_s, u"eq."_s + kept->id } }
            : SupabaseClient::Query { { u"session_id"_s, u"eq."_s + kept->id },
                  { u"user_id"_s, u"eq."_s + access->session.userID } };
        auto deleting = access->client->deleteRows(
            keptRole == Role::host ? SessionsTable : ParticipantsTable, access->session, filters);
        const Result<Done, AccountError> deleted = co_await deleting;
        if (!deleted)
            failure = deleted.error();
    }
    // The failure is only logged, as the session is already closed here. A row left behind grows
    // old and is then treated as a silent host or an absent guest.
    if (failure)
        qCCritical(lcWatch).noquote() << u"fin de séance: %1"_s.arg(failure->description());
}

void WatchTogetherService::start()
{
    // Each start takes a new number, so a loop still sleeping from an earlier session ends when it
    // wakes instead of running beside this one.
    m_loop = ++m_loops;
    (void)run(m_loop);
}

QCoro::Task<> WatchTogetherService::run(quint64 loop)
{
    const QPointer self(this);
    Clock& clock = m_clock;
    // `self` is tested first because the service may have gone during the sleep. The sleep begins
    // only after a pass has ended, so passes of one loop do not overlap.
    while (self && self->m_loop == loop) {
        auto passing = step(loop);
        co_await passing;
        if (!self || m_loop != loop)
            co_return;
        auto sleeping = clock.sleep(PassInterval);
        co_await sleeping;
    }
}

bool WatchTogetherService::current(const Pass& pass) const
{
    // The code alone is not enough: after leaving and joining the same session again, an old pass
    // would match it, but its loop number differs.
    return m_loop == pass.loop && m_session && m_session->id == pass.code;
}

QCoro::Task<> WatchTogetherService::step(quint64 loop)
{
    // Without a player to read or steer, the pass is skipped, and the loop tries again after the
    // interval.
    if (!m_session || !m_target)
        co_return;
    Pass pass { loop, m_session->id, {} };
    const QPointer self(this);
    auto authorizing = m_account.authorized();
    const Result<AccountAccess, AccountError> access = co_await authorizing;
    if (!self || !current(pass))
        co_return;
    // Having no valid session costs this pass only; the viewing goes on and the next pass asks
    // again.
    if (!access) {
        qCCritical(lcWatch).noquote() << u"synchronisation: %1"_s.arg(access.error().description());
        co_return;
    }
    pass.access = *access;
    if (m_role == Role::host) {
        auto beating = heartbeat(std::move(pass));
        co_await beating;
    } else if (m_role == Role::guest) {
        auto following = follow(std::move(pass));
        co_await following;
    }
}

QCoro::Task<> WatchTogetherService::heartbeat(Pass pass)
{
    const QPointer self(this);
    auto reading = m_target->snapshot();
    const std::optional<WatchPlaybackStatus> status = co_await reading;
    if (!self || !current(pass))
        co_return;
    // The work is done on a copy, stored only after the backend accepts it, so `m_session` keeps
    // the last published row when a write fails.
    WatchSession row = *m_session;
    const QDateTime now = m_clock.now();
    row.updatedAt = wholeSecond(now);
    if (status) {
        // The row's second is cut: its position is the one the player had then.
        const double cut = status->isPlaying ? double(row.updatedAt.msecsTo(now)) / 1000.0 : 0.0;
        // A player at 50.0 s at 12:00:05.700 is published as 49.3 s at 12:00:05; a guest reading
        // at 12:00:06 then expects 50.3 s, where the host is. The lower bound matters just after
        // the start: 0.2 s less 0.7 s gives 0.
        row.position = std::max(0.0, status->position - cut);
        row.duration = status->duration;
        row.isPlaying = status->isPlaying;
    } else {
        // Nothing loaded: the row stays fresh so that friends can still join, at the last position.
        row.isPlaying = false;
    }
    auto writing = tracked(pass.access.client->upsert(QList { row }, SessionsTable, pass.access.session));
    const Result<Done, AccountError> written = co_await writing;
    if (!self || !current(pass))
        co_return;
    if (!written) {
        qCCritical(lcWatch).noquote() << u"synchronisation: %1"_s.arg(written.error().description());
        co_return;
    }
    setSession(row);
    auto listing = presences(pass);
    const QList<WatchParticipant> guests = co_await listing;
    if (self && current(pass))
        setParticipants(guests);
}

QCoro::Task<> WatchTogetherService::follow(Pass pass)
{
    const QPointer self(this);
    auto asking = pass.access.client->callFunctionForeign<WatchSession>(
        SeanceProcedure, { { u"code"_s, pass.code } }, pass.access.session);
    const Result<ForeignRows<WatchSession>, AccountError> read = co_await asking;
    if (!self || !current(pass))
        co_return;
    if (!read) {
        qCCritical(lcWatch).noquote() << u"synchronisation: %1"_s.arg(read.error().description());
        co_return;
    }
    m_unreadRows.tell(lcWatch, SeanceProcedure, read->unread);
    const QList<WatchSession>& rows = read->rows;
    // A host whose row no longer reads is followed no more than a silent one.
    if (rows.isEmpty() || age(rows.first().updatedAt, m_clock.now()) > HostTimeout) {
        // A row that has vanished means the host ended the session. One that is unreadable or too
        // old is reported as a host that no longer answers.
        const QString why = rows.isEmpty() && read->unread.isEmpty() ? HostGone : HostSilent;
        setNotice(why);
        auto leaving = leave(); // the session is gone once it returns
        // Sent without waiting for the deletion, which may still be under way on the network.
        Q_EMIT endedByHost(why);
        co_await leaving;
        co_return;
    }
    const WatchSession row = hostRow(rows.first());
    // Stored before the player is touched, so the session shown follows the host even when the
    // rest of the pass is cut short.
    setSession(row);

    const WatchParticipant presence { row.id, pass.access.session.userID, ownName(), wholeSecond(m_clock.now()) };
    auto writing = tracked(pass.access.client->upsert(QList { presence }, ParticipantsTable, pass.access.session));
    (void)co_await writing; // a refused presence is written again at the next pass
    if (!self || !current(pass))
        co_return;
    auto listing = presences(pass);
    const QList<WatchParticipant> guests = co_await listing;
    if (!self || !current(pass))
        co_return;
    setParticipants(guests);

    auto reading = m_target->snapshot();
    const std::optional<WatchPlaybackStatus> status = co_await reading;
    if (!self || !current(pass) || !status)
        co_return;
    // Computed after the snapshot and not when the row was read, so time spent on the presence
    // requests is not mistaken for drift.
    const double expected = expectedPosition(row, m_clock.now());
    // A gap in either direction counts; one within the threshold is left alone, sparing the guest
    // a jump at every pass.
    if (std::abs(status->position - expected) > DriftThreshold) {
        auto seeking = m_target->seek(expected);
        co_await seeking;
        if (!self || !current(pass))
            co_return;
    }
    // Acts only on a difference: a playing host and a paused guest give `setPaused(false)`. The
    // guest's state is the one read before the seek.
    if (row.isPlaying != status->isPlaying) {
        auto steering = m_target->setPaused(!row.isPlaying);
        co_await steering;
    }
}

QCoro::Task<QList<WatchParticipant>> WatchTogetherService::presences(Pass pass)
{
    const QPointer self(this);
    Clock& clock = m_clock;
    // The latest presences come first, so when there are more rows than the limit, the ones cut
    // off are the oldest. The user id settles ties.
    auto selecting = pass.access.client->selectForeign<WatchParticipant>(ParticipantsTable,
        { { u"session_id"_s, u"eq."_s + pass.code }, { u"order"_s, u"last_seen.desc,user_id.asc"_s },
            { u"limit"_s, QString::number(PresenceReadLimit) } },
        pass.access.session);
    const Result<ForeignRows<WatchParticipant>, AccountError> read = co_await selecting;
    // A failed read gives an empty list, which both callers publish as it is: the names disappear
    // until a later pass reads them again.
    if (!self || !read)
        co_return {};
    m_unreadRows.tell(lcWatch, ParticipantsTable, read->unread);
    co_return listed(read->rows, clock.now());
}

// Counts a write until its answer arrives, so that `leave` can wait for it. The task runs up to
// its first wait when called, so the count rises before the caller awaits the result.
QCoro::Task<Result<Done, AccountError>> WatchTogetherService::tracked(QCoro::Task<Result<Done, AccountError>> write)
{
    const QPointer self(this);
    // The first write of a group creates the signal and later ones share it: with two under way
    // the count goes 1, 2, 1, 0, and only the last step fires.
    if (m_writesInFlight++ == 0)
        m_writesSettled = std::make_shared<OneShot>();
    Result<Done, AccountError> outcome = co_await std::move(write);
    // A refused write also counts as settled. The member is emptied before firing, so a write
    // started by a resumed waiter gets a signal of its own.
    if (self && --m_writesInFlight == 0)
        std::exchange(m_writesSettled, nullptr)->fire();
    co_return outcome;
}

void WatchTogetherService::setRole(Role role)
{
    if (m_role == role)
        return;
    m_role = role;
    Q_EMIT roleChanged();
}

void WatchTogetherService::setSession(const std::optional<WatchSession>& session)
{
    // The whole row is compared, stamp included, so a heartbeat in a new second emits even when
    // the position has not moved.
    if (m_session == session)
        return;
    m_session = session;
    Q_EMIT sessionChanged();
}

void WatchTogetherService::setParticipants(const QList<WatchParticipant>& participants)
{
    if (m_participants == participants)
        return;
    m_participants = participants;
    Q_EMIT participantsChanged();
}

void WatchTogetherService::setWorking(bool working)
{
    if (m_working == working)
        return;
    m_working = working;
    Q_EMIT isWorkingChanged();
}

void WatchTogetherService::setLastError(const QString& text)
{
    // Emitted even for the same text, so that a repeated failure is announced again.
    m_lastError = text;
    Q_EMIT lastErrorChanged();
}

// A session under way is no place for the failure of an earlier attempt.
void WatchTogetherService::clearLastError()
{
    if (!m_lastError)
        return;
    m_lastError.reset();
    Q_EMIT lastErrorChanged();
}

void WatchTogetherService::setNotice(const QString& text)
{
    // Emitted without comparison too: reopening the same notice still reaches the screens.
    m_notice = text;
    Q_EMIT noticeChanged();
}
