// The timeline's frame previews, decoded by real libVLC from a generated file whose colour changes
// every ten seconds; the quiet period runs on a test clock.
#include "Services/Playback/FrameThumbnailer.h"

#include "PlaybackFixtures.h"
#include "TestClock.h"
#include "TestWait.h"

#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Compares channel by channel and ignores alpha. With an expected red of 100, a seen red of 116
// passes and 117 fails.
bool near(const QColor& seen, const QColor& expected)
{
    constexpr int Tolerance = 16; // what a YUV round trip and scaling may change per channel
    return std::abs(seen.red() - expected.red()) <= Tolerance && std::abs(seen.green() - expected.green()) <= Tolerance
        && std::abs(seen.blue() - expected.blue()) <= Tolerance;
}

// The centre lies far from borders, where scaling could blend in other pixels. For a 240 by 135
// preview it is the pixel (120, 67). The image must not be null, as a null one has no pixel to
// read.
QColor centreOf(const QImage& image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Decoding runs in real time while the quiet period runs on the test clock, so each test moves the
// clock itself and then waits for libVLC.
class FrameThumbnailerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(PlaybackFixtures::unavailable().empty()) << PlaybackFixtures::unavailable(); }

    /// Every grab the thumbnailer starts, real, counted, with the time-out the test chooses.
    FrameThumbnailer::Options countingGrabs()
    {
        FrameThumbnailer::Options options;
        options.makeGrab = [this](VlcInstance& library, VlcFrameRequest request) {
            // Recorded before the grab is made, so one that later times out is counted too.
            fetchedAt.push_back(request.at);
            // Read at each grab, not when the options are built, so a test can shorten the
            // time-out between two requests.
            if (timeout)
                request.timeout = *timeout;
            auto grab = std::make_unique<VlcFrameGrab>(library, request);
            QObject::connect(grab.get(), &VlcFrameGrab::timedOut, [this] { ++timeouts; });
            return grab;
        };
        return options;
    }

    /// Runs out the quiet period, then waits for the frame the thumbnailer asked for.
    bool settle()
    {
        // A null image has the cache key 0, so the very first frame counts as a change too.
        // Showing the same image again does not.
        const QImage before = thumbnails.preview();
        clock.advance(FrameThumbnailer::QuietPeriod);
        return TestWait::until([&] { return thumbnails.preview().cacheKey() != before.cacheKey(); });
    }

    TestClock clock;
    std::vector<std::chrono::milliseconds> fetchedAt;
    std::optional<std::chrono::milliseconds> timeout;
    int timeouts = 0;
    // Declared after the clock and the counters: its grabs write to them through `this`, so they
    // must be built before it and outlive it.
    FrameThumbnailer thumbnails { clock, countingGrabs() };
    const QString steps = PlaybackFixtures::path("Steps.mkv");
};

} // namespace

// A key is the start of its ten-second step, in whole seconds: 3725.4 gives 3720. NaN, infinity
// and 1e300, which no int can hold, give no key.
TEST(FrameThumbnailerKeys, TruncateToTenSecondSteps)
{
    const std::vector<std::pair<double, std::optional<int>>> cases { { 0, 0 }, { 12.3, 10 }, { 19.9, 10 }, { 20, 20 },
        { 59.9, 50 }, { 60, 60 }, { 3725.4, 3720 }, { std::nan(""), std::nullopt }, { INFINITY, std::nullopt },
        { 1e300, std::nullopt } };
    for (const auto& [seconds, key] : cases)
        EXPECT_EQ(FrameThumbnailer::keyFor(seconds), key) << seconds;
}

TEST_F(FrameThumbnailerTest, TimesOfOneKeyShareOneFrameOfThatPlaceInTheFile)
{
    thumbnails.prepare(steps);
    thumbnails.request(12.3);
    ASSERT_TRUE(settle());
    const QImage first = thumbnails.preview();
    EXPECT_EQ(first.size(), QSize(240, 135));
    EXPECT_TRUE(near(centreOf(first), PlaybackFixtures::StepColours[1])) << centreOf(first).name().toStdString();

    thumbnails.request(19.9);
    EXPECT_EQ(thumbnails.preview().cacheKey(), first.cacheKey()) << "shown at once, from the cache";
    // Time enough for a fetch wrongly queued by 19.9 to start; it would then show in the list
    // checked below.
    clock.advance(1s);
    thumbnails.request(20);
    ASSERT_TRUE(settle());

    // The grabs are asked for at the keys, 10 s and 20 s, not at the 12.3 s requested.
    EXPECT_EQ(fetchedAt, (std::vector<std::chrono::milliseconds> { 10s, 20s }));
    EXPECT_TRUE(near(centreOf(thumbnails.preview()), PlaybackFixtures::StepColours[2]))
        << centreOf(thumbnails.preview()).name().toStdString();
}

