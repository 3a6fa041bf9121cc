#include "AppSingleton.h"

#include "AppContainerFixture.h"
#include "AppTestSupport.h"
#include "Persistence/LibraryStore.h"
#include "Persistence/VimboDatabase.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VimboPlugin)

using namespace Qt::StringLiterals;

namespace {

using AppSingletonTest = AppContainerFixture;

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
    EXPECT_EQ(QQmlEngine::objectOwnership(&made), QQmlEngine::CppOwnership);
}

TEST_F(AppSingletonTest, TheMainWindowShowsWhyItRunsOnAFallbackDatabase)
{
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
    auto* banner = window->findChild<QQuickItem*>(u"libraryBanner"_s);
    ASSERT_TRUE(fatal && banner);
    EXPECT_TRUE(fatal->isVisible());
    EXPECT_TRUE(banner->isVisible());
    const auto text = [&](const QString& name) { return window->findChild<QQuickItem*>(name)->property("text"); };
    EXPECT_EQ(text(u"fatalErrorText"_s).toString(), *made.fatalError());
    EXPECT_EQ(text(u"libraryBannerText"_s).toString(), u"Analyse terminée."_s);
    made.store()->clearBanner();
    EXPECT_FALSE(banner->isVisible());
}

} // namespace
