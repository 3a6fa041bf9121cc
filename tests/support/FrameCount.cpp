#include "FrameCount.h"

#include "TestWait.h"

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>

namespace {

// A ceiling for slow machines, not a timing.
constexpr std::chrono::seconds FrameCeiling { 60 };
// The short span without a frame that ends a change, and how many are tried.
constexpr int QuietSpan = 10;
constexpr int QuietTries = 30;

} // namespace

bool FrameCount::drawn(QQuickWindow& window)
{
    std::atomic<bool> swapped = false;
    const QMetaObject::Connection connection
        = QObject::connect(&window, &QQuickWindow::frameSwapped, [&swapped] { swapped = true; });
    window.update();
    const bool came = TestWait::until([&swapped] { return swapped.load(); }, FrameCeiling);
    QObject::disconnect(connection);
    return came;
}

bool FrameCount::quiet(const QList<QQuickWindow*>& windows)
{
    for (int tried = 0; tried < QuietTries; ++tried) {
        if (during(windows, QuietSpan) == 0)
            return true;
    }
    return false;
}

int FrameCount::during(const QList<QQuickWindow*>& windows, int span)
{
    std::atomic<int> frames = 0;
    QList<QMetaObject::Connection> connections;
    for (QQuickWindow* window : windows)
        connections << QObject::connect(window, &QQuickWindow::frameSwapped, [&frames] { ++frames; });

    QQuickWindow probe;
    // A tooltip is never made active: the windows watched keep their focus, and its look.
    probe.setFlags(Qt::ToolTip | Qt::WindowDoesNotAcceptFocus);
    probe.resize(8, 8);
    probe.setColor(Qt::black);
    int probeFrames = 0;
    QEventLoop loop;
    QObject::connect(
        &probe, &QQuickWindow::frameSwapped, &loop,
        [&] {
            if (++probeFrames >= span)
                loop.quit();
            else
                probe.update();
        },
        Qt::QueuedConnection);
    QTimer::singleShot(FrameCeiling, &loop, &QEventLoop::quit);
    probe.show();
    loop.exec();

    for (const QMetaObject::Connection& connection : std::as_const(connections))
        QObject::disconnect(connection);
    EXPECT_EQ(probeFrames, span) << "the probe window stopped drawing";
    return frames;
}
