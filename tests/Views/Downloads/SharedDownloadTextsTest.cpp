// The shared-download screens' rules: statuses, progress lines, the banner's reminder window.
#include "Views/Downloads/SharedDownloadTexts.h"

#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Pins down the wording and time limits of the shared-download screens, as free functions that
// need no service, server or clock. The current moment is passed in, as are the locale and time
// zone where a time is written out, so the results do not depend on the machine. The tables are
// built around one fixed start, NineThirty, and step to either side of each limit. Offsets are in
// seconds, and in the tables a positive one lies before the start or before now.
const QLocale French(QLocale::French, QLocale::France);
const QTimeZone Utc = QTimeZone::utc();
// A Saturday evening.
const QDateTime NineThirty(QDate(2026, 12, 12), QTime(21, 30), Qt::UTC);

TEST(SharedDownloadTextsTest, TheStatusSaysWhereTheRowStands)
{
    struct Case
    {
        const char* state;
        qint64 secondsToStart;
        QString status;
        bool startsNow;
    };
    // The turning point is 30 s before the start: at 31 s the time is still shown and an early
    // start offered, at 30 s neither is. The other states ignore the clock, as the running row
    // with an hour to go shows.
    const std::vector<Case> cases {
        { "running", 3600, u"en cours"_s, false },
        { "accepted", 31, u"départ 21:30"_s, true },
        { "accepted", 30, u"démarre"_s, false },
        { "accepted", -600, u"démarre"_s, false },
        { "pending", 3600, u"en attente de réponse"_s, false },
    };
    for (const Case& step : cases) {
        const QString state = QString::fromLatin1(step.state);
        // Works back from the start: -600 puts now at 21:40, ten minutes late.
        const QDateTime now = NineThirty.addSecs(-step.secondsToStart);
        EXPECT_EQ(SharedDownloadTexts::status(state, NineThirty, now, French, Utc), step.status)
            << step.state << " " << step.secondsToStart;
        EXPECT_EQ(SharedDownloadTexts::canStartNow(state, NineThirty, now), step.startsNow)
            << step.state << " " << step.secondsToStart;
    }
}

TEST(SharedDownloadTextsTest, TimesFollowTheUsersLocale)
{
    // Three days earlier is a Wednesday, far enough away for the weekday to be named.
    EXPECT_EQ(SharedDownloadTexts::invitationWhen(NineThirty, NineThirty.addDays(-3), French, Utc), u"samedi 21:30"_s);
    EXPECT_EQ(SharedDownloadTexts::waitingWhen(NineThirty, French, Utc), u"Départ à 21:30"_s);
    const QString american = SharedDownloadTexts::waitingWhen(NineThirty, QLocale(QLocale::English, QLocale::UnitedStates), Utc);
    // The two ends are compared apart because the space before PM varies with the locale data.
    EXPECT_TRUE(american.startsWith(u"Départ à 9:30"_s) && american.endsWith(u"PM"_s)) << american.toStdString();
    const QTimeZone paris("Europe/Paris");
    ASSERT_TRUE(paris.isValid());
    // Paris is one hour ahead of UTC in December.
    EXPECT_EQ(SharedDownloadTexts::waitingWhen(NineThirty, French, paris), u"Départ à 22:30"_s);
}

// An invitation for today, tomorrow or yesterday says so: "samedi 21:30" on that Saturday read as
// the next one. The day is the user's own, not the server's.
TEST(SharedDownloadTextsTest, AnInvitationNearNowNamesItsDay)
{
    struct Case
    {
        const char* what;
        QDateTime now;
        QString when;
    };
    const QTimeZone paris("Europe/Paris");
    ASSERT_TRUE(paris.isValid());
    // The wording follows calendar days, not spans of 24 hours. One day to either side gets a word
    // of its own; from two days on the weekday is used, even when now is the Saturday before.
    const std::vector<Case> cases {
        { "earlier that day", NineThirty.addSecs(-5 * 3600), u"aujourd'hui à 21:30"_s },
        { "the day before", NineThirty.addDays(-1), u"demain à 21:30"_s },
        { "the day after", NineThirty.addDays(1), u"hier à 21:30"_s },
        { "two days before", NineThirty.addDays(-2), u"samedi 21:30"_s },
        { "a week before", NineThirty.addDays(-7), u"samedi 21:30"_s },
    };
    for (const Case& step : cases)
        EXPECT_EQ(SharedDownloadTexts::invitationWhen(NineThirty, step.now, French, Utc), step.when) << step.what;
    // 23:00 in UTC on Saturday is already Sunday 00:00 in Paris, where 21:30 UTC was Saturday.
    EXPECT_EQ(
        SharedDownloadTexts::invitationWhen(NineThirty, NineThirty.addSecs(5400), French, paris), u"hier à 22:30"_s);
}

