/*
 * Checks how subtitle candidates are ranked against a video file. A fingerprint of resolution,
 * source and group is read from each name, and shared traits add to a score that also weighs the
 * hash match, rating, downloads, format and flags. The last test covers the final choice, where
 * unusable candidates are dropped before scores are compared and ties are broken.
 */
#include "Services/Subtitles/SubtitlePicker.h"

#include <gtest/gtest.h>

namespace {

const QString Video = QStringLiteral("Film.2020.1080p.BluRay.x264-GRP.mkv");

TEST(ReleaseFingerprint, ReadsResolutionSourceAndGroup)
{
    const ReleaseFingerprint file(Video);
    EXPECT_EQ(file.resolution, 1080);
    EXPECT_EQ(file.source, "bluray");
    EXPECT_EQ(file.group, "grp");

    struct Case
    {
        const char* name;
        int resolution;
        std::optional<QString> source;
        std::optional<QString> group;
    };
    // Group names of 3 and 20 characters bound what these rows probe: 2 is too short, 21 too long,
    // and an underscore or a space also voids the group. UHD reads as 2160 and PDTV as hdtv. A
    // resolution of 0 means none was found.
    const Case cases[] = {
        { "Film.2160p.1080p.WEB.BluRay-Team.mkv", 2160, "web", "team" },
        { "Film.2020.1080p.BluRay.x264-GRP", 1080, "bluray", std::nullopt }, // its last dotted part goes
        { "Film.UHD.HDTV-ab.mkv", 2160, "hdtv", std::nullopt }, // a group of 2
        { "Film.DVDRip-ABCDEFGHIJKLMNOPQRSTU.avi", 0, "dvd", std::nullopt }, // 21 characters
        { "Film.720p.PDTV-gr_p.mkv", 720, "hdtv", std::nullopt },
        { "Film.480p-Équipe.mkv", 480, std::nullopt, "équipe" }, { "Film-GRP 2 .mkv", 0, std::nullopt, std::nullopt },
        { ".hidden-team", 0, std::nullopt, "team" }, // a leading dot is no extension
    };
    for (const Case& c : cases) {
        const ReleaseFingerprint print(QString::fromUtf8(c.name));
        EXPECT_EQ(print.resolution, c.resolution) << c.name;
        EXPECT_EQ(print.source, c.source) << c.name;
        EXPECT_EQ(print.group, c.group) << c.name;
    }
}

TEST(ReleaseFingerprint, Affinity)
{
    // All three traits agree for 300. The next lines split that up: group alone earns 180 and
    // resolution alone 60, which leaves 60 for the source.
    EXPECT_EQ(ReleaseFingerprint::affinity(Video, "Film.2020.1080p.BluRay.x264-GRP.srt"), 300);
    EXPECT_EQ(ReleaseFingerprint::affinity("Film-GRP.mkv", "Autre-grp.srt"), 180) << "unknown traits earn nothing";
    EXPECT_EQ(ReleaseFingerprint::affinity("Film.mkv", "Autre.srt"), 0) << "resolution 0 is no match";
    EXPECT_EQ(ReleaseFingerprint::affinity(Video, "Film.1080p.WEB-DL.srt"), 60);
}

// Carries no release or file name, so affinity adds nothing unless a test sets one.
SubtitleCandidate candidate(const char* id, qint64 downloads = 0)
{
    SubtitleCandidate c;
    c.id = id;
    c.downloadURL = QStringLiteral("https://example.org/") + id;
    c.downloads = downloads;
    return c;
}

TEST(SubtitlePicker, ScoreTerms)
{
    SubtitleCandidate best = candidate("1", 1000);
    best.matchedByHash = true;
    best.releaseName = "Film.2020.1080p.BluRay.x264-GRP.mkv";
    best.rating = 8.0;
    // In order: hash match, full affinity, rating 8.0 times 8, 1000 downloads, and the srt format.
    EXPECT_EQ(SubtitlePicker::score(best, Video, false), 1000 + 300 + 64 + 75 + 20);

    struct Case
    {
        const char* name;
        std::function<void(SubtitleCandidate&)> change;
        qint64 expected;
    };
    // The plain candidate's 20 comes from its format, as "ass" drops it to 0. Ratings are
    // multiplied by 8 and cut toward zero: 7.99 gives 63.92, kept as 63, and -0.2 gives -1.6, kept
    // as -1. Downloads fit 25 times the base-10 logarithm, also cut: 1 gives 0 and 9 gives 23.86,
    // kept as 23. Foreign parts only costs 400, and hearing impaired costs 60 when not wanted.
    const Case cases[] = {
        { "Nothing", [](auto&) {}, 20 },
        { "Hash", [](auto& c) { c.matchedByHash = true; }, 1020 },
        { "HashButForeignPartsOnly", [](auto& c) { c.matchedByHash = c.foreignPartsOnly = true; }, 620 },
        { "HearingImpairedNotWanted", [](auto& c) { c.hearingImpaired = true; }, -40 },
        { "Trusted", [](auto& c) { c.fromTrusted = true; }, 70 },
        { "RatingTruncated", [](auto& c) { c.rating = 7.99; }, 20 + 63 },
        { "NegativeRatingTruncatedTowardZero", [](auto& c) { c.rating = -0.2; }, 20 - 1 },
        { "RatingNotFinite", [](auto& c) { c.rating = std::numeric_limits<double>::infinity(); }, 20 },
        { "OneDownload", [](auto& c) { c.downloads = 1; }, 20 },
        { "NineDownloads", [](auto& c) { c.downloads = 9; }, 20 + 23 },
        { "FormatInCapitals", [](auto& c) { c.format = "SRT"; }, 20 },
        { "Ass", [](auto& c) { c.format = "ass"; }, 0 },
        { "FileNameWhenNoReleaseName", [](auto& c) { c.fileName = "Film.1080p.BluRay-GRP.srt"; }, 20 + 300 },
        { "ReleaseNameFirst",
            [](auto& c) {
                // This name alone would earn 300. The release name below shares no trait with the
                // video and still takes its place, so the score stays at 20.
                c.fileName = "Film.1080p.BluRay-GRP.srt";
                c.releaseName = "Film.720p";
            },
            20 },
    };
    for (const Case& c : cases) {
        // A fresh candidate for each row, so that no change carries over to the next.
        SubtitleCandidate changed = candidate("x");
        c.change(changed);
        EXPECT_EQ(SubtitlePicker::score(changed, Video, false), c.expected) << c.name;
    }
}

TEST(SubtitlePicker, BestLeavesOutBadFilesAndBreaksTies)
{
    // The huge download counts would win any comparison, so these four can only lose by being
    // excluded.
    SubtitleCandidate bad = candidate("bad", 100000);
    bad.flaggedBad = true;
    SubtitleCandidate machine = candidate("machine", 100000);
    machine.machineTranslated = true;
    SubtitleCandidate idx = candidate("idx", 100000);
    idx.format = "idx";
    SubtitleCandidate empty = candidate("empty", 100000);
    empty.format = "";
    EXPECT_EQ(SubtitlePicker::best({}, Video, false), std::nullopt);
    EXPECT_EQ(SubtitlePicker::best({ bad, machine, idx, empty }, Video, false), std::nullopt);

    // 11 and 12 downloads both earn 26: the score ties, downloads decide; equal downloads keep the first.
    const SubtitleCandidate first = candidate("first", 11);
    const SubtitleCandidate more = candidate("more", 12);
    const SubtitleCandidate same = candidate("same", 12);
    EXPECT_EQ(SubtitlePicker::best({ bad, first, more, same }, Video, false)->id, "more");

    SubtitleCandidate hash = candidate("hash");
    hash.matchedByHash = true;
    // A hash match without downloads scores 1020 against 46 for the others, so download counts
    // decide only between equal scores.
    EXPECT_EQ(SubtitlePicker::best({ first, more, hash }, Video, false)->id, "hash");
}

} // namespace
