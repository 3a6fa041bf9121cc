// Escape in the program's windows closes the innermost thing first (a sheet, a dialog, a menu, the
// search text, a film or the questionnaire's result over the TV mode), then the page or the
// window; and Up as the first key of an open menu goes to its last entry, the menu staying open.
// The real main and settings windows over a fixture library.
#include "App/AppState.h"
#include "MainWindowFixture.h"
#include "QuickTree.h"
#include "Services/TV/GrandEcran.h"
#include "TestWait.h"

#include <QPointer>
#include <QTest>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

/// Something open in a window, and whether it still is.
struct Layer
{
    const char* name;
    std::function<bool()> shown;
    /// The window that takes the Escape closing it, when not the scene's (a film's own window).
    std::function<QQuickWindow*()> window = nullptr;
};

class InnermostFirstTest : public MainWindowFixture
{
protected:
    void SetUp() override { films = openOverTheLibrary(); }

    Layer popupLayer(const char* name, QQuickWindow& in, const std::function<bool(QObject*)>& accepts = nullptr)
    {
        return { name, [&in, accepts] { return openPopup(in, accepts) != nullptr; } };
    }

    Layer pageLayer()
    {
        const QString title = films[1];
        container->appState()->push(AppRoute::media(title));
        return { "the title page", [this] { return !container->appState()->path().isEmpty(); } };
    }

    Layer settingsLayer()
    {
        return { "the settings window", [this] { return settings && settings->isVisible(); } };
    }

    /// Types `text` into the settings search.
    Layer searchLayer(const char* text)
    {
        QQuickItem* search = settingsItem(u"settingsSearch"_s);
        EXPECT_TRUE(search);
        if (search) {
            search->forceActiveFocus(Qt::TabFocusReason);
            for (const char* letter = text; *letter; ++letter)
                QTest::keyClick(settings, *letter);
        }
        return { "the search text", [this] {
                    QQuickItem* search = settingsItem(u"settingsSearch"_s);
                    return search && !search->property("text").toString().isEmpty();
                } };
    }

    Layer duplicatesLayer()
    {
        openDuplicatesSheet();
        return popupLayer("the duplicates sheet", *settings, isDuplicatesSheet);
    }

    /// The TV mode, over which a film plays full screen in its own window.
    std::vector<Layer> filmOverTheTVMode()
    {
        container->appState()->setForceTVMode(true);
        Layer tv { "the TV mode", [this] { return tvScreen() != nullptr; } };
        if (!TestWait::until(tv.shown))
            return { tv };
        EXPECT_TRUE(playFilm());
        const auto film = [this] {
            QQuickWindow* shown = playerWindow->window();
            return shown && shown->isActive() && shown->windowStates().testFlag(Qt::WindowFullScreen);
        };
        return { tv,
            { "the film", [this] { return !container->player()->fileID().isEmpty() && playerWindow->window(); },
                [this, film] { return TestWait::until(film) ? playerWindow->window() : nullptr; } } };
    }

    /// The TV mode, over which "On regarde quoi ?" shows its result (the fixture's titles have no
    /// file to propose): Q opens it, Return answers each question with its focused answer.
    std::vector<Layer> resultOverTheTVMode()
    {
        container->appState()->setForceTVMode(true);
        Layer tv { "the TV mode", [this] { return tvScreen() != nullptr; } };
        GrandEcran& ecran = *container->grandEcran();
        if (!TestWait::until(tv.shown))
            return { tv };
        activate(*window);
        QTest::keyClick(window, Qt::Key_Q);
        EXPECT_TRUE(TestWait::until([&] { return ecran.enviesOuvertes(); })) << "Q opens no questionnaire";
        while (ecran.enviesOuvertes() && !ecran.envies()->termine()) {
            const int question = ecran.envies()->rang;
            QTest::keyClick(window, Qt::Key_Return);
            if (!TestWait::until([&] { return !ecran.enviesOuvertes() || ecran.envies()->rang != question; }))
                break;
        }
        EXPECT_TRUE(ecran.enviesOuvertes() && ecran.envies()->termine()) << "no result";
        return { tv, { "the questionnaire's result", [&ecran] { return ecran.enviesOuvertes(); } } };
    }

