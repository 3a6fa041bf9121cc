#include "Models/CastMember.h"

#include "Models/Hashing.h"
#include "Models/JsonObjectReader.h"

QJsonObject CastMember::toJson() const
{
    QJsonObject object { { QStringLiteral("id"), id }, { QStringLiteral("name"), name },
        { QStringLiteral("order"), order } };
    if (character)
        object.insert(u"character", *character);
    if (profilePath)
        object.insert(u"profilePath", *profilePath);
    return object;
}

Result<CastMember, JsonError> CastMember::fromJson(const QJsonValue& value)
{
    auto object = JsonObjectReader::objectOf(value);
    if (!object)
        return std::move(object).error();
    JsonObjectReader reader(*object);
    CastMember member {
        .id = reader.requiredInteger(u"id"),
        .name = reader.requiredString(u"name"),
        .character = reader.optionalString(u"character"),
        .profilePath = reader.optionalString(u"profilePath"),
        .order = reader.requiredInteger(u"order"),
    };
    if (reader.error())
        return *reader.error();
    return member;
}

size_t qHash(const CastMember& member, size_t seed)
{
    return Hashing::combine(seed, member.id, member.name, member.character, member.profilePath, member.order);
}
