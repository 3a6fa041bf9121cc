#include "Services/Account/BackendDate.h"

#include <QRegularExpression>

namespace {

constexpr int BackendDateSecondsPerMinute = 60;
constexpr int MinutesPerHour = 60;
constexpr int MillisecondDigits = 3;
// The years an ISO date-time writes in its four digits (Qt has no year 0).
constexpr int FirstWrittenYear = 1;
constexpr int LastWrittenYear = 9999;

// Qt's own ISO reading also takes a date alone and a time without offset (as local time): the
// shape is checked first, and the parts are read from it.
const QRegularExpression& shape()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d+))?(?:(Z)|([+-])(\d{2}):(\d{2}))$)"));
    return pattern;
}

int milliseconds(const QString& fraction)
{
    return fraction.left(MillisecondDigits).leftJustified(MillisecondDigits, QLatin1Char('0')).toInt();
}

} // namespace

QString BackendDate::text(const QDateTime& date)
{
    const QDateTime utc = date.toUTC();
    return utc.addMSecs(-utc.time().msec()).toString(Qt::ISODate);
}

std::optional<QDateTime> BackendDate::parse(const QString& text)
{
    const QRegularExpressionMatch match = shape().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&match](int group) { return match.captured(group).toInt(); };
    const QDate day(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6), milliseconds(match.captured(7)));
    int offset = 0;
    if (!match.hasCaptured(8)) {
        if (number(10) > 23 || number(11) >= MinutesPerHour)
            return std::nullopt;
        offset = (number(10) * MinutesPerHour + number(11)) * BackendDateSecondsPerMinute;
        if (match.captured(9) == QLatin1String("-"))
            offset = -offset;
    }
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime utc = QDateTime(day, time, Qt::OffsetFromUTC, offset).toUTC();
    // A date read must write back: an offset may carry it out of the years `text` writes.
    if (utc.date().year() < FirstWrittenYear || utc.date().year() > LastWrittenYear)
        return std::nullopt;
    return utc;
}

bool read(const QJsonValue& value, BackendDate& out, std::optional<StrictJson::Error>& error)
{
    if (!value.isString()) {
        StrictJson::failWrongType(error);
        return false;
    }
    const std::optional<QDateTime> date = BackendDate::parse(value.toString());
    if (!date) {
        error = StrictJson::Error { StrictJson::Error::Kind::unreadableDate, {}, value.toString() };
        return false;
    }
    out.value = *date;
    return true;
}
