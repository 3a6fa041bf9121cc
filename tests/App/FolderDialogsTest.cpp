// Every folder dialog of the welcome sheet and of the settings, opened as a user would, on a
// desktop without a portal: Qt's own dialog (whose module must be installed), in French, every
// text readable on the dark theme, its title saying what to pick. PNG files of each (data/screens/folder-dialog-*.png)
// to be looked at. Run offscreen and under a private X server (FolderDialogsUnderXvfb).
#include "AppContainerFixture.h"
#include "AppSingleton.h"
#include "AppTestSupport.h"
#include "Components/QmlTheme.h"
#include "KeyboardWalk.h"
#include "Legibility.h"
#include "Platform/QtTranslations.h"
#include "QuickTree.h"
#include "SceneSettle.h"
#include "Settings/SettingsShell.h"
#include "SettledClick.h"
#include "TestWait.h"
#include "Welcome/FolderPicker.h"

#include <QDir>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTranslator>
#include <gmock/gmock.h>
#include <memory>

using namespace Qt::StringLiterals;
using testing::Contains;
using testing::IsEmpty;
using testing::Not;

namespace {

class FolderDialogsTest : public AppContainerFixture
{
protected:
    FolderDialogsTest()
    {
        QLocale::setDefault(QLocale::c()); // a system in another language
        QtTranslations::installStock(*QCoreApplication::instance());
        signInWithProfile(); // the library, past the first run's account steps
    }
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
        ASSERT_TRUE(SettledClick::click(*button)) << screen.toStdString() << ": never settled";
        ASSERT_TRUE(TestWait::until([&] { return openDialog(window) != nullptr; })) << screen.toStdString();
        // Qt lists the folder on a thread of its own: the rows come after the dialog.
        ASSERT_TRUE(TestWait::until([&] { return !listedFolders(window).isEmpty(); })) << screen.toStdString();
        ASSERT_TRUE(SceneSettle::wait(window)) << screen.toStdString();

        const QImage image = AppTest::saveScreen(window, u"folder-dialog-"_s + screen);
        const QStringList texts = Legibility::texts(openDialog(window));
        EXPECT_THAT(texts, Contains(title)) << screen.toStdString();
        EXPECT_THAT(texts, Contains(u"Utiliser ce dossier"_s)) << screen.toStdString();
        EXPECT_THAT(texts, Contains(u"Annuler"_s)) << screen.toStdString();
        EXPECT_THAT(texts, Not(Contains(u"Cancel"_s))) << screen.toStdString();
        // Each listed folder's date, as the rest of the program writes dates: "14/12/2026 18:45".
        static const QRegularExpression french(u"^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$"_s);
        EXPECT_THAT(
            texts, Contains(testing::ResultOf([](const QString& text) { return french.match(text).hasMatch(); }, true)))
            << screen.toStdString() << ": " << texts.join(u" | "_s).toStdString();
        EXPECT_THAT(Legibility::unreadable(image, openDialog(window)), IsEmpty()) << screen.toStdString();

        QTest::keyClick(&window, Qt::Key_Escape);
        ASSERT_TRUE(TestWait::until([&] { return openDialog(window) == nullptr; })) << screen.toStdString();
    }

    /// The main window with its welcome sheet shown.
    QQuickWindow* welcomeWindow()
    {
        make();
        AppSingleton::install(engine, *container);
        QmlTheme::follow(engine, *container->settings());
        engine.load(QUrl(u"qrc:/qt-project.org/imports/Vimbo/Main.qml"_s));
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
        if (!window || !QTest::qWaitForWindowExposed(window))
            return nullptr;
        const bool shown = TestWait::until([&] {
            auto* movies = window->findChild<QQuickItem*>(u"moviesRow"_s);
            return movies && movies->isVisible();
        });
        return shown ? window : nullptr;
    }

