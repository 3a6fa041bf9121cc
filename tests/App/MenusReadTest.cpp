// The menus of the main window drawn with a hovered entry: the menu bar's and a title's context
// menu. The hovered entry, like every other, must read on the dark theme. PNG files
// (data/screens/menu-*.png) to be looked at.
#include "AppSingleton.h"
#include "AppTestSupport.h"
#include "Components/QmlTheme.h"
#include "Legibility.h"
#include "ShellLibraryFixture.h"
#include "TestWait.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using testing::IsEmpty;

namespace {

class MenusReadTest : public ShellLibraryFixture
{
protected:
    MenusReadTest()
    {
        signInWithProfile(); // the library, past the first run's account steps
        useLibraryFolders();
        make();
        films = fillLibrary();
        AppSingleton::install(engine, *container);
        QmlTheme::follow(engine, *container->settings());
        engine.load(QUrl(u"qrc:/qt-project.org/imports/Vimbo/Main.qml"_s));
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    }

    [[nodiscard]] QObject* openMenu() const
    {
        for (QObject* menu : window->findChildren<QObject*>()) {
            if (menu->inherits("QQuickMenu") && menu->property("opened").toBool())
                return menu;
        }
        return nullptr;
    }

    /// Hovers the open menu's entry `index`, draws the window into "<name>.png" and returns the
    /// menu's texts that cannot be read.
    QStringList hoverAndRead(int index, const QString& name)
    {
        QObject* menu = nullptr;
        EXPECT_TRUE(TestWait::until([&] { return (menu = openMenu()) != nullptr; })) << name.toStdString();
        if (!menu)
            return { u"no open menu"_s };
        QQuickItem* entry = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
        EXPECT_TRUE(entry) << name.toStdString();
        if (!entry)
            return { u"no entry"_s };
        // The entry under the pointer is the menu's current one: it is drawn highlighted.
        QTest::mouseMove(window, entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2)).toPoint());
        menu->setProperty("currentIndex", index);
        EXPECT_TRUE(TestWait::until([&] { return entry->property("highlighted").toBool(); })) << name.toStdString();
        const QImage image = AppTest::saveScreen(*window, name);
        auto* content = menu->property("contentItem").value<QQuickItem*>();
        QQuickItem* popup = content ? content->parentItem() : nullptr;
        if (!popup)
            return { u"no popup"_s };
        EXPECT_FALSE(Legibility::texts(popup).isEmpty());
        return Legibility::unreadable(image, popup);
    }

    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    QStringList films;
};

TEST_F(MenusReadTest, TheHoveredEntryOfAMenuBarMenuReads)
{
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QQuickItem* library = nullptr;
    for (QQuickItem* item : window->findChildren<QQuickItem*>()) {
        if (item->inherits("QQuickMenuBarItem") && item->property("text").toString() == u"Médiathèque"_s)
            library = item;
    }
    ASSERT_TRUE(library);

    QTest::mouseClick(window, Qt::LeftButton, {}, library->mapToScene(QPointF(10, library->height() / 2)).toPoint());

    EXPECT_THAT(hoverAndRead(0, u"menu-bar-hovered"_s), IsEmpty());
}

TEST_F(MenusReadTest, TheHoveredEntryOfATitlesContextMenuReads)
{
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QQmlComponent component(&engine);
    component.setData("import Vimbo\nMediaContextMenu {}", QUrl(u"qrc:/context-menu-test.qml"_s));
    QObject* menu = component.create();
    ASSERT_TRUE(menu) << component.errorString().toStdString();
    menu->setParent(window->contentItem()); // goes with the window
    menu->setProperty("parent", QVariant::fromValue(window->contentItem()));
    menu->setProperty("mediaID", films.first());
    menu->setProperty("x", 300);
    menu->setProperty("y", 200);

    QMetaObject::invokeMethod(menu, "open");

    EXPECT_THAT(hoverAndRead(1, u"menu-context-hovered"_s), IsEmpty());
}

} // namespace
