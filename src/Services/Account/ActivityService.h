#pragma once

#include "Services/Account/ForeignRows.h"
#include "Services/Account/FriendActivity.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <optional>

class AccountService;
class AppSettings;
class Clock;
class SocialService;

/// What plays here, shown to friends while the user allows it, and what friends play: one row per
/// account in the backend. Announces and withdrawals are the caller's, one per change of what
/// plays; the friends' rows are read every 90 s by one loop on the given clock. Publishes no
/// error: failures are logged and the next change or pass tries again.
class ActivityService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY isWorkingChanged FINAL)

public:
    /// From the end of one reading to the start of the next.
    static constexpr std::chrono::seconds Period { 90 };
    /// A row older than this is not shown, even if its title still plays.
    static constexpr std::chrono::seconds Freshness { 1800 };
    /// The newest rows read per pass, before any filtering.
    static constexpr int ReadLimit = 20;

    /// The row is signed with the name the social service shows for the user.
    ActivityService(
        AccountService& account, AppSettings& settings, const SocialService& social, Clock& clock,
        QObject* parent = nullptr);
    ~ActivityService() override;

    ActivityService(const ActivityService&) = delete;
    ActivityService& operator=(const ActivityService&) = delete;

    /// Other accounts' rows of the last good reading, newest first.
    [[nodiscard]] const QList<FriendActivity>& friends() const { return m_friends; }
    [[nodiscard]] bool isWorking() const { return m_working; }

    /// Writes the own row when sharing is on and the user signed in; never fails to its caller.
    [[nodiscard]] QCoro::Task<> announce(
        QString mediaKey, QString title, std::optional<QString> posterURL, std::optional<QString> detail);
    /// Deletes the own row when signed in, whatever the sharing switch says.
    [[nodiscard]] QCoro::Task<> withdraw();
    /// Starts the reading loop the first time; later calls do nothing.
    void startIfNeeded();

    /// The rows worth showing, in order: not the user's own, updated after `now` − 30 min; a poster
    /// only on TMDB's image server.
    [[nodiscard]] static QList<FriendActivity> shown(
        QList<FriendActivity> rows, const QString& ownUserID, const QDateTime& now);

Q_SIGNALS:
    void friendsChanged();
    void isWorkingChanged();

private:
    [[nodiscard]] QCoro::Task<> loop();
    [[nodiscard]] QCoro::Task<> reload();
    void setFriends(QList<FriendActivity> friends);
    void setWorking(bool working);

    AccountService& m_account;
    AppSettings& m_settings;
    const SocialService& m_social;
    Clock& m_clock;
    bool m_started = false;
    QList<FriendActivity> m_friends;
    bool m_working = false;
    UnreadRowLog m_unreadRows;
};
