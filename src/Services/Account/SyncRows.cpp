#include "Services/Account/SyncRows.h"

#include "Services/Account/BackendDate.h"

using namespace Qt::StringLiterals;

namespace {

using Key = QLatin1StringView;

template <typename T> void insertIf(QJsonObject& object, const char* key, const std::optional<T>& value)
{
    if (value)
        object.insert(QLatin1StringView(key), *value);
}

} // namespace

QJsonObject ProgressRow::toJson() const
{
    QJsonObject object { { u"user_id"_s, userID }, { u"media_key"_s, mediaKey }, { u"season"_s, season },
        { u"episode"_s, episode }, { u"position"_s, position }, { u"duration"_s, duration }, { u"watched"_s, watched },
        { u"play_count"_s, playCount }, { u"updated_at"_s, BackendDate::text(updatedAt) } };
    if (lastPlayedAt)
        object.insert(u"last_played_at"_s, BackendDate::text(*lastPlayedAt));
    return object;
}

void readFields(StrictJson::FieldReader& in, ProgressRow& out)
{
    out.userID = in.required<QString>(Key("user_id"));
    out.mediaKey = in.required<QString>(Key("media_key"));
    out.season = in.required<qint64>(Key("season"));
    out.episode = in.required<qint64>(Key("episode"));
    out.position = in.required<double>(Key("position"));
    out.duration = in.required<double>(Key("duration"));
    out.watched = in.required<bool>(Key("watched"));
    out.playCount = in.required<qint64>(Key("play_count"));
    if (const std::optional<BackendDate> played = in.optional<BackendDate>(Key("last_played_at")))
        out.lastPlayedAt = played->value;
    out.updatedAt = in.required<BackendDate>(Key("updated_at")).value;
}

QJsonObject UserDataRow::toJson() const
{
    QJsonObject object { { u"user_id"_s, userID }, { u"media_key"_s, mediaKey }, { u"favorite"_s, favorite },
        { u"updated_at"_s, BackendDate::text(updatedAt) } };
    insertIf(object, "disliked", disliked);
    insertIf(object, "rating", rating);
    insertIf(object, "comment", comment);
    return object;
}

void readFields(StrictJson::FieldReader& in, UserDataRow& out)
{
    out.userID = in.required<QString>(Key("user_id"));
    out.mediaKey = in.required<QString>(Key("media_key"));
    out.favorite = in.required<bool>(Key("favorite"));
    out.disliked = in.optional<bool>(Key("disliked"));
    out.rating = in.optional<qint64>(Key("rating"));
    out.comment = in.optional<QString>(Key("comment"));
    out.updatedAt = in.required<BackendDate>(Key("updated_at")).value;
}

QJsonObject HistoryEventRow::toJson() const
{
    return QJsonObject { { u"user_id"_s, userID }, { u"media_key"_s, mediaKey }, { u"season"_s, season },
        { u"episode"_s, episode }, { u"played_at"_s, BackendDate::text(playedAt) }, { u"position"_s, position },
        { u"duration"_s, duration }, { u"event"_s, event } };
}

void readFields(StrictJson::FieldReader& in, HistoryEventRow& out)
{
    out.userID = in.required<QString>(Key("user_id"));
    out.mediaKey = in.required<QString>(Key("media_key"));
    out.season = in.required<qint64>(Key("season"));
    out.episode = in.required<qint64>(Key("episode"));
    out.playedAt = in.required<BackendDate>(Key("played_at")).value;
    out.position = in.required<double>(Key("position"));
    out.duration = in.required<double>(Key("duration"));
    out.event = in.required<QString>(Key("event"));
}

QJsonObject CollectionRow::toJson() const
{
    QJsonObject object { { u"id"_s, id }, { u"user_id"_s, userID }, { u"name"_s, name },
        { u"sort_index"_s, sortIndex }, { u"created_at"_s, BackendDate::text(createdAt) },
        { u"updated_at"_s, BackendDate::text(updatedAt) }, { u"deleted"_s, deleted } };
    insertIf(object, "note", note);
    return object;
}

void readFields(StrictJson::FieldReader& in, CollectionRow& out)
{
    out.id = in.required<QString>(Key("id"));
    out.userID = in.required<QString>(Key("user_id"));
    out.name = in.required<QString>(Key("name"));
    out.note = in.optional<QString>(Key("note"));
    out.sortIndex = in.required<qint64>(Key("sort_index"));
    out.createdAt = in.required<BackendDate>(Key("created_at")).value;
    out.updatedAt = in.required<BackendDate>(Key("updated_at")).value;
    out.deleted = in.required<bool>(Key("deleted"));
}

QJsonObject CollectionItemRow::toJson() const
{
    return QJsonObject { { u"user_id"_s, userID }, { u"collection_id"_s, collectionID }, { u"media_key"_s, mediaKey },
        { u"added_at"_s, BackendDate::text(addedAt) } };
}

void readFields(StrictJson::FieldReader& in, CollectionItemRow& out)
{
    out.userID = in.required<QString>(Key("user_id"));
    out.collectionID = in.required<QString>(Key("collection_id"));
    out.mediaKey = in.required<QString>(Key("media_key"));
    out.addedAt = in.required<BackendDate>(Key("added_at")).value;
}

namespace SyncRows {

QString key(const QStringList& parts)
{
    return parts.join(u'|');
}

QString historyKey(const HistoryEventRow& row)
{
    return key({ row.mediaKey, QString::number(row.season), QString::number(row.episode),
        QString::number(row.playedAt.toSecsSinceEpoch()), row.event });
}

} // namespace SyncRows
