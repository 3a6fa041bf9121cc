#pragma once

#include "AppSingleton.h"
#include "AppTestSupport.h"
#include "Components/QmlTheme.h"
#include "QuickTree.h"
#include "ShellLibraryFixture.h"
#include "TestWait.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

/// The real main window of a signed-in profile over the fixture library, with what its tests use to
/// find, drive and grab it.
class MainWindowFixture : public ShellLibraryFixture
{
protected:
    MainWindowFixture() { signInWithProfile(); } // the library, past the first run's account steps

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
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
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

    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
};
