/*
 * Reduces the service's invitations and agreed downloads, the reminders put away and the clock to
 * one optional card. Changes in the lists or the reminders, and a timer, lead to recompute(),
 * which asks choose() for a card and emits changed() only when something differs; the text getters
 * then read the stored card. The actions pass the card's row to the service or the reminders and
 * leave m_card alone, so the banner moves on only once those sources signal back.
 */
#include "Views/Downloads/SharedDownloadBannerModel.h"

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

SharedDownloadBannerModel::SharedDownloadBannerModel(QObject* parent)
    : QObject(parent)
    , m_clock(&Clock::system())
    , m_recheck(new QTimer(this))
{
    // A start that comes within two hours shows without waiting for the service's next change.
    m_recheck->setInterval(30s);
    connect(m_recheck, &QTimer::timeout, this, &SharedDownloadBannerModel::recompute);
    m_recheck->start();
}

std::optional<SharedDownloadBannerModel::Card> SharedDownloadBannerModel::choose(const QList<SharedDownload>& invitations,
    const QList<SharedDownload>& upcoming, const QDateTime& now, const QHash<QString, QDateTime>& putAway)
{
    // An invitation wins over every reminder, however near a start is, because it still needs an
    // answer.
    if (!invitations.isEmpty())
        return Card { invitations.first(), true };
    for (const SharedDownload& row : upcoming) {
        const auto away = putAway.constFind(row.key());
        // A row put away is passed over rather than ending the search, so a later row that is due
        // can still take the card. The end check must come before the iterator is read.
        if (away != putAway.cend() && SharedDownloadTexts::staysPutAway(*away, row.startsAt, now))
            continue;
        if (SharedDownloadTexts::isImminent(row.startsAt, now))
            return Card { row, false };
    }
    return std::nullopt;
}

void SharedDownloadBannerModel::setShared(SharedDownloadService* shared)
{
    const bool moved = rebindSource(this, m_shared, shared, [this](SharedDownloadService* source) {
        connect(source, &SharedDownloadService::invitationsChanged, this, &SharedDownloadBannerModel::recompute);
        connect(source, &SharedDownloadService::upcomingChanged, this, &SharedDownloadBannerModel::recompute);
        // Being busy is not part of the stored card, so recompute() would find no difference and
        // stay silent. The signal is passed straight on so that `busy` is read again.
        connect(source, &SharedDownloadService::busyRowsChanged, this, &SharedDownloadBannerModel::changed);
    });
    if (!moved)
        return;
    Q_EMIT sourcesChanged();
    recompute();
}

void SharedDownloadBannerModel::setReminders(SharedDownloadReminders* reminders)
{
    const bool moved = rebindSource(this, m_reminders, reminders, [this](SharedDownloadReminders* source) {
        connect(source, &SharedDownloadReminders::changed, this, &SharedDownloadBannerModel::recompute);
    });
    if (!moved)
        return;
    Q_EMIT sourcesChanged();
    recompute();
}

// Only the address is kept, so the clock must outlive this model or be replaced first.
void SharedDownloadBannerModel::useClock(Clock& clock)
{
    m_clock = &clock;
    recompute();
}

void SharedDownloadBannerModel::recompute()
{
    std::optional<Card> card;
    if (m_shared)
        card = choose(m_shared->invitations(), m_shared->upcoming(), m_clock->now(),
            m_reminders ? m_reminders->putAway() : QHash<QString, QDateTime>());
    int fromFriend = 0;
    bool readWhole = true;
    if (card && card->isInvitation) {
        const QList<SharedDownload>& invitations = m_shared->invitations();
        // The card's own row counts too: hosts A, B, A with A first give 2, and a lone invitation
        // gives 1. For a reminder the count stays 0.
        fromFriend = int(std::count_if(invitations.cbegin(), invitations.cend(),
            [&card](const SharedDownload& row) { return row.hostID == card->row.hostID; }));
        // Strictly less: a list exactly as long as the limit may have been cut there.
        readWhole = invitations.size() < SharedDownloadRule::InvitationReadLimit;
    }
    // The count and the flag are compared as well, since a second proposal from the same friend
    // changes the decline-all text while the card stays the same.
    if (card == m_card && fromFriend == m_fromFriend && readWhole == m_readWhole)
        return;
    m_card = std::move(card);
    m_fromFriend = fromFriend;
    m_readWhole = readWhole;
    Q_EMIT changed();
}

QString SharedDownloadBannerModel::heading() const
{
    if (!m_card)
        return {};
    return m_card->isInvitation ? u"Téléchargement à deux"_s : u"Téléchargement à deux — accepté"_s;
}

QString SharedDownloadBannerModel::title() const
{
    return m_card ? m_card->row.title : QString();
}

QString SharedDownloadBannerModel::posterURL() const
{
    return m_card ? m_card->row.posterURL.value_or(QString()) : QString();
}

QString SharedDownloadBannerModel::detail() const
{
    if (!m_card)
        return {};
    if (!m_card->isInvitation)
        return SharedDownloadTexts::waitingWhen(m_card->row.startsAt);
    // An unknown handle comes back empty and falls back to "un ami", so the line never shows a
    // bare "@".
    const QString handle = m_shared ? m_shared->handleOf(m_card->row.hostID) : QString();
    const QString who = handle.isEmpty() ? u"un ami"_s : u"@"_s + handle;
    // Two lines: the card is narrow beside its three buttons.
    return u"Proposé par "_s + who + u"\n"_s
        + SharedDownloadTexts::invitationWhen(m_card->row.startsAt, m_clock->now());
}

bool SharedDownloadBannerModel::busy() const
{
    // The row's id is optional and must be tested before it is read; a row without one is never
    // busy.
    return m_card && m_card->row.id && m_shared && m_shared->isBusy(*m_card->row.id);
}

QString SharedDownloadBannerModel::declineAllText() const
{
    // This also covers reminders and an empty banner, whose count is 0. Three invitations from the
    // friend in a list below the limit give "Tout refuser (3)".
    if (m_fromFriend < 2)
        return {};
    // The read holds every proposal a friend may keep waiting, unless it was cut at its limit: no
    // number then, the friend may have more than were read.
    return m_readWhole ? u"Tout refuser (%1)"_s.arg(m_fromFriend) : u"Tout refuser"_s;
}

void SharedDownloadBannerModel::declineAll()
{
    if (m_card && m_card->isInvitation && m_shared)
        m_shared->declineAllFrom(m_card->row.hostID);
}

void SharedDownloadBannerModel::putAway()
{
    // Stored under key(), the same value choose() looks up. The reminders then emit changed(),
    // which runs recompute() and lets another due row take the card.
    if (m_card && !m_card->isInvitation && m_reminders)
        m_reminders->putAway(m_card->row.key(), m_clock->now());
}

void SharedDownloadBannerModel::decline()
{
    if (m_card && m_card->isInvitation && m_card->row.id && m_shared)
        m_shared->declineRow(*m_card->row.id);
}

void SharedDownloadBannerModel::accept()
{
    if (m_card && m_card->isInvitation && m_card->row.id && m_shared)
        m_shared->acceptRow(*m_card->row.id);
}

void SharedDownloadBannerModel::startNow()
{
    if (!m_card || !m_card->row.id || !m_shared)
        return;
    // An invitation has to be accepted before it can start, so one call does both; a reminder's
    // download is already agreed and only needs starting.
    if (m_card->isInvitation)
        m_shared->acceptAndStartRow(*m_card->row.id);
    else
        m_shared->startNowRow(*m_card->row.id);
}
