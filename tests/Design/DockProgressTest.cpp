/*
 * Checks the progress bar painted over the application icon, from the rounding of a fraction to
 * the pixels of the installed window icon. DockProgress rounds to a whole percent, draws the bar
 * over the current icon, installs the result and tells the launcher the rounded fraction; clear()
 * undoes this. The window icon is shared by the whole application, so the fixture resets it around
 * each test. A recording launcher shows how often a redraw really happened.
 */
#include "Design/DockProgress.h"

#include "Design/AppIconPainter.h"
#include "Platform/LauncherProgress.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

/// Records what the launcher was told.
class RecordingLauncher final : public LauncherProgress
{
public:
    // Keeps each call, so the tests can count redraws as well as read the values.
    void showProgress(double fraction) override { shown.push_back(fraction); }
    void hideProgress() override { ++hidden; }

    std::vector<double> shown;
    int hidden = 0;
};

QImage solid(QColor colour)
{
    QImage image(512, 512, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

QImage installedIcon()
{
    // Asks for the full 512 pixels, so that the track coordinates below apply unscaled.
    return QGuiApplication::windowIcon().pixmap(512, 512).toImage();
}

// Track geometry in pixels from the top-left corner: x 107.52 to 404.48, y 446.976 to 468.48.
constexpr int TrackMiddleY = 458;

class DockProgressTest : public ::testing::Test
{
protected:
    void SetUp() override { QGuiApplication::setWindowIcon(QIcon()); }
    void TearDown() override { QGuiApplication::setWindowIcon(QIcon()); }

    // Declared before the dock, which is built on it and must be destroyed first.
    RecordingLauncher m_launcher;
    DockProgress m_dock { m_launcher };
    const QColor m_accent = QColor::fromRgbF(0.063f, 0.725f, 0.506f);
};

TEST(DockProgressPercentage, RoundsHalvesUpAndClampsToTheBar)
{
    // 0.495 is 49.5 % and rounds up to 50, while 0.5049 is 50.49 % and stays at 50. Values beyond
    // either end, infinities included, are held to 0 or 100, and NaN counts as 0.
    const struct
    {
        double progress;
        int percent;
    } cases[] = {
        { 0, 0 },
        { 0.004, 0 },
        { 0.005, 1 },
        { 0.495, 50 },
        { 0.504, 50 },
        { 0.5049, 50 },
        { 0.505, 51 },
        { 1, 100 },
        { 1.7, 100 },
        { -0.3, 0 },
        { std::numeric_limits<double>::quiet_NaN(), 0 },
        { -std::numeric_limits<double>::infinity(), 0 },
        { std::numeric_limits<double>::infinity(), 100 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DockProgress::percentage(c.progress), c.percent) << c.progress;
}

TEST(DockProgressDrawing, BarFillsTheTrackInProportion)
{
    const QColor accent(Qt::red);
    // The track is 296.96 pixels wide, so half of it ends at 107.52 + 148.48 = 256: x = 250 is
    // still bar and x = 300 is empty track.
    const QImage half = DockProgress::draw(solid(Qt::white), 50, accent);
    ASSERT_EQ(half.size(), QSize(512, 512));
    EXPECT_EQ(half.pixelColor(20, 20), QColor(Qt::white)) << "the base icon fills the square";
    EXPECT_EQ(half.pixelColor(150, TrackMiddleY), accent) << "bar";
    EXPECT_EQ(half.pixelColor(250, TrackMiddleY), accent) << "bar, up to 256";
    // The empty track is black at 55 % over the white icon.
    EXPECT_NEAR(half.pixelColor(300, TrackMiddleY).red(), 255 * 0.45, 2);
    EXPECT_EQ(half.pixelColor(256, 440), QColor(Qt::white)) << "above the track";
    EXPECT_EQ(half.pixelColor(256, 475), QColor(Qt::white)) << "below the track";
    EXPECT_EQ(half.pixelColor(100, TrackMiddleY), QColor(Qt::white)) << "left of the track";
    EXPECT_EQ(half.pixelColor(410, TrackMiddleY), QColor(Qt::white)) << "right of the track";

    const QImage full = DockProgress::draw(solid(Qt::white), 100, accent);
    // The full bar ends at 404.48, so 395 lies just inside its right end.
    EXPECT_EQ(full.pixelColor(395, TrackMiddleY), accent);
}

TEST(DockProgressDrawing, NoProgressLeavesARoundDotOfTheBarsHeight)
{
    // At 0 % the bar keeps a width equal to its height, from 107.52 to about 129. Its centre is
    // near 118, and 135 is already empty track.
    const QImage empty = DockProgress::draw(solid(Qt::white), 0, Qt::red);
    EXPECT_EQ(empty.pixelColor(118, TrackMiddleY), QColor(Qt::red)) << "dot centre";
    EXPECT_NE(empty.pixelColor(135, TrackMiddleY), QColor(Qt::red)) << "beyond the 21.5-pixel dot";
}

TEST_F(DockProgressTest, DrawsOverTheThemedIconOncePerWholePercent)
{
    AppIconPainter::apply(AppTheme::emeraude);
    const QImage themed = installedIcon();

    m_dock.show(0.495, m_accent);
    m_dock.show(0.504, m_accent);
    // 0.495 and 0.504 both round to 50 %, so the second call draws nothing and the launcher hears
    // once, with the rounded fraction.
    EXPECT_EQ(m_launcher.shown, std::vector<double>({ 0.5 }));
    EXPECT_EQ(m_dock.lastRendered(), 50);
    EXPECT_EQ(installedIcon().pixel(150, TrackMiddleY), m_accent.rgb());
    EXPECT_EQ(installedIcon().pixel(256, 256), themed.pixel(256, 256)) << "the icon shows under the bar";

    // 0.5049 is still 50 % and is skipped; 0.505 rounds to 51 % and is drawn.
    m_dock.show(0.5049, m_accent);
    m_dock.show(0.505, m_accent);
    EXPECT_EQ(m_launcher.shown, std::vector<double>({ 0.5, 0.51 }));

    m_dock.clear();
    // -1 stands for no bar drawn, a value no percentage can take.
    EXPECT_EQ(m_dock.lastRendered(), -1);
    EXPECT_EQ(m_launcher.hidden, 1);
    EXPECT_EQ(installedIcon(), themed) << "the plain themed icon is back";
}

TEST_F(DockProgressTest, ANewThemeBecomesTheBaseAndForcesARedraw)
{
    AppIconPainter::apply(AppTheme::violet);
    m_dock.show(0.3, m_accent);
    ASSERT_EQ(m_launcher.shown.size(), 1u);

    AppIconPainter::apply(AppTheme::rouge);
    const QImage rouge = installedIcon();
    // The percentage alone would let this call be skipped. The replaced window icon has to be
    // noticed too, or the new theme would show without its bar.
    m_dock.show(0.3, m_accent);
    EXPECT_EQ(m_launcher.shown.size(), 2u) << "same percentage, drawn again over the new icon";
    EXPECT_EQ(installedIcon().pixel(256, 256), rouge.pixel(256, 256));

    AppIconPainter::apply(AppTheme::cyan);
    const QImage cyan = installedIcon();
    // No bar was drawn over the cyan icon, so clear() must not bring back rouge, the base of the
    // last drawing.
    m_dock.clear();
    EXPECT_EQ(installedIcon(), cyan) << "clear restores the newest theme's icon";
}

TEST_F(DockProgressTest, WithoutAnIconNothingIsDrawnAndTheNextCallTriesAgain)
{
    // SetUp left no window icon, so there is no base to draw on. The percentage must not be
    // recorded as rendered, otherwise the same 0.4 below would be skipped once an icon exists.
    m_dock.show(0.4, m_accent);
    EXPECT_TRUE(QGuiApplication::windowIcon().isNull());
    EXPECT_EQ(m_dock.lastRendered(), -1);
    EXPECT_TRUE(m_launcher.shown.empty());

    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(solid(Qt::blue))));
    m_dock.show(0.4, m_accent);
    EXPECT_EQ(m_dock.lastRendered(), 40);
    EXPECT_EQ(installedIcon().pixel(150, TrackMiddleY), m_accent.rgb());
}

TEST_F(DockProgressTest, OutOfRangeProgressDrawsAnEmptyOrFullBar)
{
    AppIconPainter::apply(AppTheme::violet);
    // A negative value is drawn as 0 % and does not hide the bar; the launcher is told 0.0, not
    // -0.3.
    m_dock.show(-0.3, m_accent);
    EXPECT_EQ(m_dock.lastRendered(), 0);
    EXPECT_EQ(installedIcon().pixel(118, TrackMiddleY), m_accent.rgb());
    EXPECT_NE(installedIcon().pixel(135, TrackMiddleY), m_accent.rgb());

    m_dock.show(1.7, m_accent);
    EXPECT_EQ(m_dock.lastRendered(), 100);
    EXPECT_EQ(installedIcon().pixel(395, TrackMiddleY), m_accent.rgb());
    EXPECT_EQ(m_launcher.shown, std::vector<double>({ 0.0, 1.0 }));
}

} // namespace
