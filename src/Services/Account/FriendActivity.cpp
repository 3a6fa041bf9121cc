#include "Services/Account/FriendActivity.h"

#include "Services/Account/BackendDate.h"

using namespace Qt::StringLiterals;

namespace {

using Key = QLatin1StringView;

void insertIf(QJsonObject& object, const QString& key, const std::optional<QString>& value)
{
    if (value)
        object.insert(key, *value);
}

} // namespace

QJsonObject FriendActivity::toJson() const
{
    QJsonObject object { { u"user_id"_s, userID }, { u"display_name"_s, displayName }, { u"is_public"_s, isPublic },
        { u"updated_at"_s, BackendDate::text(updatedAt) } };
    insertIf(object, u"media_key"_s, mediaKey);
    insertIf(object, u"title"_s, title);
    insertIf(object, u"poster_url"_s, posterURL);
    insertIf(object, u"detail"_s, detail);
    return object;
}

void readFields(StrictJson::FieldReader& in, FriendActivity& out)
{
    out.userID = in.required<QString>(Key("user_id"));
    out.displayName = in.required<QString>(Key("display_name"));
    out.mediaKey = in.optional<QString>(Key("media_key"));
    out.title = in.optional<QString>(Key("title"));
    out.posterURL = in.optional<QString>(Key("poster_url"));
    out.detail = in.optional<QString>(Key("detail"));
    out.isPublic = in.required<bool>(Key("is_public"));
    out.updatedAt = in.required<BackendDate>(Key("updated_at")).value;
}
