// The welcome sheet in the real main window: shown exactly while no library folder is set, its
// folder choices and refusals, the key check, and PNG files of its states (tests/data/screens in the
// build folder) to be looked at.
#include "App/AppState.h"
#include "AppContainerFixture.h"
#include "AppSingleton.h"
#include "AppTestSupport.h"
#include "Components/QmlTheme.h"
#include "Persistence/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "QuickTree.h"
#include "SceneSettle.h"
#include "Settings/SettingsShell.h"
#include "Settings/SettingsWindows.h"
#include "SettledClick.h"
#include "Store/LibraryStore.h"
#include "TestWait.h"
#include "Welcome/FolderPicker.h"
#include "Welcome/WelcomeKeys.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Loads the real Main.qml on a test container and drives it as a user would, with keys, settled
// clicks and folder choices, then checks the settings, the store and what is visible. open()
// builds the container and the window, so folders, preferences and network routes that matter at
// launch have to be set up before it. Items are found by object name in the loaded window. Tests
// that need one view or page alone build it from inline QML on the same engine.
class WelcomeSheetTest : public AppContainerFixture
{
protected:
    // An account made on another computer: past the first run's account steps, no folder yet.
    WelcomeSheetTest() { signInWithProfile(); }

    // The singletons and the theme are installed before the load, because the QML may read them
    // while it is being created. The checks are EXPECT_ ones since ASSERT_ macros can return only
    // from a void function, and this one returns a reference.
    QQuickWindow& open()
    {
        make();
        AppSingleton::install(engine, *container);
        QmlTheme::follow(engine, *container->settings());
        engine.load(QUrl(u"qrc:/qt-project.org/imports/Vimbo/Main.qml"_s));
        // value(0) gives null when the load produced no root object, where indexing would be out
        // of range.
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
        EXPECT_TRUE(window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return *window;
    }

    // Looked up at each call and not kept, since there may be no sheet while folders are set;
    // sheetShown() counts a missing sheet as hidden.
    [[nodiscard]] QObject* sheet() const { return window->findChild<QObject*>(u"folderSheet"_s); }
    [[nodiscard]] bool sheetShown() const { return sheet() && sheet()->property("visible").toBool(); }
    // Searches the whole window, not just the sheet. An empty name matches any object name, so a
    // call without one returns a T found by type alone.
    template <typename T> [[nodiscard]] T* inSheet(const QString& name = {}) const
    {
        return window->findChild<T*>(name);
    }

    // Null and hidden targets are refused before the click, so a failure tells a missing item from
    // one that is still moving.
    void click(QQuickItem* target)
    {
        ASSERT_TRUE(target);
        ASSERT_TRUE(target->isVisible());
        ASSERT_TRUE(SettledClick::click(*target)) << "never settled";
    }

    // Destroyed before the members of the base fixture, container among them, so the QML objects
    // go first. The engine owns the root window, which is why window is a plain pointer.
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
};

// Shown while no folder is set; once the films folder is chosen it asks for the series folder
// until that one is set or the user is done; never dismissed.
TEST_F(WelcomeSheetTest, ShownWhileNoFolderIsSetThenAsksForTheOtherUntilDone)
{
    // Written before the folder is chosen, so that the scan which follows the choice has one film
    // to find.
    AppTest::writeVideo(sandbox.path(u"Vidéos/Films/Interstellar (2014).mkv"_s));
    open();
    ASSERT_TRUE(TestWait::until([&] { return sheetShown(); }));
    AppTest::saveScreen(*window, u"welcome-sheet-empty"_s);
    auto* movies = inSheet<QQuickItem>(u"moviesRow"_s);
    ASSERT_TRUE(movies);
    EXPECT_EQ(movies->property("statusText").toString(), u"Aucun dossier sélectionné"_s);
    EXPECT_FALSE(inSheet<QQuickItem>(u"clearButton"_s)->isVisible()) << "nothing to clear while the sheet is up";

    QTest::keyClick(window, Qt::Key_Escape);
    // There is no change to wait for when nothing should happen, so a fixed pause gives a wrong
    // dismissal time to show.
    QTest::qWait(100);
    EXPECT_TRUE(sheetShown()) << "the sheet cannot be dismissed";

    auto* picker = inSheet<FolderPicker>();
    ASSERT_TRUE(picker);
    QQuickItem* done = inSheet<QQuickItem>(u"foldersDoneButton"_s);
    ASSERT_TRUE(done);
    // Hidden until a first folder is set: with none, there is no way to declare oneself done.
    EXPECT_FALSE(done->isVisible());
    ASSERT_TRUE(picker->chooseMovies(QUrl::fromLocalFile(sandbox.path(u"Vidéos/Films"_s))));
    EXPECT_TRUE(TestWait::until([&] { return container->store()->movies().size() == 1; })) << "the films are scanned";
    EXPECT_TRUE(sheetShown()) << "the films folder chosen, it asks for the series folder its card promises";
    click(done);
    EXPECT_TRUE(TestWait::until([&] { return !sheetShown(); })) << "« Terminer » closes it";

    // The series folder is set before the films folder is cleared, so there is no moment with
    // neither, which would bring the sheet back. Writing to the settings directly also keeps the
    // picker's refusals out of this part.
    container->settings()->setSeriesFolder(QUrl::fromLocalFile(sandbox.path(u"Vidéos"_s)));
    container->settings()->setMoviesFolderPath(std::nullopt);
    QTest::qWait(100);
    EXPECT_FALSE(sheetShown()) << "one folder left is enough";
    // Having pressed « Terminer » earlier does not silence the sheet for good: losing the last
    // folder shows it again.
    container->settings()->setSeriesFolderPath(std::nullopt);
    EXPECT_TRUE(TestWait::until([&] { return sheetShown(); })) << "it comes back once both are cleared";
    container->settings()->setMoviesFolder(QUrl::fromLocalFile(sandbox.path(u"Vidéos/Films"_s)));
    // This test does not create Séries on disk; that the setting has a value is enough to close
    // the sheet, without a click on « Terminer ».
    container->settings()->setSeriesFolder(QUrl::fromLocalFile(sandbox.path(u"Vidéos/Séries"_s)));
    EXPECT_TRUE(TestWait::until([&] { return !sheetShown(); })) << "both folders chosen close it";
}

// The sheet cannot be dismissed: over it the menu bar and its keys stay in use, the only ways to the
// settings or out of the program; the library under it takes no click, and no key of the menus
// acts on it (TV mode, a section, the search).
TEST_F(WelcomeSheetTest, TheMenuBarAndItsKeysWorkOverTheSheet)
{
    open();
    ASSERT_TRUE(TestWait::until([&] { return sheetShown(); }));
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    AppState& state = *container->appState();
    state.selectSection(SidebarSection::series); // where Ctrl+2, Ctrl+F and Ctrl+Shift+D would move

    // A braced list needs elements of one type. Two modifiers joined by | already give
    // Qt::KeyboardModifiers, while a single one is a plain enum value and has to be converted by
    // hand.
    for (const auto& [key, modifiers] : { std::pair { Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier },
             std::pair { Qt::Key_2, Qt::KeyboardModifiers(Qt::ControlModifier) },
             std::pair { Qt::Key_F, Qt::KeyboardModifiers(Qt::ControlModifier) },
             std::pair { Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier } })
        QTest::keyClick(window, key, modifiers);
    // Delivered in order: the settings window open, the keys before it were read.
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    auto* settingsWindows = window->findChild<SettingsWindows*>();
    ASSERT_TRUE(settingsWindows);
    // window() may be null until the settings are first opened, hence the test before isVisible().
    EXPECT_TRUE(TestWait::until([&] { return settingsWindows->window() && settingsWindows->window()->isVisible(); }))
        << "Ctrl+, opens no settings";
    EXPECT_FALSE(state.forceTVMode());
    EXPECT_EQ(state.selection(), SidebarSelection::ofSection(SidebarSection::series));
    EXPECT_TRUE(sheetShown());
    settingsWindows->window()->close();
    // Closing the settings may leave no active window, so the main one is activated again before
    // it gets more keys.
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The program would end: the test counts the request instead.
    QObject::disconnect(&engine, &QQmlEngine::quit, nullptr, nullptr);
    // Created after the disconnect, which removes every connection to this signal and would have
    // cut the spy off too.
    QSignalSpy quit(&engine, &QQmlEngine::quit);

    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(TestWait::until([&] { return quit.count() == 1; })) << "Ctrl+Q does nothing";

    QQuickItem* title = nullptr;
    // The titles of the menu bar share one object name, so the wanted one is picked by its text.
    for (QQuickItem* found : QuickTree::named(window->contentItem(), u"menuTitle"_s))
        title = found->property("text").toString() == u"Médiathèque"_s ? found : title;
    ASSERT_TRUE(title);
    click(title);
    // The menu class is private to Qt Quick Controls, so it is recognised by class name. opened
    // turns true only once the opening transition is over, later than visible.
    const auto menuOpen = [&] {
        for (QObject* menu : window->findChildren<QObject*>()) {
            if (menu->inherits("QQuickMenu") && menu->property("opened").toBool())
                return true;
        }
        return false;
    };
    EXPECT_TRUE(TestWait::until(menuOpen)) << "the menu bar takes no click";
    QTest::keyClick(window, Qt::Key_Escape);
    // The sheet is checked only after the menu has closed, so that the Escape has been fully
    // handled by then.
    ASSERT_TRUE(TestWait::until([&] { return !menuOpen(); }));
    EXPECT_TRUE(sheetShown()) << "the menu's Escape is not the sheet's";

    auto* library = window->findChild<QQuickItem*>(u"rootView"_s);
    ASSERT_TRUE(library);
    // A disabled item in Qt Quick passes the state on to its children, so this one flag covers the
    // whole library view.
    EXPECT_FALSE(library->isEnabled()) << "the library under the sheet takes clicks";
}

// A root is expected to hold subfolders for films and for series. Here one is missing, so the
// choice is refused, and the alert offers to use the same folder for films instead.
TEST_F(WelcomeSheetTest, ARootWithoutSeriesIsRefusedThenUsedAsTheFilmFolder)
{
    const QString root = sandbox.path(u"Vidéos"_s);
    // Creates Films and no Series, the gap that the refusal is about.
    QDir().mkpath(root + u"/Films"_s);
    open();
    ASSERT_TRUE(TestWait::until([&] { return sheetShown(); }));
    auto* picker = inSheet<FolderPicker>();
    ASSERT_TRUE(picker);

    EXPECT_FALSE(picker->chooseRoot(QUrl::fromLocalFile(root)));
    // A QPointer, because the alert may be deleted once closed; the wait further down takes a null
    // pointer as closed.
    const QPointer<QObject> alert = inSheet<QObject>(u"folderAlert"_s);
    ASSERT_TRUE(alert);
    ASSERT_TRUE(TestWait::until([&] { return alert->property("opened").toBool(); }));
    EXPECT_TRUE(
        inSheet<QQuickItem>(u"alertText"_s)->property("text").toString().startsWith(u"Le sous‑dossier « Series »"_s));
    AppTest::saveScreen(*window, u"welcome-sheet-refused-root"_s);
    EXPECT_TRUE(sheetShown());

    click(inSheet<QQuickItem>(u"useAsMoviesButton"_s));

    // The folder that was refused is itself the films folder now, not its Films subfolder, and no
    // library root is recorded.
    EXPECT_EQ(container->settings()->moviesFolderPath(), root);
    EXPECT_EQ(container->settings()->libraryRootPath(), std::nullopt);
    EXPECT_TRUE(TestWait::until([&] { return !alert || !alert->property("visible").toBool(); })) << "the alert goes";
    EXPECT_TRUE(sheetShown()) << "it asks for the series folder";
    click(inSheet<QQuickItem>(u"foldersDoneButton"_s));
    EXPECT_TRUE(TestWait::until([&] { return !sheetShown(); }));
}

TEST_F(WelcomeSheetTest, TheKeyCheckShowsItsProgressThenTheAnswer)
{
    metadata.route("GET", u"/3/configuration"_s, [](const RecordedRequest&) {
        FakeResponse answer = FakeResponse::json(R"({"images":{"base_url":"http://x/"}})");
        // Holds the answer back for 1.5 seconds, long enough to check the progress state and save
        // its picture before the result replaces it.
        answer.delay = std::chrono::milliseconds(1500);
        return answer;
    });
    open();
    ASSERT_TRUE(TestWait::until([&] { return sheetShown(); }));
    auto* validate = inSheet<QQuickItem>(u"validateButton"_s);
    ASSERT_TRUE(validate);
    EXPECT_FALSE(validate->isEnabled()) << "nothing typed";

    QQuickItem* field = inSheet<QQuickItem>(u"tmdbField"_s);
    ASSERT_TRUE(field);
    // Sets the property instead of typing, so no keyboard focus is needed; the button's enabled
    // state has to follow at once.
    field->setProperty("text", u"4f1c0a2be9d8"_s);
    EXPECT_TRUE(validate->isEnabled());
    // The key card is below the folders: scroll it into view.
    auto* scroll = inSheet<QQuickItem>(u"welcomeScroll"_s);
    ASSERT_TRUE(scroll);
    QQuickItem* flickable = scroll->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(flickable);
    flickable->setProperty("contentY", 400);
    // The click goes to the button's place in the window, which is only final once the scroll has
    // settled.
    ASSERT_TRUE(SceneSettle::wait(*window));
    click(validate);

    auto* keys = inSheet<WelcomeKeys>();
    ASSERT_TRUE(keys);
    // Read straight after the click without waiting: the check starts with it, and the delayed
    // answer keeps it running.
    EXPECT_TRUE(keys->isValidating());
    EXPECT_FALSE(validate->isEnabled());
    EXPECT_TRUE(inSheet<QQuickItem>(u"validatingIndicator"_s)->isVisible());
    AppTest::saveScreen(*window, u"welcome-sheet-validating"_s);
    EXPECT_EQ(container->settings()->tmdbKey(), u"4f1c0a2be9d8"_s) << "saved before the check";

    // The limit is raised to ten seconds to leave ample room beyond the answer's own delay of 1.5.
    ASSERT_TRUE(TestWait::until([&] { return !keys->isValidating(); }, std::chrono::seconds(10)));
    EXPECT_EQ(inSheet<QQuickItem>(u"validationMessage"_s)->property("text").toString(), WelcomeKeys::Valid);
}

// Return in a key field submits the keys as the buttons do: the OMDb key alone is saved, a TMDB key
// is saved and checked.
TEST_F(WelcomeSheetTest, ReturnInAKeyFieldSubmitsTheKeys)
{
    // Answers without a delay, since only the final message matters here and not the progress.
    metadata.route("GET", u"/3/configuration"_s,
        [](const RecordedRequest&) { return FakeResponse::json(R"({"images":{"base_url":"http://x/"}})"); });
    open();
    ASSERT_TRUE(TestWait::until([&] { return sheetShown(); }));
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* keys = inSheet<WelcomeKeys>();
    ASSERT_TRUE(keys);
    // Finds the text field inside the named item by its class name, then sends real key presses to
    // the window, which passes them to whatever has the focus. The focus is therefore waited for
    // before the first letter. toLatin1() is enough for the plain letters and digits typed here.
    const auto typeIn = [&](const QString& fieldName, const QString& text) {
        QQuickItem* input = nullptr;
        for (QQuickItem* found : inSheet<QQuickItem>(fieldName)->findChildren<QQuickItem*>())
            input = found->inherits("QQuickTextField") ? found : input;
        ASSERT_TRUE(input);
        input->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(TestWait::until([&] { return input->hasActiveFocus(); }));
        for (const QChar letter : text)
            QTest::keyClick(window, letter.toLatin1());
        QTest::keyClick(window, Qt::Key_Return);
    };

    // The OMDb key goes first, while no TMDB key is stored: that is the case where the keys are
    // saved and nothing is checked. In the other order, the second Return would have a TMDB key to
    // check as well.
    typeIn(u"omdbField"_s, u"a1b2c3d4"_s);
    EXPECT_EQ(container->settings()->omdbKey(), u"a1b2c3d4"_s);
    EXPECT_EQ(keys->validationMessage(), WelcomeKeys::Saved);
    EXPECT_FALSE(keys->isValidating()) << "no TMDB key to check";

    typeIn(u"tmdbField"_s, u"4f1c0a2be9d8"_s);
    EXPECT_EQ(container->settings()->tmdbKey(), u"4f1c0a2be9d8"_s);
    // The message still reads Saved from the first key or shows a step in between, so the test
    // waits for the backend's answer.
    EXPECT_TRUE(TestWait::until([&] { return keys->validationMessage() == WelcomeKeys::Valid; }))
        << keys->validationMessage().toStdString();
    EXPECT_TRUE(sheetShown());
}

// Without a backend address the TMDB key is needed: the sheet says so and its field is in view
// without scrolling.
TEST_F(WelcomeSheetTest, WithoutAServerTheKeyIsAskedForAndItsFieldIsInView)
{
    // Done before open(), so the sheet is built without the address and does not have to react to
    // its removal.
    prefer([](AppSettings&, UserDefaults& defaults) { defaults.remove(u"account.url"_s); });
    open();
    ASSERT_TRUE(TestWait::until([&] { return sheetShown(); }));
    auto* keys = inSheet<WelcomeKeys>();
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->stepTitle(), u"Votre clé TMDB (nécessaire)"_s);

    auto* scroll = inSheet<QQuickItem>(u"welcomeScroll"_s);
    auto* field = inSheet<QQuickItem>(u"tmdbField"_s);
    ASSERT_TRUE(scroll && field);
    ASSERT_TRUE(SceneSettle::wait(*window)) << "the sheet has scrolled to the field";
    // Both rectangles are turned into scene coordinates, as the field's own are relative to
    // itself. contains() then asks for the whole field to be inside the visible area, not just
    // part of it.
    const QRectF seen = scroll->mapRectToScene(QRectF(0, 0, scroll->width(), scroll->height()));
    const QRectF where = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
    EXPECT_TRUE(seen.contains(where)) << "field at " << where.y() << "–" << where.bottom() << ", sheet to "
                                      << seen.bottom();
    AppTest::saveScreen(*window, u"welcome-sheet-no-server"_s);
}

// Without a backend address nor a key, the launch scan's identification fails: one banner says so,
// and its button opens the settings on the page where the key goes.
TEST_F(WelcomeSheetTest, TheMissingKeyBannerOpensTheMetadataSettings)
{
    // With folders set, the launch scan has something to read and the welcome sheet stays away
    // from the banner.
    useLibraryFolders();
    AppTest::writeVideo(sandbox.path(u"Bibliothèque/Films/Interstellar (2014).mkv"_s));
    prefer([](AppSettings& settings, UserDefaults& defaults) {
        defaults.remove(u"account.url"_s);
        // Identification has to be on, or nothing would look for a key and no banner would appear.
        settings.setAutoFetchMetadata(true);
    });
    open();
    QQuickItem* action = nullptr;
    // The button is looked up afresh at each attempt, as it exists only once the banner is shown;
    // the last one found is kept for the click below.
    ASSERT_TRUE(TestWait::until([&] {
        // A repeater's delegate: found in the visual tree only.
        action = QuickTree::named(window->contentItem(), u"bannerAction"_s).value(0);
        return action && action->isVisible();
    }));
    EXPECT_EQ(container->store()->banner()->text(), LibraryStore::missingKeyText(false, false));
    AppTest::saveScreen(*window, u"missing-key-banner"_s);

    click(action);

    auto* windows = window->findChild<SettingsWindows*>();
    ASSERT_TRUE(windows);
    ASSERT_TRUE(TestWait::until([&] { return windows->window() != nullptr; }));
    auto* shell = windows->window()->findChild<SettingsShell*>();
    ASSERT_TRUE(shell);
    EXPECT_EQ(shell->page(), u"metadonnees"_s);
    EXPECT_TRUE(TestWait::until([&] { return !container->store()->banner(); })) << "used, the banner goes";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows->window()));
    windows->window()->setHeight(900); // the keys' whole footnote in the picture
    // A resize reaches the content later than the call, so the picture waits for it. The outcome
    // is not asserted because only the picture depends on it.
    TestWait::until([&] { return windows->window()->contentItem()->height() == 900; });
    AppTest::saveScreen(*windows->window(), u"settings-metadata-no-server"_s);
}

// One row of the Tab test. The entries of order are compared with the end of each path, so they
// can leave out the outer names.
struct TabOrderCase
{
    // Becomes part of the test's name and of its picture's file name, so it must be unique and
    // made of letters, digits and underscores.
    const char* name;
    bool hasServer;
    const char* focusAtOpen; ///< the field that takes the keyboard as the sheet opens, if any
    QStringList order; ///< the fields and buttons Tab reaches next, from the first
};

// GoogleTest finds this overload through the type's namespace and uses it in failure reports;
// without it the struct would be printed as raw bytes.
void PrintTo(const TabOrderCase& row, std::ostream* out)
{
    *out << row.name;
}

// WelcomeSheetTest already derives from the GoogleTest fixture, so only the parameter interface is
// added here.
class WelcomeSheetTabOrder : public WelcomeSheetTest, public testing::WithParamInterface<TabOrderCase>
{
protected:
    /// The item's own name and its named ancestors' up to the sheet, outermost first: "moviesRow/chooseButton".
    static QString path(QQuickItem* item, const QQuickItem* sheetItem)
    {
        QStringList names;
        // Climbs the visual parents and puts each name in front: from chooseButton, then
        // moviesRow, comes "moviesRow/chooseButton". Reaching the top without meeting the sheet
        // leaves item null, and the path is then marked as outside. A null item at the start gives
        // that mark alone.
        for (; item && item != sheetItem; item = item->parentItem()) {
            if (!item->objectName().isEmpty())
                names.prepend(item->objectName());
        }
        return item ? names.join(u'/') : u"(hors de la feuille) "_s + names.join(u'/');
    }
};

// A modal sheet keeps the keyboard: Tab goes through its fields and buttons in the order they are
// shown, round and round, and never behind it to the home; each one reached is in view.
TEST_P(WelcomeSheetTabOrder, TabGoesThroughTheSheetInOrderAndStaysInIt)
{
    if (!GetParam().hasServer)
        prefer([](AppSettings&, UserDefaults& defaults) { defaults.remove(u"account.url"_s); });
    open();
    ASSERT_TRUE(TestWait::until([&] { return sheetShown(); }));
    auto* sheetItem = sheet()->property("contentItem").value<QQuickItem*>();
    auto* scroll = inSheet<QQuickItem>(u"welcomeScroll"_s);
    ASSERT_TRUE(sheetItem && scroll);
    ASSERT_TRUE(SceneSettle::wait(*window));
    const QString focusAtOpen = QString::fromLatin1(GetParam().focusAtOpen);
    // With no field expected, the focus may be nowhere or on something else, as long as it is not
    // a text input.
    if (focusAtOpen.isEmpty())
        EXPECT_FALSE(window->activeFocusItem() && window->activeFocusItem()->inherits("QQuickTextInput"));
    else
        EXPECT_TRUE(path(window->activeFocusItem(), sheetItem).endsWith(focusAtOpen)) << "typed at once, goes there";

    const QStringList& order = GetParam().order;
    QStringList reached;
    // One press more than there are stops: with seven entries the loop makes eight, and the eighth
    // has to land on the first stop again.
    for (qsizetype press = 0; press <= order.size(); ++press) {
        QTest::keyClick(window, Qt::Key_Tab);
        QQuickItem* focus = window->activeFocusItem();
        ASSERT_TRUE(focus) << "after " << press + 1 << " Tab";
        reached << path(focus, sheetItem);
        // Reaching an item out of view makes the sheet scroll, so the positions are compared only
        // after it has come to rest.
        ASSERT_TRUE(SceneSettle::wait(*window)) << "the sheet has scrolled to the focus";
        const QRectF seen = scroll->mapRectToScene(QRectF(0, 0, scroll->width(), scroll->height()));
        EXPECT_TRUE(seen.contains(focus->mapRectToScene(QRectF(0, 0, focus->width(), focus->height()))))
            << reached.last().toStdString() << " out of view";
    }
    QStringList wanted = order;
    wanted << order.first(); // round again
    for (qsizetype index = 0; index < wanted.size(); ++index) {
        // The ending tells a field from its link: "tmdbField/keyLink" does not end with
        // "tmdbField". value() gives an empty string for an index out of range, which fails the
        // check instead of crashing.
        EXPECT_TRUE(reached.value(index).endsWith(wanted[index]))
            << index << ": " << reached.value(index).toStdString() << ", wanted " << wanted[index].toStdString();
    }

    // The focus is on the first stop after the extra Tab, so one step back has to wrap to the
    // last.
    QTest::keyClick(window, Qt::Key_Backtab);
    EXPECT_TRUE(path(window->activeFocusItem(), sheetItem).endsWith(order.last())) << "Shift+Tab goes back round";
    AppTest::saveScreen(*window, u"welcome-sheet-tab-"_s + QString::fromLatin1(GetParam().name));
}

// Both rows list the same ring of seven stops, entered at different places. Without a server the
// keyboard starts in tmdbField, so the list begins just after it at omdbField/keyLink and ends on
// tmdbField. The validate button is absent because it is disabled while no key is typed, and Tab
// skips disabled items; the done button is hidden until a folder is set.
INSTANTIATE_TEST_SUITE_P(Servers, WelcomeSheetTabOrder,
    testing::Values(TabOrderCase { "FoldersFirst", true, "",
                        { u"moviesRow/chooseButton"_s, u"seriesRow/chooseButton"_s, u"rootButton"_s,
                            u"tmdbField/keyLink"_s, u"tmdbField"_s, u"omdbField/keyLink"_s, u"omdbField"_s } },
        TabOrderCase { "KeysFirstWithoutAServer", false, "tmdbField",
            { u"omdbField/keyLink"_s, u"omdbField"_s, u"moviesRow/chooseButton"_s, u"seriesRow/chooseButton"_s,
                u"rootButton"_s, u"tmdbField/keyLink"_s, u"tmdbField"_s } }),
    [](const testing::TestParamInfo<TabOrderCase>& info) { return info.param.name; });

// Shows WelcomeView in a window of its own, because the sheet in the main window closes once both
// folders are set.
TEST_F(WelcomeSheetTest, ChosenFoldersShowTheirPathOrThatTheyAreGone)
{
    useLibraryFolders();
    make();
    AppSingleton::install(engine, *container);
    QmlTheme::follow(engine, *container->settings());
    // Removes the folder from the disk but leaves the setting, which gives a path that is
    // configured and no longer exists.
    QDir(*container->settings()->seriesFolderPath()).removeRecursively();
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Vimbo\nWindow { width: 760; height: 640; visible: true\n"
                      "  WelcomeView { anchors.fill: parent } }",
        QUrl(u"qrc:/welcome-test.qml"_s));
    // create() returns null when the QML has an error, and the assertion below then prints the
    // reason. The test owns the object, which is destroyed before the fixture's engine.
    std::unique_ptr<QObject> object(component.create());
    auto* shown = qobject_cast<QQuickWindow*>(object.get());
    ASSERT_TRUE(shown) << component.errorString().toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));

