#pragma once

#include "Services/Account/BackendDate.h"

#include <QDateTime>
#include <QJsonValue>
#include <optional>

// What the rows written to the backend share. An upsert sets only the columns its objects name:
// an optional value left out keeps what the column held, so rows write an absent value as null,
// and every row of one kind carries the same keys (the REST layer refuses a body whose objects
// differ in keys).
namespace BackendRow {

/// The value, or null.
template <typename T> [[nodiscard]] QJsonValue nullable(const std::optional<T>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

/// The date in the backend's form, or null.
[[nodiscard]] inline QJsonValue nullable(const std::optional<QDateTime>& date)
{
    return date ? QJsonValue(BackendDate::text(*date)) : QJsonValue(QJsonValue::Null);
}

} // namespace BackendRow
