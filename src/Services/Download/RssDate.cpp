/*
 * Matches the whole text against one anchored pattern, reads its numbered groups into a date, a
 * time and a zone offset, then returns the moment in UTC. A part that cannot be read gets a value
 * outside its range, so the single test before the result turns it into "none".
 */
#include "Services/Download/RssDate.h"

#include "Platform/IcuRegex.h"

namespace {

const QString Pattern = QStringLiteral("^(?:Mon|Tue|Wed|Thu|Fri|Sat|Sun), ([0-9]{1,2}) "
                                       "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) ([0-9]{4}) "
                                       "([0-9]{2}):([0-9]{2}):([0-9]{2}) "
                                       "(?:([+-])([0-9]{2}):?([0-9]{2})|GMT|UTC|UT|Z)$");

// The values are the pattern's capture group numbers, counted by opening parenthesis: a capturing
// group added there shifts those after it.
enum Group { Day = 1, Month, Year, Hour, Minute, Second, ZoneSign, ZoneHours, ZoneMinutes };

int monthNumber(const QString& abbreviation)
{
    static const QStringList months { "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov",
        "dec" };
    // An unknown name gives -1 + 1 = 0, a month that QDate rejects.
    return int(months.indexOf(abbreviation.toLower())) + 1;
}

/// The zone's offset from UTC in seconds; none when out of range.
std::optional<int> zoneOffset(const IcuRegex::UnitMatch& match)
{
    if (match.groups.at(ZoneSign).isEmpty())
        return 0; // a named zone: UTC
    const int hours = IcuRegex::groupInteger(match, ZoneHours).value_or(99);
    const int minutes = IcuRegex::groupInteger(match, ZoneMinutes).value_or(99);
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    const int seconds = hours * 3600 + minutes * 60;
    return match.groups.at(ZoneSign) == QLatin1String("-") ? -seconds : seconds;
}

} // namespace

namespace RssDate {

std::optional<QDateTime> parse(QStringView text)
{
    const std::optional<IcuRegex::UnitMatch> match = IcuRegex::firstMatch(IcuRegex::cached(Pattern), text);
    if (!match)
        return std::nullopt;
    auto number = [&](int group) { return IcuRegex::groupInteger(*match, group).value_or(-1); };
    const QDate date(number(Year), monthNumber(match->groups.at(Month)), number(Day));
    const QTime time(number(Hour), number(Minute), number(Second));
    const std::optional<int> offset = zoneOffset(*match);
    if (!date.isValid() || !time.isValid() || !offset)
        return std::nullopt;
    // Local time minus the offset is UTC: 12:00:00 +0200 has the offset 7200 and becomes 10:00:00.
    return QDateTime(date, time, Qt::UTC).addSecs(-*offset);
}

} // namespace RssDate
