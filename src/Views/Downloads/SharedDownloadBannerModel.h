#pragma once

#include "Services/Download/SharedDownload.h"
#include "Views/Downloads/SharedDownloadReminders.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Clock;
class QTimer;
class SharedDownloadService;

/// The shared-download banner's logic: the first invitation (the service lists only friends'),
/// else a reminder of the earliest agreed download this side has not left, from two hours before
/// its start while the program still launches it by itself, looked at again every half minute; the
/// card names the friend who proposed, and offers to decline all of that friend's proposals once
/// there are several. A reminder can be put away: it comes back shortly before its start, or from
/// the downloads screen. Its answers go to the service; the buttons of a row being acted on are
/// disabled.
class SharedDownloadBannerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(SharedDownloadService* shared READ shared WRITE setShared NOTIFY sourcesChanged FINAL)
    /// The reminders put away; none puts nothing away.
    Q_PROPERTY(SharedDownloadReminders* reminders READ reminders WRITE setReminders NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(bool shown READ shown NOTIFY changed FINAL)
    Q_PROPERTY(bool isInvitation READ isInvitation NOTIFY changed FINAL)
    Q_PROPERTY(QString heading READ heading NOTIFY changed FINAL)
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(QString posterURL READ posterURL NOTIFY changed FINAL)
    /// Who proposed, then when on a second line; or when the agreed download starts.
    Q_PROPERTY(QString detail READ detail NOTIFY changed FINAL)
    Q_PROPERTY(bool busy READ busy NOTIFY changed FINAL)
    /// The link that declines every proposal of the card's friend; empty unless there are several.
    Q_PROPERTY(QString declineAllText READ declineAllText NOTIFY changed FINAL)

public:
    /// The card to show, if any.
    struct Card
    {
        SharedDownload row;
        bool isInvitation = false;
        bool operator==(const Card&) const = default;
    };
    /// The first invitation, else the first of `upcoming` (by start, this side's own) whose
    /// reminder is due and not put away (`putAway`: when, by row id).
    [[nodiscard]] static std::optional<Card> choose(const QList<SharedDownload>& invitations,
        const QList<SharedDownload>& upcoming, const QDateTime& now, const QHash<QString, QDateTime>& putAway = {});

    explicit SharedDownloadBannerModel(QObject* parent = nullptr);

    [[nodiscard]] SharedDownloadService* shared() const { return m_shared; }
    void setShared(SharedDownloadService* shared);
    [[nodiscard]] SharedDownloadReminders* reminders() const { return m_reminders; }
    void setReminders(SharedDownloadReminders* reminders);
    void useClock(Clock& clock);

    [[nodiscard]] bool shown() const { return m_card.has_value(); }
    [[nodiscard]] bool isInvitation() const { return m_card && m_card->isInvitation; }
    [[nodiscard]] QString heading() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString posterURL() const;
    [[nodiscard]] QString detail() const;
    [[nodiscard]] bool busy() const;
    [[nodiscard]] QString declineAllText() const;

    /// "Refuser", "D'accord" and "Démarrer maintenant" of the card shown.
    Q_INVOKABLE void decline();
    Q_INVOKABLE void accept();
    Q_INVOKABLE void startNow();
    /// Declines every waiting proposal of the card's friend, those not shown included.
    Q_INVOKABLE void declineAll();
    /// "Plus tard" of a reminder: away until shortly before its start.
    Q_INVOKABLE void putAway();

Q_SIGNALS:
    void sourcesChanged();
    void changed();

private:
    void recompute();

    QPointer<SharedDownloadService> m_shared;
    QPointer<SharedDownloadReminders> m_reminders;
    Clock* m_clock;
    QTimer* m_recheck;
    std::optional<Card> m_card;
    int m_fromFriend = 0; ///< invitations of the card's friend, this one included
    bool m_readWhole = true; ///< fewer invitations than a read holds: none was left unread
};
