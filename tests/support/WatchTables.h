#pragma once

#include "FakeHttpServer.h"

#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>

class TestClock;

/// The backend's shared-viewing tables and their procedure, in process, on a fake server: the
/// sessions keyed by code, the presences keyed by session and user, `vimbo_seance`, with the
/// backend's rules (a code in use refused with 23505, a session written and deleted by its host
/// only, a presence by its owner, the presences read by the session's members). Accounts are known
/// by their bearer token. Delays run on the test clock: a request waits its way up, takes effect,
/// and its answer waits its way down.
class WatchTables
{
public:
    struct Delays
    {
        std::chrono::milliseconds up { 0 };
        std::chrono::milliseconds down { 0 };
    };
    using DelayRule = std::function<Delays(const RecordedRequest&)>;
    /// A status to refuse the request with, or none to serve it.
    using RefusalRule = std::function<std::optional<int>(const RecordedRequest&)>;

    WatchTables(FakeHttpServer& server, TestClock& clock);

    void addAccount(const QString& accessToken, const QString& userID);
    void setDelays(DelayRule rule) { m_delays = std::move(rule); }
    void setRefusals(RefusalRule rule) { m_refusals = std::move(rule); }

    /// Requests of this token received and not answered yet.
    [[nodiscard]] int pending(const QString& accessToken) const { return m_pending.value(accessToken); }
    [[nodiscard]] std::optional<QJsonObject> session(const QString& code) const;
    [[nodiscard]] int sessionCount() const { return int(m_sessions.size()); }
    /// Writes a session row as its host would have (a test's starting state).
    void plantSession(const QJsonObject& row) { m_sessions.insert(row.value(u"id").toString(), row); }
    [[nodiscard]] QList<QJsonObject> presences(const QString& code) const;
    void plantPresence(const QJsonObject& row);
    /// Requests of this method on this path (table, or "rpc/" and the procedure), oldest first.
    [[nodiscard]] int count(const QByteArray& method, const QString& path) const;

    /// Whether the request is of this method on this path.
    [[nodiscard]] static bool is(const RecordedRequest& request, const QByteArray& method, const QString& path);

private:
    void take(const RecordedRequest& request, FakeHttpServer::Reply reply);
    [[nodiscard]] FakeResponse serve(const RecordedRequest& request);
    [[nodiscard]] FakeResponse writeSessions(const QString& user, const QJsonArray& rows, bool merge);
    [[nodiscard]] FakeResponse writePresences(const QString& user, const QJsonArray& rows);
    [[nodiscard]] FakeResponse readPresences(const QString& user, const RecordedRequest& request) const;
    [[nodiscard]] FakeResponse remove(const QString& user, const RecordedRequest& request);
    [[nodiscard]] bool isMember(const QString& user, const QString& code) const;

    FakeHttpServer& m_server;
    TestClock& m_clock;
    QHash<QString, QString> m_users; ///< user id by access token
    QHash<QString, int> m_pending;
    QMap<QString, QJsonObject> m_sessions;
    QMap<std::pair<QString, QString>, QJsonObject> m_presences; ///< by session and user
    DelayRule m_delays;
    RefusalRule m_refusals;
};
