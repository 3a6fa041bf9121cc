#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <limits>
#include <optional>

/// Lenient readers of the daemon's and the public indexes' replies: a member that is missing or of
/// another type takes the caller's default.
namespace JsonRead {

/// A JSON number without a fraction.
[[nodiscard]] inline std::optional<qint64> integer(const QJsonObject& object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number)
        return std::nullopt;
    return qint64(number);
}

/// Any JSON number, its fraction cut off, brought into 64 bits.
[[nodiscard]] inline qint64 truncated(const QJsonValue& value, qint64 fallback = 0)
{
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return fallback;
    const double number = value.toDouble();
    if (number >= double(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    if (number <= double(std::numeric_limits<qint64>::min()))
        return std::numeric_limits<qint64>::min();
    // A whole number beyond 2^53 keeps its exact value when the parser stored it as an integer.
    return value.toInteger(qint64(number));
}

[[nodiscard]] inline qint64 truncated(const QJsonObject& object, QLatin1String key, qint64 fallback = 0)
{
    return truncated(object.value(key), fallback);
}

[[nodiscard]] inline int integerOr(const QJsonObject& object, QLatin1String key, int fallback)
{
    const std::optional<qint64> value = integer(object, key);
    return value ? int(*value) : fallback;
}

[[nodiscard]] inline double numberOr(const QJsonObject& object, QLatin1String key, double fallback)
{
    const QJsonValue value = object.value(key);
    return value.isDouble() ? value.toDouble() : fallback;
}

[[nodiscard]] inline QString stringOr(const QJsonObject& object, QLatin1String key, const QString& fallback)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : fallback;
}

[[nodiscard]] inline bool boolOr(const QJsonObject& object, QLatin1String key, bool fallback)
{
    const QJsonValue value = object.value(key);
    return value.isBool() ? value.toBool() : fallback;
}

} // namespace JsonRead
