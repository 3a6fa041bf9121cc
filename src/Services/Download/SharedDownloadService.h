#pragma once

#include "Models/Friend.h"
#include "Services/Account/ForeignRows.h"
#include "Services/Download/ReleaseQuery.h"
#include "Services/Download/ReleaseResult.h"
#include "Services/Download/SharedDownload.h"
#include "Services/Download/SharedDownloadRule.h"
#include "Services/Download/Torrent.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class AccountService;
struct AccountAccess;
class AppSettings;
class Clock;
class DownloadEngine;
class NetworkWatch;
class OneShot;
class SocialService;
class UserDefaults;

/// Downloading one release with a friend at an agreed time. The host proposes a release (a
/// "pending" row); the guest's refresh lists it as an invitation, or accepts it by itself when the
/// host is a trusted friend and the computer is on a usual network and not on a phone; at the time,
/// each side hands the magnet to its own engine and publishes its progress on the row; each side may
/// leave, and the second to leave cancels the row. Everything passes through the backend's rows,
/// read every 8 s while the window is in front and every 60 s otherwise: the agreed rows this side
/// has not left and the newest invitations, each read with a limit; leaving is final. Only rows of this account are acted upon,
/// invitations only from friends, whose waiting proposals the guest may also decline all at once.
/// Lives on the GUI thread; refreshes never overlap, and an action on a row already being acted on
/// does nothing.
class SharedDownloadService : public QObject
{
    Q_OBJECT
    /// "pending" rows addressed to this account by a friend and not accepted by themselves.
    Q_PROPERTY(QVariantList invitations READ invitationItems NOTIFY invitationsChanged FINAL)
    /// "accepted" rows this side has not left, by start time.
    Q_PROPERTY(QVariantList upcoming READ upcomingItems NOTIFY upcomingChanged FINAL)
    /// "accepted" and "running" rows neither side has left, by start time.
    Q_PROPERTY(QVariantList live READ liveItems NOTIFY liveChanged FINAL)
    /// "accepted" and "running" rows this side has not left, by start time: what is launched and
    /// published.
    Q_PROPERTY(QVariantList launchable READ launchableItems NOTIFY launchableChanged FINAL)
    /// The French text of the last failed write; empty when none.
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged FINAL)
    /// Why nothing is read nor launched anew: the friend list could not be read, and without it no
    /// row can be told from a stranger's. Empty when it was read.
    Q_PROPERTY(QString friendsUnread READ friendsUnreadText NOTIFY friendsUnreadChanged FINAL)
    /// The ids of the rows an action is running on: their buttons show disabled.
    Q_PROPERTY(QStringList busyRows READ busyRows NOTIFY busyRowsChanged FINAL)
    Q_PROPERTY(bool isForeground READ isForeground NOTIFY isForegroundChanged FINAL)

