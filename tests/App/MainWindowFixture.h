#pragma once

#include "AppSingleton.h"
#include "AppTestSupport.h"
#include "Components/QmlTheme.h"
#include "Platform/Clock.h"
#include "PlaybackFixtures.h"
#include "Player/PlayerWindowController.h"
#include "QuickTree.h"
#include "Services/Playback/NativePlayer.h"
#include "SettledClick.h"
#include "ShellLibraryFixture.h"
#include "TestWait.h"

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <functional>
#include <memory>

/// The real main window of a signed-in profile over the fixture library, with what its tests use to
/// find, drive and grab it.
class MainWindowFixture : public ShellLibraryFixture
{
protected:
    MainWindowFixture() { signInWithProfile(); } // the library, past the first run's account steps

    /// The main window over the fixture's library, its folders set, taking the keys; the films.
    QStringList openOverTheLibrary()
    {
        useLibraryFolders();
        make();
        const QStringList films = fillLibrary();
        open();
        activate(*window);
        return films;
    }

    QQuickWindow& open()
    {
        AppSingleton::install(engine, *container);
        QmlTheme::follow(engine, *container->settings());
        engine.load(QUrl(QStringLiteral("qrc:/qt-project.org/imports/Vimbo/Main.qml")));
        EXPECT_EQ(engine.rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
        EXPECT_TRUE(window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return *window;
    }

    QQuickItem* item(const QString& name) const { return window->findChild<QQuickItem*>(name); }

    /// Makes `target` the window that takes the keys, as a click on it would.
    static void activate(QWindow& target)
    {
        target.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&target));
    }

    /// The TV screen while the gate shows it.
    QQuickItem* tvScreen() const
    {
        QQuickItem* gate = item(QStringLiteral("gateScreen"));
        auto* shown = gate ? gate->property("item").value<QQuickItem*>() : nullptr;
        return shown && shown->property("tv").isValid() ? shown : nullptr;
    }

    QImage save(const QString& name) { return AppTest::saveScreen(*window, name); }

    /// Whether a visible item's text starts with `prefix`. Screens are made by loaders and views:
    /// they are found through the item tree.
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

    void click(QQuickItem* target)
    {
        ASSERT_TRUE(target);
        ASSERT_TRUE(SettledClick::click(*target)) << "never settled";
    }

    /// The window's open menu, if any.
    [[nodiscard]] QObject* openMenu() const
    {
        for (QObject* menu : window->findChildren<QObject*>()) {
            if (menu->inherits("QQuickMenu") && menu->property("opened").toBool())
                return menu;
        }
        return nullptr;
    }

    /// Opens the menu bar's menu titled `title` with a click; the menu once open, else null.
    QObject* openBarMenu(const QString& title)
    {
        QQuickItem* entry = nullptr;
        for (QQuickItem* item : QuickTree::named(window->contentItem(), QStringLiteral("menuTitle"))) {
            if (item->property("text").toString() == title)
                entry = item;
        }
        if (!entry)
            return nullptr;
        click(entry);
        QObject* menu = nullptr;
        (void)TestWait::until([&] { return (menu = openMenu()) != nullptr; });
        return menu;
    }

    /// The open popup of `in` (a menu, a dialog or a sheet) that `accepts`, if any.
    static QObject* openPopup(QQuickWindow& in, const std::function<bool(QObject*)>& accepts = nullptr)
    {
        for (QObject* popup : in.findChildren<QObject*>()) {
            if (popup->inherits("QQuickPopup") && popup->property("opened").toBool() && (!accepts || accepts(popup)))
                return popup;
        }
        return nullptr;
    }

    /// The main window's object of type `type` ("MenuCommands", "SettingsWindows").
    [[nodiscard]] QObject* part(const char* type) const
    {
        for (QObject* object : window->findChildren<QObject*>()) {
            if (object->inherits(type))
                return object;
        }
        return nullptr;
    }

    /// The settings window while it shows, else null.
    [[nodiscard]] QQuickWindow* shownSettings() const
    {
        QObject* windows = part("SettingsWindows");
        auto* shown = windows ? windows->property("window").value<QQuickWindow*>() : nullptr;
        return shown && shown->isVisible() ? shown : nullptr;
    }

    /// Opens the settings window on `page`, active; null when it does not come up.
    QQuickWindow* openSettings(const QString& page)
    {
        QObject* windows = part("SettingsWindows");
        if (!windows)
            return nullptr;
        QMetaObject::invokeMethod(windows, "open", Q_ARG(QString, page));
        auto* opened = windows->property("window").value<QQuickWindow*>();
        if (!opened || !QTest::qWaitForWindowActive(opened))
            return nullptr;
        settings = opened;
        return TestWait::until([&] { return settingsItem(QStringLiteral("settingsPage")) != nullptr; }) ? opened
                                                                                                        : nullptr;
    }

    QQuickItem* settingsItem(const QString& name) const
    {
        return settings ? QuickTree::named(settings->contentItem(), name).value(0) : nullptr;
    }

    /// Opens "Doublons" from its row of the settings window's page.
    void openDuplicatesSheet()
    {
        QQuickItem* row = settingsItem(QStringLiteral("duplicatesRow"));
        EXPECT_TRUE(row);
        QQuickItem* button = nullptr;
        for (QQuickItem* item : row ? row->findChildren<QQuickItem*>() : QList<QQuickItem*>()) {
            if (item->inherits("QQuickAbstractButton")
                && item->property("text").toString() == QStringLiteral("Rechercher…"))
                button = item;
        }
        EXPECT_TRUE(button && SettledClick::click(*button)) << "no button, or it never settled";
    }
    static bool isDuplicatesSheet(QObject* popup)
    {
        return popup->property("sheet").toString() == QStringLiteral("DuplicatesView");
    }

    /// Plays a long film in the player's own window, full screen over the TV mode as the program
    /// places it (`inTheTVWindowsPlace`: the main window steps aside for it, as in the program); its
    /// window once made.
    QQuickWindow* playFilm(bool inTheTVWindowsPlace = false)
    {
        playerWindow = std::make_unique<PlayerWindowController>(engine, Clock::system());
        playerWindow->follow(*container->player(), [this, inTheTVWindowsPlace] {
            const bool tvMode = container->appState()->forceTVMode();
            return PlayerWindowController::Placement { false, tvMode,
                tvMode && inTheTVWindowsPlace ? window : nullptr };
        });
        container->player()->open(PlaybackFixtures::path(QStringLiteral("Long.mkv")), QStringLiteral("Long"),
            QStringLiteral("F-long"), QStringLiteral("M-long"), 0, false);
        return TestWait::until([this] { return playerWindow->window() != nullptr; }) ? playerWindow->window() : nullptr;
    }

    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    QPointer<QQuickWindow> settings;
    std::unique_ptr<PlayerWindowController> playerWindow;
};
