/*
 * Converts a profile to and from the JSON of the local copy. The text fields go through
 * VimboProfileFields, and toJson() and readFields() add only the last-seen date around them, so a
 * caller with another date form can reuse the text part.
 */
#include "Models/VimboProfile.h"

#include "Models/JsonDate.h"

using namespace Qt::StringLiterals;

namespace {

using Key = QLatin1StringView;

// An absent value writes no key at all, rather than a null.
void insertIf(QJsonObject& object, const QString& key, const std::optional<QString>& value)
{
    if (value)
        object.insert(key, *value);
}

} // namespace

QString VimboProfile::shownName() const
{
    return displayName.value_or(u"@"_s + handle);
}

QJsonObject VimboProfile::toJson() const
{
    QJsonObject object = VimboProfileFields::textJson(*this);
    if (lastSeenAt)
        object.insert(u"last_seen_at"_s, JsonDate::toJson(*lastSeenAt));
    return object;
}

void readFields(StrictJson::FieldReader& in, VimboProfile& out)
{
    VimboProfileFields::readText(in, out);
    out.lastSeenAt = in.optional<QDateTime>(Key("last_seen_at"));
}

namespace VimboProfileFields {

void readText(StrictJson::FieldReader& in, VimboProfile& out)
{
    out.userID = in.required<QString>(Key("user_id"));
    out.handle = in.required<QString>(Key("handle"));
    out.displayName = in.optional<QString>(Key("display_name"));
    out.avatar = in.optional<QString>(Key("avatar"));
    // size() counts UTF-16 units: a text of exactly 65,536 is kept, one of 65,537 is dropped, and
    // the rest of the profile is still read.
    if (out.avatar && out.avatar->size() > VimboProfile::MaximumAvatarText)
        out.avatar.reset();
    out.appVersion = in.optional<QString>(Key("app_version"));
}

QJsonObject textJson(const VimboProfile& profile)
{
    QJsonObject object { { u"user_id"_s, profile.userID }, { u"handle"_s, profile.handle } };
    insertIf(object, u"display_name"_s, profile.displayName);
    insertIf(object, u"avatar"_s, profile.avatar);
    insertIf(object, u"app_version"_s, profile.appVersion);
    return object;
}

} // namespace VimboProfileFields
