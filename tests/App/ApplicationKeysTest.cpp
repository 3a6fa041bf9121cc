// The program's own keys work from each of its windows, as a desktop's do: Ctrl+Q quits and Ctrl+,
// opens the settings from the main window, over any of its sheets, from TV mode, from the settings
// window and its sheets, and from the player's window. The library window's keys stay its own: from
// another window, or over a sheet, they do nothing.
#include "App/AppState.h"
#include "MainWindowFixture.h"
#include "Persistence/AppSettings.h"
#include "TestWait.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class ApplicationKeysTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        openOverTheLibrary();
        // The program would end: the test counts the requests instead.
        QObject::disconnect(&engine, &QQmlEngine::quit, nullptr, nullptr);
    }

    /// Where a key goes: the window that has the keyboard, once what it shows is up.
    struct Place
    {
        const char* name;
        std::function<QQuickWindow*()> open;
    };

    QQuickWindow* mainWith(const std::function<void()>& show, const std::function<bool()>& shown)
    {
        activate(*window);
        show();
        return TestWait::until(shown) ? window : nullptr;
    }

    QQuickWindow* settingsWithDuplicates()
    {
        if (!openSettings(u"entretien"_s))
            return nullptr;
        openDuplicatesSheet();
        return TestWait::until([&] { return openPopup(*settings, isDuplicatesSheet) != nullptr; }) ? settings.data()
                                                                                                   : nullptr;
    }

    QQuickWindow* film()
    {
        QQuickWindow* shown = playFilm();
        return shown && QTest::qWaitForWindowActive(shown) ? shown : nullptr;
    }

    /// Back to the main window alone: every other window and every sheet closed.
    void closeAll()
    {
        if (playerWindow)
            container->player()->close();
        playerWindow.reset();
        if (settings)
            settings->close();
        ASSERT_TRUE(TestWait::until([&] { return settings.isNull() || !settings->isVisible(); }));
        AppState& state = *container->appState();
        state.setShowsProfile(false);
        state.setForceTVMode(false);
        while (QObject* popup = openPopup(*window))
            QMetaObject::invokeMethod(popup, "close");
        ASSERT_TRUE(TestWait::until([&] { return openPopup(*window) == nullptr && tvScreen() == nullptr; }));
    }

    std::vector<Place> places()
    {
        AppState& state = *container->appState();
        return {
            { "the main window", [&] { return mainWith([] {}, [] { return true; }); } },
            { "the profile sheet",
                [&] {
                    return mainWith(
                        [&] { state.setShowsProfile(true); }, [&] { return openPopup(*window) != nullptr; });
                } },
            { "the about dialog",
                [&] {
                    return mainWith(
                        [&] { QMetaObject::invokeMethod(part("MenuCommands"), "trigger", Q_ARG(QString, u"about"_s)); },
                        [&] { return openPopup(*window) != nullptr; });
                } },
            { "the TV mode",
                [&] { return mainWith([&] { state.setForceTVMode(true); }, [&] { return tvScreen() != nullptr; }); } },
            { "the settings window", [&] { return openSettings(u"general"_s); } },
            { "a sheet of the settings window", [&] { return settingsWithDuplicates(); } },
            { "the player's window", [&] { return film(); } },
        };
    }
};

TEST_F(ApplicationKeysTest, CtrlQQuitsFromEveryWindowAndOverAnySheet)
{
    QSignalSpy quit(&engine, &QQmlEngine::quit);
    for (const Place& place : places()) {
        QQuickWindow* target = place.open();
        ASSERT_TRUE(target) << place.name << " never shows";
        quit.clear();

        QTest::keyClick(target, Qt::Key_Q, Qt::ControlModifier);

        EXPECT_TRUE(TestWait::until([&] { return quit.count() == 1; })) << place.name << ": Ctrl+Q does nothing";
        closeAll();
    }
}

