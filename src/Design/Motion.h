#pragma once

#include <QEasingCurve>
#include <chrono>

/// One shared animation: how long it runs and how it eases.
struct MotionCurve
{
    std::chrono::milliseconds duration { 0 };
    QEasingCurve easing;
};

/// The shared animations. Springs (response in seconds, damping fraction) run as the spring's
/// own step response, cut where it stays within 0.1 % of its target; timing curves are cubic
/// Béziers.
namespace Motion {

[[nodiscard]] MotionCurve hover(); ///< spring 0.24 s, damping 0.86: pointer feedback
[[nodiscard]] MotionCurve appear(); ///< spring 0.46 s, damping 0.8: bars and rows coming in
[[nodiscard]] MotionCurve smooth(); ///< spring 0.26 s, damping 1: overlays, screen changes, images
[[nodiscard]] MotionCurve drop(); ///< spring 0.3 s, damping 0.72: drop-target highlights
[[nodiscard]] MotionCurve panel(); ///< Bézier (0.2, 0.9) (0.2, 1), 0.38 s: panels and floating controls
[[nodiscard]] MotionCurve cinematic(); ///< Bézier (0.22, 0.68) (0.24, 1), 0.65 s: artwork fades
[[nodiscard]] MotionCurve tvFocus(); ///< spring 0.32 s, damping 0.72: a TV tile taking or losing the focus
[[nodiscard]] MotionCurve tvRails(); ///< spring 0.42 s, damping 0.86: the TV rails sliding to the focused one

/// The position (0 at rest, 1 at the target) of a spring released from rest, `seconds` after release.
[[nodiscard]] double springPosition(double response, double damping, double seconds);
/// How long the spring takes to stay within 0.1 % of its target.
[[nodiscard]] std::chrono::milliseconds springSettlingTime(double response, double damping);

} // namespace Motion