    auto* movies = shown->findChild<QQuickItem*>(u"moviesRow"_s);
    auto* series = shown->findChild<QQuickItem*>(u"seriesRow"_s);
    ASSERT_TRUE(movies && series);
    EXPECT_EQ(movies->property("statusText").toString(), *container->settings()->moviesFolderPath());
    EXPECT_EQ(
        series->property("statusText").toString(), u"Introuvable — "_s + *container->settings()->seriesFolderPath());
    // Searched from the row and not the window, since both rows have buttons with these names.
    EXPECT_EQ(movies->findChild<QQuickItem*>(u"chooseButton"_s)->property("text").toString(), u"Changer…"_s);
    // A folder that is gone can still be cleared, so the user is not left with a dead path.
    EXPECT_TRUE(series->findChild<QQuickItem*>(u"clearButton"_s)->isVisible());
    AppTest::saveScreen(*shown, u"welcome-sheet-folders-chosen"_s);
}

// Folders are set first, so that the folder sheet does not open over the page.
TEST_F(WelcomeSheetTest, TheWelcomePageShowsItsFeaturesWithoutAContinueButton)
{
    useLibraryFolders();
    open();
    container->appState()->setShowsWelcome(true);
    auto* tour = window->findChild<QObject*>(u"featureTour"_s);
    ASSERT_TRUE(tour);
    ASSERT_TRUE(TestWait::until([&] { return tour->property("opened").toBool(); }));
    auto* button = window->findChild<QQuickItem*>(u"continueButton"_s);
    ASSERT_TRUE(button);
    // The button exists in the page but stays hidden, so the check is on its visibility and not on
    // its absence.
    EXPECT_FALSE(button->isVisible());
    AppTest::saveScreen(*window, u"welcome-page"_s);
}

