/*
 * Converts a cast entry to and from JSON and hashes it. Writing and reading share the same five
 * key names, so a key renamed on one side must be renamed on the other, or entries already written
 * can no longer be read back.
 */
#include "Models/CastMember.h"

#include "Models/Hashing.h"
#include "Models/StrictJson.h"

using namespace Qt::Literals::StringLiterals;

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
    return recordFromJson<CastMember>(value);
}

void readFields(StrictJson::FieldReader& in, CastMember& out)
{
    out.id = in.required<qint64>("id"_L1);
    out.name = in.required<QString>("name"_L1);
    out.character = in.optional<QString>("character"_L1);
    out.profilePath = in.optional<QString>("profilePath"_L1);
    out.order = in.required<qint64>("order"_L1);
}

size_t qHash(const CastMember& member, size_t seed)
{
    // Only fields that the defaulted equality also compares may enter here, otherwise equal
    // members could hash differently.
    return Hashing::combine(seed, member.id, member.name, member.character, member.profilePath, member.order);
}
