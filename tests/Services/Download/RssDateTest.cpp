/*
 * Checks that feed dates in the RFC 822 form become the right UTC instant and that other forms
 * give no date instead of a guess. One table pairs each text with its expected result, nullopt
 * meaning refusal.
 */
#include "Services/Download/RssDate.h"

#include <gtest/gtest.h>

namespace {

QDateTime utc(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

TEST(RssDate, ReadsTheRfc822FormAndNothingLooser)
{
    struct Case
    {
        const char* text;
        std::optional<QDateTime> date;
    };
    // Offsets are applied: 02:46:50 at +0200 and 19:16:50 the day before at -0530 are both
    // 00:46:50 UTC. Impossible dates and hours are refused, not rolled over, and CET is refused
    // where GMT and UTC pass.
    const Case cases[] = {
        { "Sat, 12 Dec 2026 00:46:50 +0000", utc(2026, 12, 12, 0, 46, 50) },
        { "Sat, 12 Dec 2026 02:46:50 +0200", utc(2026, 12, 12, 0, 46, 50) },
        { "Fri, 11 Dec 2026 19:16:50 -0530", utc(2026, 12, 12, 0, 46, 50) },
        { "Sat, 12 Dec 2026 01:46:50 +01:00", utc(2026, 12, 12, 0, 46, 50) },
        { "Sat, 12 Dec 2026 00:46:50 GMT", utc(2026, 12, 12, 0, 46, 50) },
        { "Sat, 12 Dec 2026 00:46:50 UTC", utc(2026, 12, 12, 0, 46, 50) },
        { "sat, 12 dec 2026 00:46:50 +0000", utc(2026, 12, 12, 0, 46, 50) },
        { "Mon, 2 Mar 2026 10:00:00 +0000", utc(2026, 3, 2, 10, 0, 0) },
        { "Sun, 12 Dec 2026 00:46:50 +0000", utc(2026, 12, 12, 0, 46, 50) }, // the day name is not checked
        { "12 Dec 2026 00:46:50 +0000", std::nullopt }, // no day name
        { "Sat, 12 Dec 26 00:46:50 +0000", std::nullopt }, // two-digit year
        { "Sat, 12 Dec 2026 00:46 +0000", std::nullopt }, // no seconds
        { "Sat, 31 Feb 2026 00:46:50 +0000", std::nullopt },
        { "Sat, 12 Dec 2026 24:00:00 +0000", std::nullopt },
        { "Sat, 12 Dec 2026 00:46:50 +2400", std::nullopt },
        { "Sat, 12 Dec 2026 00:46:50 CET", std::nullopt },
        { "Sat, 12 Déc 2026 00:46:50 +0000", std::nullopt },
        { "Sat, 12 Dec 2026 00:46:50 +0000 ", std::nullopt },
        { "Sat, ١٢ Dec 2026 00:46:50 +0000", std::nullopt },
        { "2026-12-12T00:46:50Z", std::nullopt },
        { "", std::nullopt },
    };
    // The text is decoded as UTF-8 so that the rows with an accented month and Arabic digits reach
    // the parser as written.
    for (const Case& c : cases)
        EXPECT_EQ(RssDate::parse(QString::fromUtf8(c.text)), c.date) << c.text;
}

} // namespace
