// Where the keyboard stands, in the real main window over a fixture library and in the settings
// window: Tab reaches the controls of each screen, and each control it stops on shows its ring;
// the cards of rows and grids, and the transfers of the downloads with their buttons, are read in
// order, each brought into view.
#include "App/AppState.h"
#include "App/SidebarSection.h"
#include "AppSingleton.h"
#include "AppTestSupport.h"
#include "Components/QmlTheme.h"
#include "FakeTransmission.h"
#include "KeyboardWalk.h"
#include "Persistence/AppSettings.h"
#include "QuickTree.h"
#include "ShellLibraryFixture.h"
#include "Store/LibraryStore.h"
#include "TestWait.h"

#include <QCoroTask>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using testing::IsEmpty;

namespace {

class KeyboardFocusTest : public ShellLibraryFixture
{
protected:
    KeyboardFocusTest()
    {
        signInWithProfile(); // the library, past the first run's account steps
        useLibraryFolders();
        // The downloads screen lists the transfers of a daemon of the test.
        daemon.recordAsOurDaemon(sandbox.root());
        options.daemonLocator = {};
        prefer([this](AppSettings& settings, UserDefaults&) {
            settings.setAutoHideSidebar(false);
            settings.setTransmissionPort(daemon.port());
            settings.setMaxSpeedProfile(false);
            // The library's titles have no file: the scan a finished transfer starts would drop
            // them, in the middle of a walk on a busy machine.
            settings.setScanAfterDownload(false);
        });
        make();
        films = fillLibrary();
        AppSingleton::install(engine, *container);
        QmlTheme::follow(engine, *container->settings());
        engine.load(QUrl(u"qrc:/qt-project.org/imports/Vimbo/Main.qml"_s));
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    }

