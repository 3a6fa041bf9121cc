// The menus of the main window drawn with a hovered entry: the menu bar's and a title's context
// menu. The hovered entry, like every other, must read on the dark theme; a menu fits the window
// under its bar, or scrolls to its last entry. PNG files (data/screens/menu-*.png) to be looked at.
#include "AppTestSupport.h"
#include "Legibility.h"
#include "MainWindowFixture.h"
#include "TestWait.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using testing::IsEmpty;

namespace {

class MenusReadTest : public MainWindowFixture
{
protected:
    MenusReadTest()
    {
        useLibraryFolders();
        make();
        films = fillLibrary();
        open();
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

    /// The open menu's drawn frame, in the window.
    static QRectF frameOf(QObject* menu)
    {
        auto* content = menu->property("contentItem").value<QQuickItem*>();
        QQuickItem* popup = content ? content->parentItem() : nullptr;
        return popup ? popup->mapRectToScene(QRectF(0, 0, popup->width(), popup->height())) : QRectF();
    }

    /// Moves the open menu's current entry down with the keyboard until it is titled `title`.
    QQuickItem* walkDownTo(QObject* menu, const QString& title)
    {
        const int count = menu->property("count").toInt();
        for (int step = 0; step < count; ++step) {
            QTest::keyClick(window, Qt::Key_Down);
            QQuickItem* entry = nullptr;
            QMetaObject::invokeMethod(
                menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, menu->property("currentIndex").toInt()));
            if (entry && entry->property("text").toString() == title)
                return entry;
        }
        return nullptr;
    }

    /// Opens "Médiathèque", checks that it lies under the menu bar inside the window, and that the
    /// arrow keys reach its last entry and bring it into view.
    void checkLibraryMenuFits(const std::string& size, const QString& screen)
    {
        QObject* menu = openBarMenu(u"Médiathèque"_s);
        ASSERT_TRUE(menu) << size;
        auto* bar = window->property("menuBar").value<QQuickItem*>();
        ASSERT_TRUE(bar);
        ASSERT_TRUE(TestWait::until([&] { return frameOf(menu).height() > 0; })) << size;
        const QRectF frame = frameOf(menu);
        EXPECT_GE(frame.top(), bar->height() - 1) << size << ": over the menu bar";
        EXPECT_LE(frame.bottom(), window->height()) << size << ": past the window's bottom";

        QQuickItem* last = walkDownTo(menu, u"Choisir un dossier racine (/Films + /Series)…"_s);
        ASSERT_TRUE(last) << size << ": the keyboard does not reach the last entry";
        EXPECT_TRUE(TestWait::until([&] {
            const QRectF shown = last->mapRectToScene(QRectF(0, 0, last->width(), last->height()));
            return frameOf(menu).contains(shown);
        })) << size
            << ": the last entry stays out of view";
        AppTest::saveScreen(*window, screen);
        QTest::keyClick(window, Qt::Key_Escape);
    }

    QStringList films;
};

TEST_F(MenusReadTest, TheHoveredEntryOfAMenuBarMenuReads)
{
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(openBarMenu(u"Médiathèque"_s));

    EXPECT_THAT(hoverAndRead(0, u"menu-bar-hovered"_s), IsEmpty());
}

TEST_F(MenusReadTest, TheLibraryMenuFitsUnderTheBarOrScrolls)
{
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_EQ(window->size(), QSize(1360, 880));
    checkLibraryMenuFits("1360 × 880", u"menu-library"_s);
    ASSERT_TRUE(TestWait::until([&] { return openMenu() == nullptr; }));

    window->resize(window->minimumSize());
    ASSERT_TRUE(TestWait::until([&] { return window->height() == window->minimumHeight(); }));
    checkLibraryMenuFits("smallest window", u"menu-library-small"_s);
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
