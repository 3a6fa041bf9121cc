#pragma once

#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <optional>

/// JSON kept in the database's text columns. Unreadable JSON never fails a read: it gives the
/// empty or absent value, so one damaged column cannot hide a whole row.
namespace JSONCoding {

/// The JSON array of strings held by `text`; empty when the text is absent, not JSON, or holds
/// anything but an array of strings.
[[nodiscard]] QStringList decodeStrings(const std::optional<QString>& text);

/// The list as a compact JSON array ("[]" for an empty list).
[[nodiscard]] QString encodeStrings(const QStringList& strings);

/// The JSON array held by `text`, or none when the text is absent or not a JSON array.
[[nodiscard]] std::optional<QJsonArray> decodeArray(const std::optional<QString>& text);

/// The array as compact JSON text.
[[nodiscard]] QString encodeArray(const QJsonArray& array);

} // namespace JSONCoding
