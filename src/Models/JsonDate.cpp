/*
 * Converts dates to and from seconds counted from the reference date, by shifting Unix time. The
 * reference instant itself is written as 0, and one day later as 86400.
 */
#include "Models/JsonDate.h"

#include "Models/StrictJson.h"

#include <cmath>

namespace JsonDate {

namespace {
constexpr double MillisecondsPerSecond = 1000.0;
// Far beyond any real date, small enough that the milliseconds fit in 64 bits.
constexpr double LimitSeconds = 1e13;
} // namespace

QJsonValue toJson(const QDateTime& date)
{
    const double unixSeconds = static_cast<double>(date.toMSecsSinceEpoch()) / MillisecondsPerSecond;
    return unixSeconds - static_cast<double>(ReferenceUnixTime.count());
}

std::optional<QDateTime> fromJson(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double unixSeconds = value.toDouble() + static_cast<double>(ReferenceUnixTime.count());
    // NaN needs its own test, since comparing it with the limit is false and would let it through.
    if (!std::isfinite(unixSeconds) || std::abs(unixSeconds) > LimitSeconds)
        return std::nullopt;
    // Rounded, not truncated: a fraction such as 0.1 has no exact binary form and could otherwise
    // land a millisecond low.
    const auto milliseconds = static_cast<qint64>(std::llround(unixSeconds * MillisecondsPerSecond));
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
}

} // namespace JsonDate

bool read(const QJsonValue& value, QDateTime& out, std::optional<StrictJson::Error>& error)
{
    const std::optional<QDateTime> date = JsonDate::fromJson(value);
    if (!date) {
        // On failure `out` keeps its former value.
        StrictJson::failWrongType(error);
        return false;
    }
    out = *date;
    return true;
}
