#include "Services/Account/FriendActivity.h"

#include "Services/Account/BackendDate.h"

using namespace Qt::StringLiterals;

namespace {

using FriendActivityKey = QLatin1StringView;

void friendActivityInsertIf(QJsonObject& object, const QString& key, const std::optional<QString>& value)
{
    if (value)
        object.insert(key, *value);
}

} // namespace

QJsonObject FriendActivity::toJson() const
{
    QJsonObject object { { u"user_id"_s, userID }, { u"display_name"_s, displayName }, { u"is_public"_s, isPublic },
        { u"updated_at"_s, BackendDate::text(updatedAt) } };
    friendActivityInsertIf(object, u"media_key"_s, mediaKey);
    friendActivityInsertIf(object, u"title"_s, title);
    friendActivityInsertIf(object, u"poster_url"_s, posterURL);
    friendActivityInsertIf(object, u"detail"_s, detail);
    return object;
}

void readFields(StrictJson::FieldReader& in, FriendActivity& out)
{
    out.userID = in.required<QString>(FriendActivityKey("user_id"));
    out.displayName = in.required<QString>(FriendActivityKey("display_name"));
    out.mediaKey = in.optional<QString>(FriendActivityKey("media_key"));
    out.title = in.optional<QString>(FriendActivityKey("title"));
    out.posterURL = in.optional<QString>(FriendActivityKey("poster_url"));
    out.detail = in.optional<QString>(FriendActivityKey("detail"));
    out.isPublic = in.required<bool>(FriendActivityKey("is_public"));
    out.updatedAt = in.required<BackendDate>(FriendActivityKey("updated_at")).value;
}
