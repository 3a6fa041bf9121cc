// The icon of a window already open, as the X server holds it for the window manager and the task
// bar (its _NET_WM_ICON property): the download bar and a new theme must reach it. Runs under a
// private Xvfb (see tests/CMakeLists.txt); offscreen there is no server to ask.
#include "Design/AppIconPainter.h"
#include "Design/DockProgress.h"
#include "Platform/LauncherProgress.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QImage>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

namespace {

class SilentLauncher final : public LauncherProgress
{
public:
    void showProgress(double) override { }
    void hideProgress() override { }
};

template <typename Reply> using XReply = std::unique_ptr<Reply, decltype(&free)>;

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const XReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr),
        &free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The largest image of the window's _NET_WM_ICON: width, height, then that many ARGB pixels, repeated.
QImage serverIcon(const QWindow& window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, xcb_window_t(window.winId()),
        atom(connection, "_NET_WM_ICON"), XCB_ATOM_CARDINAL, 0, 8 * 1024 * 1024);
    const XReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr), &free);
    if (!reply)
        return {};
    const auto* words = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    QImage largest;
    for (int at = 0; at + 2 <= count;) {
        const int width = int(words[at]);
        const int height = int(words[at + 1]);
        at += 2;
        if (width <= 0 || height <= 0 || at + width * height > count)
            break;
        if (width > largest.width()) {
            largest = QImage(width, height, QImage::Format_ARGB32);
            memcpy(largest.bits(), words + at, size_t(width) * size_t(height) * 4);
        }
        at += width * height;
    }
    return largest;
}

// The middle of the bar's track, in a 512-pixel icon.
constexpr QPoint TrackMiddle { 256, 458 };

bool nearColour(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3
        && std::abs(a.blue() - b.blue()) <= 3;
}

class WindowIconUnderX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        AppIconPainter::apply(AppTheme::violet);
        window.resize(240, 160);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override { QGuiApplication::setWindowIcon(QIcon()); }

    QWindow window;
    SilentLauncher launcher;
    DockProgress dock { launcher };
    const QColor accent = QColor::fromRgbF(0.063f, 0.725f, 0.506f);
};

} // namespace

TEST_F(WindowIconUnderX, TheDownloadBarReachesAWindowAlreadyOpenAndLeavesIt)
{
    const QImage base = serverIcon(window);
    ASSERT_EQ(base.width(), 512);
    ASSERT_FALSE(nearColour(base.pixelColor(TrackMiddle), accent));

    dock.show(1.0, accent);
    EXPECT_TRUE(nearColour(serverIcon(window).pixelColor(TrackMiddle), accent));

    dock.clear();
    EXPECT_EQ(serverIcon(window), base);
}

TEST_F(WindowIconUnderX, ANewThemeRecoloursAWindowAlreadyOpen)
{
    const QImage violet = serverIcon(window);
    ASSERT_EQ(violet, AppIconPainter::render(AppTheme::violet).convertToFormat(QImage::Format_ARGB32));

    AppIconPainter::apply(AppTheme::emeraude);

    const QImage emeraude = serverIcon(window);
    EXPECT_NE(emeraude, violet);
    EXPECT_EQ(emeraude, AppIconPainter::render(AppTheme::emeraude).convertToFormat(QImage::Format_ARGB32));
}
