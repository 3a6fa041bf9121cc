/*
 * Adapts values coming from QML to the Format functions, settling missing ones first and turning
 * an absent result into empty text.
 */
#include "QmlFormat.h"

#include "Design/Format.h"

#include <QDateTime>

namespace {

// An undefined from QML arrives as an invalid variant and a null as a valid variant holding null,
// so both are tested.
bool absent(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

} // namespace

QString QmlFormat::duration(double seconds)
{
    return Format::duration(seconds);
}

QString QmlFormat::runtime(const QVariant& minutes)
{
    if (absent(minutes))
        return QString();
    // The fraction is dropped, not rounded: 45.9 gives 45 minutes.
    return Format::runtime(qint64(minutes.toDouble())).value_or(QString());
}

QString QmlFormat::remaining(double seconds)
{
    return Format::remaining(seconds);
}

// The clock is read at each call, so a text already shown does not age until its binding runs
// again.
QString QmlFormat::relative(const QVariant& date)
{
    if (absent(date))
        return Format::relative(std::nullopt, QDateTime::currentDateTime());
    return Format::relative(date.toDateTime(), QDateTime::currentDateTime());
}

QString QmlFormat::airDate(const QVariant& text)
{
    if (absent(text))
        return QString();
    return Format::airDate(text.toString()).value_or(QString());
}

QString QmlFormat::dayAndTime(const QVariant& date)
{
    return absent(date) ? QString() : Format::dayAndTime(date.toDateTime());
}