    /// The open dialog's button reading `text`.
    static QQuickItem* dialogButton(QQuickWindow& window, const QString& text)
    {
        QQuickItem* dialog = openDialog(window);
        if (!dialog)
            return nullptr;
        QList<QQuickItem*> pending { dialog };
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            if (item->inherits("QQuickAbstractButton") && item->property("text").toString() == text)
                return item;
            pending += item->childItems();
        }
        return nullptr;
    }

    /// The entries of the open dialog's list, one per folder shown.
    static QList<QQuickItem*> listedFolders(QQuickWindow& window)
    {
        QList<QQuickItem*> entries;
        QQuickItem* dialog = openDialog(window);
        if (!dialog)
            return entries;
        // Qt names the list after the dialog it lies in.
        for (QQuickItem* list :
            QuickTree::named(dialog, u"fileDialogListView"_s) + QuickTree::named(dialog, u"folderDialogListView"_s)) {
            for (QQuickItem* entry : list->property("contentItem").value<QQuickItem*>()->childItems()) {
                if (entry->objectName().startsWith(u"folderDialogDelegate"_s))
                    entries.append(entry);
            }
        }
        return entries;
    }

    /// The entry of the open dialog's list that shows the folder `name`.
    static QQuickItem* listedFolder(QQuickWindow& window, const QString& name)
    {
        for (QQuickItem* entry : listedFolders(window)) {
            if (entry->property("fileName").toString() == name)
                return entry;
        }
        return nullptr;
    }

    static void click(QQuickWindow&, QQuickItem* item) { ASSERT_TRUE(SettledClick::click(*item)) << "never settled"; }

    /// The settings window on its library page; the page once it has come in.
    QQuickItem* foldersPage()
    {
        make();
        AppSingleton::install(engine, *container);
        QmlTheme::follow(engine, *container->settings());
        QQmlComponent component(&engine);
        component.setData("import Vimbo\nSettingsWindow {}", QUrl(u"qrc:/settings-test.qml"_s));
        settingsObject.reset(component.create());
        settingsWindow = qobject_cast<QQuickWindow*>(settingsObject.get());
        EXPECT_TRUE(settingsWindow) << component.errorString().toStdString();
        if (!settingsWindow)
            return nullptr;
        settingsWindow->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(settingsWindow));
        auto* shell = settingsWindow->findChild<SettingsShell*>();
        if (!shell)
            return nullptr;
        shell->select(u"dossiers"_s);
        QQuickItem* page = nullptr;
        EXPECT_TRUE(TestWait::until([&] {
            auto* loader = settingsWindow->findChild<QQuickItem*>(u"settingsPage"_s);
            page = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
            return page != nullptr;
        }));
        EXPECT_TRUE(SceneSettle::wait(*settingsWindow)) << "the page has come in";
        return page;
    }

    /// The "Choisir…" button of the page's row `row`.
    static QQuickItem* chooser(QQuickItem* page, const QString& row)
    {
        const QList<QQuickItem*> rows = QuickTree::named(page, row);
        return rows.isEmpty() ? nullptr : QuickTree::named(rows.first(), u"chooseButton"_s).value(0);
    }

    QQmlApplicationEngine engine;
    std::unique_ptr<QObject> settingsObject;
    QQuickWindow* settingsWindow = nullptr;
};

TEST_F(FolderDialogsTest, EachDialogOfTheWelcomeSheetOpensInFrenchAndReadable)
{
    ASSERT_TRUE(QDir::home().mkpath(u"Vidéos"_s)); // a folder for the list, with its date
    QQuickWindow* window = welcomeWindow();
    ASSERT_TRUE(window);
    QQuickItem* movies = window->findChild<QQuickItem*>(u"moviesRow"_s);
    QQuickItem* series = window->findChild<QQuickItem*>(u"seriesRow"_s);
    ASSERT_TRUE(series);

    openAndCheck(
        *window, movies->findChild<QQuickItem*>(u"chooseButton"_s), FolderPicker::MoviesMessage, u"welcome-movies"_s);
    openAndCheck(
        *window, series->findChild<QQuickItem*>(u"chooseButton"_s), FolderPicker::SeriesMessage, u"welcome-series"_s);
    openAndCheck(
        *window, window->findChild<QQuickItem*>(u"rootButton"_s), FolderPicker::RootMessage, u"welcome-root"_s);
}

// Films lie side by side in their folder, which has no subfolder for Qt's own dialog to list: opened
// there, "Utiliser ce dossier" still takes it.
TEST_F(FolderDialogsTest, TheKeyboardShowsWhereItStandsInTheWelcomeSheetAndItsDialog)
{
    ASSERT_TRUE(QDir::home().mkpath(u"Vidéos"_s));
    QQuickWindow* window = welcomeWindow();
    ASSERT_TRUE(window);
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const QList<KeyboardWalk::Stop> sheet = KeyboardWalk::tabThrough(*window);
    EXPECT_TRUE(KeyboardWalk::names(sheet).contains(u"chooseButton"_s))
        << KeyboardWalk::names(sheet).join(u", "_s).toStdString();
    EXPECT_EQ(KeyboardWalk::withoutRing(sheet), "");

    QQuickItem* movies = window->findChild<QQuickItem*>(u"moviesRow"_s)->findChild<QQuickItem*>(u"chooseButton"_s);
    movies->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Space);
    ASSERT_TRUE(TestWait::until([&] { return openDialog(*window) != nullptr; }));
    const QList<KeyboardWalk::Stop> dialog = KeyboardWalk::tabThrough(*window);
    const QStringList names = KeyboardWalk::names(dialog);
    EXPECT_TRUE(names.contains(u"folderDialogDelegate0"_s)) << names.join(u", "_s).toStdString();
    for (const KeyboardWalk::Stop& stop : dialog)
        EXPECT_TRUE(openDialog(*window)->isAncestorOf(stop.item)) << stop.name.toStdString() << ": out of the dialog";
    EXPECT_EQ(KeyboardWalk::withoutRing(dialog), "") << names.join(u", "_s).toStdString();
    AppTest::saveScreen(*window, u"folder-dialog-keyboard"_s);
}