TEST_F(FrameThumbnailerTest, ARestlessPointerFetchesOnlyTheLastKeyAskedFor)
{
    thumbnails.prepare(steps);
    // With the second added, the times 1, 11, 21, 6 and 26 fall on keys 0, 10, 20, 0 and 20,
    // within 50 ms in all.
    for (double seconds : { 0.0, 10.0, 20.0, 5.0, 25.0 }) {
        thumbnails.request(seconds + 1);
        clock.advance(10ms);
    }
    EXPECT_TRUE(fetchedAt.empty()) << "nothing before 70 ms of quiet";
    ASSERT_TRUE(settle());
    clock.advance(1s);
    EXPECT_EQ(fetchedAt, (std::vector<std::chrono::milliseconds> { 20s }));
}

TEST_F(FrameThumbnailerTest, ACachedKeyShowsAtOnceWithoutCancellingTheWaitingRequest)
{
    thumbnails.prepare(steps);
    thumbnails.request(12);
    ASSERT_TRUE(settle());
    const QImage cached = thumbnails.preview();
    // Puts another frame on show, so that the return of the cached one below is a visible change.
    thumbnails.request(0);
    ASSERT_TRUE(settle());

    thumbnails.request(21); // waits
    thumbnails.request(15); // cached
    EXPECT_EQ(thumbnails.preview().cacheKey(), cached.cacheKey());
    ASSERT_TRUE(settle());
    EXPECT_EQ(fetchedAt.back(), 20s);
    EXPECT_TRUE(near(centreOf(thumbnails.preview()), PlaybackFixtures::StepColours[2]))
        << centreOf(thumbnails.preview()).name().toStdString();
}

TEST_F(FrameThumbnailerTest, AnotherFileForgetsTheFramesAndTheSameFileKeepsThem)
{
    thumbnails.prepare(steps);
    thumbnails.request(12);
    ASSERT_TRUE(settle());
    thumbnails.prepare(steps);
    thumbnails.request(12);
    EXPECT_FALSE(thumbnails.preview().isNull());
    EXPECT_EQ(fetchedAt.size(), 1u);

    // Created only now, so it counts the change made by switching files and not the earlier
    // frames.
    QSignalSpy changes(&thumbnails, &FrameThumbnailer::previewChanged);
    thumbnails.prepare(PlaybackFixtures::path("Solid.mkv"));
    EXPECT_TRUE(thumbnails.preview().isNull());
    EXPECT_EQ(changes.count(), 1);
    thumbnails.request(5);
    ASSERT_TRUE(settle());
    EXPECT_EQ(fetchedAt.size(), 2u);
    EXPECT_TRUE(near(centreOf(thumbnails.preview()), PlaybackFixtures::SolidColour));
}

// Covers a request before any file, one still waiting when the file is cleared, and one made after
// the clearing.
TEST_F(FrameThumbnailerTest, NothingIsAskedForWithoutAFile)
{
    thumbnails.request(12);
    clock.advance(1s);
    thumbnails.prepare(steps);
    thumbnails.request(12);
    thumbnails.clear();
    clock.advance(1s);
    thumbnails.request(12);
    clock.advance(1s);

    EXPECT_TRUE(fetchedAt.empty());
    EXPECT_TRUE(thumbnails.preview().isNull());
}

TEST_F(FrameThumbnailerTest, ATimeOutKeepsTheLastFrameAndCachesNothing)
{
    thumbnails.prepare(steps);
    thumbnails.request(12);
    ASSERT_TRUE(settle());
    const QImage shown = thumbnails.preview();

    timeout = 1ms;
    thumbnails.request(22);
    // `settle()` would not do here: it waits for a new preview, and a time-out must leave the old
    // one in place.
    clock.advance(FrameThumbnailer::QuietPeriod);
    ASSERT_TRUE(TestWait::until([&] { return timeouts == 1; }));
    EXPECT_EQ(thumbnails.preview().cacheKey(), shown.cacheKey());

    timeout.reset();
    thumbnails.request(22);
    ASSERT_TRUE(settle()) << "asked again, since nothing was kept";
    // The grabs at 10 s, at 20 s cut short, and at 20 s again.
    EXPECT_EQ(fetchedAt.size(), 3u);
}
