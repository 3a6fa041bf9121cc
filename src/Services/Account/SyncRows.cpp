/*
 * Turns the sync rows into the JSON objects of the backend's tables and back, and builds the text
 * keys by which rows are told apart. Each row type has a `toJson` for sending and a `readFields`
 * overload, chosen by the type of `out`, for answers. The two must use the same column names, or a
 * value sent would not be found when fetched. The functions share no state, and the readers check
 * nothing themselves: what a missing or mistyped column leads to is up to the `FieldReader`.
 */
#include "Services/Account/SyncRows.h"

#include "Services/Account/BackendRow.h"

using namespace Qt::StringLiterals;

namespace {

using SyncRowsKey = QLatin1StringView;

} // namespace

// Times go out without their fraction, so a row read back can differ under `operator==` from the
// one sent, though nothing changed.
QJsonObject ProgressRow::toJson() const
{
    QJsonObject object { { u"user_id"_s, userID }, { u"media_key"_s, mediaKey }, { u"season"_s, season },
        { u"episode"_s, episode }, { u"position"_s, position }, { u"duration"_s, duration }, { u"watched"_s, watched },
        { u"play_count"_s, playCount }, { u"last_played_at"_s, BackendRow::nullable(lastPlayedAt) },
        { u"updated_at"_s, BackendDate::text(updatedAt) } };
    // Only the parts' table has the column: a request names no column its table lacks.
    if (part)
        object.insert(u"part"_s, *part);
    return object;
}

// Serves the rows of both progress tables, hence the optional `part`: it stays empty for a row
// without that column.
void readFields(StrictJson::FieldReader& in, ProgressRow& out)
{
    out.userID = in.required<QString>(SyncRowsKey("user_id"));
    out.mediaKey = in.required<QString>(SyncRowsKey("media_key"));
    out.season = in.required<qint64>(SyncRowsKey("season"));
    out.episode = in.required<qint64>(SyncRowsKey("episode"));
    out.position = in.required<double>(SyncRowsKey("position"));
    out.duration = in.required<double>(SyncRowsKey("duration"));
    out.watched = in.required<bool>(SyncRowsKey("watched"));
    out.playCount = in.required<qint64>(SyncRowsKey("play_count"));
    // The date comes wrapped in a `BackendDate`, so it is unwrapped only when present; otherwise
    // `lastPlayedAt` keeps what `out` held, which is empty in a fresh row.
    if (const std::optional<BackendDate> played = in.optional<BackendDate>(SyncRowsKey("last_played_at")))
        out.lastPlayedAt = played->value;
    out.updatedAt = in.required<BackendDate>(SyncRowsKey("updated_at")).value;
    out.part = in.optional<qint64>(SyncRowsKey("part"));
}

// The moment of the reset is the row's only date: there is no separate `updated_at` to compare.
QJsonObject ResetRow::toJson() const
{
    return QJsonObject { { u"user_id"_s, userID }, { u"media_key"_s, mediaKey },
        { u"reset_at"_s, BackendDate::text(resetAt) } };
}

void readFields(StrictJson::FieldReader& in, ResetRow& out)
{
    out.userID = in.required<QString>(SyncRowsKey("user_id"));
    out.mediaKey = in.required<QString>(SyncRowsKey("media_key"));
    out.resetAt = in.required<BackendDate>(SyncRowsKey("reset_at")).value;
}

// The comment is cut to `CommentLength` only in the object sent; the row itself keeps the full
// text.
QJsonObject UserDataRow::toJson() const
{
    return QJsonObject { { u"user_id"_s, userID }, { u"media_key"_s, mediaKey }, { u"favorite"_s, favorite },
        { u"disliked"_s, BackendRow::nullable(disliked) }, { u"rating"_s, BackendRow::nullable(rating) },
        { u"comment"_s, BackendRow::nullable(BackendRow::cut(comment, BackendRow::CommentLength)) },
        { u"updated_at"_s, BackendDate::text(updatedAt) } };
}

