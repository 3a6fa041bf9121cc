/*
 * Turns numbers and dates into the French texts of the interface. Clock-like durations and
 * runtimes are put together by hand, decimals and air dates go through Qt's locale, and relative
 * dates and dates with a time go through ICU formatters kept one per thread. Input that cannot be
 * shown raises no error: depending on the function it becomes zero, a dash, an empty string or no
 * value.
 */
#include "Design/Format.h"

#include "Models/FrenchCount.h"

#include <QLocale>
#include <cmath>
#include <memory>
#include <unicode/datefmt.h>
#include <unicode/reldatefmt.h>

namespace {

// The test comes before the cast because converting NaN or infinity to an integer is undefined.
// Halves round up: 59.5 gives 60.
qint64 roundedNonNegative(double value)
{
    if (!std::isfinite(value) || value < 0)
        return 0;
    return qint64(std::round(value));
}

QString fromIcu(const icu::UnicodeString& text)
{
    // Both types hold UTF-16, so the units are copied as they are. The length is passed because
    // ICU's buffer need not end with a null.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

const icu::Locale& french()
{
    static const icu::Locale locale("fr_FR");
    return locale;
}

/// Whole calendar units from `earlier` to `later`, the largest one that is not zero.
struct Offset
{
    qint64 count = 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
};

// Expects `earlier` not to be after `later`. The remainder is dropped, not rounded: 15 January to
// 3 March is one month, whatever the days left over.
Offset largestUnit(const QDateTime& earlier, const QDateTime& later)
{
    qint64 years = 0;
    // Each try adds the whole count to the same start rather than one year to the last result, so
    // a 29 February moved to the 28th in common years is itself again in a leap year. The months
    // below work alike.
    while (earlier.addYears(int(years + 1)) <= later)
        ++years;
    const QDateTime afterYears = earlier.addYears(int(years));
    qint64 months = 0;
    while (afterYears.addMonths(int(months + 1)) <= later)
        ++months;
    // What remains after whole years and months is split by elapsed seconds: 10 days give 1 week,
    // which wins over the 3 days left.
    const qint64 seconds = afterYears.addMonths(int(months)).secsTo(later);
    const qint64 days = seconds / 86400;
    const Offset candidates[] = {
        { years, UDAT_REL_UNIT_YEAR },
        { months, UDAT_REL_UNIT_MONTH },
        { days / 7, UDAT_REL_UNIT_WEEK },
        { days % 7, UDAT_REL_UNIT_DAY },
        { seconds % 86400 / 3600, UDAT_REL_UNIT_HOUR },
        { seconds % 3600 / 60, UDAT_REL_UNIT_MINUTE },
    };
    for (const Offset& candidate : candidates) {
        if (candidate.count != 0)
            return candidate;
    }
    // Reached only under a minute, which `relative` answers before calling.
    return { seconds % 60, UDAT_REL_UNIT_SECOND };
}

/// "1 h", "2 h 02": minutes after the hours always take two digits.
QString hoursAndMinutes(qint64 minutes)
{
    const qint64 rest = minutes % 60;
    if (rest == 0)
        return QStringLiteral("%1 h").arg(minutes / 60);
    return QStringLiteral("%1 h %2").arg(minutes / 60).arg(rest, 2, 10, QLatin1Char('0'));
}

} // namespace

namespace Format {

QString duration(double seconds)
{
    // Rounded before the split, so the seconds never read 60: 59.7 gives "1:00" and 3599.6 gives
    // "1:00:00".
    const qint64 total = roundedNonNegative(seconds);
    const qint64 h = total / 3600;
    const qint64 m = total % 3600 / 60;
    const qint64 s = total % 60;
    if (total < 3600)
        return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
}

std::optional<QString> runtime(std::optional<qint64> minutes)
{
    // A runtime of zero or less counts as unknown, like an absent one.
    if (!minutes || *minutes < 1)
        return std::nullopt;
    if (*minutes < 60)
        return QStringLiteral("%1 min").arg(*minutes);
    return hoursAndMinutes(*minutes);
}

QString remaining(double seconds)
{
    // Rounded to the nearest minute: 29 seconds give 0 and the text below, 30 give 1, and 90 give
    // 2.
    const qint64 minutes = roundedNonNegative((std::isfinite(seconds) ? seconds : 0) / 60);
    if (minutes < 1)
        return QStringLiteral("moins d'une minute");
    // Sixty minutes are written "1 h", so the adjective stays singular there, while 90 minutes
    // give "1 h 30 restantes".
    const QString left
        = FrenchCount::isPlural(minutes) && minutes != 60 ? QStringLiteral(" restantes") : QStringLiteral(" restante");
    return (minutes < 60 ? QStringLiteral("%1 min").arg(minutes) : hoursAndMinutes(minutes)) + left;
}

QString relative(const std::optional<QDateTime>& date, const QDateTime& now)
{
    if (!date || !date->isValid())
        return QStringLiteral("—");
    // One formatter per thread: ICU formatters are not to be shared between threads.
    thread_local UErrorCode created = U_ZERO_ERROR;
    // Built at the thread's first call that gets here, its outcome kept in `created`; a failure
    // then gives the dash at each later one too.
    thread_local const icu::RelativeDateTimeFormatter formatter(
        french(), nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, created);
    if (U_FAILURE(created))
        return QStringLiteral("—");
    // Both dates are taken to local time so that the steps by year and month follow the same
    // calendar.
    const QDateTime then = date->toLocalTime();
    const QDateTime from = now.toLocalTime();
    const bool past = then <= from;
    // Seconds are no news: under a minute is now.
    if (std::abs(then.secsTo(from)) < 60)
        return past ? QStringLiteral("à l'instant") : QStringLiteral("dans un instant");
    // The earlier date always goes first; the direction comes back below as the sign of the count,
    // -2 days reading "il y a 2 jours" and 2 days "dans 2 jours".
    const Offset offset = past ? largestUnit(then, from) : largestUnit(from, then);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text;
    formatter.formatNumeric(past ? -double(offset.count) : double(offset.count), offset.unit, text, status);
    return U_SUCCESS(status) ? fromIcu(text) : QStringLiteral("—");
}

std::optional<QString> airDate(const std::optional<QString>& text)
{
    if (!text || text->size() < 10)
        return std::nullopt;
    // Only the first ten characters are read, so "2024-05-03T20:00:00Z" gives "3 mai 2024", with
    // no time zone conversion.
    const QDate date = QDate::fromString(text->left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    return QLocale(QLocale::French, QLocale::France).toString(date, QStringLiteral("d MMMM yyyy"));
}

QString dayAndTime(const QDateTime& date)
{
    // ICU hands over the formatter's ownership and returns null when it cannot make one, hence the
    // test below.
    thread_local const std::unique_ptr<icu::DateFormat> formatter(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort, french()));
    if (!formatter || !date.isValid())
        return QString();
    icu::UnicodeString text;
    // A UDate is a count of milliseconds since 1970 in UTC; the text is in ICU's default time
    // zone, not the one `date` carries.
    formatter->format(UDate(date.toMSecsSinceEpoch()), text);
    return fromIcu(text);
}

} // namespace Format

QString Format::decimal(double value, int decimals)
{
    return QLocale(QLocale::French).toString(std::isfinite(value) ? value : 0.0, 'f', decimals);
}

QString Format::decade(int firstYear)
{
    return QStringLiteral("Années ") + QString::number(firstYear);
}

QString Format::fileSize(qint64 bytes)
{
    if (bytes < 1000)
        return QStringLiteral("%1\u00a0octet%2").arg(std::max<qint64>(bytes, 0)).arg(FrenchCount::pluralS(bytes));
    struct Unit
    {
        const char16_t* name;
        int decimals;
    };
    static constexpr Unit Units[] = { { u"ko", 0 }, { u"Mo", 1 }, { u"Go", 2 }, { u"To", 2 }, { u"Po", 2 } };
    double value = double(bytes) / 1000;
    std::size_t unit = 0;
    // A value that rounds up to 1000 of its unit is written in the next one ("1 Mo", not "1000 Ko").
    const auto rounded
        = [&] { return std::round(value * std::pow(10, Units[unit].decimals)) / std::pow(10, Units[unit].decimals); };
    // 999,600 bytes are 999.6 ko, which rounds to 1000, so the value becomes 0.9996 and is written
    // "1 Mo". The last unit has no next one and keeps larger values.
    while (unit + 1 < std::size(Units) && rounded() >= 1000) {
        value /= 1000;
        ++unit;
    }
    QString number = QLocale(QLocale::French).toString(rounded(), 'f', Units[unit].decimals);
    // Zeros are trimmed only after a decimal comma: "1,50" becomes "1,5" and "2,00" becomes "2",
    // while "100" keeps its zeros.
    if (number.contains(u',')) {
        while (number.endsWith(u'0'))
            number.chop(1);
        if (number.endsWith(u','))
            number.chop(1);
    }
    return number + u'\u00a0' + QString::fromUtf16(Units[unit].name);
}