    void SetUp() override
    {
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    /// The window's item named `name`, once shown.
    QQuickItem* shown(const QString& name) const
    {
        QQuickItem* found = nullptr;
        (void)TestWait::until([&] {
            found = QuickTree::named(window->contentItem(), name).value(0);
            return found && found->isVisible();
        });
        return found;
    }

    /// The items shown under `item` that Tab's stops would name `name` (a type or an object name).
    static int shownStops(const QQuickItem* item, const QString& name)
    {
        if (!item->isVisible())
            return 0;
        int found = item->objectName() == name
            || QString::fromLatin1(item->metaObject()->className()).startsWith(name);
        for (const QQuickItem* child : item->childItems())
            found += shownStops(child, name);
        return found;
    }

    /// The stops that lie in a row named `row` (outside any item view, where the walk cannot tell
    /// the order) reached out of their place: each row below the one before, its controls after it
    /// and before the next.
    static std::string outOfTheirRows(const QList<KeyboardWalk::Stop>& stops, const QString& row)
    {
        QStringList out;
        QPointer<QQuickItem> reading;
        for (const KeyboardWalk::Stop& stop : row.isEmpty() ? QList<KeyboardWalk::Stop>() : stops) {
            QQuickItem* own = stop.item;
            while (own && own->objectName() != row)
                own = own->parentItem();
            if (!own)
                continue;
            if (own == stop.item) {
                if (reading && own->mapToItem(reading, QPointF()).y() <= 0)
                    out.append(stop.name + u" above the row before"_s);
                reading = own;
            } else if (own != reading) {
                out.append(stop.name + u" away from its row"_s);
            }
        }
        return out.join(u", "_s).toStdString();
    }

    FakeTransmission daemon;
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    QStringList films;
};

TEST_F(KeyboardFocusTest, TabReachesTheHomesControlsAndEachShowsItsRing)
{
    ASSERT_TRUE(shown(u"sidebar"_s));
    const QList<KeyboardWalk::Stop> stops = KeyboardWalk::tabThrough(*window);
    const QStringList names = KeyboardWalk::names(stops);
    for (const QString& control :
        { u"profileEntry"_s, u"sidebarToggle"_s, u"searchField"_s, u"rescanButton"_s, u"action"_s, u"PosterCard"_s })
        EXPECT_TRUE(names.contains(control))
            << control.toStdString() << " not in " << names.join(u", "_s).toStdString();
    EXPECT_LT(names.indexOf(u"sidebarToggle"_s), names.indexOf(u"PosterCard"_s)) << "the floating row reads first";
    EXPECT_EQ(KeyboardWalk::withoutRing(stops), "");
}

// Tab reads each screen's cards or rows in order, each brought into view with its ring: the
// cards of the home's rows and of the films' grid, the transfers of the downloads and each of
// their round buttons, more of all than the window shows.
TEST_F(KeyboardFocusTest, TabReadsTheCardsOfRowsAndGridsInOrderAndShowsEach)
{
    // More films and transfers than a row or the window shows: ten under way, four complete.
    for (int film = 1; film <= 30; ++film)
        addMedia(u"Film de passage n° %1"_s.arg(film), MediaKind::movie);
    QCoro::waitFor(container->store()->reloadFromDatabase());
    for (int transfer = 1; transfer <= 14; ++transfer) {
        const bool complete = transfer > 10;
        daemon.torrents.append(FakeTransmission::transfer(transfer, u"%1"_s.arg(transfer, 40, 16, QLatin1Char('0')),
            complete ? 6 : 4, complete ? 1.0 : 0.07 * transfer, sandbox.path(u"Téléchargements"_s)));
    }
    const struct
    {
        const char* screen;
        SidebarSection section;
        std::vector<std::pair<QString, int>> fewest; ///< the fewest stops of each name Tab must reach
        QString rows; ///< the rows of a plain column, whose order the walk checks here
    } screens[] = {
        { "the home", SidebarSection::home, { { u"PosterCard"_s, 7 } }, {} },
        { "the films", SidebarSection::movies, { { u"PosterCard"_s, 35 } }, {} },
        { "the downloads", SidebarSection::downloads,
            { { u"downloadRow"_s, 14 }, { u"pauseButton"_s, 10 }, { u"removeButton"_s, 14 } }, u"downloadRow"_s },
    };
    for (const auto& screen : screens) {
        const QString& counted = screen.fewest.front().first;
        container->appState()->selectSection(screen.section);
        ASSERT_TRUE(TestWait::until([&] { return shownStops(window->contentItem(), counted) > 6; })) << screen.screen;
        // Back and forth, as a user looking around: the views make their cards anew, in another order.
        for (QQuickItem* item : window->contentItem()->findChildren<QQuickItem*>()) {
            if (item->inherits("QQuickItemView") && item->isVisible()) {
                QMetaObject::invokeMethod(item, "positionViewAtEnd");
                QMetaObject::invokeMethod(item, "positionViewAtBeginning");
            }
        }
        shown(u"sidebarToggle"_s)->forceActiveFocus(Qt::TabFocusReason);

        const QList<KeyboardWalk::Stop> stops = KeyboardWalk::tabThrough(*window, 400);

        const QStringList names = KeyboardWalk::names(stops);
        for (const auto& [name, fewest] : screen.fewest)
            EXPECT_GE(names.count(name), fewest)
                << screen.screen << ", " << name.toStdString() << ": " << names.join(u", "_s).toStdString();
        EXPECT_EQ(KeyboardWalk::outOfOrder(stops), "") << screen.screen;
        EXPECT_EQ(outOfTheirRows(stops, screen.rows), "") << screen.screen;
        EXPECT_EQ(KeyboardWalk::outOfView(stops), "") << screen.screen;
        EXPECT_EQ(KeyboardWalk::withoutRing(stops), "") << screen.screen;
    }
}

TEST_F(KeyboardFocusTest, TabReachesATitlePagesControlsAndNothingUnderIt)
{
    container->appState()->push(AppRoute::media(films[1]));
    ASSERT_TRUE(shown(u"favoriteButton"_s));
    const QList<KeyboardWalk::Stop> stops = KeyboardWalk::tabThrough(*window);
    const QStringList names = KeyboardWalk::names(stops);
    for (const QString& control : { u"backButton"_s, u"favoriteButton"_s, u"titleMenuButton"_s, u"reviewEditor"_s })
        EXPECT_TRUE(names.contains(control))
            << control.toStdString() << " not in " << names.join(u", "_s).toStdString();
    EXPECT_FALSE(names.contains(u"PosterCard"_s)) << "the home under the page is out of the keyboard's way";
    EXPECT_EQ(KeyboardWalk::withoutRing(stops), "");
}

// What is typed as a sheet opens lands in its first field: the release picker's refinement.
TEST_F(KeyboardFocusTest, TypingAsTheReleasePickerOpensRefinesItsSearch)
{
    ASSERT_TRUE(shown(u"sidebar"_s));
    ASSERT_TRUE(container->appState()->requestDownload({ { u"title"_s, u"Dune"_s } }));

    QQuickItem* field = nullptr;
    ASSERT_TRUE(TestWait::until([&] {
        field = window->activeFocusItem();
        return field && field->objectName() == u"refineField"_s;
    })) << "the keyboard is nowhere";
    for (const QChar letter : u" 2021"_s)
        QTest::keyClick(window, letter.toLatin1());

    EXPECT_TRUE(field->property("text").toString().endsWith(u" 2021"_s))
        << field->property("text").toString().toStdString();
}

TEST_F(KeyboardFocusTest, TabReachesTheSettingsControlsAndEachShowsItsRing)
{
    QObject* settings = nullptr;
    for (QObject* object : window->findChildren<QObject*>()) {
        if (object->inherits("SettingsWindows"))
            settings = object;
    }
    ASSERT_TRUE(settings);
    QMetaObject::invokeMethod(settings, "open", Q_ARG(QString, QString()));
    auto* opened = settings->property("window").value<QQuickWindow*>();
    ASSERT_TRUE(opened);
    ASSERT_TRUE(QTest::qWaitForWindowActive(opened));
    ASSERT_TRUE(TestWait::until([&] { return !QuickTree::named(opened->contentItem(), u"settingsPage"_s).isEmpty(); }));

    // Every page, chosen with the keyboard from the sidebar.
    const QList<KeyboardWalk::Stop> sidebar = KeyboardWalk::tabThrough(*opened);
    QStringList pages;
    for (const KeyboardWalk::Stop& stop : sidebar) {
        if (stop.name.startsWith(u"entry_"_s))
            pages.append(stop.name);
    }
    EXPECT_GE(pages.size(), 10) << KeyboardWalk::names(sidebar).join(u", "_s).toStdString();
    for (const QString& page : std::as_const(pages)) {
        QQuickItem* entry = QuickTree::named(opened->contentItem(), page).value(0);
        ASSERT_TRUE(entry);
        entry->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(opened, Qt::Key_Space);
        const QList<KeyboardWalk::Stop> stops = KeyboardWalk::tabThrough(*opened);
        EXPECT_EQ(KeyboardWalk::withoutRing(stops), "") << page.toStdString();
    }
}

} // namespace