    /// With `layers` open (outermost first), each Escape closes the innermost one alone.
    static void escapeInTurn(QPointer<QQuickWindow> target, const std::string& scene, const std::vector<Layer>& layers)
    {
        for (const Layer& layer : layers)
            ASSERT_TRUE(TestWait::until(layer.shown)) << scene << ": " << layer.name << " never shows";
        for (auto closing = layers.size(); closing-- > 0;) {
            ASSERT_TRUE(target) << scene << ": the window went before " << layers[closing].name;
            if (layers[closing].window) {
                QQuickWindow* own = layers[closing].window();
                ASSERT_TRUE(own) << scene << ": " << layers[closing].name << " has no window to take the key";
                QTest::keyClick(own, Qt::Key_Escape);
            } else {
                activate(*target);
                QTest::keyClick(target, Qt::Key_Escape);
            }
            EXPECT_TRUE(TestWait::until([&] { return !layers[closing].shown(); }))
                << scene << ": Escape leaves " << layers[closing].name << " open";
            for (std::size_t outer = 0; outer < closing; ++outer)
                EXPECT_TRUE(layers[outer].shown())
                    << scene << ": Escape closed " << layers[outer].name << " with " << layers[closing].name;
        }
    }

    QStringList films;
};

TEST_F(InnermostFirstTest, EscapeClosesTheInnermostThingFirst)
{
    const struct
    {
        const char* scene;
        std::function<std::vector<Layer>()> setUp;
        bool inSettings;
    } cases[] = {
        { "a menu over a title page",
            [&] {
                Layer page = pageLayer();
                EXPECT_TRUE(openBarMenu(u"Médiathèque"_s));
                return std::vector<Layer> { page, popupLayer("the menu", *window) };
            },
            false },
        { "the about dialog over a title page",
            [&] {
                Layer page = pageLayer();
                QObject* commands = part("MenuCommands");
                EXPECT_TRUE(commands);
                if (commands)
                    QMetaObject::invokeMethod(commands, "trigger", Q_ARG(QString, u"about"_s));
                return std::vector<Layer> { page, popupLayer("the about dialog", *window) };
            },
            false },
        { "text in the settings search",
            [&] {
                EXPECT_TRUE(openSettings(u"entretien"_s));
                return std::vector<Layer> { settingsLayer(), searchLayer("doub") };
            },
            true },
        { "the duplicates sheet in the settings",
            [&] {
                EXPECT_TRUE(openSettings(u"entretien"_s));
                return std::vector<Layer> { settingsLayer(), duplicatesLayer() };
            },
            true },
        // From the TV mode, Escape ends the film, full screen and all, for the rails it was chosen
        // from; then it leaves the TV mode.
        { "a film over the TV mode", [&] { return filmOverTheTVMode(); }, false },
        // The result is no question to go back to: Escape leaves the questionnaire at once.
        { "the questionnaire's result over the TV mode", [&] { return resultOverTheTVMode(); }, false },
        { "the duplicates sheet over a settings search",
            [&] {
                EXPECT_TRUE(openSettings(u"entretien"_s));
                Layer search = searchLayer("cache");
                return std::vector<Layer> { settingsLayer(), search, duplicatesLayer() };
            },
            true },
    };
    for (const auto& given : cases) {
        const std::vector<Layer> layers = given.setUp();
        if (given.inSettings && !settings) {
            ADD_FAILURE() << given.scene << ": no settings window";
            continue;
        }
        escapeInTurn(given.inSettings ? settings : QPointer<QQuickWindow>(window), given.scene, layers);
        if (!given.inSettings)
            continue;
        EXPECT_TRUE(TestWait::until([&] { return settings.isNull(); })) << given.scene;
        activate(*window);
    }
}

TEST_F(InnermostFirstTest, UpAsTheFirstKeyOfAMenuGoesToItsLastEntry)
{
    for (const QString& title : { u"Vimbo"_s, u"Médiathèque"_s, u"Aide"_s }) {
        QObject* menu = openBarMenu(title);
        ASSERT_TRUE(menu) << title.toStdString();
        int last = menu->property("count").toInt() - 1;
        for (QQuickItem* entry = nullptr; last >= 0; --last) {
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, last));
            if (entry && entry->isEnabled())
                break;
        }
        ASSERT_GE(last, 0) << title.toStdString();

        QTest::keyClick(window, Qt::Key_Up);

        EXPECT_TRUE(menu->property("opened").toBool()) << title.toStdString() << ": Up closed the menu";
        EXPECT_EQ(menu->property("currentIndex").toInt(), last) << title.toStdString();
        QTest::keyClick(window, Qt::Key_Up);
        EXPECT_LT(menu->property("currentIndex").toInt(), last) << title.toStdString() << ": Up goes on upwards";
        QTest::keyClick(window, Qt::Key_Escape);
        ASSERT_TRUE(TestWait::until([&] { return !menu->property("visible").toBool(); })) << title.toStdString();
    }
}

} // namespace
