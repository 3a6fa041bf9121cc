// Downloading with a friend: the refresh loop, the automatic acceptance and the launches due.
#include "Services/Download/SharedDownloadService.h"

#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"
#include "Platform/OneShot.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SocialService.h"
#include "Services/Automation/NetworkWatch.h"
#include "Services/Download/SharedDownloadRows.h"
#include "Services/Metadata/ForeignPoster.h"

#include <QPointer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace SharedDownloadRows;

// ---- The loop

void SharedDownloadService::start()
{
    (void)loop(++m_generation);
}

void SharedDownloadService::windowCameForward()
{
    setForeground(true);
    (void)refresh();
}

void SharedDownloadService::windowWentBack()
{
    setForeground(false);
}

QCoro::Task<> SharedDownloadService::loop(quint64 generation)
{
    const QPointer self(this);
    Clock& clock = m_clock;
    while (self && m_generation == generation) {
        auto turn = pass();
        co_await turn;
        if (!self || m_generation != generation)
            co_return;
        auto waiting = clock.sleep(
            m_isForeground ? SharedDownloadRule::ForegroundInterval : SharedDownloadRule::BackgroundInterval);
        co_await waiting;
    }
}

QCoro::Task<> SharedDownloadService::pass()
{
    const QPointer self(this);
    auto refreshing = refresh();
    co_await refreshing;
    if (!self)
        co_return;
    auto launching = launchDue();
    co_await launching;
}

QCoro::Task<> SharedDownloadService::refresh()
{
    const std::shared_ptr<OneShot> running = m_refreshSettled;
    if (running) {
        m_refreshAgain = true;
        // This refresh's own end: the next may end, signed out at once, before this wait resumes.
        auto settling = running->wait();
        co_await settling;
        co_return;
    }
    const QPointer self(this);
    const auto settled = std::make_shared<OneShot>();
    m_refreshSettled = settled;
    do {
        m_refreshAgain = false;
        auto once = refreshOnce();
        co_await once;
        if (!self)
            co_return;
    } while (m_refreshAgain);
    m_refreshSettled.reset();
    settled->fire();
    Q_EMIT refreshesSettled();
}

