#pragma once

#include "Platform/KeepAwake.h"

#include <QString>

/// Small media files made with ffmpeg once per build folder and shared by the playback tests:
/// "Film.mkv" (4 s, 320×240, audio tracks "eng" then "fre", an embedded "fre" subtitle) with
/// neighbours "Film.fr.srt", "Film.en.vtt" and "Film-bonus.srt"; "Suite/Suite.mkv" (a copy);
/// "Long.mkv" (125 s, French audio); "LateVideo.mkv" (10 s of sound, pictures only from 8 s on);
/// "Corrupt.mkv" (random bytes).
namespace PlaybackFixtures {

/// The folder holding them; empty when ffmpeg could not make them.
[[nodiscard]] QString folder();
[[nodiscard]] QString path(const QString& name);

} // namespace PlaybackFixtures

/// Counts keep-awake requests instead of talking to the desktop.
class FakeKeepAwake final : public KeepAwake
{
public:
    void hold(const QString&) override
    {
        held = true;
        ++holds;
    }
    void release() override
    {
        held = false;
        ++releases;
    }

    bool held = false;
    int holds = 0;
    int releases = 0;
};
