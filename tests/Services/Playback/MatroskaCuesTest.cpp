#include "Services/Playback/MatroskaCues.h"

#include "PlaybackFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Span = MatroskaCues::Span;
using Kind = MatroskaCues::Kind;

class MatroskaCuesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const std::string missing = PlaybackFixtures::unavailable(); !missing.empty())
            FAIL() << missing;
    }
};

// Tracks numbered as libVLC numbers them: by track number from 0, pictures and sound included. The
// sound's encoder delay moves the whole film a fraction of a second later.
TEST_F(MatroskaCuesTest, ListsEachSubtitleCueWithItsEndAtItsTracksPlace)
{
    const MatroskaCues gaps = MatroskaCues::read(PlaybackFixtures::path("Gaps.mkv"));
    EXPECT_EQ(gaps.spans().keys(), QList<int> { 2 });
    const QList<Span> cues = gaps.spans().value(2);
    ASSERT_EQ(cues.size(), 2);
    EXPECT_GE(cues[0].start, 1.0);
    EXPECT_LT(cues[0].start, 1.2);
    EXPECT_NEAR(cues[0].end - cues[0].start, 3, 0.001);
    EXPECT_NEAR(cues[1].start - cues[0].start, 13, 0.001);
    EXPECT_NEAR(cues[1].end - cues[1].start, 12, 0.001);
    EXPECT_EQ(gaps.kinds(), (QList<Kind> { Kind::Video, Kind::Audio, Kind::Subtitle }));

    // Pictures, two sounds, then the subtitle.
    const MatroskaCues film = MatroskaCues::read(PlaybackFixtures::path("Film.mkv"));
    EXPECT_EQ(film.spans().keys(), QList<int> { 3 });
    EXPECT_EQ(film.kinds(), (QList<Kind> { Kind::Video, Kind::Audio, Kind::Audio, Kind::Subtitle }));
}

TEST_F(MatroskaCuesTest, SaysWhetherACueIsUnderWayAtAMoment)
{
    const MatroskaCues gaps = MatroskaCues::read(PlaybackFixtures::path("Gaps.mkv"));
    const QList<Span> cues = gaps.spans().value(2);
    ASSERT_EQ(cues.size(), 2);
    struct Moment
    {
        double seconds;
        bool underWay;
    };
    const Moment moments[] = { { cues[0].start - 0.5, false }, { cues[0].start, true }, { cues[0].end - 0.1, true },
        { cues[0].end, false }, { (cues[0].end + cues[1].start) / 2, false }, { cues[1].start + 3, true },
        { cues[1].end, false }, { cues[1].end + 2, false } };
    for (const Moment moment : moments)
        EXPECT_EQ(gaps.underWay(2, moment.seconds), moment.underWay) << moment.seconds;
    EXPECT_EQ(gaps.underWay(0, 17), std::nullopt) << "the pictures' track holds no cue";
    EXPECT_EQ(gaps.underWay(3, 17), std::nullopt) << "a subtitle file added later is not the file's";
}

// A film still downloading has no index yet; a damaged file or another format says nothing.
TEST_F(MatroskaCuesTest, KnowsNothingWhereTheFileDoesNotSay)
{
    QTemporaryDir dir;
    QFile whole(PlaybackFixtures::path("Gaps.mkv"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile half(dir.filePath("Partiel.mkv"));
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    half.write(whole.read(whole.size() / 2));
    half.close();

    for (const QString& path : { half.fileName(), PlaybackFixtures::path("Corrupt.mkv"),
             PlaybackFixtures::path("Film.fr.srt"), dir.filePath("absent.mkv") }) {
        const MatroskaCues cues = MatroskaCues::read(path);
        EXPECT_TRUE(cues.spans().isEmpty()) << path.toStdString();
        EXPECT_TRUE(cues.kinds().isEmpty()) << path.toStdString();
        EXPECT_EQ(cues.underWay(2, 17), std::nullopt) << path.toStdString();
    }
}

} // namespace
