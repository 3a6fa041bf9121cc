/*
 * Renders the application icon once for each theme and probes single pixels to check its layers:
 * transparent margin, plate, ring, tinted disc, triangle and shadow. The sample points are
 * computed from the body's width, so they move with the constants below, and the accent expected
 * at them comes from the theme under test.
 */
#include "Design/AppIconPainter.h"

#include <gtest/gtest.h>

namespace {

// The 1024-point canvas is drawn at 0.5 pixel per point; the body is 824 points wide.
constexpr int Centre = 256;
// 412 pixels, so the body spans 50 to 462 around the centre at 256.
constexpr double Body = 824 * 0.5; // pixels

bool near(QColor a, QColor b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

class AppIconPainterTest : public ::testing::TestWithParam<AppTheme>
{
protected:
    QColor at(double x, double y) const { return m_icon.pixelColor(int(x), int(y)); }

    QImage m_icon = AppIconPainter::render(GetParam());
    QColor m_accent = AppThemes::accent(GetParam());
};

TEST_P(AppIconPainterTest, LayersSitWhereTheArtworkPutsThem)
{
    ASSERT_EQ(m_icon.size(), QSize(512, 512));
    const QColor plate = QColor::fromRgbF(0.125f, 0.125f, 0.141f);
    // Radii are shares of the body's half-width of 206: outer 123.6, inner 85.7, middle about
    // 104.6. The left ring sample therefore falls at x = 151, and the plate sample at x = 110 lies
    // clear of the ring's edge at 132.4.
    const double ringOuter = 0.6 * Body / 2;
    const double ringInner = 0.416 * Body / 2;
    const double ringMiddle = (ringOuter + ringInner) / 2;

    EXPECT_EQ(at(2, 2).alpha(), 0) << "the canvas outside the body is transparent";
    EXPECT_TRUE(near(at(Centre - Body / 2 + 60, Centre), plate)) << "plate, left of the ring";
    EXPECT_TRUE(near(at(Centre - ringMiddle, Centre), m_accent)) << "ring, on its left";
    EXPECT_TRUE(near(at(Centre, Centre - ringMiddle), m_accent)) << "ring, at its top";
    // The ring's gap is centred on its rightmost point, where the triangle points.
    EXPECT_FALSE(near(at(Centre + ringMiddle, Centre), m_accent, 60)) << "gap on the right";
    EXPECT_TRUE(near(at(Centre, Centre), m_accent)) << "play triangle";
    // Inside the ring and outside the triangle, the disc tints the plate with the accent at 13 %.
    const QColor disc = at(Centre - ringInner + 12, Centre);
    // The two tolerances bracket the tint: it must differ visibly from the bare plate, yet stay
    // far from the full accent.
    EXPECT_FALSE(near(disc, plate, 2));
    EXPECT_FALSE(near(disc, m_accent, 40));
}

TEST_P(AppIconPainterTest, BodyCastsASoftShadowDownwards)
{
    const double plateBottom = Centre + Body / 2;
    const int below = m_icon.pixelColor(Centre, int(plateBottom + 4)).alpha();
    const int above = m_icon.pixelColor(Centre, int(Centre - Body / 2 - 4)).alpha();
    EXPECT_GT(below, 10);
    // The limit is 66: just below the body the shadow must already be weaker than 26 % black.
    EXPECT_LT(below, qRound(0.26 * 255));
    EXPECT_LT(above, below) << "the shadow falls 11 points lower";
    EXPECT_EQ(m_icon.pixelColor(Centre, int(plateBottom + 30)).alpha(), 0);
}

INSTANTIATE_TEST_SUITE_P(Themes, AppIconPainterTest, ::testing::ValuesIn(AppThemes::all()),
    [](const auto& info) { return AppThemes::rawValue(info.param).toStdString(); });

} // namespace
