// The window a launch shows while another program still closes the library, made as the program
// makes it: before any service, so without the `App` singleton. Drawn into
// data/screens/launch-wait.png in the tests' build folder, so that it can be looked at.
#include "AppTestSupport.h"
#include "FrameCount.h"
#include "Legibility.h"
#include "TestWait.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/// The window as the launch makes it, shown.
QQuickWindow* shownLaunchWait(QQmlApplicationEngine& engine)
{
    engine.load(QUrl(u"qrc:/qt-project.org/imports/Vimbo/LaunchWaitWindow.qml"_s));
    const QList<QObject*> roots = engine.rootObjects();
    auto* window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
    EXPECT_TRUE(window && TestWait::until([window] { return window->isExposed(); }));
    return window;
}

// It says what the launch waits for, readably, and draws nothing more while it waits.
TEST(LaunchWaitWindow, SaysWhatTheLaunchWaitsForAndStaysStill)
{
    QQmlApplicationEngine engine;
    QQuickWindow* window = shownLaunchWait(engine);
    ASSERT_TRUE(window);

    const QImage shown = AppTest::saveScreen(*window, u"launch-wait"_s);

    EXPECT_EQ(window->title(), u"Vimbo"_s);
    EXPECT_EQ(Legibility::texts(window->contentItem()),
        QStringList(
            { u"Vimbo se ferme…"_s, u"La fenêtre de Vimbo s'ouvrira dès que la fermeture en cours sera terminée."_s }));
    EXPECT_TRUE(Legibility::unreadable(shown, window->contentItem()).isEmpty());
    ASSERT_TRUE(FrameCount::quiet({ window }));
    EXPECT_EQ(FrameCount::during({ window }), 0);
}

// Escape and Ctrl+W close it, as they close the program's other secondary windows: the launch is
// then given up.
TEST(LaunchWaitWindow, EscapeOrCtrlWClosesIt)
{
    for (const QKeySequence& keys : { QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W) }) {
        QQmlApplicationEngine engine;
        QQuickWindow* window = shownLaunchWait(engine);
        ASSERT_TRUE(window);
        window->requestActivate();
        ASSERT_TRUE(TestWait::until([window] { return window->isActive(); }));

        QTest::keySequence(window, keys);

        EXPECT_TRUE(TestWait::until([window] { return !window->isVisible(); })) << keys.toString().toStdString();
    }
}

} // namespace
