#include "Platform/VideoFrames.h"
#include "Platform/VlcInstance.h"
#include "Platform/VlcMediaPlayer.h"
#include "PlaybackFixtures.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// "Lines.mkv" marks its French track as the default: libVLC turns it on by itself once the film's
// decoders start, which on a busy machine came after the player had turned subtitles off, and the
// film showed the subtitles its viewer does not want. Turned off before the engine lists a track
// at all, they stay off; a track chosen afterwards is shown.
TEST(VlcDefaultSubtitle, StaysOffWhenTurnedOffBeforeTheEngineTurnsItOn)
{
    ASSERT_TRUE(PlaybackFixtures::unavailable().empty()) << PlaybackFixtures::unavailable();
    const auto library = VlcInstance::create({ QStringLiteral("--aout=dummy"), QStringLiteral("--no-xlib") });
    ASSERT_TRUE(library);
    VideoFrames frames;
    VlcMediaPlayer player(*library, frames);

    player.openAt({ PlaybackFixtures::path(QStringLiteral("Lines.mkv")) }, 5500ms, VlcStanding::Playing);
    player.selectSubtitleTrack(-1);

    ASSERT_TRUE(QTest::qWaitFor([&] { return player.time() > 7000ms; }, 60'000));
    EXPECT_EQ(player.currentSubtitleTrack(), std::nullopt);
    ASSERT_FALSE(player.subtitleTracks().isEmpty());
    const int french = player.subtitleTracks().first().id;
    ASSERT_TRUE(player.selectSubtitleTrack(french));
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.currentSubtitleTrack() == french; }, 60'000));
}

} // namespace
