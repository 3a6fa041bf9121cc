#pragma once

// What the window benchmarks share: the interface thread's processor time, and waiting for frames.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickWindow>
#include <QTimer>
#include <sys/resource.h>

namespace FrameTiming {

/// Milliseconds of processor time the calling thread has used: on a busy machine it says more
/// than wall time, and the software scene graph draws on this thread.
inline double threadCpuMilliseconds()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    const auto milli = [](const timeval& time) { return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3; };
    return milli(usage.ru_utime) + milli(usage.ru_stime);
}

/// Milliseconds until the window shows its next frame (at most `limit`).
inline double nextFrame(QQuickWindow& window, int limit = 10'000)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    window.update();
    loop.exec();
    return double(timer.nsecsElapsed()) / 1e6;
}

/// Lets the event loop run for a while.
inline void spin(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace FrameTiming
