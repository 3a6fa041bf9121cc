#pragma once

#include "Models/Friend.h"
#include "Services/Download/ReleaseQuery.h"
#include "Services/Download/ReleaseResult.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Clock;
class SharedDownloadService;
class SocialService;

/// The proposal sheet's logic for one release: the friend chosen, the moment (one hour ahead at
/// first, never before now; a day of the coming week, an hour, minutes by five), and the proposal
/// sent through the shared-download service, whose failure text the sheet shows.
class SharedDownloadProposal : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Une proposition vient du choix d'une release.")

    Q_PROPERTY(QString explanation READ explanation CONSTANT FINAL)
    Q_PROPERTY(bool hasFriends READ hasFriends NOTIFY friendsChanged FINAL)
    /// One map per friend, in the social service's order: `userID`, `label` ("@handle"), `chosen`.
    Q_PROPERTY(QVariantList friends READ friends NOTIFY friendsChanged FINAL)
    Q_PROPERTY(QStringList dayChoices READ dayChoices CONSTANT FINAL)
    Q_PROPERTY(QStringList hourChoices READ hourChoices CONSTANT FINAL)
    Q_PROPERTY(QStringList minuteChoices READ minuteChoices CONSTANT FINAL)
    Q_PROPERTY(int dayIndex READ dayIndex NOTIFY whenChanged FINAL)
    Q_PROPERTY(int hour READ hour NOTIFY whenChanged FINAL)
    Q_PROPERTY(int minute READ minute NOTIFY whenChanged FINAL)
    Q_PROPERTY(bool canPropose READ canPropose NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isSending READ isSending NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged FINAL)

public:
    /// Days offered, today first.
    static constexpr int Days = 7;
    static constexpr int MinuteStep = 5;

    SharedDownloadProposal(SharedDownloadService& shared, SocialService& social, ReleaseResult release,
        ReleaseQuery query, std::optional<QString> posterURL, Clock& clock, QObject* parent = nullptr);

    [[nodiscard]] QString explanation() const;
    [[nodiscard]] bool hasFriends() const;
    [[nodiscard]] QVariantList friends() const;
    [[nodiscard]] QStringList dayChoices() const { return m_dayChoices; }
    [[nodiscard]] static QStringList hourChoices();
    [[nodiscard]] static QStringList minuteChoices();
    [[nodiscard]] int dayIndex() const;
    [[nodiscard]] int hour() const { return m_when.time().hour(); }
    [[nodiscard]] int minute() const { return m_when.time().minute(); }
    /// The moment proposed, in local time.
    [[nodiscard]] QDateTime when() const { return m_when; }
    /// A friend chosen, nothing being sent, and a release that may be shared.
    [[nodiscard]] bool canPropose() const;
    [[nodiscard]] bool isSending() const { return m_sending; }
    [[nodiscard]] QString errorText() const;

    /// Refreshes the friends list.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void choose(const QString& userID);
    /// A day of `dayChoices`, an hour and minutes; a moment already past becomes the next one
    /// from now.
    Q_INVOKABLE void setWhen(int dayIndex, int hour, int minute);
    Q_INVOKABLE void propose();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void friendsChanged();
    void whenChanged();
    void stateChanged();
    /// Sent, or "Annuler".
    void closeRequested();

private:
    [[nodiscard]] QDateTime firstAllowed() const;
    [[nodiscard]] std::optional<Friend> friendWith(const QString& userID) const;
    [[nodiscard]] bool hasFriendWith(const QString& userID) const;
    [[nodiscard]] QCoro::Task<> send();

    QPointer<SharedDownloadService> m_shared;
    QPointer<SocialService> m_social;
    const ReleaseResult m_release;
    const ReleaseQuery m_query;
    const std::optional<QString> m_posterURL;
    Clock& m_clock;
    const QDate m_today;
    const QStringList m_dayChoices;
    QDateTime m_when;
    std::optional<QString> m_chosen; ///< the friend's user id
    bool m_sending = false;
    std::optional<QString> m_refusal; ///< why this release cannot be shared
};
