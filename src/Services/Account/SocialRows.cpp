/*
 * Maps the social service's rows to and from the backend's JSON. Rows that are read have a
 * readFields, rows that are sent have a toJson, and the profile and friend link have both. The
 * profile's text fields are delegated to VimboProfileFields, so only its date is handled here.
 */
#include "Services/Account/SocialRows.h"

#include "Services/Account/BackendRow.h"

using namespace Qt::StringLiterals;

namespace {

using SocialRowsKey = QLatin1StringView;

} // namespace

QJsonObject ProfileRow::toJson() const
{
    QJsonObject object = VimboProfileFields::textJson(profile);
    if (profile.lastSeenAt)
        object.insert(u"last_seen_at"_s, BackendDate::text(*profile.lastSeenAt));
    return object;
}

void readFields(StrictJson::FieldReader& in, ProfileRow& out)
{
    VimboProfileFields::readText(in, out.profile);
    // Without a date the profile's lastSeenAt is left as it was.
    if (const std::optional<BackendDate> seen = in.optional<BackendDate>(SocialRowsKey("last_seen_at")))
        out.profile.lastSeenAt = seen->value;
}

void readFields(StrictJson::FieldReader& in, HandleHolder& out)
{
    out.userID = in.required<QString>(SocialRowsKey("user_id"));
}

QJsonObject NamePatch::toJson() const
{
    // The avatar is not among the keys, so a name edit does not send one; AvatarPatch leaves out
    // the display name in the same way.
    return { { u"user_id"_s, userID }, { u"handle"_s, handle },
        { u"display_name"_s, BackendRow::nullable(displayName) } };
}

QJsonObject AvatarPatch::toJson() const
{
    return { { u"user_id"_s, userID }, { u"handle"_s, handle }, { u"avatar"_s, BackendRow::nullable(avatar) } };
}

QJsonObject Signe::toJson() const
{
    // Carries no user id: the row to change is chosen by the filter of the update that sends it.
    return { { u"app_version"_s, appVersion }, { u"last_seen_at"_s, BackendDate::text(lastSeenAt) } };
}

QJsonObject VimboFriendLink::toJson() const
{
    return { { u"user_id"_s, userID }, { u"friend_id"_s, friendID }, { u"pinned"_s, pinned } };
}

void readFields(StrictJson::FieldReader& in, VimboFriendLink& out)
{
    out.userID = in.required<QString>(SocialRowsKey("user_id"));
    out.friendID = in.required<QString>(SocialRowsKey("friend_id"));
    out.pinned = in.required<bool>(SocialRowsKey("pinned"));
}

void readFields(StrictJson::FieldReader& in, FriendFavoriteRow& out)
{
    out.handle = in.required<QString>(SocialRowsKey("handle"));
    out.displayName = in.optional<QString>(SocialRowsKey("display_name"));
    out.mediaKey = in.required<QString>(SocialRowsKey("media_key"));
}
