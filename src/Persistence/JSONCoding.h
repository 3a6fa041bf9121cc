#pragma once

#include "Models/CastMember.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

/// JSON kept in the database's text columns. Unreadable JSON never fails a read: it gives the
/// empty or absent value, so one damaged column cannot hide a whole row.
namespace JSONCoding {

/// The JSON array of strings held by `text`; empty when the text is absent, not JSON, or holds
/// anything but an array of strings.
[[nodiscard]] QStringList decodeStrings(const std::optional<QString>& text);

/// A title's cast as `decodeList<CastMember>` reads it; the compact form this program writes is read
/// without building a JSON document.
[[nodiscard]] std::optional<QList<CastMember>> decodeCast(const std::optional<QString>& text);

/// The list as a compact JSON array ("[]" for an empty list).
[[nodiscard]] QString encodeStrings(const QStringList& strings);

/// The JSON array held by `text`, or none when the text is absent or not a JSON array.
[[nodiscard]] std::optional<QJsonArray> decodeArray(const std::optional<QString>& text);

/// The array as compact JSON text.
[[nodiscard]] QString encodeArray(const QJsonArray& array);

/// The records of a JSON array, read with `Record::fromJson`; none when the text is absent, not an
/// array, or any element fails to read (a list is taken whole or not at all).
template <typename Record> [[nodiscard]] std::optional<QList<Record>> decodeList(const std::optional<QString>& text)
{
    const std::optional<QJsonArray> array = decodeArray(text);
    if (!array)
        return std::nullopt;
    QList<Record> records;
    records.reserve(array->size());
    for (const QJsonValue& element : *array) {
        auto record = Record::fromJson(element);
        if (!record)
            return std::nullopt;
        records.append(std::move(record).value());
    }
    return records;
}

/// The records as a compact JSON array, each written with `toJson()`.
template <typename Record> [[nodiscard]] QString encodeList(const QList<Record>& records)
{
    QJsonArray array;
    for (const Record& record : records)
        array.append(record.toJson());
    return encodeArray(array);
}

} // namespace JSONCoding
