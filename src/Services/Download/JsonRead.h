#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <limits>
#include <optional>

/// Lenient readers of the daemon's and the public indexes' replies: a member that is missing or of
/// another type takes the caller's default.
namespace JsonRead {

/// A JSON number without a fraction that fits in 64 bits. A number beyond 64 bits is refused, never
/// cast: the conversion would be undefined.
[[nodiscard]] inline std::optional<qint64> integer(const QJsonObject& object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    // toInteger() gives 0 for a fraction and for a number out of range; comparing back catches
    // both, while an integer the reply spelled exactly keeps all its digits.
    const qint64 whole = value.toInteger();
    if (double(whole) != value.toDouble())
        return std::nullopt;
    return whole;
}

/// Any JSON number, its fraction cut off, saturated at the ends of 64 bits; the fallback for
/// anything else.
[[nodiscard]] inline qint64 saturated(const QJsonValue& value, qint64 fallback = 0)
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

/// Any JSON number within 64 bits, its fraction dropped; the fallback for anything else.
[[nodiscard]] inline qint64 truncated(const QJsonObject& object, QLatin1String key, qint64 fallback = 0)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return fallback;
    const double number = std::trunc(value.toDouble());
    // 2^63 is the first double beyond qint64; the lowest, -2^63, still fits.
    constexpr double Beyond = 9223372036854775808.0;
    if (!std::isfinite(number) || number >= Beyond || number < -Beyond)
        return fallback;
    return qint64(number);
}

/// A whole number that fits in an int; the fallback for anything else.
[[nodiscard]] inline int integerOr(const QJsonObject& object, QLatin1String key, int fallback)
{
    const std::optional<qint64> value = integer(object, key);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return fallback;
    return int(*value);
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