TEST(SharedDownloadTextsTest, AProgressLineShowsItsFigureOrThatTheSideIsAway)
{
    struct Case
    {
        const char* what;
        std::optional<double> value;
        std::optional<qint64> secondsSinceSeen;
        // In the rows below: the fraction for the bar, the figure, then whether the side is
        // online.
        SharedDownloadTexts::Progress line;
    };
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    // A side is online while its last report is under 120 s old. Away with nothing done it reads
    // as offline, but away with progress it keeps its last figure. Fractions are held between 0
    // and 1, a NaN counts as 0, and percentages are cut down, so 0.999 gives 99 % and not a
    // premature 100 %.
    const std::vector<Case> cases {
        { "never reported", std::nullopt, std::nullopt, { 0, u"hors ligne"_s, false } },
        { "seen 119 s ago", 0.0, 119, { 0, u"0 %"_s, true } },
        { "seen 120 s ago", 0.0, 120, { 0, u"hors ligne"_s, false } },
        { "away with progress", 0.999, 4000, { 0.999, u"99 %"_s, false } },
        { "above one", 1.5, 10, { 1, u"100 %"_s, true } },
        { "below zero", -0.2, 10, { 0, u"0 %"_s, true } },
        { "not a number", notANumber, std::nullopt, { 0, u"hors ligne"_s, false } },
    };
    for (const Case& step : cases) {
        // Stays empty for a side that never reported, which is not the same as one seen long ago.
        std::optional<QDateTime> seen;
        if (step.secondsSinceSeen)
            seen = NineThirty.addSecs(-*step.secondsSinceSeen);
        EXPECT_EQ(SharedDownloadTexts::progress(step.value, seen, NineThirty), step.line) << step.what;
    }
}

TEST(SharedDownloadTextsTest, TheBannerRemindsOfStartsUnderTwoHoursAwayUntilNoLongerLaunched)
{
    // The two-hour limit is exclusive: 7199 s ahead is imminent, 7200 s is not.
    EXPECT_TRUE(SharedDownloadTexts::isImminent(NineThirty.addSecs(7199), NineThirty));
    EXPECT_FALSE(SharedDownloadTexts::isImminent(NineThirty.addSecs(7200), NineThirty));
    EXPECT_TRUE(SharedDownloadTexts::isImminent(NineThirty.addSecs(-600), NineThirty)) << "a start already past";
    // The limit on the past side is inclusive: 43200 s is exactly twelve hours and still counts,
    // one second more does not.
    EXPECT_TRUE(SharedDownloadTexts::isImminent(NineThirty.addSecs(-43200), NineThirty)) << "twelve hours past";
    EXPECT_FALSE(SharedDownloadTexts::isImminent(NineThirty.addSecs(-43201), NineThirty)) << "no longer launched";
}

// A reminder put away comes back ten minutes before its start; put away later than that, or after
// its start, five minutes after.
TEST(SharedDownloadTextsTest, AReminderPutAwayStaysAwayUntilTenMinutesBeforeOrFiveMinutesAfter)
{
    const QDateTime start = NineThirty.addSecs(3600);
    struct Case
    {
        const char* what;
        qint64 putAwayBefore; ///< seconds before the start
        // Same sign as above: negative once the start has passed.
        qint64 nowBefore;
        bool away;
    };
    // Put away more than 600 s ahead, the reminder returns at 600 s, so 601 is still away and 600
    // is not. Put away at 600 s or later, it returns 300 s after that moment: from 600 it is back
    // at 300, from 120 it would be back 180 s past the start and so is still away at -60, and from
    // -60 it is back at -360.
    const Case cases[] {
        { "an hour ahead", 5400, 3600, true },
        { "one second before it comes back", 5400, 601, true },
        { "ten minutes before", 5400, 600, false },
        { "past the start", 5400, -60, false },
        { "put away at the very moment it came back", 600, 420, true },
        { "five minutes after, inside the last ten", 600, 300, false },
        { "put away in the last minutes, past the start", 120, -60, true },
        { "put away after its start", -60, -120, true },
        { "five minutes after, past the start", -60, -360, false },
    };
    for (const Case& c : cases) {
        // Both offsets are subtracted from the start, so the negative ones land after it.
        EXPECT_EQ(SharedDownloadTexts::staysPutAway(start.addSecs(-c.putAwayBefore), start, start.addSecs(-c.nowBefore)),
            c.away)
            << c.what;
    }
}

TEST(SharedDownloadTextsTest, SheetAndDialogTexts)
{
    EXPECT_EQ(SharedDownloadTexts::explanation(u"Dune (2021)"_s),
        u"Vous lancerez « Dune (2021) » en même temps. Vos deux Vimbo se partageront les morceaux, ce qui va "
        "plus vite que chacun de son côté — et vous serez prêts ensemble."_s);
    EXPECT_EQ(SharedDownloadTexts::leaveTitle(u"Dune"_s), u"Quitter « Dune » ?"_s);
    EXPECT_EQ(SharedDownloadTexts::leaveMessage(u"@bob"_s),
        u"Le téléchargement continue chez @bob, où il rejoindra ses téléchargements ordinaires."_s);
    // Without a friend's name the sentence falls back to a general one and drops the part about
    // ordinary downloads.
    EXPECT_EQ(SharedDownloadTexts::leaveMessage(std::nullopt), u"Le téléchargement continue chez votre ami."_s);
}

} // namespace
