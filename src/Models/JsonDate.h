#pragma once

#include "Models/JsonError.h"

#include <QDateTime>
#include <QJsonValue>
#include <chrono>
#include <optional>

/// The date form of the local JSON state files: a number of seconds (fractions allowed) since
/// 1 January 2001 00:00:00 UTC, the reference date those files were first written with.
namespace JsonDate {

/// The reference date in Unix time.
inline constexpr std::chrono::seconds ReferenceUnixTime { 978307200 };

[[nodiscard]] QJsonValue toJson(const QDateTime& date);

/// The date in a JSON number; none for any other JSON value or a number out of QDateTime's range.
[[nodiscard]] std::optional<QDateTime> fromJson(const QJsonValue& value);

} // namespace JsonDate

/// A date field of a record decoded with StrictJson, in the form above.
bool read(const QJsonValue& value, QDateTime& out, std::optional<StrictJson::Error>& error);