// Builds the two components in a narrow window, where a column 380 wide forces the long subtitle
// onto several lines. The runs property counts the calls of the action handed to WelcomeStep.
TEST_F(WelcomeSheetTest, StepTextsWrapAndCommencerRunsItsActionOncePerClick)
{
    make();
    AppSingleton::install(engine, *container);
    QmlTheme::follow(engine, *container->settings());
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport Vimbo\nWindow { width: 420; height: 760; visible: true; color: Theme.canvasBottom\n"
        "  property int runs: 0\n"
        "  Column { width: 380; x: 20; spacing: 20\n"
        "    StepHeader { width: parent.width; symbol: 'folder'; title: 'Vos dossiers'\n"
        "      subtitle: 'Une phrase assez longue pour ne pas tenir sur une seule ligne de cette carte étroite.' }\n"
        "    WelcomeStep { width: parent.width; continueAction: function() { runs += 1 } } } }",
        QUrl(u"qrc:/welcome-step-test.qml"_s));
    std::unique_ptr<QObject> object(component.create());
    auto* shown = qobject_cast<QQuickWindow*>(object.get());
    ASSERT_TRUE(shown) << component.errorString().toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));

    EXPECT_GT(shown->findChild<QQuickItem*>(u"stepSubtitle"_s)->property("lineCount").toInt(), 1)
        << "a long subtitle wraps instead of being cut";
    auto* button = shown->findChild<QQuickItem*>(u"continueButton"_s);
    ASSERT_TRUE(button);
    // The button takes the full 380 of the column, with no margin of its own.
    EXPECT_DOUBLE_EQ(button->width(), 380) << "Commencer spans the card";
    click(button);
    EXPECT_EQ(object->property("runs").toInt(), 1);
    AppTest::saveScreen(*shown, u"welcome-step-narrow"_s);
}

