#include "Models/JsonObjectReader.h"

#include "Models/JsonDate.h"

namespace {

std::optional<QString> stringOf(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<double> numberOf(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

} // namespace

JsonObjectReader::JsonObjectReader(QJsonObject object)
    : m_object(std::move(object))
{
}

// Defined here because only the getters below instantiate it; a call from a template in the header
// would not link.
template <typename T, typename Convert>
std::optional<T> JsonObjectReader::read(QStringView key, bool required, Convert convert)
{
    if (m_error)
        return std::nullopt;
    const QJsonValue value = m_object.value(key);
    // An explicit null counts as absent: a required field then fails with `missingKey`, not
    // `wrongType`.
    if (value.isUndefined() || value.isNull()) {
        if (required)
            fail(JsonError::Kind::missingKey, key);
        return std::nullopt;
    }
    std::optional<T> converted = convert(value);
    if (!converted)
        fail(JsonError::Kind::wrongType, key);
    return converted;
}

void JsonObjectReader::fail(JsonError::Kind kind, QStringView key, const QString& value)
{
    if (!m_error)
        m_error = JsonError { kind, key.toString(), value };
}

QString JsonObjectReader::requiredString(QStringView key)
{
    return read<QString>(key, true, stringOf).value_or(QString());
}

std::optional<QString> JsonObjectReader::optionalString(QStringView key)
{
    return read<QString>(key, false, stringOf);
}

qint64 JsonObjectReader::requiredInteger(QStringView key)
{
    return read<qint64>(key, true, JsonValues::integerOf).value_or(0);
}

std::optional<qint64> JsonObjectReader::optionalInteger(QStringView key)
{
    return read<qint64>(key, false, JsonValues::integerOf);
}

double JsonObjectReader::requiredNumber(QStringView key)
{
    return read<double>(key, true, numberOf).value_or(0);
}

std::optional<double> JsonObjectReader::optionalNumber(QStringView key)
{
    return read<double>(key, false, numberOf);
}

QDateTime JsonObjectReader::requiredDate(QStringView key)
{
    return read<QDateTime>(key, true, JsonDate::fromJson).value_or(QDateTime());
}

namespace JsonValues {

std::optional<qint64> integerOf(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger() gives 0 for a fraction or an out-of-range number; comparing back catches both.
    const qint64 whole = value.toInteger();
    // For 2.5, `whole` is 0 and differs from 2.5, so the number is refused; for 3.0 both sides are
    // 3.
    if (static_cast<double>(whole) != value.toDouble())
        return std::nullopt;
    return whole;
}

} // namespace JsonValues
