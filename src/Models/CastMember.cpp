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
    return JsonObjectReader::decode<CastMember>(value, [](JsonObjectReader& reader) {
        return CastMember {
            .id = reader.requiredInteger(u"id"),
            .name = reader.requiredString(u"name"),
            .character = reader.optionalString(u"character"),
            .profilePath = reader.optionalString(u"profilePath"),
            .order = reader.requiredInteger(u"order"),
        };
    });
}

size_t qHash(const CastMember& member, size_t seed)
{
    return Hashing::combine(seed, member.id, member.name, member.character, member.profilePath, member.order);
}
