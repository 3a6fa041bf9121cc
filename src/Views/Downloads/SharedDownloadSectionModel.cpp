/*
 * Serves the service's live shared downloads as a flat list and keeps the row the user is asked
 * about leaving. A change of the list goes through reload(), which updates in place or resets;
 * busy rows, reminders, the clock and the timer go through refreshAll(), because data() works
 * those values out afresh at each read. The actions take a row id rather than a position, so they
 * hold when rows move. Leaving takes two steps: askLeave() stores the row, then confirmLeave() or
 * cancelLeave() clears it.
 */
#include "Views/Downloads/SharedDownloadSectionModel.h"

#include "Components/SourceBinding.h"
#include "Platform/Clock.h"
#include "Services/Download/SharedDownloadService.h"
#include "Views/Downloads/SharedDownloadReminders.h"
#include "Views/Downloads/SharedDownloadTexts.h"

#include <QTimer>
#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

SharedDownloadSectionModel::SharedDownloadSectionModel(QObject* parent)
    : QAbstractListModel(parent)
    , m_clock(&Clock::system())
    , m_recheck(new QTimer(this))
{
    // "départ 21:30" turns into "démarre", and a side goes offline, without the service changing.
    m_recheck->setInterval(15s);
    connect(m_recheck, &QTimer::timeout, this, &SharedDownloadSectionModel::refreshAll);
    m_recheck->start();
}

void SharedDownloadSectionModel::setShared(SharedDownloadService* shared)
{
    const bool moved = rebindSource(this, m_shared, shared, [this](SharedDownloadService* source) {
        connect(source, &SharedDownloadService::liveChanged, this, &SharedDownloadSectionModel::reload);
        // Whether a row is busy is asked of the service in data(), so the stored rows need no new
        // copy, only a new read.
        connect(source, &SharedDownloadService::busyRowsChanged, this, &SharedDownloadSectionModel::refreshAll);
    });
    if (!moved)
        return;
    Q_EMIT sourcesChanged();
    // Without a service reload() takes an empty list, which clears the section and any pending
    // question.
    reload();
}

void SharedDownloadSectionModel::setReminders(SharedDownloadReminders* reminders)
{
    const bool moved = rebindSource(this, m_reminders, reminders, [this](SharedDownloadReminders* source) {
        connect(source, &SharedDownloadReminders::changed, this, &SharedDownloadSectionModel::refreshAll);
    });
    if (!moved)
        return;
    Q_EMIT sourcesChanged();
    refreshAll();
}

void SharedDownloadSectionModel::useClock(Clock& clock)
{
    // Only the address is kept, so the clock must outlive this model or be replaced first.
    m_clock = &clock;
    refreshAll();
}

// The same rows in the same order change in place; anything else is a new list.
void SharedDownloadSectionModel::reload()
{
    QList<SharedDownload> rows = m_shared ? m_shared->live() : QList<SharedDownload>();
    const auto sameIDs = [](const SharedDownload& a, const SharedDownload& b) { return a.id == b.id; };
    // With both ends given, lists of different lengths compare unequal. Ids 1, 2 followed by 1, 2
    // with new progress update in place, so views keep their cards and position; 2, 1 or 1, 2, 3
    // cause a reset.
    if (std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(), m_rows.cend(), sameIDs)) {
        m_rows = std::move(rows);
        refreshAll();
    } else {
        // m_rows may change only between the begin and end calls, or views would read rows that no
        // longer match their indexes.
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        Q_EMIT countChanged();
    }
    // The row in question may have gone while the user was deciding; the question is then
    // withdrawn. If it is still listed, m_leaving keeps the copy made when it was asked.
    if (m_leaving && !rowWithID(m_leaving->id.value_or(QString()))) {
        m_leaving.reset();
        Q_EMIT leaveChanged();
    }
}

void SharedDownloadSectionModel::refreshAll()
{
    // An empty list has no valid first or last index to announce. No roles are named, which tells
    // views that all of them may have changed.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
}

int SharedDownloadSectionModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children, so a valid parent has to give 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

bool SharedDownloadSectionModel::isHost(const SharedDownload& row) const
{
    // Without a service or a known own id the answer is false, and the callers then read the row
    // from the guest's side.
    return m_shared && m_shared->myID() && row.hostedBy(*m_shared->myID());
}

std::optional<QString> SharedDownloadSectionModel::friendName(const SharedDownload& row) const
{
    const QString handle = m_shared ? m_shared->handleOf(isHost(row) ? row.guestID : row.hostID) : QString();
    if (handle.isEmpty())
        return std::nullopt;
    return u"@"_s + handle;
}

bool SharedDownloadSectionModel::reminderPutAway(const SharedDownload& row, const QDateTime& now) const
{
    // Uses the same two time tests as the banner's choose(), so the way back is offered only for a
    // reminder that is due and held back by the user alone.
    if (!m_reminders || row.state != u"accepted"_s || !SharedDownloadTexts::isImminent(row.startsAt, now))
        return false;
    const auto away = m_reminders->putAway().constFind(row.key());
    // putAway() returns a reference, so the iterator and cend() belong to the same hash; the end
    // check must come first.
    return away != m_reminders->putAway().cend() && SharedDownloadTexts::staysPutAway(*away, row.startsAt, now);
}

