// Downloading with a friend: proposals, the answers to them and the departures.
#include "Services/Download/SharedDownloadService.h"

#include "Models/FrenchText.h"
#include "Models/MediaKey.h"
#include "Platform/Clock.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/BackendRow.h"
#include "Services/Account/SocialService.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/SharedDownloadRows.h"

#include <QPointer>
#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace SharedDownloadRows;

// ---- Proposing

QCoro::Task<bool> SharedDownloadService::invite(
    Friend person, ReleaseResult release, ReleaseQuery query, std::optional<QString> posterURL, QDateTime at)
{
    // With no profile the proposal ends here and `lastError` keeps its former value, unlike the
    // refusals further down, which each publish a text.
    if (!m_social.profile())
        co_return false;
    // Cut before the magnet names it, so that the row and its link agree.
    const QString title = BackendRow::cut(query.label(), BackendRow::TitleLength);
    // Checked before any request goes out, so a refused release needs no authorization and leaves
    // no row. The row stores this rebuilt link, not `release.link`.
    const Result<QString, SharedDownloadRule::Refusal> link
        = SharedDownloadRule::shareableLink(release.link, title, m_trackers);
    if (!link) {
        setLastError(link.error().text);
        co_return false;
    }
    // The service may be destroyed while a call is awaited, so `self` is tested after a `co_await`
    // before any member is touched again. The other coroutines here keep the same rule, and new
    // waits must too.
    const QPointer self(this);
    auto asking = authorizedOrTold();
    const std::optional<AccountAccess> access = co_await asking;
    if (!self || !access)
        co_return false;
    SharedDownload row;
    // The host is the account of the session that sends the row, not `m_myID`, which is only as
    // recent as the last successful refresh.
    row.hostID = access->session.userID;
    row.guestID = person.profile.userID;
    row.mediaKey = MediaKey::make(
        query.kind, std::nullopt, query.title, query.year ? std::optional<qint64>(*query.year) : std::nullopt);
    row.title = title;
    row.posterURL = std::move(posterURL);
    row.magnet = *link;
    row.source = release.source;
    row.startsAt = at;
    row.state = Pending;
    auto inserting = access->client->insert(QList { row }, Table, access->session);
    const Result<Done, AccountError> inserted = co_await inserting;
    if (!self)
        co_return false;
    if (!inserted) {
        setLastError(SharedDownloadRule::proposalRefusal(inserted.error(), person.profile.handle));
        co_return false;
    }
    auto refreshing = refresh();
    co_await refreshing;
    // The row is already inserted at this point, so the answer stays true even when the service
    // went away during the refresh; only the log line is given up.
    if (!self)
        co_return true;
    qCInfo(lcSharedDownload).noquote() << u"Rendez‑vous proposé à %1"_s.arg(person.profile.handle);
    co_return true;
}

// ---- Actions

QCoro::Task<std::optional<AccountAccess>> SharedDownloadService::authorizedOrTold()
{
    const QPointer self(this);
    auto authorizing = m_account.authorized();
    Result<AccountAccess, AccountError> access = co_await authorizing;
    if (!self)
        co_return std::nullopt;
    // Published here once, so that callers only have to stop on an empty result and need no error
    // text of their own.
    if (!access) {
        setLastError(access.error().description());
        co_return std::nullopt;
    }
    co_return std::move(*access);
}

