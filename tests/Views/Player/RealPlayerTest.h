#pragma once

#include "Platform/Clock.h"
#include "PlaybackFixtures.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackLog.h"
#include "TestWait.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

/// A real player drawing into an item of an off-screen window, failing at once when the media
/// fixtures could not be made.
class RealPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PlaybackFixtures::unavailable().empty()) << PlaybackFixtures::unavailable();
        surface.setParentItem(window.contentItem());
        surface.setSize({ 320, 180 });
        player.setSurface(&surface);
    }

    void TearDown() override { player.close(); }

    /// Opens a fixture and waits until it plays with a known duration.
    void play(const QString& name)
    {
        player.open(PlaybackFixtures::path(name), name, "F-" + name, "M-" + name, 0, false);
        ASSERT_TRUE(TestWait::until([&] { return player.isPlaying() && player.duration() > 0; }));
    }

    QTemporaryDir logDir;
    PlaybackLog log { { logDir.filePath("lecteur.log"), { QStringLiteral("--aout=dummy") } } };
    FakeKeepAwake keepAwake;
    NativePlayer player { log, keepAwake, Clock::system() };
    QQuickWindow window;
    QQuickItem surface;
};
