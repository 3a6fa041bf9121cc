// The program's own keys work from each of its windows, as a desktop's do: Ctrl+Q quits and Ctrl+,
// opens the settings from the main window, over any of its sheets, from TV mode, from the settings
// window and its sheets, and from the player's window. The library window's keys stay its own: from
// another window, or over a sheet, they do nothing.
#include "App/AppState.h"
#include "MainWindowFixture.h"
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

} // namespace
