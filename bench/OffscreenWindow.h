#pragma once

// How the window benchmarks set up: an offscreen application drawn by the software scene graph,
// and a window whose first frame with a screen in it is timed alone.

#include "BenchSupport.h"
#include "FrameTiming.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSize>
#include <QUrl>
#include <memory>

namespace OffscreenWindow {

/// The benchmark's application: offscreen, software scene graph, Basic style, the log filtered
/// by `logRules`.
inline std::unique_ptr<QGuiApplication> application(int& argc, char** argv, const QString& logRules)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QLoggingCategory::setFilterRules(logRules);
    return app;
}

/// Shows `window` at `size` and waits for its empty frame, so that what comes in next is timed alone.
inline void showEmpty(QQuickWindow& window, QSize size)
{
    window.resize(size);
    window.show();
    FrameTiming::nextFrame(window);
}

/// A screen made in a window, and the milliseconds from its loading to its first frame.
struct TimedScreen
{
    std::unique_ptr<QQmlComponent> component; ///< outlives the item it made
    std::unique_ptr<QQuickItem> item;
    double firstFrame = 0;
};

/// Loads the component at `url` (or `source`, read as if from there), makes it in `window` at the
/// window's size and waits for its first frame; a component that fails ends the benchmark.
inline TimedScreen makeTimed(QQmlEngine& engine, QQuickWindow& window, const QUrl& url, const QByteArray& source = {})
{
    TimedScreen screen;
    QElapsedTimer timer;
    timer.start();
    screen.component = std::make_unique<QQmlComponent>(&engine);
    if (source.isEmpty())
        screen.component->loadUrl(url);
    else
        screen.component->setData(source, url);
    screen.item.reset(qobject_cast<QQuickItem*>(screen.component->create()));
    if (!screen.item)
        BenchSupport::fail(screen.component->errorString());
    screen.item->setParentItem(window.contentItem());
    screen.item->setSize(window.size());
    FrameTiming::nextFrame(window);
    screen.firstFrame = double(timer.nsecsElapsed()) / 1e6;
    return screen;
}

} // namespace OffscreenWindow