public:
    /// The preference that lists the rows launched on this computer (at most 60 ids).
    static inline const QString LaunchedKey = QStringLiteral("downloads.sharedLaunched");
    /// The preference that keeps this side's departures the backend has not taken yet, by row id.
    static inline const QString DeparturesKey = QStringLiteral("downloads.sharedDepartures");
    /// A desktop notification: title and body, plain text.
    using Notify = std::function<void(const QString& title, const QString& body)>;

    /// `trackers`: those of every link sent and launched, in place of the release's own.
    SharedDownloadService(AccountService& account, SocialService& social, DownloadEngine& engine, AppSettings& settings,
        NetworkWatch& network, UserDefaults& defaults, Clock& clock, QStringList trackers, QObject* parent = nullptr);
    ~SharedDownloadService() override;

    SharedDownloadService(const SharedDownloadService&) = delete;
    SharedDownloadService& operator=(const SharedDownloadService&) = delete;

    /// Where notifications go; none posts nothing.
    void setNotifier(Notify notify) { m_notify = std::move(notify); }

    [[nodiscard]] const QList<SharedDownload>& invitations() const { return m_invitations; }
    [[nodiscard]] const QList<SharedDownload>& upcoming() const { return m_upcoming; }
    [[nodiscard]] const QList<SharedDownload>& live() const { return m_live; }
    [[nodiscard]] const QList<SharedDownload>& launchable() const { return m_launchable; }
    [[nodiscard]] const std::optional<QString>& lastError() const { return m_lastError; }
    [[nodiscard]] const std::optional<QString>& friendsUnread() const { return m_friendsUnread; }
    [[nodiscard]] bool isForeground() const { return m_isForeground; }
    /// The signed-in account's id as the last successful refresh learnt it.
    [[nodiscard]] const std::optional<QString>& myID() const { return m_myID; }
    /// The lower-case info hashes of the live rows, computed at each read.
    [[nodiscard]] QSet<QString> sharedHashes() const;
    [[nodiscard]] QStringList busyRows() const;
    Q_INVOKABLE bool isBusy(const QString& rowID) const { return m_busy.contains(rowID); }
    /// The handle of the own account or of a friend, without its "@"; empty for anyone else.
    Q_INVOKABLE QString handleOf(const QString& userID) const;
    /// Why a release cannot be proposed, in French; empty when it can.
    Q_INVOKABLE QString shareRefusal(const QString& link) const;

    /// Starts the loop (replacing a running one): a refresh at once, the due launches, then again
    /// after 8 s in front or 60 s behind.
    void start();
    /// The window came to the front: the 8 s pace, and a refresh at once.
    void windowCameForward();
    /// The window went behind: the 60 s pace from the next wait.
    void windowWentBack();

    /// One turn of the loop: a refresh, then the launches that are due.
    [[nodiscard]] QCoro::Task<> pass();
    /// Reads the account's live rows and acts on them. One asked while another runs runs once
    /// after it; the caller resumes when that one has ended.
    [[nodiscard]] QCoro::Task<> refresh();
    /// Proposes the release to the friend for `at`; true once the row is inserted. Only magnet
    /// releases are sent, rebuilt from their hash and title (`lastError` says why not).
    [[nodiscard]] QCoro::Task<bool> invite(
        Friend person, ReleaseResult release, ReleaseQuery query, std::optional<QString> posterURL, QDateTime at);

    // Actions on one row; each does nothing while another action runs on the same row.
    /// Accepts the invitation with a start of now, and launches it here at once.
    [[nodiscard]] QCoro::Task<> acceptAndStart(SharedDownload row);
    /// Moves the start to now and launches it here at once.
    [[nodiscard]] QCoro::Task<> startNow(SharedDownload row);
    /// Leaves the row, removing its transfer here (with what was received when `deletingData`).
    /// A departure the backend did not take is kept and sent again at later refreshes.
    [[nodiscard]] QCoro::Task<> leave(SharedDownload row, bool deletingData);
    /// Writes the row's state (and start time when given), then refreshes when asked.
    [[nodiscard]] QCoro::Task<> setState(
        SharedDownload row, QString state, std::optional<QDateTime> startingAt, bool refreshing);
    /// Declines every waiting proposal of the host, then refreshes; nothing while one of its
    /// invitations is being answered.
    [[nodiscard]] QCoro::Task<> declineAll(QString hostID);

    // The same actions for the screens, by row id among the lists; an unknown id does nothing.
    Q_INVOKABLE void acceptRow(const QString& rowID);
    Q_INVOKABLE void declineRow(const QString& rowID);
    /// Declines every proposal of this friend still waiting for an answer, those not read too.
    Q_INVOKABLE void declineAllFrom(const QString& hostID);
    Q_INVOKABLE void acceptAndStartRow(const QString& rowID);
    Q_INVOKABLE void startNowRow(const QString& rowID);
    Q_INVOKABLE void leaveRow(const QString& rowID, bool deletingData);
    Q_INVOKABLE void refreshNow();

Q_SIGNALS:
    void invitationsChanged();
    void upcomingChanged();
    void liveChanged();
    void launchableChanged();
    void lastErrorChanged();
    void friendsUnreadChanged();
    void busyRowsChanged();
    void isForegroundChanged();
    /// A refresh and the one asked during it have ended.
    void refreshesSettled();

