/*
 * Answers a social client's requests from rows held in memory, with the kind of status and error
 * codes a database's REST layer gives. A request arrives through the server's fallback, takes an
 * answer queued for its method and path if there is one, and otherwise has its bearer token turned
 * into a user before it goes to a procedure or a table. What that user may read or write depends
 * on the links between users, which count as friendship when they run both ways. Requests share
 * these rows, so a write shows in later reads.
 */
#include "FakeSocialBackend.h"

#include "FakeRestOrder.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Rpc starts with Rest, so answer() must test for it first, or a procedure call would be taken for
// a table named "rpc/...".
const QString Rest = u"/rest/v1/"_s;
const QString Rpc = u"/rest/v1/rpc/"_s;
const QSet<QString> NotFilters { u"order"_s, u"limit"_s, u"select"_s, u"on_conflict"_s };

FakeResponse refusal(int status, const QString& code, const QString& message)
{
    const QJsonObject body { { u"code"_s, code }, { u"message"_s, message }, { u"details"_s, QJsonValue() },
        { u"hint"_s, QJsonValue() } };
    return FakeResponse::json(QJsonDocument(body).toJson(QJsonDocument::Compact), status);
}

FakeResponse rowsAnswer(const QList<QJsonObject>& rows)
{
    QJsonArray array;
    for (const QJsonObject& row : rows)
        array.append(row);
    return FakeResponse::json(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

bool matches(const QJsonObject& row, const QUrlQuery& query)
{
    // A row must pass every filter. "in.(a,b)" loses its first four characters and its closing
    // bracket and is split into "a" and "b". Values are compared as text, so a boolean is "true"
    // or "false" and a missing column is empty. A filter with another operator lets the row pass.
    for (const auto& [key, filter] : query.queryItems(QUrl::FullyDecoded)) {
        if (NotFilters.contains(key))
            continue;
        const QString value = FakeRestOrder::orderText(row.value(key));
        if (filter.startsWith(u"eq."_s) && value != filter.mid(3))
            return false;
        if (filter.startsWith(u"in.("_s) && !filter.mid(4).chopped(1).split(u',').contains(value))
            return false;
    }
    return true;
}

// The primary key of each table: an upsert replaces the row that has it.
QStringList keyOf(const QString& table)
{
    return table == u"vimbo_friends"_s ? QStringList { u"user_id"_s, u"friend_id"_s } : QStringList { u"user_id"_s };
}

bool sameKey(const QJsonObject& a, const QJsonObject& b, const QStringList& key)
{
    return std::all_of(key.cbegin(), key.cend(), [&](const QString& column) { return a.value(column) == b.value(column); });
}

} // namespace

FakeSocialBackend::FakeSocialBackend(FakeHttpServer& server)
{
    // As the server's fallback this gets only requests that no route matches, so a test can still
    // override single paths. The lambda holds `this`: the backend must live as long as the server
    // may take requests.
    server.fallback([this](const RecordedRequest& request) {
        FakeResponse response = answer(request);
        response.delay += m_delay;
        return response;
    });
}

void FakeSocialBackend::signIn(const QString& accessToken, const QString& userID)
{
    m_users.insert(accessToken, userID);
}

void FakeSocialBackend::interpose(const QByteArray& method, const QString& path, FakeResponse response)
{
    // Answers queue up per method and path and are used once each, first in, first out. The method
    // is not upper-cased here, so it must be written as the client sends it.
    m_interposed[QString::fromLatin1(method) + u' ' + path].append(std::move(response));
}

void FakeSocialBackend::link(const QString& userID, const QString& friendID, bool pinned)
{
    // This is one direction only: mutual() wants a second call with the two users swapped. PATCH
    // and DELETE in table() pass over a pinned link.
    m_links.append({ { u"user_id"_s, userID }, { u"friend_id"_s, friendID }, { u"pinned"_s, pinned } });
}

FakeResponse FakeSocialBackend::answer(const RecordedRequest& request)
{
    // A queued answer comes before the token is looked at, so it also reaches a client that is not
    // signed in.
    QList<FakeResponse>& queued = m_interposed[QString::fromLatin1(request.method) + u' ' + request.path];
    if (!queued.isEmpty())
        return queued.takeFirst();
    const QByteArray bearer = request.header("authorization");
    // 7 is the length of "Bearer ". A token that signIn() was not given yields an empty caller and
    // is refused like one that has expired.
    const QString caller = m_users.value(QString::fromLatin1(bearer.mid(7)));
    if (!bearer.startsWith("Bearer ") || caller.isEmpty())
        return refusal(401, u"PGRST301"_s, u"JWT expired"_s);
    if (request.path.startsWith(Rpc))
        return procedure(request, request.path.mid(Rpc.size()), caller);
    if (request.path.startsWith(Rest))
        return table(request, request.path.mid(Rest.size()), caller);
    return FakeResponse::json("{}", 404);
}

QList<QJsonObject>* FakeSocialBackend::rowsOf(const QString& name)
{
    if (name == u"vimbo_profiles"_s)
        return &m_profiles;
    if (name == u"vimbo_friends"_s)
        return &m_links;
    if (name == u"vimbo_activity"_s)
        return &m_activity;
    return nullptr;
}

bool FakeSocialBackend::mutual(const QString& a, const QString& b) const
{
    const auto linked = [this](const QString& from, const QString& to) {
        return std::any_of(m_links.cbegin(), m_links.cend(), [&](const QJsonObject& row) {
            return row.value(u"user_id"_s).toString() == from && row.value(u"friend_id"_s).toString() == to;
        });
    };
    return linked(a, b) && linked(b, a);
}

bool FakeSocialBackend::readable(const QString& name, const QJsonObject& row, const QString& caller) const
{
    // Profiles are open to every signed-in user. An activity row is open to others only when it is
    // public and the friendship is mutual; a link is seen by its `user_id` side alone.
    const QString owner = row.value(u"user_id"_s).toString();
    if (name == u"vimbo_profiles"_s || owner == caller)
        return true;
    return name == u"vimbo_activity"_s && row.value(u"is_public"_s).toBool() && mutual(caller, owner);
}

FakeResponse FakeSocialBackend::table(const RecordedRequest& request, const QString& name, const QString& caller)
{
    if (name == u"vimbo_shared_downloads"_s)
        return sharedDownloads(request, caller);
    QList<QJsonObject>* rows = rowsOf(name);
    if (!rows)
        return refusal(404, u"42P01"_s, u"relation does not exist"_s);
    if (request.method == "POST")
        return write(request, *rows, name, caller);
    QList<QJsonObject> kept;
    for (qsizetype index = 0; index < rows->size(); ++index) {
        const QJsonObject& row = rows->at(index);
        if (!matches(row, request.query) || !readable(name, row, caller))
            continue;
        if (request.method == "GET") {
            kept.append(row);
        } else if (row.value(u"user_id"_s).toString() == caller && !row.value(u"pinned"_s).toBool()) {
            // Fields in the body replace those of the row and the others stay. A body that is no
            // JSON object reads as empty and changes nothing.
            QJsonObject changed = row;
            const QJsonObject patch = QJsonDocument::fromJson(request.body).object();
            for (auto field = patch.begin(); field != patch.end(); ++field)
                changed.insert(field.key(), field.value());
            (*rows)[index] = changed;
            // The next row slides into the freed place, so the index steps back: after removing
            // row 1 it is 0, and the loop's increment returns it to 1.
            if (request.method == "DELETE")
                rows->removeAt(index--);
            if (request.method == "DELETE" && name == u"vimbo_friends"_s)
                endFriendship(caller, row.value(u"friend_id"_s).toString());
        }
    }
    if (request.method != "GET")
        return FakeResponse::json("", 204);
    return rowsAnswer(FakeRestOrder::orderedAndLimited(kept, request));
}

void FakeSocialBackend::endFriendship(const QString& a, const QString& b)
{
    // Only these three states change; a row in another state keeps it. The two users may be host
    // and guest either way round.
    const QHash<QString, QString> ended { { u"pending"_s, u"declined"_s }, { u"accepted"_s, u"cancelled"_s },
        { u"running"_s, u"cancelled"_s } };
    for (QJsonObject& row : m_shared) {
        const QStringList sides { row.value(u"host_id"_s).toString(), row.value(u"guest_id"_s).toString() };
        const QString state = row.value(u"state"_s).toString();
        if (ended.contains(state) && sides.contains(a) && sides.contains(b))
            row.insert(u"state"_s, ended.value(state));
    }
}

FakeResponse FakeSocialBackend::sharedDownloads(const RecordedRequest& request, const QString& caller)
{
    // A guest reads a waiting proposal only while its host is a friend both ways.
    const auto readable = [&](const QJsonObject& row) {
        return row.value(u"host_id"_s).toString() == caller
            || (row.value(u"guest_id"_s).toString() == caller
                && (row.value(u"state"_s).toString() != u"pending"_s
                    || mutual(caller, row.value(u"host_id"_s).toString())));
    };
    if (request.method == "POST") {
        for (const QJsonValue& value : QJsonDocument::fromJson(request.body).array()) {
            QJsonObject row = value.toObject();
            const QString host = row.value(u"host_id"_s).toString();
            if (host != caller || !mutual(host, row.value(u"guest_id"_s).toString()) || row.contains(u"id"_s))
                return refusal(403, u"42501"_s, u"new row violates row-level security policy"_s);
            // The id counts the rows kept so far: "partage-1" for the first, "partage-2" for the
            // second. The creation time below grows by one second per row in the same way, so rows
            // do not tie.
            row.insert(u"id"_s, u"partage-%1"_s.arg(m_shared.size() + 1));
            // The backend's own insertion time: the guest reads the newest invitations first.
            row.insert(u"created_at"_s,
                QDateTime::fromSecsSinceEpoch(1'800'000'000 + m_shared.size(), Qt::UTC).toString(Qt::ISODate));
            m_shared.append(row);
        }
        return FakeResponse::json("", 201);
    }
    if (request.method == "PATCH") {
        const QJsonObject patch = QJsonDocument::fromJson(request.body).object();
        // Naming a fixed field is refused even with its present value, and before the loop below,
        // so no row has changed by then.
        for (const QString& fixed : { u"id"_s, u"host_id"_s, u"guest_id"_s, u"magnet"_s, u"title"_s }) {
            if (patch.contains(fixed))
                return refusal(403, u"42501"_s, u"shared download fields are fixed"_s);
        }
        for (QJsonObject& row : m_shared) {
            if (!readable(row) || !matches(row, request.query))
                continue;
            for (auto field = patch.begin(); field != patch.end(); ++field)
                row.insert(field.key(), field.value());
        }
        return FakeResponse::json("", 204);
    }
    if (request.method != "GET")
        return refusal(403, u"42501"_s, u"permission denied"_s);
    QList<QJsonObject> kept;
    for (const QJsonObject& row : std::as_const(m_shared)) {
        // leakSharedDownloads lifts the ownership check alone; the filters of the query still
        // hold.
        if ((leakSharedDownloads || readable(row)) && matches(row, request.query))
            kept.append(row);
    }
    return rowsAnswer(FakeRestOrder::orderedAndLimited(kept, request));
}

QList<QJsonObject> FakeSocialBackend::friendProfiles(
    const QString& caller, const QString& firstID, const QString& lastID) const
{
    constexpr qsizetype PageLimit = 100;
    QList<QJsonObject> found;
    for (const QJsonObject& link : m_links) {
        const QString friendID = link.value(u"friend_id"_s).toString();
        // The caller's own link is enough here; the friend need not have linked back. Both ends of
        // the id range are included, and ids are compared as text.
        if (link.value(u"user_id"_s).toString() != caller || friendID < firstID || friendID > lastID)
            continue;
        for (const QJsonObject& profile : m_profiles) {
            if (profile.value(u"user_id"_s) == friendID)
                found.append(profile);
        }
    }
    std::sort(found.begin(), found.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(u"user_id"_s).toString() < b.value(u"user_id"_s).toString();
    });
    // The cut follows the sort, so a full answer holds the lowest ids of the range.
    return found.mid(0, PageLimit);
}

QList<QJsonObject> FakeSocialBackend::agreedSharedDownloads(const QString& caller) const
{
    // At most 20 rows per other person, then 100 in all: six friends with 25 rows each give 120
    // after the first cut and 100 after the second.
    constexpr int Share = 20;
    constexpr int Limit = 100;
    QHash<QString, QList<QJsonObject>> byOther;
    for (const QJsonObject& row : m_shared) {
        const QString state = row.value(u"state"_s).toString();
        const bool host = row.value(u"host_id"_s).toString() == caller;
        const bool guest = row.value(u"guest_id"_s).toString() == caller;
        // Only the caller's own departure hides the row; the other side's flag is not looked at.
        const bool stillIn
            = (host && !row.value(u"host_left"_s).toBool()) || (guest && !row.value(u"guest_left"_s).toBool());
        if ((state == u"accepted"_s || state == u"running"_s) && (leakSharedDownloads || stillIn))
            byOther[row.value(host ? u"guest_id"_s : u"host_id"_s).toString()].append(row);
    }
    QList<QJsonObject> shares;
    for (const QList<QJsonObject>& rows : std::as_const(byOther))
        shares.append(FakeRestOrder::ordered(rows, u"starts_at.desc,id.desc"_s, Share));
    // A QHash has no fixed order, so the groups must be sorted again as a whole; the id decides
    // between equal start times.
    return FakeRestOrder::ordered(shares, u"starts_at.desc,id.desc"_s, Limit);
}

QList<QJsonObject> FakeSocialBackend::waitingSharedDownloads(const QString& caller) const
{
    constexpr int Share = 20;
    constexpr int Limit = 50;
    const QString newest = u"created_at.desc,id.desc"_s;
    QHash<QString, QList<QJsonObject>> byHost;
    for (const QJsonObject& row : m_shared) {
        const QString host = row.value(u"host_id"_s).toString();
        // A departure on either side hides the proposal, unlike in agreedSharedDownloads(), and so
        // does a friendship that is not mutual.
        if (row.value(u"guest_id"_s).toString() == caller && row.value(u"state"_s).toString() == u"pending"_s
            && !row.value(u"host_left"_s).toBool() && !row.value(u"guest_left"_s).toBool() && mutual(caller, host))
            byHost[host].append(row);
    }
    // Each host's newest, then each host's next, and so on.
    QList<QJsonObject> shares;
    // With ten hosts of 20 proposals each, the limit of 50 is reached after five rounds, so each
    // host gets its five newest in. A host with one proposal adds nothing after the first round.
    for (qsizetype place = 0; place < Share; ++place) {
        QList<QJsonObject> round;
        for (const QList<QJsonObject>& rows : std::as_const(byHost)) {
            const QList<QJsonObject> hosts = FakeRestOrder::ordered(rows, newest);
            if (place < hosts.size())
                round.append(hosts.at(place));
        }
        shares.append(FakeRestOrder::ordered(round, newest));
    }
    // The cut must come before the sort: sorted first, one host with many new proposals could push
    // out the others.
    return FakeRestOrder::ordered(shares.mid(0, Limit), newest);
}

FakeResponse FakeSocialBackend::write(
    const RecordedRequest& request, QList<QJsonObject>& rows, const QString& name, const QString& caller)
{
    const bool merge = request.header("prefer").contains("resolution=merge-duplicates");
    const QStringList key = keyOf(name);
    for (const QJsonValue& value : QJsonDocument::fromJson(request.body).array()) {
        QJsonObject row = value.toObject();
        if (row.value(u"user_id"_s).toString() != caller || row.value(u"pinned"_s).toBool())
            return refusal(403, u"42501"_s, u"new row violates row-level security policy"_s);
        const auto same = std::find_if(rows.begin(), rows.end(), [&](const QJsonObject& kept) {
            return sameKey(kept, row, key)
                || (name == u"vimbo_profiles"_s && kept.value(u"handle"_s) == row.value(u"handle"_s)
                    && kept.value(u"user_id"_s) != row.value(u"user_id"_s));
        });
        // Merging is open only to a row with the same key. A user without a profile who posts a
        // handle that another user has gets 409, even with the merge header.
        if (same != rows.end() && (!merge || !sameKey(*same, row, key)))
            return refusal(409, u"23505"_s, u"duplicate key value violates unique constraint"_s);
        if (name == u"vimbo_friends"_s && !std::any_of(m_profiles.cbegin(), m_profiles.cend(), [&](const QJsonObject& p) {
                return p.value(u"user_id"_s) == row.value(u"friend_id"_s);
            }))
            return refusal(409, u"23503"_s, u"insert or update violates foreign key constraint"_s);
        if (same == rows.end()) {
            rows.append(row);
            continue;
        }
        for (auto field = row.begin(); field != row.end(); ++field)
            same->insert(field.key(), field.value());
    }
    return FakeResponse::json("", 201);
}

FakeResponse FakeSocialBackend::procedure(const RecordedRequest& request, const QString& name, const QString& caller)
{
    const QJsonObject arguments = QJsonDocument::fromJson(request.body).object();
    QList<QJsonObject> answered;
    if (name == u"vimbo_profil"_s) {
        for (const QJsonObject& profile : std::as_const(m_profiles)) {
            if (profile.value(u"handle"_s) == arguments.value(u"pseudo"_s))
                answered.append(profile);
        }
        return rowsAnswer(answered);
    }
    // keys() comes sorted, so the order in which the client sends the arguments does not matter; a
    // missing or extra one leads to the 404 below.
    if (name == u"vimbo_friend_profiles"_s && arguments.keys() == QStringList { u"first_id"_s, u"last_id"_s })
        return rowsAnswer(friendProfiles(
            caller, arguments.value(u"first_id"_s).toString(), arguments.value(u"last_id"_s).toString()));
    // The procedure's own limits come first; the request's "order" and "limit" then act on what
    // they left.
    if (name == u"vimbo_agreed_shared_downloads"_s)
        return rowsAnswer(FakeRestOrder::orderedAndLimited(agreedSharedDownloads(caller), request));
    if (name == u"vimbo_waiting_shared_downloads"_s)
        return rowsAnswer(FakeRestOrder::orderedAndLimited(waitingSharedDownloads(caller), request));
    if (name != u"vimbo_friend_favorites"_s)
        return refusal(404, u"PGRST202"_s, u"Could not find the function"_s);
    // One row per favorite, with the owner's names repeated: a mutual friend with three favorites
    // gives three rows, one with none gives nothing.
    for (const QJsonObject& profile : std::as_const(m_profiles)) {
        const QString owner = profile.value(u"user_id"_s).toString();
        if (!mutual(caller, owner))
            continue;
        for (const QString& key : m_favorites.value(owner)) {
            answered.append({ { u"handle"_s, profile.value(u"handle"_s) },
                { u"display_name"_s, profile.value(u"display_name"_s) }, { u"media_key"_s, key } });
        }
    }
    return rowsAnswer(FakeRestOrder::orderedAndLimited(answered, request));
}
