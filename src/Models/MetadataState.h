#pragma once

#include "Models/JsonError.h"
#include "Models/Result.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QString>
#include <optional>

/// How far the identification of a title has come.
enum class MetadataState {
    pending, ///< not yet identified: a title new to the library starts here
    matched, ///< identified against TMDB
    unmatched, ///< identification ran and found no acceptable match
    failed, ///< identification could not be completed
};

[[nodiscard]] QString rawValue(MetadataState state);
[[nodiscard]] std::optional<MetadataState> metadataStateFromRawValue(QStringView text);

[[nodiscard]] QJsonValue toJson(MetadataState state);
[[nodiscard]] Result<MetadataState, JsonError> metadataStateFromJson(const QJsonValue& value);
/// The MetadataState field of a record decoded with StrictJson.
bool read(const QJsonValue& value, MetadataState& out, std::optional<StrictJson::Error>& error);

inline size_t qHash(MetadataState state, size_t seed = 0)
{
    return qHash(static_cast<int>(state), seed);
}
