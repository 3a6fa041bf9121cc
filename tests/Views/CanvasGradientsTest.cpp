#include "Components/CanvasGradients.h"

#include "QmlScene.h"
#include "TestWait.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <malloc.h>

namespace {

/// Bytes the program holds from the heap, mapped blocks included.
qint64 canvasHeapInUse()
{
    const struct mallinfo2 heap = mallinfo2();
    return qint64(heap.uordblks + heap.hblkhd);
}

/// Runs the event loop until `window` has drawn one more frame.
bool drawCanvasFrame(QQuickWindow& window)
{
    QSignalSpy drawn(&window, &QQuickWindow::frameSwapped);
    window.update();
    return TestWait::until([&] { return !drawn.isEmpty(); });
}

QImage canvasShownAt(QmlScene& scene, QSize size)
{
    return scene.grab().copy(QRect(QPoint(), size)).convertToFormat(QImage::Format_RGB32);
}

// What the window, its column and the floating row's band show: the gradients as painted, following
// the canvas's size and accent.
TEST(CanvasGradientsTest, ShowsTheGradientsForItsSizeAndAccent)
{
    QmlScene scene(nullptr, QSize(500, 300));
    QQuickItem* canvas = scene.show("VimboCanvas { width: 300; height: 200; accent: \"#8b5cf6\" }");
    ASSERT_TRUE(canvas && drawCanvasFrame(scene.window()));
    EXPECT_EQ(canvasShownAt(scene, QSize(300, 200)), CanvasGradients::picture(QSize(300, 200), 1, QColor("#8b5cf6")));

    canvas->setSize(QSizeF(460, 260));
    canvas->setProperty("accent", QColor("#10b981"));
    ASSERT_TRUE(drawCanvasFrame(scene.window()));
    EXPECT_EQ(canvasShownAt(scene, QSize(460, 260)), CanvasGradients::picture(QSize(460, 260), 1, QColor("#10b981")));
}

// The column's canvas and the band of it behind the floating row are the same size: they hold one
// window-sized picture between them. Painted items held two each (the painted one and the copy the
// scene graph made of it), 18 MB at 1360 × 840, every page of it a fault at launch.
TEST(CanvasGradientsTest, CanvasesOfOneSizeShareOnePicture)
{
    const QSize size(1200, 800);
    QmlScene scene(nullptr, size);
    // The window's first frame and the module's types come before the count.
    ASSERT_TRUE(scene.show("VimboCanvas { width: 10; height: 10 }") && drawCanvasFrame(scene.window()));
    const qint64 before = canvasHeapInUse();

    QQuickItem* canvases
        = scene.show("Item { width: 1200; height: 800\n"
                     "    VimboCanvas { anchors.fill: parent }\n"
                     "    Item { width: 1200; height: 80; clip: true; VimboCanvas { width: 1200; height: 800 } }\n"
                     "}");
    ASSERT_TRUE(canvases && drawCanvasFrame(scene.window()));

    const qint64 picture = qint64(size.width()) * size.height() * 4;
    EXPECT_LT(canvasHeapInUse() - before, picture * 3 / 2);
}

} // namespace
