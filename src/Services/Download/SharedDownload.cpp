/*
 * Turns shared-download rows into the backend's JSON and back. A row is read whole by readFields
 * and written whole by its toJson, under the same column names, so a renamed column must change in
 * both. The other structs build partial bodies that carry just the columns they change, so one
 * side's progress or departure does not overwrite what the other side wrote in the meantime.
 */
#include "Services/Download/SharedDownload.h"

#include "Services/Account/BackendDate.h"
#include "Services/Account/BackendRow.h"

using namespace Qt::StringLiterals;

namespace {
using SharedDownloadKey = QLatin1StringView;

template <typename T> void insertPresent(QJsonObject& object, const QString& key, const std::optional<T>& value)
{
    // Testing the optional itself lets a present 0 or false through: progress 0.0 is written,
    // unset progress gives no key.
    if (value)
        object.insert(key, *value);
}
} // namespace

QJsonObject SharedDownload::toJson() const
{
    using namespace BackendRow;
    QJsonObject object { { u"host_id"_s, hostID }, { u"guest_id"_s, guestID },
        { u"media_key"_s, cut(mediaKey, KeyLength) }, { u"title"_s, cut(title, TitleLength) }, { u"magnet"_s, magnet },
        { u"starts_at"_s, BackendDate::text(startsAt) }, { u"state"_s, state } };
    insertPresent(object, u"id"_s, id);
    // Unlike a title, an address cannot be shortened and still work, so it goes through address
    // rather than cut.
    insertPresent(object, u"poster_url"_s, address(posterURL));
    insertPresent(object, u"source"_s, cut(source, SourceLength));
    insertPresent(object, u"host_progress"_s, hostProgress);
    insertPresent(object, u"guest_progress"_s, guestProgress);
    if (hostSeenAt)
        object.insert(u"host_seen_at"_s, BackendDate::text(*hostSeenAt));
    if (guestSeenAt)
        object.insert(u"guest_seen_at"_s, BackendDate::text(*guestSeenAt));
    insertPresent(object, u"host_left"_s, hostLeft);
    insertPresent(object, u"guest_left"_s, guestLeft);
    return object;
}

void readFields(StrictJson::FieldReader& in, SharedDownload& out)
{
    // Unwraps the parsed BackendDate to its plain date, keeping absence as nullopt.
    const auto optionalDate = [&in](SharedDownloadKey key) -> std::optional<QDateTime> {
        const std::optional<BackendDate> date = in.optional<BackendDate>(key);
        return date ? std::optional(date->value) : std::nullopt;
    };
    out.id = in.optional<QString>(SharedDownloadKey("id"));
    out.hostID = in.required<QString>(SharedDownloadKey("host_id"));
    out.guestID = in.required<QString>(SharedDownloadKey("guest_id"));
    out.mediaKey = in.required<QString>(SharedDownloadKey("media_key"));
    out.title = in.required<QString>(SharedDownloadKey("title"));
    out.posterURL = in.optional<QString>(SharedDownloadKey("poster_url"));
    out.magnet = in.required<QString>(SharedDownloadKey("magnet"));
    out.source = in.optional<QString>(SharedDownloadKey("source"));
    out.startsAt = in.required<BackendDate>(SharedDownloadKey("starts_at")).value;
    out.state = in.required<QString>(SharedDownloadKey("state"));
    out.hostProgress = in.optional<double>(SharedDownloadKey("host_progress"));
    out.guestProgress = in.optional<double>(SharedDownloadKey("guest_progress"));
    out.hostSeenAt = optionalDate(SharedDownloadKey("host_seen_at"));
    out.guestSeenAt = optionalDate(SharedDownloadKey("guest_seen_at"));
    out.hostLeft = in.optional<bool>(SharedDownloadKey("host_left"));
    out.guestLeft = in.optional<bool>(SharedDownloadKey("guest_left"));
}

QJsonObject SharedDownloadPatch::toJson() const
{
    QJsonObject object { { u"state"_s, state } };
    if (startsAt)
        object.insert(u"starts_at"_s, BackendDate::text(*startsAt));
    return object;
}

QJsonObject SharedDownloadAvancement::toJson() const
{
    // Progress and its time go out together, because shouldPublish later judges the age of the
    // stored progress by that time. With host true and progress 0.4 the body holds host_progress
    // and host_seen_at, and no guest column.
    return host ? QJsonObject { { u"host_progress"_s, progress }, { u"host_seen_at"_s, BackendDate::text(seenAt) } }
                : QJsonObject { { u"guest_progress"_s, progress }, { u"guest_seen_at"_s, BackendDate::text(seenAt) } };
}

SharedDownloadDepart SharedDownloadDepart::of(const SharedDownload& row, const QString& me)
{
    const bool host = row.hostedBy(me);
    // The flag read is the other side's: a host leaving a row whose guestLeft is true gets { true,
    // true }, while an absent flag counts as still there. An account that is not the host is taken
    // for the guest, so `me` must belong to the row.
    return { host, (host ? row.guestLeft : row.hostLeft).value_or(false) };
}

QJsonObject SharedDownloadDepart::toJson() const
{
    QJsonObject object { { host ? u"host_left"_s : u"guest_left"_s, true } };
    // The first departure leaves the state alone, so the row stays live for the side that remains.
    if (cancels)
        object.insert(u"state"_s, u"cancelled"_s);
    return object;
}
