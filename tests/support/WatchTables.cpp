/*
 * Answers the REST calls on the shared-viewing tables from memory. The server hands each request
 * it has no other answer for to `take`, which counts it as pending and starts `deliver`; that
 * waits the way up, calls `serve`, waits the way down and replies. `serve` finds the account,
 * applies the test's refusals, then dispatches by method and path. The tables change when a
 * request is served, not when it arrives, and the pending count covers the whole trip.
 */
#include "WatchTables.h"

#include "FakeRestOrder.h"
#include "TestClock.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// Added by `is` alone, so the names below and the paths given to `count` go without it.
const QString Rest = u"/rest/v1/"_s;
const QString Sessions = u"vimbo_watch_sessions"_s;
const QString Presences = u"vimbo_watch_participants"_s;
const QString Seance = u"rpc/vimbo_seance"_s;

FakeResponse refusal(int status, const QString& code, const QString& message)
{
    return FakeResponse::json(
        QJsonDocument(QJsonObject { { u"code"_s, code }, { u"message"_s, message } }).toJson(QJsonDocument::Compact),
        status);
}

FakeResponse rows(const QList<QJsonObject>& objects)
{
    // No rows give an empty array, a successful answer rather than an error.
    QJsonArray array;
    for (const QJsonObject& object : objects)
        array.append(object);
    return FakeResponse::json(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString bearerOf(const RecordedRequest& request)
{
    const QByteArray header = request.header("authorization");
    // A missing header or another scheme gives an empty token, which `serve` refuses with 401 as
    // it matches no account. The 7 is the length of "Bearer ".
    return header.startsWith("Bearer ") ? QString::fromUtf8(header.mid(7)) : QString();
}

/// The value of an "eq." filter, or none.
std::optional<QString> equalTo(const RecordedRequest& request, const QString& column)
{
    const QString filter = request.queryValue(column);
    if (!filter.startsWith(u"eq."_s))
        return std::nullopt;
    // "eq.abc" gives "abc". A bare "eq." gives an empty string, which is not the same as no
    // filter.
    return filter.mid(3);
}

QJsonArray bodyRows(const RecordedRequest& request)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    // A lone object counts as one row. A body that cannot be parsed becomes one empty row, which
    // the writers refuse because it names no owner.
    return document.isArray() ? document.array() : QJsonArray { document.object() };
}

// Takes the delays and callbacks by value, as it may outlive the call that started it; the clock
// must outlive it. With 200 ms up and 300 ms down, a request sent at 0 takes effect at 200 and is
// answered at 500.
QCoro::Task<> deliver(TestClock& clock, WatchTables::Delays delays, std::function<FakeResponse()> serve,
    std::function<void(const FakeResponse&)> reply)
{
    if (delays.up.count() > 0) {
        auto travelling = clock.sleep(delays.up);
        co_await travelling;
    }
    // The answer is fixed here: writes served during the way down do not change it.
    const FakeResponse response = serve();
    if (delays.down.count() > 0) {
        auto returning = clock.sleep(delays.down);
        co_await returning;
    }
    reply(response);
}

} // namespace

WatchTables::WatchTables(FakeHttpServer& server, TestClock& clock)
    : m_server(server)
    , m_clock(clock)
{
    // The handler keeps `this`, so the tables must live as long as the server can pass them
    // requests.
    m_server.fallbackDeferred(
        [this](const RecordedRequest& request, FakeHttpServer::Reply reply) { take(request, std::move(reply)); });
}

void WatchTables::addAccount(const QString& accessToken, const QString& userID)
{
    m_users.insert(accessToken, userID);
}

std::optional<QJsonObject> WatchTables::session(const QString& code) const
{
    const auto found = m_sessions.constFind(code);
    return found == m_sessions.constEnd() ? std::nullopt : std::optional(*found);
}

QList<QJsonObject> WatchTables::presences(const QString& code) const
{
    // Rows come out in order of user id, as the map sorts its keys. They are copies, which lets
    // `remove` delete from the map while it walks this list.
    QList<QJsonObject> found;
    for (auto it = m_presences.constBegin(); it != m_presences.constEnd(); ++it) {
        if (it.key().first == code)
            found.append(it.value());
    }
    return found;
}

void WatchTables::plantPresence(const QJsonObject& row)
{
    // Replaces the row with the same session and user, and checks nothing: `writePresences` makes
    // its checks before calling it.
    m_presences.insert({ row.value(u"session_id").toString(), row.value(u"user_id").toString() }, row);
}

int WatchTables::count(const QByteArray& method, const QString& path) const
{
    int found = 0;
    // Counts what the server received, so refused requests and those still waiting are included.
    for (const RecordedRequest& request : m_server.requests())
        found += is(request, method, path) ? 1 : 0;
    return found;
}

bool WatchTables::is(const RecordedRequest& request, const QByteArray& method, const QString& path)
{
    return request.method == method && request.path == Rest + path;
}

void WatchTables::take(const RecordedRequest& request, FakeHttpServer::Reply reply)
{
    const QString token = bearerOf(request);
    // Counted before `deliver` starts, because without delays the reply can run inside that very
    // call.
    ++m_pending[token];
    // The delay rule is asked on arrival, the refusal rule only when the request is served.
    const Delays delays = m_delays ? m_delays(request) : Delays {};
    (void)deliver(
        m_clock, delays, [this, request] { return serve(request); },
        [this, token, reply = std::move(reply)](const FakeResponse& response) {
            // Lowered before replying, so that whatever the answer sets off no longer sees this
            // request as pending.
            --m_pending[token];
            reply(response);
        });
}