TEST_F(FolderDialogsTest, AFolderWithoutSubfoldersIsTakenWhereTheDialogStands)
{
    const QString films = sandbox.home() + u"/Vidéos/Films"_s;
    ASSERT_TRUE(QDir().mkpath(films));
    QQuickWindow* window = welcomeWindow();
    ASSERT_TRUE(window);
    click(*window, window->findChild<QQuickItem*>(u"moviesRow"_s)->findChild<QQuickItem*>(u"chooseButton"_s));
    ASSERT_TRUE(TestWait::until([&] { return openDialog(*window) != nullptr; }));

    for (const QString& name : { u"Vidéos"_s, u"Films"_s }) {
        QQuickItem* entry = nullptr;
        ASSERT_TRUE(TestWait::until([&] {
            entry = listedFolder(*window, name);
            return entry != nullptr;
        })) << name.toStdString();
        QTest::mouseDClick(
            window, Qt::LeftButton, {}, entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2)).toPoint());
    }
    ASSERT_TRUE(TestWait::until([&] {
        return window->findChild<QObject*>(u"folderDialog"_s)->property("currentFolder").toUrl()
            == QUrl::fromLocalFile(films);
    }));
    QQuickItem* use = dialogButton(*window, u"Utiliser ce dossier"_s);
    ASSERT_TRUE(use);
    click(*window, use);

    EXPECT_TRUE(TestWait::until([&] { return container->settings()->moviesFolderPath() == films; }))
        << container->settings()->moviesFolderPath().value_or(u"(aucun)"_s).toStdString();
    EXPECT_EQ(openDialog(*window), nullptr);
}

// Return on the dialog's focused button presses it, as Space does: "Annuler" closes it and keeps
// nothing, "Utiliser ce dossier" takes the folder the dialog stands in.
TEST_F(FolderDialogsTest, ReturnOnTheDialogsFocusedButtonPressesIt)
{
    ASSERT_TRUE(QDir::home().mkpath(u"Vidéos/Films"_s));
    QQuickWindow* window = welcomeWindow();
    ASSERT_TRUE(window);
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QQuickItem* choose = window->findChild<QQuickItem*>(u"moviesRow"_s)->findChild<QQuickItem*>(u"chooseButton"_s);
    for (const QString& button : { u"Annuler"_s, u"Utiliser ce dossier"_s }) {
        click(*window, choose);
        ASSERT_TRUE(TestWait::until([&] { return openDialog(*window) != nullptr; })) << button.toStdString();
        QQuickItem* pressed = nullptr;
        ASSERT_TRUE(TestWait::until([&] { return (pressed = dialogButton(*window, button)) != nullptr; }));
        pressed->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(TestWait::until([&] { return pressed->hasActiveFocus(); })) << button.toStdString();

        QTest::keyClick(window, Qt::Key_Return);

        EXPECT_TRUE(TestWait::until([&] { return openDialog(*window) == nullptr; }))
            << button.toStdString() << ": Return does nothing";
        EXPECT_EQ(container->settings()->moviesFolderPath().has_value(), button != u"Annuler"_s)
            << button.toStdString();
    }
}