private:
    [[nodiscard]] QCoro::Task<> loop(quint64 generation);
    [[nodiscard]] QCoro::Task<> refreshOnce();
    [[nodiscard]] QCoro::Task<Result<QList<SharedDownload>, AccountError>> readRows(AccountAccess access);
    [[nodiscard]] QCoro::Task<> launchDue();
    [[nodiscard]] QCoro::Task<> launch(SharedDownload row);
    [[nodiscard]] QCoro::Task<> publishProgress(QList<SharedDownload> rows, QString me);
    [[nodiscard]] QCoro::Task<> pushProgress(QString id, bool host, double value);
    [[nodiscard]] QCoro::Task<QList<SharedDownload>> acceptTrusted(QList<SharedDownload> invitations);
    [[nodiscard]] QCoro::Task<> resendDepartures(QList<SharedDownload> rows);
    /// The account's access for a call, or nothing once the refusal is published as the last error.
    [[nodiscard]] QCoro::Task<std::optional<AccountAccess>> authorizedOrTold();
    /// Whether the state was written.
    [[nodiscard]] QCoro::Task<bool> writeState(SharedDownload row, QString state, std::optional<QDateTime> startingAt);
    /// Writes `body` into the rows the backend's filters reach, the refusal published as the last
    /// error; whether it was written.
    template <typename Body>
    [[nodiscard]] QCoro::Task<bool> writeRows(QList<std::pair<QString, QString>> filters, Body body);
    void announceAcceptances(const QString& me);
    /// Runs an action unless the row is already being acted on.
    void act(const QString& rowID, const std::function<QCoro::Task<>(SharedDownload)>& action);
    /// The engine's transfer of this info hash, any case.
    [[nodiscard]] std::optional<Torrent> transferOf(const QString& hash) const;
    [[nodiscard]] std::optional<SharedDownload> rowWithID(const QString& rowID) const;
    [[nodiscard]] std::optional<QString> friendHandle(const QString& userID) const;
    [[nodiscard]] bool isFriend(const QString& userID) const;
    [[nodiscard]] bool isTrusted(const QString& userID) const;
    [[nodiscard]] QSet<QString> launchedIDs() const;
    void writeLaunched(const QSet<QString>& ids);
    [[nodiscard]] QHash<QString, SharedDownloadDepart> pendingDepartures() const;
    void writeDepartures(const QHash<QString, SharedDownloadDepart>& departures);
    [[nodiscard]] bool markBusy(const QString& rowID);
    void clearBusy(const QString& rowID);
    void notify(const SharedDownloadRule::Notice& notice) const;

    // Replaces one published list, and says so only when it changed.
    void publish(QList<SharedDownload> SharedDownloadService::*list, QList<SharedDownload> rows,
        void (SharedDownloadService::*changed)());
    void setLastError(const std::optional<QString>& text);
    void setFriendsUnread(const std::optional<QString>& text);
    void setForeground(bool foreground);
    [[nodiscard]] QVariantList items(const QList<SharedDownload>& rows) const;
    [[nodiscard]] QVariantList invitationItems() const { return items(m_invitations); }
    [[nodiscard]] QVariantList upcomingItems() const { return items(m_upcoming); }
    [[nodiscard]] QVariantList liveItems() const { return items(m_live); }
    [[nodiscard]] QVariantList launchableItems() const { return items(m_launchable); }
    [[nodiscard]] QString lastErrorText() const { return m_lastError.value_or(QString()); }
    [[nodiscard]] QString friendsUnreadText() const { return m_friendsUnread.value_or(QString()); }

    AccountService& m_account;
    SocialService& m_social;
    DownloadEngine& m_engine;
    AppSettings& m_settings;
    NetworkWatch& m_network;
    UserDefaults& m_defaults;
    Clock& m_clock;
    const QStringList m_trackers;
    Notify m_notify;

    QList<SharedDownload> m_invitations;
    QList<SharedDownload> m_upcoming;
    QList<SharedDownload> m_launchable;
    QList<SharedDownload> m_live;
    std::optional<QString> m_lastError;
    std::optional<QString> m_friendsUnread;
    bool m_isForeground = true;
    quint64 m_generation = 0; ///< the running loop's; a loop of another ends
    /// While a refresh runs: fired once it and the one asked during it have ended.
    std::shared_ptr<OneShot> m_refreshSettled;
    bool m_refreshAgain = false;
    QSet<QString> m_announced; ///< what this run already announced, notified or logged
    QSet<QString> m_refusedAcceptance; ///< invitations whose automatic acceptance failed this run
    QSet<QString> m_busy; ///< rows an action runs on
    std::optional<QString> m_myID;
    UnreadRowLog m_unreadRows;
};
