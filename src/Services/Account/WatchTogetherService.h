#pragma once

#include "Models/Result.h"
#include "Services/Account/AccountError.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/ForeignRows.h"
#include "Services/Account/WatchRows.h"
#include "Services/Playback/WatchPlaybackTarget.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class OneShot;

/// The names the own profile gives this account, for what it publishes of itself.
struct OwnName
{
    QString displayName;
    QString handle; ///< normalised, without its "@"
};

/// Watching one title together: the host opens a session under a six-symbol code and writes its
/// player's state into the session row every 2 s; a guest joins with the code, writes its presence
/// and steers its own player to the host's extrapolated position and play state. Everything passes
/// through the backend's rows. One pass at a time, on the GUI thread; a leave takes effect at once,
/// and a pass that was waiting then publishes and writes nothing.
class WatchTogetherService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Role role READ role NOTIFY roleChanged FINAL)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY isWorkingChanged FINAL)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged FINAL)
    Q_PROPERTY(QString notice READ noticeText NOTIFY noticeChanged FINAL)
    /// The session's code; empty outside a session.
    Q_PROPERTY(QString code READ code NOTIFY sessionChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY sessionChanged FINAL)
    Q_PROPERTY(QString hostName READ hostName NOTIFY sessionChanged FINAL)
    /// The text to send a friend; empty outside a session.
    Q_PROPERTY(QString invitation READ invitationText NOTIFY sessionChanged FINAL)
    Q_PROPERTY(QStringList participantNames READ participantNames NOTIFY participantsChanged FINAL)

public:
    enum class Role { none, host, guest };
    Q_ENUM(Role)

    static constexpr std::chrono::seconds PassInterval { 2 };
    /// A host silent for longer ends the session on its guests.
    static constexpr std::chrono::seconds HostTimeout { 30 };
    /// A guest further than this from the host's expected position seeks.
    static constexpr double DriftThreshold = 2.5;
    /// A guest is listed while its presence is younger than this.
    static constexpr std::chrono::seconds PresenceWindow { 45 };
    /// The freshest presences read per pass: anyone holding the code may add one.
    static constexpr int PresenceReadLimit = 50;
    static inline const QString CodeAlphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    static constexpr int CodeLength = 6;

    WatchTogetherService(AccountService& account, Clock& clock, QObject* parent = nullptr);
    ~WatchTogetherService() override;

    WatchTogetherService(const WatchTogetherService&) = delete;
    WatchTogetherService& operator=(const WatchTogetherService&) = delete;

    /// The player the passes read and steer; not owned. Without one, passes do nothing.
    void setTarget(WatchPlaybackTarget* target) { m_target = target; }
    /// Called once with the session when a join succeeds, to start the title here.
    void setOnGuestShouldPlay(std::function<void(const WatchSession&)> handler)
    {
        m_onGuestShouldPlay = std::move(handler);
    }
    /// Where the own profile's names come from; asked at each write.
    void setOwnName(std::function<OwnName()> provider) { m_ownName = std::move(provider); }

    [[nodiscard]] Role role() const { return m_role; }
    [[nodiscard]] const std::optional<WatchSession>& session() const { return m_session; }
    [[nodiscard]] const QList<WatchParticipant>& participants() const { return m_participants; }
    [[nodiscard]] bool isWorking() const { return m_working; }
    [[nodiscard]] const std::optional<QString>& lastError() const { return m_lastError; }
    [[nodiscard]] const std::optional<QString>& notice() const { return m_notice; }
    [[nodiscard]] QString code() const { return m_session ? m_session->id : QString(); }
    [[nodiscard]] QString title() const { return m_session ? m_session->title : QString(); }
    /// The session's host name, else "votre invitant".
    [[nodiscard]] QString hostName() const;
    [[nodiscard]] std::optional<QString> invitation() const;
    /// Who else takes part, for the presence lines: a host's present guests; a guest's host, then
    /// the other present guests (never the guest itself).
    [[nodiscard]] QStringList participantNames() const;

    /// Opens a session on a title and answers its code; none when it failed (`lastError` says why).
    /// In a session, answers its code and changes nothing; while a host or join runs, nothing.
    [[nodiscard]] QCoro::Task<std::optional<QString>> host(
        QString mediaKey, QString title, std::optional<QString> posterURL);
    /// Joins the session of a code as typed; the outcome is in `role`, `notice` and `lastError`.
    [[nodiscard]] QCoro::Task<> join(QString code);
    /// Ends the session here at once, then removes this side's row from the backend.
    [[nodiscard]] QCoro::Task<> leave();

    /// The name this account publishes: the display name, else "@handle", else "Invité".
    [[nodiscard]] static QString publishedName(const OwnName& name);
    /// Six symbols of the code alphabet, drawn uniformly.
    [[nodiscard]] static QString makeCode();
    /// Trimmed and upper-cased.
    [[nodiscard]] static QString normalizedCode(const QString& typed);
    /// Where the host's player is at `now`, by its row.
    [[nodiscard]] static double expectedPosition(const WatchSession& row, const QDateTime& now);
    /// The presences younger than the window (a future one too), by name as French orders them.
    [[nodiscard]] static QList<WatchParticipant> listed(QList<WatchParticipant> rows, const QDateTime& now);