TEST_F(ApplicationKeysTest, CtrlCommaOpensTheSettingsFromEveryWindow)
{
    for (const Place& place : places()) {
        QQuickWindow* target = place.open();
        ASSERT_TRUE(target) << place.name << " never shows";
        const QPointer<QQuickWindow> before = shownSettings();

        QTest::keyClick(target, Qt::Key_Comma, Qt::ControlModifier);

        EXPECT_TRUE(TestWait::until([&] { return shownSettings() && (!before || shownSettings() == before); }))
            << place.name << ": Ctrl+, opens no settings";
        settings = shownSettings();
        closeAll();
    }
}

// The library window's keys act on it alone: pressed in another window or over a sheet, its
// section, search and TV-mode keys change nothing.
TEST_F(ApplicationKeysTest, TheLibraryWindowsKeysStayItsOwn)
{
    AppState& state = *container->appState();
    state.selectSection(SidebarSection::series);
    for (const Place& place : places()) {
        if (std::string_view(place.name) == "the main window" || std::string_view(place.name) == "the TV mode")
            continue;
        QQuickWindow* target = place.open();
        ASSERT_TRUE(target) << place.name << " never shows";

        for (const auto& [key, modifiers] : { std::pair { Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier },
                 std::pair { Qt::Key_1, Qt::KeyboardModifiers(Qt::ControlModifier) },
                 std::pair { Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier } })
            QTest::keyClick(target, key, modifiers);
        // Delivered in order: once the settings key has acted, the keys before it were read.
        QTest::keyClick(target, Qt::Key_Comma, Qt::ControlModifier);
        ASSERT_TRUE(TestWait::until([&] { return shownSettings() != nullptr; })) << place.name;

        EXPECT_FALSE(state.forceTVMode()) << place.name;
        EXPECT_EQ(state.selection(), SidebarSelection::ofSection(SidebarSection::series)) << place.name;
        settings = shownSettings();
        closeAll();
    }
}

// A number being typed in the settings window (« Port local ») keeps until the typing ends: Ctrl+Q
// ends it, and the number is kept, as Tab would keep it.
TEST_F(ApplicationKeysTest, CtrlQKeepsTheNumberBeingTypedInTheSettings)
{
    QSignalSpy quit(&engine, &QQmlEngine::quit);
    AppSettings& appSettings = *container->settings();
    const qint64 before = appSettings.transmissionPort();
    ASSERT_NE(before, 9123);
    ASSERT_TRUE(openSettings(u"moteur"_s));
    QObject* page = nullptr;
    for (QObject* object : settings->findChildren<QObject*>())
        if (object->inherits("DownloadSettings"))
            page = object;
    ASSERT_TRUE(page);
    page->setProperty("showAdvanced", true);
    QQuickItem* field = nullptr;
    // The row's field: rows are made by the page's loaders, which the item tree alone holds.
    const auto fieldOf = [](QQuickItem* root) {
        QList<QQuickItem*> pending { root };
        bool inRow = false;
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            if (inRow && item->inherits("QQuickTextField") && item->isVisible())
                return item;
            if (!inRow && item->property("label").toString() == u"Port local"_s) {
                inRow = true;
                pending = { item };
                continue;
            }
            pending += item->childItems();
        }
        return static_cast<QQuickItem*>(nullptr);
    };
    ASSERT_TRUE(TestWait::until([&] { return (field = fieldOf(settings->contentItem())) != nullptr; }));
    field->forceActiveFocus();
    ASSERT_TRUE(TestWait::until([&] { return field->hasActiveFocus(); }));
    QTest::keyClick(settings, Qt::Key_A, Qt::ControlModifier);
    for (const char digit : { '9', '1', '2', '3' })
        QTest::keyClick(settings, digit);
    ASSERT_TRUE(TestWait::until([&] { return field->property("text").toString() == u"9123"_s; }));
    EXPECT_EQ(appSettings.transmissionPort(), before) << "kept before the typing ended";

    QTest::keyClick(settings, Qt::Key_Q, Qt::ControlModifier);

    ASSERT_TRUE(TestWait::until([&] { return quit.count() == 1; })) << "Ctrl+Q does nothing";
    EXPECT_EQ(appSettings.transmissionPort(), 9123);
}

} // namespace