QCoro::Task<> SharedDownloadService::refreshOnce()
{
    if (!m_account.isSignedIn())
        co_return;
    // Only rows with friends are acted upon: without the friend list, every row would pass for a
    // stranger's. The lists stay as they are until it is read, and a list that could not be read is
    // told, not taken for no friends.
    if (!m_social.friendsKnown()) {
        const std::optional<QString>& unread = m_social.friendsUnread();
        setFriendsUnread(unread ? std::optional(SharedDownloadRule::friendsUnread(*unread)) : std::nullopt);
        if (unread && !m_announced.contains(u"amis:"_s + *unread)) {
            m_announced.insert(u"amis:"_s + *unread);
            qCWarning(lcSharedDownload).noquote() << u"Rendez‑vous en attente de la liste d'amis : %1"_s.arg(*unread);
        }
        co_return;
    }
    setFriendsUnread(std::nullopt);
    const QPointer self(this);
    auto authorizing = m_account.authorized();
    const Result<AccountAccess, AccountError> access = co_await authorizing;
    if (!self)
        co_return;
    if (!access) {
        qCCritical(lcSharedDownload).noquote() << u"Rendez‑vous : %1"_s.arg(access.error().description());
        co_return;
    }
    auto reading = readRows(*access);
    const Result<QList<SharedDownload>, AccountError> read = co_await reading;
    if (!self)
        co_return;
    if (!read) {
        qCCritical(lcSharedDownload).noquote() << u"Rendez‑vous : %1"_s.arg(read.error().description());
        co_return;
    }
    const QString me = access->session.userID;
    m_myID = me;
    // Only the account's own rows are acted upon, whatever the backend answered. The host wrote
    // the poster's address.
    QList<SharedDownload> rows;
    for (SharedDownload row : *read) {
        if (!row.involves(me))
            continue;
        if (!row.hostedBy(me))
            row.posterURL = ForeignPoster::kept(row.posterURL);
        rows.append(std::move(row));
    }
    // A departure the backend has not taken yet counts here as made; the rows were read before
    // it is sent again.
    const QHash<QString, SharedDownloadDepart> departures = pendingDepartures();
    auto resending = resendDepartures(rows);
    co_await resending;
    if (!self)
        co_return;
    // A row this side has left is no business of its own any more: neither launched, published,
    // shown nor offered. Nor is a row with an account no longer among the friends: the friendship's
    // end ends it, whether or not the backend has ended it yet.
    rows.removeIf([&](const SharedDownload& row) {
        return row.ownSideLeft(me) || (row.id && departures.contains(*row.id))
            || !isFriend(row.hostedBy(me) ? row.guestID : row.hostID);
    });

    QList<SharedDownload> invitationsRead;
    QList<SharedDownload> accepted;
    QList<SharedDownload> launchable;
    for (const SharedDownload& row : std::as_const(rows)) {
        if (row.state == Pending && row.guestID == me)
            invitationsRead.append(row);
        if (row.state == Accepted)
            accepted.append(row);
        if (row.state == Accepted || row.state == Running)
            launchable.append(row);
    }
    publish(&SharedDownloadService::m_upcoming, SharedDownloadRule::byStart(accepted),
        &SharedDownloadService::upcomingChanged);
    publish(&SharedDownloadService::m_launchable, SharedDownloadRule::byStart(launchable),
        &SharedDownloadService::launchableChanged);
    QList<SharedDownload> live = m_launchable;
    live.removeIf([](const SharedDownload& row) { return row.eitherLeft(); });
    publish(&SharedDownloadService::m_live, live, &SharedDownloadService::liveChanged);
    if (!rows.isEmpty()) {
        const QString counts = u"lu:%1/%2/%3"_s.arg(rows.size()).arg(m_launchable.size()).arg(invitationsRead.size());
        if (!m_announced.contains(counts)) {
            m_announced.insert(counts);
            qCInfo(lcSharedDownload).noquote()
                << u"Rendez‑vous lus : %1 — à lancer : %2, en attente : %3"_s.arg(rows.size())
                       .arg(m_launchable.size())
                       .arg(invitationsRead.size());
        }
    }
    announceAcceptances(me);
    auto accepting = acceptTrusted(invitationsRead);
    QList<SharedDownload> remaining = co_await accepting;
    if (!self)
        co_return;
    publish(&SharedDownloadService::m_invitations, std::move(remaining), &SharedDownloadService::invitationsChanged);
    auto publishing = publishProgress(m_launchable, me);
    co_await publishing;
}

// Two reads, each shared out per friend and limited by the backend: the agreed rows this side has
// not left, then the invitations; they are decoded on the thread pool. Either side writes a row: one
// that does not read is left aside and logged once, and the others are acted upon.
QCoro::Task<Result<QList<SharedDownload>, AccountError>> SharedDownloadService::readRows(AccountAccess access)
{
    using SharedDownloadRule::InvitationReadLimit;
    using SharedDownloadRule::LiveReadLimit;
    auto readingAgreed = access.client->callFunctionForeign<SharedDownload>(
        AgreedProcedure, {}, access.session, SupabaseClient::atMost(LiveReadLimit));
    Result<ForeignRows<SharedDownload>, AccountError> agreed = co_await readingAgreed;
    if (!agreed)
        co_return agreed.error();
    auto readingWaiting = access.client->callFunctionForeign<SharedDownload>(
        WaitingProcedure, {}, access.session, SupabaseClient::atMost(InvitationReadLimit));
    const Result<ForeignRows<SharedDownload>, AccountError> waiting = co_await readingWaiting;
    if (!waiting)
        co_return waiting.error();
    m_unreadRows.tell(lcSharedDownload, Table, agreed->unread + waiting->unread);
    agreed->rows.append(waiting->rows);
    co_return std::move(agreed->rows);
}

