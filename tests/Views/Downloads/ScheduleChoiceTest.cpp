/*
 * Checks that a menu label and the moment it is picked give the right start instant. Labels such
 * as "22 h" mean local wall-clock time, so the table of cases runs in a fixture that fixes the
 * process's time zone and restores it afterwards. Each case turns its two ISO texts into UTC
 * instants, hands the picked one to dateFor and compares the result in UTC. The list of labels and
 * the answer to an unknown label do not depend on the zone and are tested without the fixture.
 */
#include "Views/Downloads/ScheduleChoice.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <time.h>

namespace {

// Every case runs in Paris, across both of its daylight-saving days of 2026 (29 March: 02:00 is
// skipped; 25 October: 02:00 to 03:00 happens twice).
class ParisTime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = qgetenv("TZ");
        qputenv("TZ", "Europe/Paris");
        // The C library keeps the zone it last read, so changing the variable has no sure effect
        // on local times until tzset() runs; TearDown needs it again for the same reason.
        tzset();
    }
    void TearDown() override
    {
        // A variable that was unset and one that was set but empty both read as empty here, and
        // both end up unset.
        if (m_saved.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_saved);
        tzset();
    }

private:
    QByteArray m_saved;
};

QDateTime utc(const char* text)
{
    // The offset written in the text fixes the instant, so the result does not depend on the
    // process's zone.
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC();
}

struct ChoiceCase
{
    const char* name;
    const char* choice;
    const char* pickedAt; ///< ISO with the Paris offset of that instant
    const char* expected; ///< ISO, UTC
};

// GoogleTest finds this overload by the argument's type and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const ChoiceCase& c, std::ostream* out)
{
    *out << c.name;
}

// A time that has just been reached counts as past. At 21:59:59 in Paris "22 h" is still the same
// evening, 21:00 UTC; at 22:00:00 it is the next day's.
const ChoiceCase Cases[] = {
    { "eveningBeforeTen", "Ce soir (22 h)", "2026-12-13T21:59:59+01:00", "2026-12-13T21:00:00Z" },
    { "eveningAtTenExactly", "Ce soir (22 h)", "2026-12-13T22:00:00+01:00", "2026-12-14T21:00:00Z" },
    { "eveningAfterTen", "Ce soir (22 h)", "2026-12-13T23:30:00+01:00", "2026-12-14T21:00:00Z" },
    { "nightFromLateEvening", "Cette nuit (2 h)", "2026-12-13T23:00:00+01:00", "2026-12-14T01:00:00Z" },
    { "nightFromHalfPastOne", "Cette nuit (2 h)", "2026-12-14T01:30:00+01:00", "2026-12-14T01:00:00Z" },
    { "morningAtSeven", "Demain matin (8 h)", "2026-12-14T07:00:00+01:00", "2026-12-14T07:00:00Z" },
    { "morningAtEight", "Demain matin (8 h)", "2026-12-14T08:00:00+01:00", "2026-12-15T07:00:00Z" },
    // 02:00 does not exist on 29 March: the first existing time, 03:00 summer time.
    { "skippedNightPickedBefore", "Cette nuit (2 h)", "2026-03-28T23:00:00+01:00", "2026-03-29T01:00:00Z" },
    { "skippedNightPickedAtOne", "Cette nuit (2 h)", "2026-03-29T01:00:00+01:00", "2026-03-29T01:00:00Z" },
    { "skippedNightPickedAfter", "Cette nuit (2 h)", "2026-03-29T04:00:00+02:00", "2026-03-30T01:00:00Z" },
    // 02:00 happens twice on 25 October: the first one, still summer time.
    { "repeatedNightPickedBefore", "Cette nuit (2 h)", "2026-10-24T23:00:00+02:00", "2026-10-25T00:00:00Z" },
    { "repeatedNightPickedAtMidnight", "Cette nuit (2 h)", "2026-10-25T00:30:00+02:00", "2026-10-25T00:00:00Z" },
    { "eveningOfTheSpringDay", "Ce soir (22 h)", "2026-03-29T12:00:00+02:00", "2026-03-29T20:00:00Z" },
    { "eveningOfTheAutumnDay", "Ce soir (22 h)", "2026-10-25T12:00:00+01:00", "2026-10-25T21:00:00Z" },
    // Offsets are plain seconds, whatever the wall clock does.
    { "hourAcrossTheSpringJump", "Dans une heure", "2026-03-29T01:30:00+01:00", "2026-03-29T01:30:00Z" },
    { "threeHoursAcrossTheAutumnRepeat", "Dans trois heures", "2026-10-25T01:30:00+02:00", "2026-10-25T02:30:00Z" },
};

// The parameter comes from WithParamInterface because ParisTime already brings the Test base,
// which may be there only once.
class ScheduleChoiceCases : public ParisTime, public ::testing::WithParamInterface<ChoiceCase>
{
};

TEST_P(ScheduleChoiceCases, GivesTheNextMatchingInstant)
{
    const ChoiceCase& c = GetParam();

    const QDateTime date = ScheduleChoice::dateFor(QString::fromUtf8(c.choice), utc(c.pickedAt));

    EXPECT_EQ(date.toUTC(), utc(c.expected)) << date.toString(Qt::ISODate).toStdString();
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Paris, ScheduleChoiceCases, ::testing::ValuesIn(Cases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScheduleChoice, OffersTheFiveChoicesInMenuOrder)
{
    QStringList labels;
    for (const ScheduleChoice& choice : ScheduleChoice::all())
        labels.append(choice.label);

    EXPECT_EQ(labels,
        QStringList(
            { QStringLiteral("Dans une heure"), QStringLiteral("Dans trois heures"), QStringLiteral("Ce soir (22 h)"),
                QStringLiteral("Cette nuit (2 h)"), QStringLiteral("Demain matin (8 h)") }));
    // An unknown label gives an invalid date rather than some default time.
    EXPECT_FALSE(ScheduleChoice::dateFor(QStringLiteral("Jamais"), QDateTime::currentDateTimeUtc()).isValid());
}

} // namespace