Q_SIGNALS:
    void roleChanged();
    void sessionChanged();
    void participantsChanged();
    void isWorkingChanged();
    void lastErrorChanged();
    void noticeChanged();
    /// The guest's session ended because the host ended it or stopped answering; `notice` says which.
    void endedByHost(const QString& notice);

private:
    /// A pass's view of what it serves: the loop that runs it and the session's code.
    struct Pass
    {
        quint64 loop = 0;
        QString code;
        AccountAccess access;
    };

    void start();
    [[nodiscard]] QCoro::Task<> run(quint64 loop);
    [[nodiscard]] QCoro::Task<> step(quint64 loop);
    [[nodiscard]] QCoro::Task<> heartbeat(Pass pass);
    [[nodiscard]] QCoro::Task<> follow(Pass pass);
    /// Whether the pass still serves the running loop and the same session.
    [[nodiscard]] bool current(const Pass& pass) const;
    [[nodiscard]] QCoro::Task<QList<WatchParticipant>> presences(Pass pass);
    /// A write counted as in flight until it is answered, so that a leave's deletion follows it.
    [[nodiscard]] QCoro::Task<Result<Done, AccountError>> tracked(QCoro::Task<Result<Done, AccountError>> write);
    [[nodiscard]] QString ownName() const;

    void setRole(Role role);
    void setSession(const std::optional<WatchSession>& session);
    void setParticipants(const QList<WatchParticipant>& participants);
    void setWorking(bool working);
    void setLastError(const QString& text);
    void clearLastError();
    void setNotice(const QString& text);
    [[nodiscard]] QString lastErrorText() const { return m_lastError.value_or(QString()); }
    [[nodiscard]] QString noticeText() const { return m_notice.value_or(QString()); }
    [[nodiscard]] QString invitationText() const { return invitation().value_or(QString()); }

    AccountService& m_account;
    Clock& m_clock;
    WatchPlaybackTarget* m_target = nullptr;
    std::function<void(const WatchSession&)> m_onGuestShouldPlay;
    std::function<OwnName()> m_ownName;

    Role m_role = Role::none;
    std::optional<WatchSession> m_session;
    QList<WatchParticipant> m_participants;
    bool m_working = false;
    std::optional<QString> m_lastError;
    std::optional<QString> m_notice;
    quint64 m_loop = 0; ///< the running loop's number; 0 when none runs
    quint64 m_loops = 0; ///< loops started so far
    int m_writesInFlight = 0;
    /// While writes are in flight: fired once every one has been answered.
    std::shared_ptr<OneShot> m_writesSettled;
    UnreadRowLog m_unreadRows;
};
