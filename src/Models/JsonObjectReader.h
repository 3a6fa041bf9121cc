#pragma once

#include "Models/JsonError.h"
#include "Models/Result.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <optional>

/// Strict reading of a JSON object's fields into a record. Each read checks presence and JSON type;
/// the first fault is kept and later reads return empty values, so a record is built field by field
/// and refused as a whole when `error()` is set. Optional fields accept a missing key or null.
class JsonObjectReader
{
public:
    explicit JsonObjectReader(QJsonObject object);

    /// A record read from a JSON object by `build`, which takes a reader and returns the record; the
    /// first fault refuses the whole record.
    template <typename Record, typename Build>
    [[nodiscard]] static Result<Record, JsonError> decode(const QJsonValue& value, Build build)
    {
        if (!value.isObject())
            return JsonError { JsonError::Kind::wrongType };
        JsonObjectReader reader(value.toObject());
        Record record = build(reader);
        if (reader.m_error)
            return *reader.m_error;
        return record;
    }

    [[nodiscard]] QString requiredString(QStringView key);
    [[nodiscard]] std::optional<QString> optionalString(QStringView key);
    [[nodiscard]] qint64 requiredInteger(QStringView key);
    [[nodiscard]] std::optional<qint64> optionalInteger(QStringView key);
    [[nodiscard]] double requiredNumber(QStringView key);
    [[nodiscard]] std::optional<double> optionalNumber(QStringView key);
    /// A date in the local state files' form: seconds since 1 January 2001 UTC.
    [[nodiscard]] QDateTime requiredDate(QStringView key);

    /// A text naming an enumeration case, read with the enumeration's own parser.
    template <typename Enum, typename Parser> [[nodiscard]] Enum requiredRawValue(QStringView key, Parser parse)
    {
        const QString raw = requiredString(key);
        if (m_error)
            return Enum {};
        if (const std::optional<Enum> value = parse(raw))
            return *value;
        fail(JsonError::Kind::unknownValue, key, raw);
        return Enum {};
    }

    [[nodiscard]] const std::optional<JsonError>& error() const { return m_error; }

private:
    /// The converted value under the key; none when it is missing or null (a fault when required) or
    /// when the conversion refuses it (a fault of type).
    template <typename T, typename Convert> std::optional<T> read(QStringView key, bool required, Convert convert);
    void fail(JsonError::Kind kind, QStringView key, const QString& value = {});

    QJsonObject m_object;
    std::optional<JsonError> m_error;
};

namespace JsonValues {

/// The whole number in a JSON number, when it has no fraction and fits in 64 bits.
[[nodiscard]] std::optional<qint64> integerOf(const QJsonValue& value);

/// An enumeration's JSON form: a string holding a raw value.
template <typename Enum, typename Parser>
[[nodiscard]] Result<Enum, JsonError> rawValueOf(const QJsonValue& value, Parser parse)
{
    if (!value.isString())
        return JsonError { JsonError::Kind::wrongType };
    if (const std::optional<Enum> parsed = parse(value.toString()))
        return *parsed;
    return JsonError { JsonError::Kind::unknownValue, {}, value.toString() };
}

} // namespace JsonValues