void readFields(StrictJson::FieldReader& in, UserDataRow& out)
{
    out.userID = in.required<QString>(SyncRowsKey("user_id"));
    out.mediaKey = in.required<QString>(SyncRowsKey("media_key"));
    out.favorite = in.required<bool>(SyncRowsKey("favorite"));
    // Kept optional rather than defaulted to false, so that "no opinion" and "not disliked" stay
    // two distinct values.
    out.disliked = in.optional<bool>(SyncRowsKey("disliked"));
    out.rating = in.optional<qint64>(SyncRowsKey("rating"));
    out.comment = in.optional<QString>(SyncRowsKey("comment"));
    out.updatedAt = in.required<BackendDate>(SyncRowsKey("updated_at")).value;
}

QJsonObject HistoryEventRow::toJson() const
{
    return QJsonObject { { u"user_id"_s, userID }, { u"media_key"_s, mediaKey }, { u"season"_s, season },
        { u"episode"_s, episode }, { u"played_at"_s, BackendDate::text(playedAt) }, { u"position"_s, position },
        { u"duration"_s, duration }, { u"event"_s, event } };
}

// The event's name is taken as received, without a check against the known ones.
void readFields(StrictJson::FieldReader& in, HistoryEventRow& out)
{
    out.userID = in.required<QString>(SyncRowsKey("user_id"));
    out.mediaKey = in.required<QString>(SyncRowsKey("media_key"));
    out.season = in.required<qint64>(SyncRowsKey("season"));
    out.episode = in.required<qint64>(SyncRowsKey("episode"));
    out.playedAt = in.required<BackendDate>(SyncRowsKey("played_at")).value;
    out.position = in.required<double>(SyncRowsKey("position"));
    out.duration = in.required<double>(SyncRowsKey("duration"));
    out.event = in.required<QString>(SyncRowsKey("event"));
}

// Deletions waiting to be sent are also stored on this computer in this form, and
// `SyncService::forgetDeletions` finds them by `id`: renaming that column would leave stored
// entries unmatched.
QJsonObject CollectionRow::toJson() const
{
    return QJsonObject { { u"id"_s, id }, { u"user_id"_s, userID },
        { u"name"_s, BackendRow::cut(name, BackendRow::CollectionNameLength) },
        { u"note"_s, BackendRow::nullable(note) }, { u"sort_index"_s, sortIndex },
        { u"created_at"_s, BackendDate::text(createdAt) }, { u"updated_at"_s, BackendDate::text(updatedAt) },
        { u"deleted"_s, deleted } };
}

void readFields(StrictJson::FieldReader& in, CollectionRow& out)
{
    out.id = in.required<QString>(SyncRowsKey("id"));
    out.userID = in.required<QString>(SyncRowsKey("user_id"));
    out.name = in.required<QString>(SyncRowsKey("name"));
    out.note = in.optional<QString>(SyncRowsKey("note"));
    out.sortIndex = in.required<qint64>(SyncRowsKey("sort_index"));
    out.createdAt = in.required<BackendDate>(SyncRowsKey("created_at")).value;
    out.updatedAt = in.required<BackendDate>(SyncRowsKey("updated_at")).value;
    out.deleted = in.required<bool>(SyncRowsKey("deleted"));
}

QJsonObject CollectionItemRow::toJson() const
{
    return QJsonObject { { u"user_id"_s, userID }, { u"collection_id"_s, collectionID }, { u"media_key"_s, mediaKey },
        { u"added_at"_s, BackendDate::text(addedAt) } };
}

void readFields(StrictJson::FieldReader& in, CollectionItemRow& out)
{
    out.userID = in.required<QString>(SyncRowsKey("user_id"));
    out.collectionID = in.required<QString>(SyncRowsKey("collection_id"));
    out.mediaKey = in.required<QString>(SyncRowsKey("media_key"));
    out.addedAt = in.required<BackendDate>(SyncRowsKey("added_at")).value;
}

namespace SyncRows {

// Order counts, and an empty part keeps its separator: "a", "", "c" gives "a||c". An empty list
// gives an empty string.
QString key(const QStringList& parts)
{
    return parts.join(u'|');
}

// Position and duration are left out, so events differing only in those share a key. Media key
// "k", season 1, episode 2, played at 1000.7 seconds since the epoch, event "started" gives
// "k|1|2|1000|started"; the same event at 1000.2 gives the same key.
QString historyKey(const HistoryEventRow& row)
{
    return key({ row.mediaKey, QString::number(row.season), QString::number(row.episode),
        QString::number(row.playedAt.toSecsSinceEpoch()), row.event });
}

} // namespace SyncRows