// Runs the same refusal and the same accepted choice through two pickers, one in the main window
// and one in the settings page, and expects the same effect on the shared settings and library.
TEST_F(WelcomeSheetTest, TheMenusAndTheSettingsPageChooseFoldersByTheSameRulesAndRescan)
{
    useLibraryFolders();
    open();
    const QList<FolderPicker*> menuPickers = window->findChildren<FolderPicker*>();
    ASSERT_EQ(menuPickers.size(), 1) << "no sheet while folders are set: the menus' picker only";

    QQmlComponent component(&engine);
    component.setData("import Vimbo\nSettingsWindow {}", QUrl(u"qrc:/settings-folders-test.qml"_s));
    std::unique_ptr<QObject> object(component.create());
    auto* settingsWindow = qobject_cast<QQuickWindow*>(object.get());
    ASSERT_TRUE(settingsWindow) << component.errorString().toStdString();
    // The window is shown explicitly, as the component is created here by hand and not through the
    // menus.
    settingsWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settingsWindow));
    ASSERT_TRUE(TestWait::until([&] { return settingsWindow->findChild<FolderPicker*>() != nullptr; }))
        << "the folders page opens first";

    // Each row has its own new folder, so the second choice is a real change from the first.
    const struct
    {
        const char* host;
        QQuickWindow* window;
        QString other;
    } hosts[] = { { "menus", window, u"Autres"_s }, { "settings page", settingsWindow, u"Encore"_s } };
    int expectedSeries = 0;
    for (const auto& host : hosts) {
        SCOPED_TRACE(host.host);
        auto* picker = host.window->findChild<FolderPicker*>();
        ASSERT_TRUE(picker);
        // Read again on each round, because the round before has moved the series folder: the
        // second one starts from Autres.
        const QString films = *container->settings()->moviesFolderPath();
        const QString series = *container->settings()->seriesFolderPath();

        // The films folder offered for series overlaps it completely, so it is refused; the stored
        // path stays as it was and the alert opens in the window that asked.
        EXPECT_FALSE(picker->chooseSeries(QUrl::fromLocalFile(films)));
        EXPECT_EQ(container->settings()->seriesFolderPath(), series) << "overlapping the films: refused";
        const QPointer<QObject> alert = host.window->findChild<QObject*>(u"folderAlert"_s);
        ASSERT_TRUE(alert);
        EXPECT_TRUE(TestWait::until([&] { return alert->property("opened").toBool(); }));

        // The counter fills the season number: "Severance S01E01.mkv" goes into Autres, then
        // "Severance S02E01.mkv" into Encore. The file is written before the folder is chosen, so
        // the scan that follows can find it.
        AppTest::writeVideo(sandbox.path(host.other + u"/Severance S0%1E01.mkv"_s.arg(++expectedSeries)));
        ASSERT_TRUE(picker->chooseSeries(QUrl::fromLocalFile(sandbox.path(host.other))));
        // No button of the alert is pressed: an accepted choice closes it by itself.
        EXPECT_TRUE(TestWait::until([&] { return !alert->property("visible").toBool(); }));
        // One series and not two after the second round, since the new folder replaces the old
        // one.
        EXPECT_TRUE(TestWait::until([&] { return container->store()->series().size() == 1; })) << "rescanned";
        EXPECT_EQ(container->settings()->seriesFolderPath(), sandbox.path(host.other));
    }
}

} // namespace
