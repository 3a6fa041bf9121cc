/*
 * Checks the reading and writing of the backend's dates. A table of texts gives for each the UTC
 * instant expected, or nothing when it must be refused, and every date that is read is also
 * written and read again. A last test covers writing from another offset.
 */
#include "Services/Account/BackendDate.h"

#include <gtest/gtest.h>

namespace {

// Defined before the table, which uses it while the constants are initialised in order.
const QDateTime Noon = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

struct DateCase
{
    const char* name;
    QString text;
    std::optional<QDateTime> expected;
};

void PrintTo(const DateCase& c, std::ostream* out)
{
    *out << c.name;
}

// Digits beyond the millisecond are cut: .123456 gives 123 ms. The year limits apply after
// conversion to UTC: 23:59:59.9 at -05:30 on the last day of 9999 falls in year 10000, and 00:00
// at +00:01 on the first day of year 1 falls a minute before it.
const DateCase DateCases[] = {
    { "zulu", "2024-05-01T12:00:00Z", Noon },
    { "databaseOffset", "2024-05-01T12:00:00+00:00", Noon },
    { "microseconds", "2024-05-01T12:00:00.123456+00:00", Noon.addMSecs(123) },
    { "oneDigitFraction", "2024-05-01T12:00:00.5Z", Noon.addMSecs(500) },
    { "otherOffset", "2024-05-01T14:30:00+02:30", Noon },
    { "negativeOffset", "2024-05-01T07:00:00-05:00", Noon },
    { "dateAlone", "2024-05-01", std::nullopt },
    { "noOffset", "2024-05-01T12:00:00", std::nullopt },
    { "noSeconds", "2024-05-01T12:00Z", std::nullopt },
    { "spaceForT", "2024-05-01 12:00:00Z", std::nullopt },
    { "emptyFraction", "2024-05-01T12:00:00.Z", std::nullopt },
    { "noDay", "2024-02-30T12:00:00Z", std::nullopt },
    { "hour24", "2024-05-01T24:00:00Z", std::nullopt },
    { "offsetBeyondADay", "2024-05-01T12:00:00+24:00", std::nullopt },
    { "trailingText", "2024-05-01T12:00:00Zx", std::nullopt },
    { "empty", "", std::nullopt },
    { "lastWrittenSecond", "9999-12-31T23:59:59Z", QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC) },
    { "firstWrittenSecond", "0001-01-01T00:00:00Z", QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC) },
    { "offsetIntoYear10000", "9999-12-31T23:59:59.9-05:30", std::nullopt },
    { "offsetBeforeYear1", "0001-01-01T00:00:00+00:01", std::nullopt },
    { "yearZero", "0000-06-01T12:00:00Z", std::nullopt },
};

class BackendDateReadTest : public ::testing::TestWithParam<DateCase>
{
};

TEST_P(BackendDateReadTest, ReadsOnlyFullInternetDateTimesThatWriteBack)
{
    const std::optional<QDateTime> parsed = BackendDate::parse(GetParam().text);

    EXPECT_EQ(parsed, GetParam().expected);
    if (parsed) {
        // QDateTime equality compares instants only, so a right moment held in another time spec
        // would pass the check above.
        EXPECT_EQ(parsed->timeSpec(), Qt::UTC);
        // Written in whole seconds, a date read reads back.
        EXPECT_EQ(BackendDate::parse(BackendDate::text(*parsed)), parsed->addMSecs(-parsed->time().msec()));
    }
}

INSTANTIATE_TEST_SUITE_P(Dates, BackendDateReadTest, ::testing::ValuesIn(DateCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BackendDate, WritesWholeSecondsInUtc)
{
    // 14:00:00.999 at two hours ahead is 12:00:00.999 in UTC. The fraction is dropped, not rounded
    // up to 12:00:01.
    const QDateTime paris = QDateTime(QDate(2024, 5, 1), QTime(14, 0, 0, 999), Qt::OffsetFromUTC, 7200);

    EXPECT_EQ(BackendDate::text(paris), QStringLiteral("2024-05-01T12:00:00Z"));
    EXPECT_EQ(BackendDate::parse(BackendDate::text(Noon)), Noon);
}

} // namespace