// Tab from the folder list reaches the button row, as a user goes there: its first button takes
// the focus, and Return presses it. The row itself took the focus, and Return did nothing.
TEST_F(FolderDialogsTest, TabFromTheListReachesTheFirstButtonAndReturnPressesIt)
{
    ASSERT_TRUE(QDir::home().mkpath(u"Vidéos/Films"_s));
    QQuickWindow* window = welcomeWindow();
    ASSERT_TRUE(window);
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    click(*window, window->findChild<QQuickItem*>(u"moviesRow"_s)->findChild<QQuickItem*>(u"chooseButton"_s));
    ASSERT_TRUE(TestWait::until([&] {
        QQuickItem* focused = window->activeFocusItem();
        return !listedFolders(*window).isEmpty() && focused && listedFolders(*window).contains(focused);
    })) << "the folder list never took the focus";

    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_TRUE(TestWait::until([&] {
        QQuickItem* focused = window->activeFocusItem();
        return focused && focused->inherits("QQuickAbstractButton")
            && focused->property("text").toString() == u"Utiliser ce dossier"_s;
    })) << "Tab stopped on "
        << (window->activeFocusItem() ? window->activeFocusItem()->metaObject()->className() : "nothing");
    QTest::keyClick(window, Qt::Key_Return);

    EXPECT_TRUE(TestWait::until([&] { return openDialog(*window) == nullptr; })) << "Return does nothing";
    EXPECT_TRUE(container->settings()->moviesFolderPath().has_value());
}

TEST_F(FolderDialogsTest, EachDialogOfTheSettingsOpensInFrenchAndReadable)
{
    ASSERT_TRUE(QDir::home().mkpath(u"Vidéos"_s)); // a folder for the list, with its date
    QQuickItem* page = foldersPage();
    ASSERT_TRUE(page);
    openAndCheck(*settingsWindow, chooser(page, u"moviesRow"_s), FolderPicker::MoviesMessage, u"settings-movies"_s);
    openAndCheck(*settingsWindow, chooser(page, u"seriesRow"_s), FolderPicker::SeriesMessage, u"settings-series"_s);
    openAndCheck(*settingsWindow, QuickTree::named(page, u"rootChooseButton"_s).value(0), FolderPicker::RootMessage,
        u"settings-root"_s);
}

// The films chosen in their folder at home, the series' dialog opens beside them, at home, and not
// in the films' folder where the first dialog was left; the films' folder given again for the
// series is refused, and Return presses the alert's button.
TEST_F(FolderDialogsTest, EachDialogOpensWhereItsQuestionIsAboutAndTheAlertTakesReturn)
{
    const QString home = sandbox.home();
    ASSERT_TRUE(QDir(home).mkpath(u"Films"_s) && QDir(home).mkpath(u"Séries"_s));
    QQuickItem* page = foldersPage();
    ASSERT_TRUE(page);
    QQuickWindow& window = *settingsWindow;
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto shownFolder = [&] {
        auto* dialog = window.findChild<QObject*>(u"folderDialog"_s);
        return openDialog(window) && dialog ? dialog->property("currentFolder").toUrl() : QUrl();
    };
    const auto enterAndUse = [&](const QString& name) {
        QQuickItem* entry = nullptr;
        ASSERT_TRUE(TestWait::until([&] { return (entry = listedFolder(window, name)) != nullptr; }));
        QTest::mouseDClick(
            &window, Qt::LeftButton, {}, entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2)).toPoint());
        ASSERT_TRUE(TestWait::until([&] { return shownFolder() == QUrl::fromLocalFile(home + u'/' + name); }));
        QQuickItem* use = dialogButton(window, u"Utiliser ce dossier"_s);
        ASSERT_TRUE(use);
        click(window, use);
        ASSERT_TRUE(TestWait::until([&] { return openDialog(window) == nullptr; }));
    };

    click(window, chooser(page, u"moviesRow"_s));
    EXPECT_TRUE(TestWait::until([&] { return shownFolder() == QUrl::fromLocalFile(home); }))
        << shownFolder().toString().toStdString();
    enterAndUse(u"Films"_s);
    ASSERT_EQ(container->settings()->moviesFolderPath(), home + u"/Films"_s);

    click(window, chooser(page, u"seriesRow"_s));
    EXPECT_TRUE(TestWait::until([&] { return shownFolder() == QUrl::fromLocalFile(home); }))
        << "the series' dialog shows " << shownFolder().toString().toStdString();
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(TestWait::until([&] { return openDialog(window) == nullptr; }));
    auto* picker = page->findChild<FolderPicker*>();
    ASSERT_TRUE(picker);
    EXPECT_FALSE(picker->chooseSeries(QUrl::fromLocalFile(home + u"/Films"_s)));
    QObject* alert = window.findChild<QObject*>(u"folderAlert"_s);
    ASSERT_TRUE(alert);
    ASSERT_TRUE(TestWait::until([&] { return alert->property("opened").toBool(); })) << "the overlap is not refused";

    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_TRUE(TestWait::until([&] { return !alert->property("visible").toBool(); })) << "Return does nothing";
    EXPECT_EQ(container->settings()->seriesFolderPath(), std::nullopt);
}

} // namespace