FakeResponse WatchTables::serve(const RecordedRequest& request)
{
    const QString user = m_users.value(bearerOf(request));
    // Comes before the test's refusals, so their rule is never asked about an unknown token.
    if (user.isEmpty())
        return refusal(401, u"PGRST301"_s, u"JWT invalide"_s);
    if (const std::optional<int> status = m_refusals ? m_refusals(request) : std::nullopt)
        return refusal(*status, u"XX000"_s, u"refusé par le test"_s);
    // Only session writes heed this header; a presence write replaces the earlier row either way.
    const bool merge = request.header("prefer").contains("merge-duplicates");
    if (is(request, "POST", Sessions))
        return writeSessions(user, bodyRows(request), merge);
    if (is(request, "POST", Presences))
        return writePresences(user, bodyRows(request));
    if (is(request, "GET", Presences))
        return readPresences(user, request);
    // Takes deletions on every path; `remove` answers 404 for those it does not know.
    if (request.method == "DELETE")
        return remove(user, request);
    if (is(request, "POST", Seance)) {
        const QString code = QJsonDocument::fromJson(request.body).object().value(u"code").toString();
        // No membership is asked: an account that has the code can read the session before joining
        // it. An unknown code gives an empty list.
        const std::optional<QJsonObject> row = session(code);
        return rows(row ? QList { *row } : QList<QJsonObject> {});
    }
    return refusal(404, u"42P01"_s, u"table inconnue"_s);
}

FakeResponse WatchTables::writeSessions(const QString& user, const QJsonArray& written, bool merge)
{
    for (const QJsonValue value : written) {
        const QJsonObject row = value.toObject();
        const QString code = row.value(u"id").toString();
        if (row.value(u"host_id").toString() != user)
            return refusal(403, u"42501"_s, u"new row violates row-level security policy"_s);
        const std::optional<QJsonObject> existing = session(code);
        // A code in use is refused unless its own host writes it again and asks to merge. Another
        // host's code gives 409 even with the merge header.
        if (existing && (!merge || existing->value(u"host_id").toString() != user))
            return refusal(409, u"23505"_s, u"duplicate key value violates unique constraint"_s);
        // The new row replaces the stored one whole: a field it leaves out is gone.
        m_sessions.insert(code, row);
    }
    return FakeResponse::json("", 201);
}

FakeResponse WatchTables::writePresences(const QString& user, const QJsonArray& written)
{
    for (const QJsonValue value : written) {
        const QJsonObject row = value.toObject();
        if (row.value(u"user_id").toString() != user)
            return refusal(403, u"42501"_s, u"new row violates row-level security policy"_s);
        // Stands in for the foreign key: a presence needs its session to exist first, so the
        // host's session must be written before anyone joins.
        if (!m_sessions.contains(row.value(u"session_id").toString()))
            return refusal(409, u"23503"_s, u"violates foreign key constraint"_s);
        plantPresence(row);
    }
    return FakeResponse::json("", 201);
}

FakeResponse WatchTables::readPresences(const QString& user, const RecordedRequest& request) const
{
    // Without the filter the code is empty, and only rows stored under an empty session id could
    // match.
    const QString code = equalTo(request, u"session_id"_s).value_or(QString());
    QList<QJsonObject> visible;
    const bool member = isMember(user, code);
    for (const QJsonObject& row : presences(code)) {
        if (member || row.value(u"user_id").toString() == user)
            visible.append(row);
    }
    // Ordering and limiting come after the visibility test, so a limit counts only rows this
    // account may see.
    return rows(FakeRestOrder::orderedAndLimited(visible, request));
}

FakeResponse WatchTables::remove(const QString& user, const RecordedRequest& request)
{
    if (is(request, "DELETE", Sessions)) {
        const QString code = equalTo(request, u"id"_s).value_or(QString());
        const std::optional<QJsonObject> row = session(code);
        // Someone else's session is left alone, yet the answer is still 204, as when row-level
        // security hides the row from a deletion.
        if (row && row->value(u"host_id").toString() == user) {
            m_sessions.remove(code);
            // The presences go with their session, as a cascading delete would take them.
            for (const QJsonObject& presence : presences(code))
                m_presences.remove({ code, presence.value(u"user_id").toString() });
        }
        return FakeResponse::json("", 204);
    }
    if (is(request, "DELETE", Presences)) {
        const std::optional<QString> code = equalTo(request, u"session_id"_s);
        const std::optional<QString> owner = equalTo(request, u"user_id"_s);
        // Both filters are required and the owner must be the caller; otherwise nothing is removed
        // and the answer is the same 204.
        if (code && owner && *owner == user)
            m_presences.remove({ *code, user });
        return FakeResponse::json("", 204);
    }
    return refusal(404, u"42P01"_s, u"table inconnue"_s);
}

bool WatchTables::isMember(const QString& user, const QString& code) const
{
    const std::optional<QJsonObject> row = session(code);
    // The host is a member even without a presence row; anyone else needs one.
    return (row && row->value(u"host_id").toString() == user) || m_presences.contains({ code, user });
}