QVariant SharedDownloadSectionModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SharedDownload& row = m_rows[index.row()];
    // Read once, so that the status and both sides' progress in this call are judged at the same
    // moment.
    const QDateTime now = m_clock->now();
    const bool host = isHost(row);
    // The row stores its sides as host and guest while the card shows own and friend. For the
    // host, own is hostProgress with hostSeenAt and the friend's is the guest pair; for the guest
    // they swap.
    const SharedDownloadTexts::Progress own = host ? SharedDownloadTexts::progress(row.hostProgress, row.hostSeenAt, now)
                                                   : SharedDownloadTexts::progress(row.guestProgress, row.guestSeenAt, now);
    const SharedDownloadTexts::Progress other = host
        ? SharedDownloadTexts::progress(row.guestProgress, row.guestSeenAt, now)
        : SharedDownloadTexts::progress(row.hostProgress, row.hostSeenAt, now);
    switch (role) {
    case RowIDRole:
        return row.id.value_or(QString());
    case Qt::DisplayRole:
    case TitleRole:
        return row.title;
    case PosterURLRole:
        return row.posterURL.value_or(QString());
    case StatusRole:
        return SharedDownloadTexts::status(row.state, row.startsAt, now);
    case CanStartNowRole:
        return SharedDownloadTexts::canStartNow(row.state, row.startsAt, now);
    case BusyRole:
        return row.id && m_shared && m_shared->isBusy(*row.id);
    case OwnFractionRole:
        return own.fraction;
    case OwnFigureRole:
        return own.figure;
    case OwnOnlineRole:
        return own.online;
    case FriendLabelRole:
        return friendName(row).value_or(u"Votre ami"_s);
    case FriendFractionRole:
        return other.fraction;
    case FriendFigureRole:
        return other.figure;
    case FriendOnlineRole:
        return other.online;
    case ReminderPutAwayRole:
        return reminderPutAway(row, now);
    default:
        return {};
    }
}

QHash<int, QByteArray> SharedDownloadSectionModel::roleNames() const
{
    // QML delegates bind to these names, so renaming one here breaks them without a compile error.
    return { { RowIDRole, "rowID" }, { TitleRole, "title" }, { PosterURLRole, "posterURL" }, { StatusRole, "status" },
        { CanStartNowRole, "canStartNow" }, { BusyRole, "busy" }, { OwnFractionRole, "ownFraction" },
        { OwnFigureRole, "ownFigure" }, { OwnOnlineRole, "ownOnline" }, { FriendLabelRole, "friendLabel" },
        { FriendFractionRole, "friendFraction" }, { FriendFigureRole, "friendFigure" },
        { FriendOnlineRole, "friendOnline" }, { ReminderPutAwayRole, "reminderPutAway" } };
}

std::optional<SharedDownload> SharedDownloadSectionModel::rowWithID(const QString& rowID) const
{
    for (const SharedDownload& row : m_rows) {
        // An optional id is compared with a plain string, so a row without an id never matches,
        // not even an empty rowID.
        if (row.id == rowID)
            return row;
    }
    return std::nullopt;
}

void SharedDownloadSectionModel::startNow(const QString& rowID)
{
    // A click can come from a card whose row has just gone; such an id is ignored.
    if (m_shared && rowWithID(rowID))
        m_shared->startNowRow(rowID);
}

void SharedDownloadSectionModel::bringBackReminder(const QString& rowID)
{
    if (m_reminders)
        m_reminders->bringBack(rowID);
}

void SharedDownloadSectionModel::askLeave(const QString& rowID)
{
    // An unknown id leaves nothing pending, which also withdraws a question already open.
    m_leaving = rowWithID(rowID);
    Q_EMIT leaveChanged();
}

void SharedDownloadSectionModel::confirmLeave(bool deletingData)
{
    if (!m_leaving)
        return;
    // The id is copied out before the reset destroys the row that holds it.
    const QString rowID = m_leaving->id.value_or(QString());
    // Cleared before the service is called, so a second confirmation does nothing and a reload set
    // off by the call finds no question left to withdraw.
    m_leaving.reset();
    Q_EMIT leaveChanged();
    if (m_shared)
        m_shared->leaveRow(rowID, deletingData);
}

void SharedDownloadSectionModel::cancelLeave()
{
    if (!m_leaving)
        return;
    m_leaving.reset();
    Q_EMIT leaveChanged();
}

QString SharedDownloadSectionModel::leaveTitle() const
{
    return m_leaving ? SharedDownloadTexts::leaveTitle(m_leaving->title) : QString();
}

QString SharedDownloadSectionModel::leaveMessage() const
{
    // The name may be absent here, unlike in data(), which puts "Votre ami" in its place; the
    // message text receives the optional as it is.
    return m_leaving ? SharedDownloadTexts::leaveMessage(friendName(*m_leaving)) : QString();
}
