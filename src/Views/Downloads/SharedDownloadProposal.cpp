/*
 * Holds the choices of one proposal and sends them. choose() and setWhen() check each choice
 * before storing it, canPropose() gates propose(), and send() awaits the service's answer, then
 * asks for the sheet to be closed on success. A refusal read at construction blocks sending for
 * the object's whole life, while friends and errors are read from the services at each call.
 */
#include "Views/Downloads/SharedDownloadProposal.h"

#include "Platform/Clock.h"
#include "Platform/IcuDateFormat.h"
#include "Services/Account/SocialService.h"
#include "Services/Download/SharedDownloadService.h"
#include "Views/Downloads/SharedDownloadTexts.h"

#include <QCoroTask>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The first five-minute mark at or after `moment`, seconds dropped.
QDateTime roundedUp(const QDateTime& moment)
{
    const qint64 step = SharedDownloadProposal::MinuteStep * 60;
    const qint64 seconds = moment.toSecsSinceEpoch();
    // Adding step - 1 before the integer division rounds up without moving an exact mark: with a
    // step of 300, 1000 gives 1299 / 300 = 4, so 1200, while 900 stays 900.
    return QDateTime::fromSecsSinceEpoch((seconds + step - 1) / step * step).toLocalTime();
}

QStringList daysFrom(const QDate& today)
{
    QStringList days { u"Aujourd'hui"_s, u"Demain"_s };
    for (int offset = 2; offset < SharedDownloadProposal::Days; ++offset) {
        // Noon stays clear of clock changes around midnight, so the moment surely falls on the day
        // being named.
        const QString day = IcuDateFormat::format(QDateTime(today.addDays(offset), QTime(12, 0)), u"EEEEdMMMM");
        days.append(day.left(1).toUpper() + day.mid(1));
    }
    return days;
}

QStringList numbers(int count, int step)
{
    QStringList texts;
    // The position in the list times the step is the value: numbers(60, 5) gives 12 texts, "00" to
    // "55".
    for (int value = 0; value < count; value += step)
        texts.append(u"%1"_s.arg(value, 2, 10, QChar(u'0')));
    return texts;
}

} // namespace

// m_today is set once, before the day texts built from it, so a day index keeps its meaning even
// if midnight passes while the sheet is open. The first moment is an hour ahead, rounded up: 14:02
// gives 15:05, and 23:10 gives 00:10 with day index 1.
SharedDownloadProposal::SharedDownloadProposal(SharedDownloadService& shared, SocialService& social,
    ReleaseResult release, ReleaseQuery query, std::optional<QString> posterURL, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_shared(&shared)
    , m_social(&social)
    , m_release(std::move(release))
    , m_query(std::move(query))
    , m_posterURL(std::move(posterURL))
    , m_clock(clock)
    , m_today(clock.now().toLocalTime().date())
    , m_dayChoices(daysFrom(m_today))
    , m_when(roundedUp(clock.now().addSecs(3600)))
{
    const QString refusal = shared.shareRefusal(m_release.link);
    if (!refusal.isEmpty())
        m_refusal = refusal;
    // Both signals are needed: the rows carry the `chosen` mark, and losing the chosen friend also
    // turns canPropose() off.
    connect(&social, &SocialService::friendsChanged, this, [this] {
        // A friend who is gone cannot be proposed to.
        if (m_chosen && !hasFriendWith(*m_chosen))
            m_chosen.reset();
        Q_EMIT friendsChanged();
        Q_EMIT stateChanged();
    });
    connect(&shared, &SharedDownloadService::lastErrorChanged, this, &SharedDownloadProposal::stateChanged);
}

QString SharedDownloadProposal::explanation() const
{
    return SharedDownloadTexts::explanation(m_query.label());
}

bool SharedDownloadProposal::hasFriends() const
{
    return m_social && !m_social->friends().isEmpty();
}

bool SharedDownloadProposal::hasFriendWith(const QString& userID) const
{
    return friendWith(userID).has_value();
}

std::optional<Friend> SharedDownloadProposal::friendWith(const QString& userID) const
{
    if (!m_social)
        return std::nullopt;
    for (const Friend& other : m_social->friends()) {
        if (other.profile.userID == userID)
            return other;
    }
    return std::nullopt;
}

QVariantList SharedDownloadProposal::friends() const
{
    QVariantList rows;
    if (!m_social)
        return rows;
    for (const Friend& other : m_social->friends()) {
        rows.append(QVariantMap { { u"userID"_s, other.profile.userID }, { u"label"_s, u"@"_s + other.profile.handle },
            { u"chosen"_s, m_chosen == other.profile.userID } });
    }
    return rows;
}

QStringList SharedDownloadProposal::hourChoices()
{
    return numbers(24, 1);
}

QStringList SharedDownloadProposal::minuteChoices()
{
    return numbers(60, MinuteStep);
}

int SharedDownloadProposal::dayIndex() const
{
    // The result is always a valid position in the day texts, even if the moment lies outside the
    // days offered.
    return int(std::clamp<qint64>(m_today.daysTo(m_when.date()), 0, Days - 1));
}

bool SharedDownloadProposal::canPropose() const
{
    return m_chosen.has_value() && !m_sending && !m_refusal;
}

QString SharedDownloadProposal::errorText() const
{
    // The refusal hides any service error, since no retry can lift it.
    if (m_refusal)
        return *m_refusal;
    return m_shared ? m_shared->lastError().value_or(QString()) : QString();
}

void SharedDownloadProposal::appeared()
{
    // The task is not awaited; a new list arrives through friendsChanged.
    if (m_social)
        (void)m_social->refresh();
}

void SharedDownloadProposal::choose(const QString& userID)
{
    if (!hasFriendWith(userID) || m_chosen == userID)
        return;
    m_chosen = userID;
    Q_EMIT friendsChanged();
    Q_EMIT stateChanged();
}

QDateTime SharedDownloadProposal::firstAllowed() const
{
    return roundedUp(m_clock.now());
}

void SharedDownloadProposal::setWhen(int dayIndex, int hour, int minute)
{
    const QDate day = m_today.addDays(std::clamp(dayIndex, 0, Days - 1));
    QDateTime moment(day, QTime(std::clamp(hour, 0, 23), std::clamp(minute, 0, 59)));
    // The limit is taken from the clock at each call: at 14:02, picking today at 13:00 gives
    // 14:05.
    moment = std::max(moment, firstAllowed());
    if (moment == m_when)
        return;
    m_when = moment;
    Q_EMIT whenChanged();
}

void SharedDownloadProposal::propose()
{
    if (!canPropose())
        return;
    (void)send();
}

QCoro::Task<> SharedDownloadProposal::send()
{
    // Reading m_chosen relies on propose() having passed canPropose(). The friend is looked up
    // again because the service needs the whole record, not just the id.
    const std::optional<Friend> person = friendWith(*m_chosen);
    if (!person || !m_shared)
        co_return;
    // Set before the invitation starts, so that a second propose() is turned away while the first
    // waits.
    m_sending = true;
    Q_EMIT stateChanged();
    // The sheet can be destroyed during the wait, so no member may be touched after it until this
    // pointer is checked.
    QPointer<SharedDownloadProposal> self(this);
    auto inviting = m_shared->invite(*person, m_release, m_query, m_posterURL, m_when.toUTC());
    const bool sent = co_await inviting;
    if (!self)
        co_return;
    m_sending = false;
    Q_EMIT stateChanged();
    // After a failure the sheet stays open with its choices, ready for another try.
    if (sent)
        Q_EMIT closeRequested();
}

void SharedDownloadProposal::cancel()
{
    Q_EMIT closeRequested();
}
