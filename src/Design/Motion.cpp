/*
 * Pairs a duration with an easing curve for each shared animation. For a spring, the duration is
 * its settling time, and the easing maps progress back onto that same time before asking
 * springPosition where the spring is. Both halves use springSettlingTime, so the motion ends just
 * as the spring comes to rest. Bézier curves take their duration as given.
 */
#include "Design/Motion.h"

#include <QPointF>
#include <cmath>
#include <numbers>

namespace {

constexpr double Tolerance = 0.001; // the spring counts as settled within 0.1 % of its target

// QEasingCurve takes a plain function pointer, so each spring is its own instantiation.
template <double Response, double Damping> qreal springEasing(qreal progress)
{
    // At the settling time the spring is only near its target, so the last frame is set to exactly
    // 1.
    if (progress >= 1)
        return 1;
    // Static in a template: computed once for each response and damping pair, not on every frame.
    static const double settling = Motion::springSettlingTime(Response, Damping).count() / 1000.0;
    return Motion::springPosition(Response, Damping, progress * settling);
}

template <double Response, double Damping> MotionCurve spring()
{
    QEasingCurve easing;
    easing.setCustomType(&springEasing<Response, Damping>);
    return { Motion::springSettlingTime(Response, Damping), easing };
}

MotionCurve bezier(double x1, double y1, double x2, double y2, std::chrono::milliseconds duration)
{
    QEasingCurve easing(QEasingCurve::BezierSpline);
    // The segment starts at (0, 0) and must end at (1, 1) for the easing to cover the whole
    // progress.
    easing.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return { duration, easing };
}

} // namespace

namespace Motion {

double springPosition(double response, double damping, double seconds)
{
    const double omega = 2 * std::numbers::pi / response;
    // Damping above 1 is treated as exactly 1. This branch also keeps `ringing` below from being
    // zero, since it is a divisor.
    if (damping >= 1)
        return 1 - std::exp(-omega * seconds) * (1 + omega * seconds);
    const double decay = damping * omega;
    const double ringing = omega * std::sqrt(1 - damping * damping);
    return 1
        - std::exp(-decay * seconds) * (std::cos(ringing * seconds) + decay / ringing * std::sin(ringing * seconds));
}

std::chrono::milliseconds springSettlingTime(double response, double damping)
{
    const double omega = 2 * std::numbers::pi / response;
    double seconds = 0;
    if (damping >= 1) {
        // (1 + ωt)·e^(−ωt) falls below the tolerance; solved by Newton's method from ωt = 10.
        double u = 10;
        // The derivative of (1 + u)·e^(−u) is −u·e^(−u). The root is near u = 9.23, so a response
        // of 0.26 s settles in about 382 ms.
        for (int i = 0; i < 20; ++i)
            u -= ((1 + u) * std::exp(-u) - Tolerance) / (-u * std::exp(-u));
        seconds = u / omega;
    } else {
        // The envelope e^(−ζωt) / √(1 − ζ²) bounds the distance to the target.
        seconds = std::log(1 / (Tolerance * std::sqrt(1 - damping * damping))) / (damping * omega);
    }
    return std::chrono::milliseconds(std::lround(seconds * 1000));
}

MotionCurve hover()
{
    return spring<0.24, 0.86>();
}

MotionCurve appear()
{
    return spring<0.46, 0.8>();
}

MotionCurve smooth()
{
    return spring<0.26, 1.0>();
}

MotionCurve drop()
{
    return spring<0.3, 0.72>();
}

MotionCurve tvFocus()
{
    return spring<0.32, 0.72>();
}

MotionCurve tvRails()
{
    return spring<0.42, 0.86>();
}

MotionCurve panel()
{
    return bezier(0.2, 0.9, 0.2, 1.0, std::chrono::milliseconds(380));
}

MotionCurve cinematic()
{
    return bezier(0.22, 0.68, 0.24, 1.0, std::chrono::milliseconds(650));
}

} // namespace Motion
