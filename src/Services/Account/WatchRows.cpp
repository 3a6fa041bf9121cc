#include "Services/Account/WatchRows.h"

#include "Services/Account/BackendDate.h"

using namespace Qt::StringLiterals;

namespace {
using Key = QLatin1StringView;
}

QJsonObject WatchSession::toJson() const
{
    QJsonObject object { { u"id"_s, id }, { u"host_id"_s, hostID }, { u"host_name"_s, hostName },
        { u"media_key"_s, mediaKey }, { u"title"_s, title }, { u"position"_s, position }, { u"duration"_s, duration },
        { u"is_playing"_s, isPlaying }, { u"updated_at"_s, BackendDate::text(updatedAt) } };
    if (posterURL)
        object.insert(u"poster_url"_s, *posterURL);
    return object;
}

void readFields(StrictJson::FieldReader& in, WatchSession& out)
{
    out.id = in.required<QString>(Key("id"));
    out.hostID = in.required<QString>(Key("host_id"));
    out.hostName = in.required<QString>(Key("host_name"));
    out.mediaKey = in.required<QString>(Key("media_key"));
    out.title = in.required<QString>(Key("title"));
    out.posterURL = in.optional<QString>(Key("poster_url"));
    out.position = in.required<double>(Key("position"));
    out.duration = in.required<double>(Key("duration"));
    out.isPlaying = in.required<bool>(Key("is_playing"));
    out.updatedAt = in.required<BackendDate>(Key("updated_at")).value;
}

QJsonObject WatchParticipant::toJson() const
{
    return QJsonObject { { u"session_id"_s, sessionID }, { u"user_id"_s, userID }, { u"display_name"_s, displayName },
        { u"last_seen"_s, BackendDate::text(lastSeen) } };
}

void readFields(StrictJson::FieldReader& in, WatchParticipant& out)
{
    out.sessionID = in.required<QString>(Key("session_id"));
    out.userID = in.required<QString>(Key("user_id"));
    out.displayName = in.required<QString>(Key("display_name"));
    out.lastSeen = in.required<BackendDate>(Key("last_seen")).value;
}
