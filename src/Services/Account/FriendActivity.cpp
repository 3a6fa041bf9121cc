/*
 * Converts one account's activity row between its struct and the backend's JSON, under the same
 * eight keys in both directions, so toJson and readFields must change together. Writing bounds the
 * texts and the poster address, while reading takes the strings at whatever length they arrive.
 */
#include "Services/Account/FriendActivity.h"

#include "Services/Account/BackendRow.h"

using namespace Qt::StringLiterals;

namespace {

using FriendActivityKey = QLatin1StringView;

} // namespace

QJsonObject FriendActivity::toJson() const
{
    using namespace BackendRow;
    return QJsonObject { { u"user_id"_s, userID }, { u"display_name"_s, cut(displayName, NameLength) },
        { u"media_key"_s, nullable(cut(mediaKey, KeyLength)) }, { u"title"_s, nullable(cut(title, TitleLength)) },
        { u"poster_url"_s, nullable(address(posterURL)) }, { u"detail"_s, nullable(cut(detail, TitleLength)) },
        { u"is_public"_s, isPublic }, { u"updated_at"_s, BackendDate::text(updatedAt) } };
}

void readFields(StrictJson::FieldReader& in, FriendActivity& out)
{
    // The four optional reads match the four keys toJson may write as null. The required ones are
    // filled in every row it writes.
    out.userID = in.required<QString>(FriendActivityKey("user_id"));
    out.displayName = in.required<QString>(FriendActivityKey("display_name"));
    out.mediaKey = in.optional<QString>(FriendActivityKey("media_key"));
    out.title = in.optional<QString>(FriendActivityKey("title"));
    out.posterURL = in.optional<QString>(FriendActivityKey("poster_url"));
    out.detail = in.optional<QString>(FriendActivityKey("detail"));
    out.isPublic = in.required<bool>(FriendActivityKey("is_public"));
    out.updatedAt = in.required<BackendDate>(FriendActivityKey("updated_at")).value;
}