void SharedDownloadService::announceAcceptances(const QString& me)
{
    for (const SharedDownload& row : std::as_const(m_upcoming)) {
        if (!row.hostedBy(me))
            continue;
        const QString key = u"ok:"_s + row.key();
        if (m_announced.contains(key))
            continue;
        m_announced.insert(key);
        notify(SharedDownloadRule::accepted(row, friendHandle(row.guestID), m_clock.now()));
        qCInfo(lcSharedDownload).noquote() << u"Acceptation annoncée : %1"_s.arg(row.title);
    }
}

QCoro::Task<QList<SharedDownload>> SharedDownloadService::acceptTrusted(QList<SharedDownload> invitations)
{
    using Kind = SharedDownloadRule::AutoAnswer::Kind;
    const QPointer self(this);
    QList<SharedDownload> remaining;
    if (m_settings.trustedFriends().isEmpty() || invitations.isEmpty()) {
        remaining = invitations;
    } else {
        const NetworkPlace place = m_network.refresh(false);
        const QStringList usual = m_settings.usualNetworks().keys();
        for (const SharedDownload& row : invitations) {
            // A failed acceptance waits for the user for the rest of this run.
            const SharedDownloadRule::AutoAnswer answer = m_refusedAcceptance.contains(row.key())
                ? SharedDownloadRule::AutoAnswer {}
                : SharedDownloadRule::autoAnswer(isTrusted(row.hostID), place, usual);
            if (answer.kind == Kind::holdBack && !m_announced.contains(row.key())) {
                m_announced.insert(row.key());
                qCInfo(lcSharedDownload).noquote() << u"Pas d'automatisme : %1"_s.arg(answer.reason);
            }
            if (answer.kind != Kind::accept || !markBusy(row.key())) {
                remaining.append(row);
                continue;
            }
            auto writing = writeState(row, Accepted, std::nullopt);
            const bool written = co_await writing;
            if (!self)
                co_return remaining;
            clearBusy(row.key());
            if (!written) {
                m_refusedAcceptance.insert(row.key());
                qCWarning(lcSharedDownload).noquote() << u"Acceptation d'office refusée : %1"_s.arg(row.title);
                remaining.append(row);
                continue;
            }
            qCInfo(lcSharedDownload).noquote() << u"Accepté d'office : %1"_s.arg(row.title);
            notify(SharedDownloadRule::acceptedForYou(row, friendHandle(row.hostID).value_or(QString())));
        }
    }
    for (const SharedDownload& row : std::as_const(remaining)) {
        const QString key = u"vu:"_s + row.key();
        if (m_announced.contains(key))
            continue;
        m_announced.insert(key);
        notify(SharedDownloadRule::proposed(row, friendHandle(row.hostID)));
    }
    co_return remaining;
}

QCoro::Task<> SharedDownloadService::launchDue()
{
    if (m_launchable.isEmpty())
        co_return;
    const QPointer self(this);
    const QDateTime now = m_clock.now();
    const QSet<QString> launched = launchedIDs();
    for (const SharedDownload& row : QList(m_launchable)) {
        if (!row.id)
            continue;
        const bool already = launched.contains(*row.id);
        if (!already && SharedDownloadRule::isDue(row.startsAt, now)) {
            if (!markBusy(row.key()))
                continue;
            auto launching = launch(row);
            co_await launching;
            if (!self)
                co_return;
            clearBusy(row.key());
            continue;
        }
        const QString key = u"attente:"_s + *row.id;
        if (m_announced.contains(key))
            continue;
        m_announced.insert(key);
        qCInfo(lcSharedDownload).noquote() << u"Pas encore : %1 — départ %2, déjà lancé ici : %3"_s.arg(
            row.title, row.startsAt.toString(Qt::ISODate), already ? u"1"_s : u"0"_s);
    }
}
