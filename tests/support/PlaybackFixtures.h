#pragma once

#include "Platform/KeepAwake.h"

#include <QColor>
#include <QString>
#include <string>

/// Small media files made with ffmpeg once per build folder and shared by the playback tests:
/// "Film.mkv" (4 s, 320×240, audio tracks "eng" then "fre", an embedded "fre" subtitle) with
/// neighbours "Film.fr.srt", "Film.en.vtt" and "Film-bonus.srt"; "Suite/Suite.mkv" (a copy);
/// "Cue.mkv" (20 s of black, no sound, one embedded "fre" subtitle cue from 1 s
/// to 19 s, a key frame every second), the same as "Cue.mp4" (its line a timed text track) and as
/// "Cue.avi" (Xvid, no subtitle track); "Gaps.mkv" (30 s of black with French sound, a "fre" subtitle
/// track with cues from 1 to 4 s and from 14 to 26 s, a key frame every ten seconds); "Lines.mkv" (26 s, a
/// moving picture in the upper half, black below, French sound, a "fre" then an "eng" subtitle track, each
/// with a line of `LineLength` seconds at each of `LineStarts`, a key frame every four seconds, a cluster
/// every second);
/// "Long.mkv" (125 s, French audio); "LateVideo.mkv" (10 s of sound, pictures only from 8 s on);
/// "Solid.mkv" (12 s of one colour, `SolidColour`, 320×240, no sound); "Steps.mkv" (30 s, 320×180, no
/// sound, ten seconds of each of `StepColours` in turn); "Corrupt.mkv" (random bytes).
namespace PlaybackFixtures {

inline const QColor SolidColour { 0x30, 0x70, 0xb0 };
inline const QColor StepColours[] = { { 0xc0, 0x30, 0x30 }, { 0x30, 0xb0, 0x40 }, { 0x30, 0x50, 0xc0 } };
/// Seconds.
inline constexpr int LineStarts[] = { 3, 11, 14, 22 };
inline constexpr int LineLength = 2;

/// The folder holding them; empty when ffmpeg could not make them.
[[nodiscard]] QString folder();
[[nodiscard]] QString path(const QString& name);
/// Empty when the files are there; else why not and how to mend it. Tests that need them fail
/// with it: a missing tool must never pass for a green run.
[[nodiscard]] std::string unavailable();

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
