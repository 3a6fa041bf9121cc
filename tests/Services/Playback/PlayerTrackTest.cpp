/*
 * Pins down the small decision rules behind the player: naming a track, choosing audio and
 * subtitles from a preferred language, scaling subtitles, ignoring late position reports and
 * bounding the video surface. The cases pass plain values and compare results, with no engine or
 * media file. Times are handed in as arguments, so no case waits on a clock. Only the seek guard
 * carries state from one expectation to the next, so the order of its calls matters.
 */
#include "Services/Playback/PlayerTrack.h"

#include "Services/Playback/SeekGuard.h"
#include "Services/Playback/VideoSurfaceSize.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Without a language the track carries no tag at all, which leaves its name as the only clue to
// match on.
PlayerTrack track(const char* id, const char* name, std::optional<QString> language = std::nullopt)
{
    return { id, name, std::move(language) };
}

TEST(PlayerTrack, DisplayNameIsTheFrenchLanguageNameElseTheRawName)
{
    EXPECT_EQ(PlayerTrack::displayName("Track 1 - [English]", QString("en")), "Anglais");
    EXPECT_EQ(PlayerTrack::displayName("Piste 2", QString("fre")), "Français");
    // "und" is the standard code for an undetermined language, so it yields no language name and
    // the raw name is used, trimmed of spaces and the tab.
    EXPECT_EQ(PlayerTrack::displayName("  Commentaire\t", QString("und")), "Commentaire");
    EXPECT_EQ(PlayerTrack::displayName("   ", std::nullopt), "Piste");
    EXPECT_EQ(PlayerTrack::displayName("Director", QString("xx")), "Director");
}

TEST(PlayerTrack, LanguageInName)
{
    // A match ignores case and may be a word or an abbreviation between punctuation, as in
    // "Track.ENG". A language name that isn't recognised gives nullopt, not a guess.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        { "VFF 5.1", "fr" },
        { "English 5.1", "en" },
        { "film anglais", "en" },
        { "[VF]", "fr" },
        { "Castellano", std::nullopt },
        { "Français", "fr" },
        { "Deutsch", std::nullopt },
        { "Audio espagnol", "es" },
        { "Track.ENG", "en" },
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(PlayerTrack::languageInName(name), expected) << name;
}

TEST(TrackChoice, AudioComparesLanguagesNotStrings)
{
    const QList<PlayerTrack> tracks = { track("1", "Anglais", "eng"), track("2", "Français", "fre") };
    // The preference "fr" has two letters and the tag "fre" three: comparing them as strings would
    // find no match and keep track 1.
    EXPECT_EQ(TrackChoice::audio(tracks, "1", "fr"), TrackChoice::Action { TrackChoice::Select { "2" } });
    EXPECT_EQ(TrackChoice::audio(tracks, "2", "fr"), TrackChoice::Action { TrackChoice::Keep {} });
    EXPECT_EQ(TrackChoice::audio(tracks, std::nullopt, "fr"), TrackChoice::Action { TrackChoice::Select { "2" } });
    EXPECT_EQ(TrackChoice::audio(tracks, "1", "de"), TrackChoice::Action { TrackChoice::Keep {} });
    EXPECT_EQ(TrackChoice::audio(tracks, "1", ""), TrackChoice::Action { TrackChoice::Keep {} });
    // Neither track has a usable tag, one lacking it and the other saying "und", so the language
    // comes from "VFF" in the name.
    const QList<PlayerTrack> named = { track("3", "English 5.1"), track("4", "VFF 5.1", "und") };
    EXPECT_EQ(TrackChoice::audio(named, "3", "fr"), TrackChoice::Action { TrackChoice::Select { "4" } });
}

