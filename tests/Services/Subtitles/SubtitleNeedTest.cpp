/*
 * Checks the rules that settle whether a film needs subtitles for the person watching. Markers in
 * the file name are read first as hints; the two table-driven suites then feed track languages,
 * track names and file names to the decision functions. One decides on playback tracks and answers
 * with nothing, a track to select or a fetch from outside; the other sees only language tags and
 * answers yes or no. Each row of a table becomes a test of its own.
 */
#include "Services/Subtitles/SubtitleNeed.h"

#include <gtest/gtest.h>

namespace {

using namespace SubtitleNeed;

// Leaving out the language gives an untagged track, which differs from one tagged "und".
PlayerTrack track(const char* id, const char* name, std::optional<QString> language = std::nullopt)
{
    return { id, name, std::move(language) };
}

TEST(SubtitleNeed, ReleaseHints)
{
    EXPECT_EQ(readHint("Film.VF2.mkv"), ReleaseHint::FrenchAudio);
    EXPECT_EQ(readHint("Film.VOST-FR.mkv"), ReleaseHint::FrenchSubtitles);
    // With both markers present the subtitle one wins: VOSTFR gives FrenchSubtitles although MULTI
    // alone gives FrenchAudio.
    EXPECT_EQ(readHint("Film.VOSTFR.MULTI.mkv"), ReleaseHint::FrenchSubtitles);
    // Underscores separate words as dots do, and the mixed case of MULTi does not matter.
    EXPECT_EQ(readHint("Film_2020_MULTi_1080p.mkv"), ReleaseHint::FrenchAudio);
    EXPECT_EQ(readHint("Vfx.Documentary.mkv"), ReleaseHint::NoHint) << "a marker inside a word does not count";
}

struct DecideCase
{
    const char* name;
    QString spoken;
    std::optional<PlayerTrack> audio;
    QList<PlayerTrack> subtitles;
    // Id of the subtitle track already chosen. It only counts when it names a track in the list.
    std::optional<QString> current;
    QString filename;
    bool enabled;
    Decision expected;
};

class Decide : public ::testing::TestWithParam<DecideCase>
{
};

TEST_P(Decide, FollowsTheRules)
{
    const DecideCase& c = GetParam();
    EXPECT_EQ(decide(c.spoken, c.audio, c.subtitles, c.current, c.filename, c.enabled), c.expected);
}

// French comes second, so an answer of "8" shows the language was matched and not simply the first
// track taken.
const QList<PlayerTrack> EngThenFre = { track("7", "Anglais", "eng"), track("8", "Français", "fre") };

// The last argument turns each row's name into the test's suffix, so names must be unique and made
// of letters and digits. Two rows differ only in the current choice: "7" is in the list and is
// left alone, while "99" matches no track, so the rules run as if nothing were chosen and select
// "8".
INSTANTIATE_TEST_SUITE_P(Cases, Decide,
    ::testing::Values(
        DecideCase { "Disabled", "fr", track("1", "a", "eng"), EngThenFre, {}, "Film.mkv", false, Nothing {} },
        DecideCase { "EmptySpoken", "", track("1", "a", "eng"), EngThenFre, {}, "Film.mkv", true, Nothing {} },
        DecideCase { "EnglishFilmGetsFrenchTrack", "fr", track("1", "a", "eng"), EngThenFre, {}, "F.mkv", true,
            SelectTrack { "8" } },
        DecideCase { "FrenchAudio", "fr", track("1", "a", "fre"), EngThenFre, {}, "F.mkv", true, Nothing {} },
        DecideCase { "FrenchByName", "fr", track("1", "Français", "und"), EngThenFre, {}, "F.mkv", true, Nothing {} },
        DecideCase { "VostfrWithoutFrenchTrack", "fr", std::nullopt, {}, {}, "Film.2020.VOSTFR.1080p.mkv", true,
            FetchExternal {} },
        DecideCase { "MultiName", "fr", std::nullopt, {}, {}, "Film.2020.MULTi.1080p.mkv", true, Nothing {} },
        DecideCase { "NoMarker", "fr", std::nullopt, {}, {}, "Film.2020.1080p.mkv", true, Nothing {} },
        DecideCase { "NameRuleIsFrenchOnly", "en", std::nullopt, {}, {}, "Film.VOSTFR.mkv", true, Nothing {} },
        DecideCase {
            "ChosenTrackStands", "fr", track("1", "a", "eng"), EngThenFre, QString("7"), "F.mkv", true, Nothing {} },
        DecideCase { "StaleChoiceIgnored", "fr", track("1", "a", "eng"), EngThenFre, QString("99"), "F.mkv", true,
            SelectTrack { "8" } },
        DecideCase { "FrenchSubtitleByName", "fr", track("1", "a", "eng"), { track("4", "Français", "und") }, {},
            "F.mkv", true, SelectTrack { "4" } },
        DecideCase { "NoFrenchTrack", "fr", track("1", "a", "eng"), { track("7", "a", "eng") }, {}, "F.mkv", true,
            FetchExternal {} }),
    [](const auto& info) { return std::string(info.param.name); });

struct NeedCase
{
    const char* name;
    // One entry for each track; nullopt is a track without a language tag.
    QList<std::optional<QString>> audio;
    QList<std::optional<QString>> subtitles;
    QString filename;
    QString spoken;
    bool expected;
};

class NeedsExternal : public ::testing::TestWithParam<NeedCase>
{
};

TEST_P(NeedsExternal, FollowsTheRules)
{
    const NeedCase& c = GetParam();
    EXPECT_EQ(needsExternalSubtitles(c.audio, c.subtitles, c.filename, c.spoken), c.expected);
}

// Audio tagged "und" or missing leaves the file name to decide: VOSTFR gives true for a French
// speaker, no marker gives false. An empty spoken language matches no track, so English audio
// still gives true here, whereas decide answers Nothing for an empty one.
INSTANTIATE_TEST_SUITE_P(Cases, NeedsExternal,
    ::testing::Values(NeedCase { "EnglishFilm", { "eng" }, {}, "F.mkv", "fr", true },
        NeedCase { "FrenchSubtitleTrack", { "eng" }, { "fre" }, "F.mkv", "fr", false },
        NeedCase { "AnyFrenchAudio", { "fre", "eng" }, {}, "F.mkv", "fr", false },
        NeedCase { "UnknownAudioVostfr", { "und" }, {}, "F.VOSTFR.mkv", "fr", true },
        NeedCase { "UnknownAudioOtherSpeaker", { "und" }, {}, "F.VOSTFR.mkv", "en", false },
        NeedCase { "NoAudioVostfr", {}, {}, "F.VOSTFR.mkv", "fr", true },
        NeedCase { "NoAudioNoHint", {}, {}, "F.mkv", "fr", false },
        NeedCase { "UntaggedTrackNotGuessed", { std::nullopt }, {}, "F.MULTI.mkv", "fr", false },
        NeedCase { "EmptySpokenMatchesNothing", { "eng" }, {}, "F.mkv", "", true }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
