#include "Models/JsonObjectReader.h"

#include "Models/JsonDate.h"

JsonObjectReader::JsonObjectReader(QJsonObject object)
    : m_object(std::move(object))
{
}

Result<QJsonObject, JsonError> JsonObjectReader::objectOf(const QJsonValue& value)
{
    if (!value.isObject())
        return JsonError { JsonError::Kind::wrongType };
    return value.toObject();
}

std::optional<QJsonValue> JsonObjectReader::present(QStringView key, bool required)
{
    if (m_error)
        return std::nullopt;
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull()) {
        if (required)
            fail(JsonError::Kind::missingKey, key);
        return std::nullopt;
    }
    return value;
}

void JsonObjectReader::fail(JsonError::Kind kind, QStringView key, const QString& value)
{
    if (!m_error)
        m_error = JsonError { kind, key.toString(), value };
}

std::optional<QString> JsonObjectReader::optionalString(QStringView key)
{
    const std::optional<QJsonValue> value = present(key, false);
    if (!value)
        return std::nullopt;
    if (!value->isString()) {
        fail(JsonError::Kind::wrongType, key);
        return std::nullopt;
    }
    return value->toString();
}

QString JsonObjectReader::requiredString(QStringView key)
{
    if (!present(key, true))
        return {};
    return optionalString(key).value_or(QString());
}

std::optional<qint64> JsonObjectReader::optionalInteger(QStringView key)
{
    const std::optional<QJsonValue> value = present(key, false);
    if (!value)
        return std::nullopt;
    const std::optional<qint64> whole = JsonValues::integerOf(*value);
    if (!whole)
        fail(JsonError::Kind::wrongType, key);
    return whole;
}

qint64 JsonObjectReader::requiredInteger(QStringView key)
{
    if (!present(key, true))
        return 0;
    return optionalInteger(key).value_or(0);
}

std::optional<double> JsonObjectReader::optionalNumber(QStringView key)
{
    const std::optional<QJsonValue> value = present(key, false);
    if (!value)
        return std::nullopt;
    if (!value->isDouble()) {
        fail(JsonError::Kind::wrongType, key);
        return std::nullopt;
    }
    return value->toDouble();
}

double JsonObjectReader::requiredNumber(QStringView key)
{
    if (!present(key, true))
        return 0;
    return optionalNumber(key).value_or(0);
}

QDateTime JsonObjectReader::requiredDate(QStringView key)
{
    const std::optional<QJsonValue> value = present(key, true);
    if (!value)
        return {};
    std::optional<QDateTime> date = JsonDate::fromJson(*value);
    if (!date) {
        fail(JsonError::Kind::wrongType, key);
        return {};
    }
    return *date;
}

namespace JsonValues {

std::optional<qint64> integerOf(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger() gives 0 for a fraction or an out-of-range number; comparing back catches both.
    const qint64 whole = value.toInteger();
    if (static_cast<double>(whole) != value.toDouble())
        return std::nullopt;
    return whole;
}

} // namespace JsonValues
