#pragma once

// A native player drawing on a 640 × 360 item of a window of its own, as the playback benchmarks
// set it up.

#include "Platform/Clock.h"
#include "PlaybackFixtures.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackLog.h"

#include <QQuickItem>
#include <QQuickWindow>

struct PlayerOnASurface
{
    explicit PlayerOnASurface(PlaybackLog& log)
        : player(log, keepAwake, Clock::system())
    {
        surface.setParentItem(window.contentItem());
        surface.setSize({ 640, 360 });
        player.setSurface(&surface);
    }

    FakeKeepAwake keepAwake;
    NativePlayer player;
    QQuickWindow window;
    QQuickItem surface;
};
