/*
 * Checks the French texts made from durations, dates and file sizes, table by table. The rows sit
 * mostly on the edges: where rounding carries into the next unit, where singular turns to plural,
 * and where input is missing, negative, infinite or malformed. Functions that compare with the
 * present get a fixed `now`, so results do not depend on the clock.
 */
#include "Design/Format.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(FormatTest, DurationIsAClockText)
{
    // Rounding to whole seconds comes before the split into units: 3599.5 becomes 3600 and so
    // "1:00:00", never "59:60". Minutes are padded only when hours stand before them.
    const struct
    {
        double seconds;
        const char* text;
    } cases[] = {
        { 0, "0:00" },
        { 59.4, "0:59" },
        { 59.5, "1:00" },
        { 65, "1:05" },
        { 600, "10:00" },
        { 3599.4, "59:59" },
        { 3599.5, "1:00:00" },
        { 3725, "1:02:05" },
        { 36000, "10:00:00" },
        { -12, "0:00" },
        { std::numeric_limits<double>::quiet_NaN(), "0:00" },
        { std::numeric_limits<double>::infinity(), "0:00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format::duration(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

TEST(FormatTest, RuntimeInHoursAndTwoDigitMinutes)
{
    // 605 minutes is 10 h and 5 min, padded to "10 h 05", while whole hours drop the minutes. Zero
    // and negative runtimes give no text, like a missing one.
    const struct
    {
        std::optional<qint64> minutes;
        std::optional<QString> text;
    } cases[] = {
        { std::nullopt, std::nullopt },
        { 0, std::nullopt },
        { -5, std::nullopt },
        { 1, "1 min" },
        { 45, "45 min" },
        { 59, "59 min" },
        { 60, "1 h" },
        { 135, "2 h 15" },
        { 605, "10 h 05" },
        { 122, "2 h 02" },
        { 120, "2 h" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format::runtime(c.minutes), c.text) << c.minutes.value_or(-999);
}

TEST(FormatTest, RemainingTimeAgreesWithItsCount)
{
    // Seconds are rounded to whole minutes first: 89 gives 1, 90 gives 2, and 3570 (59.5 min)
    // gives 60, hence "1 h restante". The singular is kept for exactly one minute or one hour; "1
    // h 30" already takes the plural.
    const struct
    {
        double seconds;
        const char* text;
    } cases[] = {
        { 0, "moins d'une minute" },
        { 29, "moins d'une minute" },
        { -400, "moins d'une minute" },
        { std::numeric_limits<double>::infinity(), "moins d'une minute" },
        { 30, "1 min restante" },
        { 89, "1 min restante" },
        { 90, "2 min restantes" },
        { 3569, "59 min restantes" },
        { 3570, "1 h restante" },
        { 5400, "1 h 30 restantes" },
        { 7200, "2 h restantes" },
        { 7290, "2 h 02 restantes" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format::remaining(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

TEST(FormatTest, AirDateIsALongFrenchDateOfTheFirstTenCharacters)
{
    // Cutting to ten characters drops the time before any zone could shift the day, so 23:30 UTC
    // stays on the 5th. "2024-03-5" lacks a digit and 30 February does not exist, so neither gives
    // a date.
    const struct
    {
        std::optional<QString> text;
        std::optional<QString> date;
    } cases[] = {
        { "2024-03-05", "5 mars 2024" },
        { "2024-03-05T23:30:00Z", "5 mars 2024" },
        { "2023-12-01 08:00", "1 décembre 2023" },
        { "1999-08-31", "31 août 1999" },
        { "2024-02-29", "29 février 2024" },
        { "2024-03-5", std::nullopt },
        { "2024-02-30", std::nullopt },
        { "pas une date", std::nullopt },
        { "", std::nullopt },
        { std::nullopt, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format::airDate(c.text), c.date) << c.text.value_or("(none)").toStdString();
}

TEST(FormatTest, RelativeNamesTheLargestWholeUnit)
{
    const QDateTime now(QDate(2024, 6, 15), QTime(12, 0), Qt::UTC);
    // Units are cut, not rounded: 25 hours ago is "1 jour" and 14 months ago "1 an". Under a
    // minute no count is given, and the wording differs between past and future.
    const struct
    {
        QDateTime date;
        const char* text;
    } cases[] = {
        { now.addDays(-3), "il y a 3 jours" },
        { now.addDays(-1).addSecs(-3600), "il y a 1 jour" },
        { now.addSecs(2 * 3600 + 600), "dans 2 heures" },
        { now.addSecs(-61), "il y a 1 minute" },
        { now.addSecs(-60), "il y a 1 minute" },
        { now.addSecs(-59), "à l'instant" },
        { now, "à l'instant" },
        { now.addSecs(40), "dans un instant" },
        { now.addDays(-15), "il y a 2 semaines" },
        { now.addMonths(-5).addDays(-3), "il y a 5 mois" },
        { now.addYears(-1).addMonths(-2), "il y a 1 an" },
        { now.addYears(3), "dans 3 ans" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format::relative(c.date, now), QString::fromUtf8(c.text))
            << c.date.toString(Qt::ISODate).toStdString();
    // A missing date and an invalid one both give a dash, whereas dayAndTime() gives an empty
    // text.
    EXPECT_EQ(Format::relative(std::nullopt, now), QStringLiteral("—"));
    EXPECT_EQ(Format::relative(QDateTime(), now), QStringLiteral("—"));
}

TEST(FormatTest, FileSizeCountsBytesInTheSingularUpToOne)
{
    // Units are decimal, and rounding can carry into the next: 999,600 bytes would round to 1000
    // ko and so becomes 1 Mo. Negative sizes count as 0, and number and unit are held together by
    // a non-breaking space.
    const struct
    {
        qint64 bytes;
        const char16_t* text;
    } cases[] = {
        { -5, u"0\u00a0octet" },
        { 0, u"0\u00a0octet" },
        { 1, u"1\u00a0octet" },
        { 512, u"512\u00a0octets" },
        { 734'000, u"734\u00a0ko" },
        { 999'600, u"1\u00a0Mo" },
        { 1'400'000'000, u"1,4\u00a0Go" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format::fileSize(c.bytes), QString::fromUtf16(c.text)) << c.bytes;
}

TEST(FormatTest, DayAndTimeGivesTheDateWithAbbreviatedMonthAndTheTime)
{
    const QDateTime date(QDate(2024, 12, 12), QTime(14, 5));
    const QString text = Format::dayAndTime(date);
    // Only the two ends are checked, which leaves the words joining date and time free.
    EXPECT_TRUE(text.startsWith(QStringLiteral("12 déc. 2024"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("14:05"))) << text.toStdString();
    EXPECT_EQ(Format::dayAndTime(QDateTime()), QString());
}

} // namespace