// The body of this template is in this file, so its instantiations belong here too. `launch()`
// reaches it through `writeState()`, which is not a template.
template <typename Body>
QCoro::Task<bool> SharedDownloadService::writeRows(QList<std::pair<QString, QString>> filters, Body body)
{
    const QPointer self(this);
    auto asking = authorizedOrTold();
    const std::optional<AccountAccess> access = co_await asking;
    if (!self || !access)
        co_return false;
    auto writing = access->client->update(body, Table, std::move(filters), access->session);
    const Result<Done, AccountError> written = co_await writing;
    if (!self)
        co_return false;
    if (!written) {
        setLastError(SharedDownloadRule::answerRefusal(written.error()));
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> SharedDownloadService::writeState(
    SharedDownload row, QString state, std::optional<QDateTime> startingAt)
{
    // A row without an id has no address to write to: the answer is false and `lastError` does not
    // change.
    if (!row.id)
        co_return false;
    auto writing = writeRows(rowAddress(*row.id), SharedDownloadPatch { std::move(state), startingAt });
    co_return co_await writing;
}

QCoro::Task<> SharedDownloadService::setState(
    SharedDownload row, QString state, std::optional<QDateTime> startingAt, bool refreshing)
{
    // The mark is taken before the first wait, so a second click on the same row finds it and ends
    // without writing. From then on, every path on which the service survives has to clear it.
    const QString key = row.key();
    if (!markBusy(key))
        co_return;
    const QPointer self(this);
    auto writing = writeState(row, std::move(state), startingAt);
    const bool written = co_await writing;
    if (!self)
        co_return;
    // Cleared whether or not the write succeeded, otherwise the row would stay disabled after a
    // refusal. It also comes before the refresh, so the buttons do not wait for the whole read.
    clearBusy(key);
    if (written && refreshing) {
        auto again = refresh();
        co_await again;
    }
}

QCoro::Task<> SharedDownloadService::declineAll(QString hostID)
{
    // The account's own id is part of the filter below, so nothing can be declined before a
    // refresh has learnt it.
    if (!m_myID)
        co_return;
    QStringList shown;
    for (const SharedDownload& row : std::as_const(m_invitations)) {
        if (row.hostID == hostID && row.id)
            shown.append(*row.id);
    }
    // All or nothing: with three invitations shown and one of them busy, none is marked and
    // nothing is written. With none shown from this host, no request goes out either.
    if (shown.isEmpty() || std::any_of(shown.cbegin(), shown.cend(), [this](const QString& id) { return isBusy(id); }))
        co_return;
    // No wait separates this from the test above, so none of these rows can have become busy
    // meanwhile and the results need no check.
    for (const QString& id : std::as_const(shown))
        (void)markBusy(id);
    const QPointer self(this);
    // Addressed by host and guest rather than by the ids in `shown`, which serve only for the busy
    // marks. That is how proposals beyond the read limit are reached.
    auto writing = writeRows(waitingFrom(hostID, *m_myID), SharedDownloadPatch { Declined, std::nullopt });
    const bool written = co_await writing;
    if (!self)
        co_return;
    // The marks go before `written` is looked at, so a refused write frees the rows as well.
    for (const QString& id : std::as_const(shown))
        clearBusy(id);
    if (!written)
        co_return;
    qCInfo(lcSharedDownload).noquote() << u"Propositions de %1 refusées"_s.arg(
        FrenchText::quoted(friendHandle(hostID).value_or(hostID)));
    auto refreshing = refresh();
    co_await refreshing;
}

QCoro::Task<> SharedDownloadService::acceptAndStart(SharedDownload row)
{
    const QString key = row.key();
    if (!markBusy(key))
        co_return;
    const QPointer self(this);
    auto writing = writeState(row, Accepted, m_clock.now());
    const bool written = co_await writing;
    if (!self)
        co_return;
    // A refused write skips only the refresh; the launch below goes ahead either way.
    if (written) {
        auto refreshing = refresh();
        co_await refreshing;
        if (!self)
            co_return;
    }
    // `row` is the copy taken at the click and still carries the old state and start, so both are
    // set by hand. With "accepted" here, `launch()` goes on to write "running". The busy mark is
    // held until that launch has ended.
    SharedDownload now = row;
    now.startsAt = m_clock.now();
    now.state = Accepted;
    auto launching = launch(now);
    co_await launching;
    if (self)
        clearBusy(key);
}

QCoro::Task<> SharedDownloadService::startNow(SharedDownload row)
{
    const QString key = row.key();
    if (!markBusy(key))
        co_return;
    const QPointer self(this);
    // The result is dropped on purpose: a refusal is already in `lastError`, and the transfer
    // starts on this computer regardless.
    auto writing = writeState(row, Accepted, m_clock.now());
    (void)co_await writing;
    if (!self)
        co_return;
    SharedDownload now = row;
    now.startsAt = m_clock.now();
    auto launching = launch(now);
    co_await launching;
    if (!self)
        co_return;
    // The mark is cleared before the refresh, which comes last here so that the lists are read
    // after the launch has written its state.
    clearBusy(key);
    auto refreshing = refresh();
    co_await refreshing;
}

QCoro::Task<> SharedDownloadService::leave(SharedDownload row, bool deletingData)
{
    // `markBusy()` stands last in the test: placed earlier, a missing account id would end the
    // action with the mark still set.
    if (!row.id || !m_myID || !markBusy(*row.id))
        co_return;
    const QString id = *row.id;
    const QPointer self(this);
    // The transfer is removed before the backend is told, so leaving works here even when the
    // write then fails. A row with no readable hash, or whose transfer the engine does not hold,
    // goes straight to the departure.
    if (const std::optional<QString> hash = hashOf(row)) {
        if (const std::optional<Torrent> torrent = transferOf(*hash)) {
            auto removing = m_engine.remove(*torrent, deletingData);
            co_await removing;
            if (!self)
                co_return;
        }
    }
    // Read only after the removal has been awaited, so that an id added to the list during that
    // wait is not lost when it is written back.
    QSet<QString> launched = launchedIDs();
    launched.remove(id);
    writeLaunched(launched);
    const SharedDownloadDepart departure = SharedDownloadDepart::of(row, *m_myID);
    auto writing = writeRows(rowAddress(id), departure);
    const bool written = co_await writing;
    if (!self)
        co_return;
    if (written) {
        qCInfo(lcSharedDownload).noquote() << u"Partage quitté : %1"_s.arg(row.title);
    } else {
        // Kept so that no pass launches it again, and sent again at the next refreshes.
        QHash<QString, SharedDownloadDepart> departures = pendingDepartures();
        // Keyed by row id, so a new failure for the same row replaces the earlier entry instead of
        // adding one.
        departures.insert(id, departure);
        writeDepartures(departures);
    }
    clearBusy(id);
    auto refreshing = refresh();
    co_await refreshing;
}

// `rows` must be the full result of a read: a departure whose row is not in it is dropped for
// good.
QCoro::Task<> SharedDownloadService::resendDepartures(QList<SharedDownload> rows)
{
    QHash<QString, SharedDownloadDepart> departures = pendingDepartures();
    if (departures.isEmpty())
        co_return;
    const QPointer self(this);
    // Rebuilt from scratch with the failures only. With departures kept for A, B and C, and rows A
    // and B read, if A is taken and B refused, the preference ends up holding B alone.
    QHash<QString, SharedDownloadDepart> kept;
    for (const SharedDownload& row : rows) {
        // A row no longer read (cancelled, declined) needs no departure.
        if (!row.id || !departures.contains(*row.id))
            continue;
        auto writing = writeRows(rowAddress(*row.id), departures.value(*row.id));
        const bool written = co_await writing;
        if (!self)
            co_return;
        if (written)
            qCInfo(lcSharedDownload).noquote() << u"Partage quitté : %1"_s.arg(row.title);
        else
            kept.insert(*row.id, departures.value(*row.id));
    }
    // Written once, after the loop. If the service goes away midway, the preference still lists
    // everything, and departures already taken are simply sent again.
    writeDepartures(kept);
}

void SharedDownloadService::act(const QString& rowID, const std::function<QCoro::Task<>(SharedDownload)>& action)
{
    // The task is dropped but the coroutine keeps running, as QCoro starts it at the call. The
    // actions take their arguments by value because the caller's `rowID` and the lambda are gone
    // by the time they resume.
    if (const std::optional<SharedDownload> row = rowWithID(rowID))
        (void)action(*row);
}

void SharedDownloadService::acceptRow(const QString& rowID)
{
    // No start time is given, so the agreed one stands and the launch waits for it, unlike
    // `acceptAndStartRow()`.
    act(rowID, [this](SharedDownload row) { return setState(std::move(row), Accepted, std::nullopt, true); });
}

void SharedDownloadService::declineRow(const QString& rowID)
{
    act(rowID, [this](SharedDownload row) { return setState(std::move(row), u"declined"_s, std::nullopt, true); });
}

// Takes a friend's id, not a row's, and so does not go through `act()`.
void SharedDownloadService::declineAllFrom(const QString& hostID)
{
    (void)declineAll(hostID);
}

void SharedDownloadService::acceptAndStartRow(const QString& rowID)
{
    act(rowID, [this](SharedDownload row) { return acceptAndStart(std::move(row)); });
}

void SharedDownloadService::startNowRow(const QString& rowID)
{
    act(rowID, [this](SharedDownload row) { return startNow(std::move(row)); });
}

void SharedDownloadService::leaveRow(const QString& rowID, bool deletingData)
{
    act(rowID, [this, deletingData](SharedDownload row) { return leave(std::move(row), deletingData); });
}

void SharedDownloadService::refreshNow()
{
    (void)refresh();
}
