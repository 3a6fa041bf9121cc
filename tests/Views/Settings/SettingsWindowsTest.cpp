#include "Settings/SettingsWindows.h"

#include "Settings/SettingsOpener.h"
#include "TestWait.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(VimboPlugin)

using namespace Qt::StringLiterals;

namespace {

class SettingsWindowsTest : public testing::Test
{
protected:
    SettingsWindowsTest()
        : component(&engine)
    {
        component.setData("import QtQuick\nWindow { title: \"Réglages Vimbo\"; width: 980; height: 680 }", QUrl());
        windows.setComponent(&component);
    }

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
    const QWindowList all = QGuiApplication::topLevelWindows();
    EXPECT_EQ(std::count_if(all.cbegin(), all.cend(),
                  [](const QWindow* window) { return window->title() == u"Réglages Vimbo"_s; }),
        1);
}

TEST_F(SettingsWindowsTest, AClosedWindowIsMadeAfreshNextTime)
{
    windows.open();
    QPointer<QQuickWindow> first = windows.window();
    ASSERT_TRUE(first);
    first->close();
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
    qobject_cast<SettingsOpener*>(qmlAttachedPropertiesObject<SettingsOpener>(&main, true))->setController(&windows);
    std::unique_ptr<QObject> made(screens.create());
    auto* root = qobject_cast<QQuickItem*>(made.get());
    ASSERT_TRUE(root) << screens.errorString().toStdString();
    root->setParentItem(main.contentItem());

    QQuickWindow elsewhere;
    std::unique_ptr<QObject> stray(screens.create());
    qobject_cast<QQuickItem*>(stray.get())->setParentItem(elsewhere.contentItem());
    QMetaObject::invokeMethod(stray.get(), "open");
    EXPECT_EQ(windows.window(), nullptr);

    QMetaObject::invokeMethod(root->findChild<QObject*>(u"deep"_s), "open");
    ASSERT_TRUE(windows.window());
    EXPECT_TRUE(windows.window()->isVisible());
}

} // namespace
