/*
 * Opens, places, closes and reopens the settings window with real windows on the running platform.
 * The fixture hands SettingsWindows a component compiled from inline QML, and the window tests
 * call open() and follow the result through a QPointer, which turns null once the window is
 * destroyed. Focus and deletion come through the event loop, so they are polled with TestWait
 * rather than read at once. The placement rule is tested apart, as a plain computation on
 * rectangles, and the last test reaches open() from QML through an opener attached to a window.
 */
#include "Settings/SettingsWindows.h"

#include "Settings/SettingsOpener.h"
#include "TestWait.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

// Registers the statically linked QML module; the "import Vimbo" of the last test depends on it.
Q_IMPORT_QML_PLUGIN(VimboPlugin)

using namespace Qt::StringLiterals;

namespace {

class SettingsWindowsTest : public testing::Test
{
protected:
    SettingsWindowsTest()
        : component(&engine)
    {
        // visible is left unset, and a QML Window is hidden by default, so a visible window in
        // these tests is the work of open().
        component.setData("import QtQuick\nWindow { title: \"Réglages Vimbo\"; width: 980; height: 680 }", QUrl());
        windows.setComponent(&component);
    }

    // Members are destroyed in reverse order: windows goes before the component it points to, and
    // the component before its engine.
    QQmlEngine engine;
    QQmlComponent component;
    SettingsWindows windows;
};

TEST_F(SettingsWindowsTest, OpensOneWindowAndRaisesItWhenAskedAgain)
{
    windows.open();
    QPointer<QQuickWindow> first = windows.window();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->title(), u"Réglages Vimbo"_s);
    EXPECT_TRUE(TestWait::until([&] { return QGuiApplication::focusWindow() == first; }));

    // Another window comes in front; asking again brings the same window back, no second one.
    QQuickWindow other;
    other.show();
    other.requestActivate();
    ASSERT_TRUE(TestWait::until([&] { return QGuiApplication::focusWindow() == &other; }));
    windows.open();
    EXPECT_EQ(windows.window(), first);
    EXPECT_TRUE(TestWait::until([&] { return QGuiApplication::focusWindow() == first; }));
    // This list holds `other` too; it has no title, so counting by title leaves it out.
    const QWindowList all = QGuiApplication::topLevelWindows();
    EXPECT_EQ(std::count_if(all.cbegin(), all.cend(),
                  [](const QWindow* window) { return window->title() == u"Réglages Vimbo"_s; }),
        1);
}

TEST(SettingsWindowFrame, CentredOverTheMainWindowAndWholeOnTheScreen)
{
    const QRect screen(0, 0, 1600, 1000);
    const QSize wanted(980, 680);
    const QSize minimum(720, 480);
    // The wanted size is cut to the available area, centred on the parent, then pushed inside. For
    // "centred", x is 120 + 1360/2 - 490 = 310. At the left edge, -200 - 490 = -690 becomes 0. Low
    // on the screen, 1100 - 340 = 760 becomes 1000 - 680 = 320. On the small screen the height
    // drops to 576, and y, at 300 - 288 = 12, is pushed to 24. No case goes below the minimum.
    const struct
    {
        const char* name;
        QRect parent;
        QRect available;
        QRect expected;
    } cases[] = {
        { "centred", QRect(120, 60, 1360, 880), screen, QRect(310, 160, 980, 680) },
        { "main window at the left edge", QRect(-600, 100, 800, 700), screen, QRect(0, 110, 980, 680) },
        { "main window low on the screen", QRect(400, 700, 1000, 800), screen, QRect(410, 320, 980, 680) },
        { "small screen: shrunk to it", QRect(0, 0, 1024, 600), QRect(0, 24, 1024, 576), QRect(22, 24, 980, 576) },
        { "second screen", QRect(1700, 100, 1200, 800), QRect(1600, 0, 1920, 1080), QRect(1810, 160, 980, 680) },
    };
    for (const auto& each : cases) {
        const QRect frame = SettingsWindows::frameFor(each.parent, wanted, minimum, each.available);
        EXPECT_EQ(frame, each.expected) << each.name;
        EXPECT_TRUE(each.available.contains(frame)) << each.name;
    }
}

