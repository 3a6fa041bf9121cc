/*
 * Checks that a change in what plays is told to the feed only after it has held for three seconds,
 * and then once. `run` feeds timed values to an announcer on a test clock and logs each callback
 * with its second, so a whole scenario compares as one list of strings. Times count from the start
 * of the run and must not decrease from one step to the next.
 */
#include "App/ActivityAnnouncer.h"
#include "TestClock.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

NowPlaying playing(const QString& fileID, double position = 0)
{
    NowPlaying value;
    value.fileID = fileID;
    value.title = u"Titre de "_s + fileID;
    value.position = position;
    return value;
}

using Step = std::pair<std::chrono::milliseconds, std::optional<NowPlaying>>;

/// Gives the values at their times (from the start); returns what the feed was told, as "+file"
/// or "-", each after the second it was told at.
QStringList run(const std::vector<Step>& steps, std::chrono::milliseconds until)
{
    TestClock clock;
    QStringList told;
    const auto at = [&clock] { return QString::number(clock.monotonic().count() / 1000.0); };
    ActivityAnnouncer announcer(clock,
        { [&](const NowPlaying& now) { told.append(at() + u" +"_s + now.fileID); },
            [&] { told.append(at() + u" -"_s); } });
    for (const auto& [when, value] : steps) {
        // Step times are absolute, so the clock moves by the difference. Announcements that fall
        // due on the way come before the new value.
        clock.advance(when - clock.monotonic());
        announcer.observe(value);
    }
    // Runs on past the last step so that a change still settling gets told.
    clock.advance(until - clock.monotonic());
    QCoreApplication::processEvents();
    return told;
}

TEST(ActivityAnnouncer, AChangeThatHoldsThreeSecondsIsToldOnce)
{
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        QStringList told;
    };
    // A position update or a repeated value does not restart the three seconds: a stop at 4 s,
    // seen again at 6 s, is told at 7 s. A different value does: a stop at 4 s replaced by "b" at
    // 5 s is never told, and "b" is told at 8 s.
    const std::vector<Case> cases {
        { "nothing at launch", { { 0s, std::nullopt } }, { u"3 -"_s } },
        { "a file, then its positions", { { 0s, playing(u"a"_s) }, { 1s, playing(u"a"_s, 1) }, { 5s, playing(u"a"_s, 5) } },
            { u"3 +a"_s } },
        { "a second file within the settling", { { 0s, playing(u"a"_s) }, { 2s, playing(u"b"_s) } }, { u"5 +b"_s } },
        { "a stop, then the next file", { { 0s, playing(u"a"_s) }, { 4s, std::nullopt }, { 5s, playing(u"b"_s) } },
            { u"3 +a"_s, u"8 +b"_s } },
        { "a stop that holds", { { 0s, playing(u"a"_s) }, { 4s, std::nullopt }, { 6s, std::nullopt } },
            { u"3 +a"_s, u"7 -"_s } },
        { "back to the same file", { { 0s, playing(u"a"_s) }, { 4s, std::nullopt }, { 5s, playing(u"a"_s) } },
            { u"3 +a"_s, u"8 +a"_s } },
    };
    for (const Case& step : cases)
        EXPECT_EQ(run(step.steps, 20s), step.told) << step.name;
}

} // namespace
