/*
 * Checks that QML code sees the C++ container through the App singleton, first with a small inline
 * component and then with the real main window. In both tests the container is made first and
 * installed on the engine before any QML is created, because the QML resolves App while it loads.
 * The window test also follows a banner from the store to the visible text, and back out when it
 * is cleared.
 */
#include "AppSingleton.h"

#include "AppContainerFixture.h"
#include "AppTestSupport.h"
#include "Persistence/VimboDatabase.h"
#include "Store/LibraryStore.h"
#include "TestWait.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

// Pulls the statically linked QML module's plugin into this executable, so that "import Vimbo" can
// be resolved.
Q_IMPORT_QML_PLUGIN(VimboPlugin)

using namespace Qt::StringLiterals;

namespace {

class AppSingletonTest : public AppContainerFixture
{
protected:
    AppSingletonTest() { signInWithProfile(); } // the library, past the first run's account steps
};

// Whether an item drawn under `item` shows `text` (items a Repeater makes are found by the item tree).
bool visibleText(const QQuickItem* item, const QString& text)
{
    // Searches depth first. An invisible child is skipped with everything under it, so text inside
    // a hidden banner does not count as shown.
    for (const QQuickItem* child : item->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->property("text").toString() == text || visibleText(child, text))
            return true;
    }
    return false;
}

TEST_F(AppSingletonTest, AppIsTheContainerInstalledOnItsEngine)
{
    AppContainer& made = make();
    QQmlEngine engine;
    AppSingleton::install(engine, made);
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport Vimbo\n"
                      "QtObject { property QtObject app: App; property QtObject store: App.store;"
                      " property QtObject state: App.appState; property string phase: App.store.phase.text }",
        QUrl());

    std::unique_ptr<QObject> object(component.create());

    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_EQ(object->property("app").value<QObject*>(), &made);
    EXPECT_EQ(object->property("store").value<QObject*>(), made.store());
    EXPECT_EQ(object->property("state").value<QObject*>(), made.appState());
    // With C++ ownership the QML engine's garbage collector never deletes the container, even
    // though QML holds references to it.
    EXPECT_EQ(QQmlEngine::objectOwnership(&made), QQmlEngine::CppOwnership);
}

TEST_F(AppSingletonTest, TheMainWindowShowsWhyItRunsOnAFallbackDatabase)
{
    // A directory now occupies the database's path, so no database file can be opened there. It
    // must exist before make(), which then falls back and sets the fatal error read below.
    ASSERT_TRUE(QDir().mkpath(VimboDatabase::defaultURL()));
    AppContainer& made = make();
    made.store()->postBanner(BannerMessage::Kind::info, u"Analyse terminée."_s);
    QQmlApplicationEngine engine;
    AppSingleton::install(engine, made);

    engine.load(QUrl(u"qrc:/qt-project.org/imports/Vimbo/Main.qml"_s));

    ASSERT_EQ(engine.rootObjects().size(), 1);
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    ASSERT_TRUE(window);
    auto* fatal = window->findChild<QQuickItem*>(u"fatalErrorBanner"_s);
    auto* banners = window->findChild<QQuickItem*>(u"bannerHost"_s);
    ASSERT_TRUE(fatal && banners);
    EXPECT_TRUE(fatal->isVisible());
    EXPECT_EQ(window->findChild<QQuickItem*>(u"fatalErrorText"_s)->property("text").toString(), *made.fatalError());
    // The store's banner reaches the banner host.
    const auto shown = [&] { return visibleText(banners, u"Analyse terminée."_s); };
    // The banner may take some turns of the event loop to appear, so the condition is tried
    // repeatedly. The same lambda, negated, later waits for it to go.
    ASSERT_TRUE(TestWait::until(shown));
    made.store()->clearBanner();
    EXPECT_TRUE(TestWait::until([&] { return !shown(); }));
}

} // namespace