TEST(TrackChoice, SubtitlesTurnOffWithoutPreferenceAndKeepTheDefaultWithoutMatch)
{
    const QList<PlayerTrack> tracks = { track("5", "Anglais", "eng") };
    EXPECT_EQ(TrackChoice::subtitle({}, std::nullopt, ""), TrackChoice::Action { TrackChoice::TurnOff {} });
    // An empty preference turns off even a track that is showing, whereas the same empty
    // preference leaves audio as it is.
    EXPECT_EQ(TrackChoice::subtitle(tracks, "5", ""), TrackChoice::Action { TrackChoice::TurnOff {} });
    EXPECT_EQ(TrackChoice::subtitle(tracks, "5", "fr"), TrackChoice::Action { TrackChoice::Keep {} });
    // The region is ignored: "en-GB" matches a track tagged "eng".
    EXPECT_EQ(
        TrackChoice::subtitle(tracks, std::nullopt, "en-GB"), TrackChoice::Action { TrackChoice::Select { "5" } });
}

TEST(SubtitleScale, LabelsAndClamp)
{
    EXPECT_EQ(SubtitleScale::label(1.1), "Normale");
    EXPECT_EQ(SubtitleScale::label(1.125), "Normale");
    EXPECT_EQ(SubtitleScale::label(3), "Maximale");
    EXPECT_EQ(SubtitleScale::label(0.1), "Minuscule");
    EXPECT_EQ(SubtitleScale::label(1.5), "Très grande");
    // Zero and NaN count as no size and give 1.0; a small but real size such as 0.3 is raised to
    // the 0.5 floor instead.
    EXPECT_EQ(SubtitleScale::clamped(0), 1.0);
    EXPECT_EQ(SubtitleScale::clamped(std::nan("")), 1.0);
    EXPECT_EQ(SubtitleScale::clamped(0.3), 0.5);
    EXPECT_EQ(SubtitleScale::clamped(9), 2.5);
    EXPECT_EQ(SubtitleScale::clamped(1.3), 1.3);
}

TEST(SeekGuard, IgnoresReportsFromBeforeTheSeekUntilItLandsOrExpires)
{
    SeekGuard guard { 100.0, 10s };
    EXPECT_TRUE(guard.isStale(90, 12s)) << "10 s away, within 3 s of the seek";
    // 98 is close enough to the target of 100 to count as arrival, and isStale then resets the
    // guard itself, so later reports pass.
    EXPECT_FALSE(guard.isStale(98, 12s)) << "landed";
    EXPECT_EQ(guard, SeekGuard {});

    SeekGuard expiring { 100.0, 10s };
    // 13.001 s is 3.001 s after the seek, just past the patience, so the report is accepted
    // although it lies 80 s from the target.
    EXPECT_FALSE(expiring.isStale(20, 13001ms));
    EXPECT_EQ(expiring, SeekGuard {});
    EXPECT_FALSE(SeekGuard {}.isStale(5, 0s));
}

// A film read afresh while paused says 0 before it reaches its start: resumed long after, that
// report is still the reading's, not the film's place.
TEST(SeekGuard, APausedEnginesPatienceCountsFromTheResume)
{
    SeekGuard guard { 12.5, 0s };
    guard.resumedAt(4s);
    EXPECT_TRUE(guard.isStale(0, 4s));
    // Exactly 3 s after the resume is still within the patience; the limit is inclusive.
    EXPECT_TRUE(guard.isStale(0, 7s));
    EXPECT_FALSE(guard.isStale(0, 7001ms)) << "a resume gives the same patience as a seek";

    SeekGuard landed {};
    landed.resumedAt(4s);
    EXPECT_EQ(landed, SeekGuard {}) << "no seek under way, nothing to wait for";
}

TEST(VideoSurfaceSize, FloorAndReadiness)
{
    EXPECT_EQ(VideoSurfaceSize::floored({ 10, 10 }), QSizeF(64, 36));
    EXPECT_EQ(VideoSurfaceSize::floored({ 64, 36 }), QSizeF(64, 36));
    // Each side is floored on its own, so the shape may change: only the height is raised here.
    EXPECT_EQ(VideoSurfaceSize::floored({ 800, 20 }), QSizeF(800, 36));
    EXPECT_FALSE(VideoSurfaceSize::largeEnough({ 159, 200 }));
    EXPECT_FALSE(VideoSurfaceSize::largeEnough({ 300, 89 }));
    EXPECT_TRUE(VideoSurfaceSize::largeEnough({ 160, 90 }));
}

} // namespace
