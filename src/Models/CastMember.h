#pragma once

#include "Models/JsonError.h"
#include "Models/Result.h"

#include <QJsonObject>
#include <QString>
#include <optional>

/// One cast entry of a title. A title's cast is kept as a JSON array of these.
struct CastMember
{
    qint64 id = 0; ///< TMDB identifier of the person
    QString name;
    std::optional<QString> character;
    std::optional<QString> profilePath; ///< address of the portrait image
    qint64 order = 0; ///< billing order as TMDB gives it, lower first

    /// Absent character and portrait leave their keys out.
    [[nodiscard]] QJsonObject toJson() const;
    /// "id", "name" and "order" are required; other keys are ignored.
    [[nodiscard]] static Result<CastMember, JsonError> fromJson(const QJsonValue& value);

    bool operator==(const CastMember&) const = default;
};

/// The fields of a CastMember, for StrictJson.
void readFields(StrictJson::FieldReader& in, CastMember& out);

// Only values and implicitly shared handles inside: lists of records grow by moving bytes.
Q_DECLARE_TYPEINFO(CastMember, Q_RELOCATABLE_TYPE);

[[nodiscard]] size_t qHash(const CastMember& member, size_t seed = 0);
