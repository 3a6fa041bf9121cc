/*
 * Checks the named animation curves against fixed numbers. Bezier curves are compared by duration
 * and control points, while spring curves are sampled as easings whose progress, 0 to 1, spans the
 * whole settling time. The last test calls the settling time and the spring position directly,
 * with no easing in between.
 */
#include "Design/Motion.h"

#include <QPointF>
#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;

/// The largest value the easing reaches over the run.
double peak(const QEasingCurve& easing)
{
    double highest = 0;
    // Takes 1001 evenly spaced samples with both ends included, so a maximum lying between two
    // samples reads slightly low.
    for (int i = 0; i <= 1000; ++i)
        highest = std::max(highest, easing.valueForProgress(i / 1000.0));
    return highest;
}

TEST(MotionTest, TimingCurvesAreTheirBeziers)
{
    const struct
    {
        MotionCurve curve;
        milliseconds duration;
        // The two handles and the end point; QEasingCurve leaves the start at (0, 0) implicit.
        QList<QPointF> points;
    } cases[] = {
        { Motion::panel(), milliseconds(380), { { 0.2, 0.9 }, { 0.2, 1.0 }, { 1, 1 } } },
        { Motion::cinematic(), milliseconds(650), { { 0.22, 0.68 }, { 0.24, 1.0 }, { 1, 1 } } },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.curve.duration, c.duration);
        EXPECT_EQ(c.curve.easing.type(), QEasingCurve::BezierSpline);
        EXPECT_EQ(c.curve.easing.toCubicSpline(), c.points);
    }
}

TEST(MotionTest, SpringsRunTheirStepResponseToRest)
{
    const struct
    {
        const char* name;
        MotionCurve curve;
        double response;
        double damping;
        bool overshoots;
    } cases[] = {
        { "hover", Motion::hover(), 0.24, 0.86, true },
        { "appear", Motion::appear(), 0.46, 0.8, true },
        { "smooth", Motion::smooth(), 0.26, 1.0, false },
        { "drop", Motion::drop(), 0.3, 0.72, true },
        { "tvFocus", Motion::tvFocus(), 0.32, 0.72, true },
        { "tvRails", Motion::tvRails(), 0.42, 0.86, true },
    };
    for (const auto& c : cases) {
        const QEasingCurve& easing = c.curve.easing;
        EXPECT_EQ(c.curve.duration, Motion::springSettlingTime(c.response, c.damping)) << c.name;
        EXPECT_DOUBLE_EQ(easing.valueForProgress(0), 0) << c.name;
        EXPECT_DOUBLE_EQ(easing.valueForProgress(1), 1) << c.name;
        EXPECT_NEAR(easing.valueForProgress(0.999), 1, 0.0015) << c.name << ": no jump at the end";
        // The 0.0001 margin keeps rounding from counting as an overshoot; only the row with
        // damping 1.0 must stay under it.
        EXPECT_EQ(peak(easing) > 1.0001, c.overshoots) << c.name;
        // Half a response after release, a spring has covered most of the way.
        const double half = double(c.response / 2 * 1000) / double(c.curve.duration.count());
        // For hover the sample is taken 120 ms after release, expressed as a share of the curve's
        // duration.
        EXPECT_GT(easing.valueForProgress(half), 0.5) << c.name;
    }
}

TEST(MotionTest, SettlingTimeGrowsWithResponseAndShrinksWithDamping)
{
    EXPECT_LT(Motion::springSettlingTime(0.24, 0.86), Motion::springSettlingTime(0.46, 0.86));
    EXPECT_LT(Motion::springSettlingTime(0.3, 0.9), Motion::springSettlingTime(0.3, 0.72));
    // A critically damped spring stays within 0.1 % from its settling time on.
    const auto settled = Motion::springSettlingTime(0.26, 1.0);
    // The count is in milliseconds and springPosition takes seconds, hence 1000; dividing by 2000
    // below samples half the settling time, where the spring must not be at rest yet.
    EXPECT_NEAR(Motion::springPosition(0.26, 1.0, settled.count() / 1000.0), 1, 0.0011);
    EXPECT_LT(Motion::springPosition(0.26, 1.0, settled.count() / 2000.0), 0.999);
}

} // namespace
