/*
 * Maps the two rows of a shared viewing to and from the backend's JSON. Writing cuts texts and
 * bounds seconds on the way out, leaving the structs untouched; reading bounds the seconds again
 * but takes texts as they come. Keys are spelled once in each direction and must stay equal.
 */
#include "Services/Account/WatchRows.h"

#include "Services/Account/BackendDate.h"
#include "Services/Account/BackendRow.h"

using namespace Qt::StringLiterals;

namespace {
using WatchRowsKey = QLatin1StringView;
}

QJsonObject WatchSession::toJson() const
{
    using namespace BackendRow;
    // The ids go out uncut, because rows are found again by their exact value.
    QJsonObject object { { u"id"_s, id }, { u"host_id"_s, hostID }, { u"host_name"_s, cut(hostName, NameLength) },
        { u"media_key"_s, cut(mediaKey, KeyLength) }, { u"title"_s, cut(title, TitleLength) },
        { u"position"_s, seconds(position) }, { u"duration"_s, seconds(duration) }, { u"is_playing"_s, isPlaying },
        { u"updated_at"_s, BackendDate::text(updatedAt) } };
    // Without an address to send, the key is left out of the object, not written as null.
    if (const std::optional<QString> poster = address(posterURL))
        object.insert(u"poster_url"_s, *poster);
    return object;
}

void readFields(StrictJson::FieldReader& in, WatchSession& out)
{
    out.id = in.required<QString>(WatchRowsKey("id"));
    out.hostID = in.required<QString>(WatchRowsKey("host_id"));
    out.hostName = in.required<QString>(WatchRowsKey("host_name"));
    out.mediaKey = in.required<QString>(WatchRowsKey("media_key"));
    out.title = in.required<QString>(WatchRowsKey("title"));
    out.posterURL = in.optional<QString>(WatchRowsKey("poster_url"));
    // The host's seconds, within the bounds it writes them in: a backend made before them keeps any.
    out.position = BackendRow::seconds(in.required<double>(WatchRowsKey("position")));
    out.duration = BackendRow::seconds(in.required<double>(WatchRowsKey("duration")));
    out.isPlaying = in.required<bool>(WatchRowsKey("is_playing"));
    // `BackendDate` does the parsing of the backend's date; only the instant inside it is kept.
    out.updatedAt = in.required<BackendDate>(WatchRowsKey("updated_at")).value;
}

QJsonObject WatchParticipant::toJson() const
{
    // The name is cut only in the JSON, so the backend's copy can be shorter than the one in
    // memory.
    return QJsonObject { { u"session_id"_s, sessionID }, { u"user_id"_s, userID },
        { u"display_name"_s, BackendRow::cut(displayName, BackendRow::NameLength) },
        { u"last_seen"_s, BackendDate::text(lastSeen) } };
}

void readFields(StrictJson::FieldReader& in, WatchParticipant& out)
{
    out.sessionID = in.required<QString>(WatchRowsKey("session_id"));
    out.userID = in.required<QString>(WatchRowsKey("user_id"));
    out.displayName = in.required<QString>(WatchRowsKey("display_name"));
    out.lastSeen = in.required<BackendDate>(WatchRowsKey("last_seen")).value;
}
