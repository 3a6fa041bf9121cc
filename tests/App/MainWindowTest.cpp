// The real main window over a fixture library: rendered to PNG files (tests/data/screens in the build
// folder) in each state of the sidebar, and driven the way a user drives it.
#include "AppSingleton.h"
#include "AppTestSupport.h"
#include "Components/QmlTheme.h"
#include "Persistence/AppSettings.h"
#include "Persistence/LibraryStore.h"
#include "Persistence/VimboDatabase.h"
#include "ShellLibraryFixture.h"
#include "TestWait.h"

#include <QCoroTask>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VimboPlugin)

using namespace Qt::StringLiterals;

namespace {

class MainWindowTest : public ShellLibraryFixture
{
protected:
    QQuickWindow& open()
    {
        AppSingleton::install(engine, *container);
        QmlTheme::follow(engine, *container->settings());
        engine.load(QUrl(u"qrc:/qt-project.org/imports/Vimbo/Main.qml"_s));
        EXPECT_EQ(engine.rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
        EXPECT_TRUE(window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return *window;
    }

    QQuickItem* item(const QString& name) const { return window->findChild<QQuickItem*>(name); }

    QImage save(const QString& name) { return AppTest::saveScreen(*window, name); }

    void click(QQuickItem* target)
    {
        ASSERT_TRUE(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }

    // Screens are made by loaders and views: they are found through the item tree.
    bool shownText(const QString& prefix) const
    {
        QList<QQuickItem*> pending { window->contentItem() };
        while (!pending.isEmpty()) {
            QQuickItem* next = pending.takeLast();
            if (next->isVisible() && next->property("text").toString().startsWith(prefix))
                return true;
            pending += next->childItems();
        }
        return false;
    }

    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
};

TEST_F(MainWindowTest, SidebarHiddenByAutoHideThenPinnedByTheToggle)
{
    useLibraryFolders();
    make();
    fillLibrary();
    open();
    QQuickItem* sidebar = item(u"sidebar"_s);
    ASSERT_TRUE(sidebar);
    EXPECT_FALSE(sidebar->isVisible());
    EXPECT_DOUBLE_EQ(item(u"leadingGap"_s)->width(), 76);
    save(u"main-window-sidebar-hidden"_s);

    click(item(u"sidebarToggle"_s));

    ASSERT_TRUE(TestWait::until([&] { return sidebar->isVisible() && sidebar->x() == 0; }));
    EXPECT_DOUBLE_EQ(item(u"leadingGap"_s)->width(), 0);
    save(u"main-window-sidebar-pinned"_s);
}

TEST_F(MainWindowTest, SidebarAlwaysShownWithAutoHideOffListsCountsAndCollections)
{
    useLibraryFolders();
    prefer([](AppSettings& settings, UserDefaults&) { settings.setAutoHideSidebar(false); });
    make();
    fillLibrary();
    container->appState()->selectSection(SidebarSection::favorites);
    open();

    ASSERT_TRUE(TestWait::until([&] { return item(u"sidebar"_s)->isVisible(); }));
    save(u"main-window-sidebar-always-shown"_s);
}

TEST_F(MainWindowTest, LibrarySectionsShowTheirBrowserAndTheGenreScreens)
{
    prefer([](AppSettings& settings, UserDefaults&) { settings.setAutoHideSidebar(false); });
    make();
    fillLibrary();
    container->appState()->selectSection(SidebarSection::movies);
    open();

    ASSERT_TRUE(TestWait::until([&] { return shownText(u"5 films · "_s); }));
    EXPECT_FALSE(shownText(u"Cet écran arrive"_s)) << "no placeholder in the films section";
    save(u"main-window-films"_s);

    container->appState()->selectSection(SidebarSection::categories);
    ASSERT_TRUE(TestWait::until([&] { return shownText(u"Catégories indisponibles"_s); }));
    container->appState()->setSelection(SidebarSelection::ofGenre(28, u"Action"_s));
    ASSERT_TRUE(TestWait::until([&] { return shownText(u"Le catalogue de ce genre"_s); }));
}

TEST_F(MainWindowTest, TypingASearchShowsTheSearchScreenAndASectionClosesIt)
{
    prefer([](AppSettings& settings, UserDefaults&) { settings.setAutoHideSidebar(false); });
    make();
    fillLibrary();
    container->appState()->selectSection(SidebarSection::movies);
    open();

    container->appState()->setSearchText(u"chute"_s);

    ASSERT_TRUE(TestWait::until([&] { return shownText(u"Résultats pour « chute »"_s); }));
    EXPECT_TRUE(shownText(u"1 titre dans votre médiathèque"_s));
    EXPECT_FALSE(shownText(u"Cet écran arrive"_s)) << "no placeholder for the search";
    save(u"main-window-search"_s);

    container->appState()->selectSection(SidebarSection::series);
    ASSERT_TRUE(TestWait::until([&] { return !shownText(u"Résultats pour"_s); }));
    EXPECT_TRUE(container->appState()->searchText().isEmpty());
}

} // namespace
