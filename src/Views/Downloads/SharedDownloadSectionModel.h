#pragma once

#include "Services/Download/SharedDownload.h"
#include "Views/Downloads/SharedDownloadReminders.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Clock;
class QTimer;
class SharedDownloadService;

/// The downloads screen's "À DEUX" section: one card per live shared download, in the service's
/// order, with its status, the user's progress and the friend's as each side last reported them,
/// and the two actions, looked at again every 15 s for the statuses that follow the clock, and the
/// way back of a banner reminder put away. Leaving asks first; the buttons of a row being acted on
/// are disabled.
class SharedDownloadSectionModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(SharedDownloadService* shared READ shared WRITE setShared NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(SharedDownloadReminders* reminders READ reminders WRITE setReminders NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    Q_PROPERTY(bool hasPendingLeave READ hasPendingLeave NOTIFY leaveChanged FINAL)
    Q_PROPERTY(QString leaveTitle READ leaveTitle NOTIFY leaveChanged FINAL)
    Q_PROPERTY(QString leaveMessage READ leaveMessage NOTIFY leaveChanged FINAL)

public:
    enum Roles {
        RowIDRole = Qt::UserRole,
        TitleRole,
        PosterURLRole,
        StatusRole,
        CanStartNowRole,
        BusyRole,
        OwnFractionRole,
        OwnFigureRole,
        OwnOnlineRole,
        FriendLabelRole,
        FriendFractionRole,
        FriendFigureRole,
        FriendOnlineRole,
        /// The banner would remind of the row, had the user not put it away.
        ReminderPutAwayRole,
    };

    explicit SharedDownloadSectionModel(QObject* parent = nullptr);

    [[nodiscard]] SharedDownloadService* shared() const { return m_shared; }
    void setShared(SharedDownloadService* shared);
    [[nodiscard]] SharedDownloadReminders* reminders() const { return m_reminders; }
    void setReminders(SharedDownloadReminders* reminders);
    void useClock(Clock& clock);

    [[nodiscard]] int count() const { return int(m_rows.size()); }
    [[nodiscard]] bool hasPendingLeave() const { return m_leaving.has_value(); }
    [[nodiscard]] QString leaveTitle() const;
    [[nodiscard]] QString leaveMessage() const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// "Démarrer maintenant" of the row with that id.
    Q_INVOKABLE void startNow(const QString& rowID);
    /// "Afficher le rappel": the banner reminds of that row again.
    Q_INVOKABLE void bringBackReminder(const QString& rowID);
    /// "Quitter le partage": the confirmation for that row.
    Q_INVOKABLE void askLeave(const QString& rowID);
    /// The confirmation's two ways out: keep what was received, or delete it too.
    Q_INVOKABLE void confirmLeave(bool deletingData);
    Q_INVOKABLE void cancelLeave();

Q_SIGNALS:
    void sourcesChanged();
    void countChanged();
    void leaveChanged();

private:
    void reload();
    void refreshAll();
    [[nodiscard]] std::optional<SharedDownload> rowWithID(const QString& rowID) const;
    [[nodiscard]] bool isHost(const SharedDownload& row) const;
    [[nodiscard]] std::optional<QString> friendName(const SharedDownload& row) const;
    [[nodiscard]] bool reminderPutAway(const SharedDownload& row, const QDateTime& now) const;

    QPointer<SharedDownloadService> m_shared;
    QPointer<SharedDownloadReminders> m_reminders;
    Clock* m_clock;
    QTimer* m_recheck;
    QList<SharedDownload> m_rows;
    std::optional<SharedDownload> m_leaving;
};
