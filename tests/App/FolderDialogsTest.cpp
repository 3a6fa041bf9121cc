// Every folder dialog of the welcome sheet and of the settings, opened as a user would, on a
// desktop without a portal: Qt's own dialog (whose module must be installed), in French, every
// text readable on the dark theme. PNG files of each (data/screens/folder-dialog-*.png) to be
// looked at. Run offscreen and under a private X server (FolderDialogsUnderXvfb).
#include "AppContainerFixture.h"
#include "AppSingleton.h"
#include "AppTestSupport.h"
#include "Components/QmlTheme.h"
#include "Legibility.h"
#include "Platform/QtTranslations.h"
#include "QuickTree.h"
#include "Settings/SettingsShell.h"
#include "TestWait.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTranslator>
#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using testing::Contains;
using testing::IsEmpty;
using testing::Not;

namespace {

class FolderDialogsTest : public AppContainerFixture
{
protected:
    FolderDialogsTest() { QtTranslations::installStock(*QCoreApplication::instance()); }
    ~FolderDialogsTest() override { qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>()); }

    /// The open dialog of `window` (its popup's item), found from its title.
    static QQuickItem* openDialog(QQuickWindow& window)
    {
        for (QQuickItem* title : QuickTree::named(window.contentItem(), u"dialogTitleBarLabel"_s)) {
            if (!title->isVisible())
                continue;
            QQuickItem* popup = title;
            while (popup->parentItem() && !popup->parentItem()->inherits("QQuickOverlay"))
                popup = popup->parentItem();
            return popup;
        }
        return nullptr;
    }

    /// Opens the dialog with `button`, checks it and closes it with Escape.
    void openAndCheck(QQuickWindow& window, QQuickItem* button, const QString& title, const QString& screen)
    {
        ASSERT_TRUE(button) << screen.toStdString();
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
        ASSERT_TRUE(TestWait::until([&] { return openDialog(window) != nullptr; })) << screen.toStdString();

        const QImage image = AppTest::saveScreen(window, u"folder-dialog-"_s + screen);
        const QStringList texts = Legibility::texts(openDialog(window));
        EXPECT_THAT(texts, Contains(title)) << screen.toStdString();
        EXPECT_THAT(texts, Contains(u"Utiliser ce dossier"_s)) << screen.toStdString();
        EXPECT_THAT(texts, Contains(u"Annuler"_s)) << screen.toStdString();
        EXPECT_THAT(texts, Not(Contains(u"Cancel"_s))) << screen.toStdString();
        EXPECT_THAT(Legibility::unreadable(image, openDialog(window)), IsEmpty()) << screen.toStdString();

        QTest::keyClick(&window, Qt::Key_Escape);
        ASSERT_TRUE(TestWait::until([&] { return openDialog(window) == nullptr; })) << screen.toStdString();
    }

    QQmlApplicationEngine engine;
};

TEST_F(FolderDialogsTest, EachDialogOfTheWelcomeSheetOpensInFrenchAndReadable)
{
    make();
    AppSingleton::install(engine, *container);
    QmlTheme::follow(engine, *container->settings());
    engine.load(QUrl(u"qrc:/qt-project.org/imports/Vimbo/Main.qml"_s));
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QQuickItem* movies = nullptr;
    ASSERT_TRUE(TestWait::until([&] {
        movies = window->findChild<QQuickItem*>(u"moviesRow"_s);
        return movies && movies->isVisible();
    }));
    QQuickItem* series = window->findChild<QQuickItem*>(u"seriesRow"_s);
    ASSERT_TRUE(series);

    openAndCheck(*window, movies->findChild<QQuickItem*>(u"chooseButton"_s), u"Choisir le dossier des films"_s,
        u"welcome-movies"_s);
    openAndCheck(*window, series->findChild<QQuickItem*>(u"chooseButton"_s), u"Choisir le dossier des séries"_s,
        u"welcome-series"_s);
    openAndCheck(*window, window->findChild<QQuickItem*>(u"rootButton"_s), u"Choisir le dossier de la médiathèque"_s,
        u"welcome-root"_s);
}

TEST_F(FolderDialogsTest, EachDialogOfTheSettingsOpensInFrenchAndReadable)
{
    make();
    AppSingleton::install(engine, *container);
    QmlTheme::follow(engine, *container->settings());
    QQmlComponent component(&engine);
    component.setData("import Vimbo\nSettingsWindow {}", QUrl(u"qrc:/settings-test.qml"_s));
    std::unique_ptr<QObject> object(component.create());
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    ASSERT_TRUE(window) << component.errorString().toStdString();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* shell = window->findChild<SettingsShell*>();
    ASSERT_TRUE(shell);
    shell->select(u"dossiers"_s);
    QQuickItem* page = nullptr;
    ASSERT_TRUE(TestWait::until([&] {
        auto* loader = window->findChild<QQuickItem*>(u"settingsPage"_s);
        page = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
        return page != nullptr;
    }));
    QTest::qWait(100);

    auto chooser = [&](const QString& row) {
        const QList<QQuickItem*> rows = QuickTree::named(page, row);
        return rows.isEmpty() ? nullptr : QuickTree::named(rows.first(), u"chooseButton"_s).value(0);
    };
    openAndCheck(*window, chooser(u"moviesRow"_s), u"Choisir le dossier des films"_s, u"settings-movies"_s);
    openAndCheck(*window, chooser(u"seriesRow"_s), u"Choisir le dossier des séries"_s, u"settings-series"_s);
    openAndCheck(*window, QuickTree::named(page, u"rootChooseButton"_s).value(0),
        u"Choisir le dossier de la médiathèque"_s, u"settings-root"_s);
}

} // namespace