TEST_F(SettingsWindowsTest, EscapeAndCtrlWCloseTheWindowWhenNothingInsideTakesThem)
{
    QQuickWindow parentWindow;
    // A small parent in the middle of the usable screen leaves room around the settings window, so
    // no push from an edge moves its centre off the parent's.
    QRect over(QPoint(), QSize(400, 300));
    over.moveCenter(parentWindow.screen()->availableGeometry().center());
    parentWindow.setGeometry(over);
    parentWindow.show();
    windows.setParentWindow(&parentWindow);
    // The component stays the same object, so windows keeps its pointer and builds the new
    // content. Handling onEscapePressed accepts the key by default, which is how 'taker' keeps
    // Escape from the window.
    component.setData("import QtQuick\nimport QtQuick.Controls\n"
                      "Window { width: 980; height: 680\n"
                      "  TextField { objectName: 'field'; focus: true }\n"
                      "  TextField { objectName: 'taker'; y: 50; Keys.onEscapePressed: text = 'pris' } }",
        QUrl());
    for (const QKeyCombination key : { QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::CTRL, Qt::Key_W) }) {
        windows.open();
        QPointer<QQuickWindow> window = windows.window();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->transientParent(), &parentWindow);
        EXPECT_EQ(window->geometry().center(), parentWindow.geometry().center());
        EXPECT_TRUE(window->screen()->availableGeometry().contains(window->geometry()));
        ASSERT_TRUE(TestWait::until([&] { return QGuiApplication::focusWindow() == window; }))
            << (QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->title().toStdString() : "none");
        auto* taker = window->findChild<QQuickItem*>(u"taker"_s);
        ASSERT_TRUE(taker);
        taker->forceActiveFocus();
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_TRUE(window->isVisible()) << "a field that takes Escape keeps it";
        // Focus moves to a field with no Escape handler of its own, so the next key can reach the
        // window.
        window->findChild<QQuickItem*>(u"field"_s)->forceActiveFocus();

        QTest::keyClick(window, key.key(), key.keyboardModifiers());

        // A null pointer shows the window was destroyed, not just hidden, and lets the next pass
        // start from a new one.
        EXPECT_TRUE(TestWait::until([&] { return window.isNull(); })) << QKeySequence(key).toString().toStdString();
    }
}

TEST_F(SettingsWindowsTest, AClosedWindowIsMadeAfreshNextTime)
{
    windows.open();
    QPointer<QQuickWindow> first = windows.window();
    ASSERT_TRUE(first);
    first->close();
    // The closed window is given up at once, although its deletion comes later: no caller can get
    // a window that is going away.
    EXPECT_EQ(windows.window(), nullptr);
    EXPECT_TRUE(TestWait::until([&] { return first.isNull(); }));

    windows.open();
    ASSERT_TRUE(windows.window());
    EXPECT_TRUE(windows.window()->isVisible());
}

TEST_F(SettingsWindowsTest, ScreensOpenItThroughTheirWindowsOpenerAndNowhereElse)
{
    QQmlComponent screens(&engine);
    screens.setData("import QtQuick\nimport Vimbo\n"
                    "Item { function open() { SettingsOpener.openVimboSettings() }\n"
                    "  Item { objectName: 'deep'; function open() { SettingsOpener.openVimboSettings() } } }",
        QUrl());
    QQuickWindow main;
    // Passing true creates the attached opener on this window; `elsewhere` below never gets a
    // controller.
    qobject_cast<SettingsOpener*>(qmlAttachedPropertiesObject<SettingsOpener>(&main, true))->setController(&windows);
    std::unique_ptr<QObject> made(screens.create());
    auto* root = qobject_cast<QQuickItem*>(made.get());
    ASSERT_TRUE(root) << screens.errorString().toStdString();
    // An item belongs to a window through its parent item, so this is what puts root, and 'deep'
    // inside it, in main.
    root->setParentItem(main.contentItem());

    QQuickWindow elsewhere;
    std::unique_ptr<QObject> stray(screens.create());
    qobject_cast<QQuickItem*>(stray.get())->setParentItem(elsewhere.contentItem());
    // The same QML in a window without a controller: the call must open nothing.
    QMetaObject::invokeMethod(stray.get(), "open");
    EXPECT_EQ(windows.window(), nullptr);

    QMetaObject::invokeMethod(root->findChild<QObject*>(u"deep"_s), "open");
    ASSERT_TRUE(windows.window());
    EXPECT_TRUE(windows.window()->isVisible());
}

} // namespace
