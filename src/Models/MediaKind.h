#pragma once

#include "Models/JsonError.h"
#include "Models/Result.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QString>
#include <array>
#include <optional>

/// Film or series. The raw values are the kind's text wherever it is stored or exchanged.
enum class MediaKind { movie, series };

/// Every kind, films first.
[[nodiscard]] std::array<MediaKind, 2> allMediaKinds();
[[nodiscard]] QString rawValue(MediaKind kind);
/// Exactly "movie" or "series"; anything else (other case included) is no kind.
[[nodiscard]] std::optional<MediaKind> mediaKindFromRawValue(QStringView text);

[[nodiscard]] QJsonValue toJson(MediaKind kind);
[[nodiscard]] Result<MediaKind, JsonError> mediaKindFromJson(const QJsonValue& value);
/// The MediaKind field of a record decoded with StrictJson.
bool read(const QJsonValue& value, MediaKind& out, std::optional<StrictJson::Error>& error);

inline size_t qHash(MediaKind kind, size_t seed = 0)
{
    return qHash(static_cast<int>(kind), seed);
}
