/*
 * Drives the menu commands of a full app container by their ids, without a window, and reads what
 * each one changed. A test triggers an id, then looks in the app state, the store's banner, the
 * settings page's text or the list of opened URLs. Titles and availability follow that state, so
 * they are looked up again after each change. The fixture sets the library folders before it makes
 * the container, and the menus get the container last, since they act on it.
 */
#include "App/MenuCommands.h"

#include "App/AppState.h"
#include "App/AppVersion.h"
#include "App/HelpTexts.h"
#include "AppContainerFixture.h"
#include "Persistence/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/UpdateService.h"
#include "Settings/AboutSettings.h"
#include "Store/LibraryStore.h"
#include "TestWait.h"

#include <QKeySequence>
#include <QSet>
#include <QSignalSpy>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

class MenuCommandsTest : public AppContainerFixture
{
protected:
    // The order counts: folders first, then the container that reads them, then the menus that
    // need the container. The URL opener put in place here only records each address and reports
    // success, so a test can inspect a mail link without starting a mail program.
    void SetUp() override
    {
        useLibraryFolders(); // the library shows: no welcome sheet over it
        make();
        menus.setContainer(container.get());
        menus.useUrlOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
    }

    // Searches a list asked for anew at each call and returns a copy, so a result is a snapshot:
    // call again after a state change to see a new title or availability. An unknown id gives
    // nullopt, which some tests check for; those that use -> directly need the id to exist.
    std::optional<MenuCommand> command(const QString& id) const
    {
        for (const MenuCommand& each : menus.allCommands()) {
            if (each.id == id)
                return each;
        }
        return std::nullopt;
    }

    // Goes through the container at each call, so it stays right when a test replaces the
    // container. A reference kept from before the replacement would dangle.
    AppState& state() { return *container->appState(); }

    MenuCommands menus;
    QList<QUrl> opened;
};

TEST_F(MenuCommandsTest, EveryShortcutBelongsToOneItem)
{
    QSet<QString> seen;
    for (const MenuCommand& each : menus.allCommands()) {
        if (each.shortcut.isEmpty())
            continue;
        // Compares the parsed keys rather than the written text: "ctrl+q" and "Ctrl+Q" both become
        // "Ctrl+Q" and so count as a duplicate. Text that yields no key fails the next check.
        const QString key = QKeySequence(each.shortcut).toString(QKeySequence::PortableText);
        EXPECT_FALSE(key.isEmpty()) << each.shortcut.toStdString();
        EXPECT_FALSE(seen.contains(key)) << key.toStdString() << " twice";
        seen.insert(key);
    }
    // Fixed samples, as the loop above would also pass if shortcuts were swapped or missing. The «
    // envies » section has none and is one of those the loop skips.
    EXPECT_EQ(command(u"section.downloads"_s)->shortcut, u"Ctrl+0"_s);
    EXPECT_EQ(command(u"home"_s)->shortcut, u"Ctrl+1"_s);
    EXPECT_EQ(command(u"section.envies"_s)->shortcut, QString());
    EXPECT_EQ(command(u"quit"_s)->shortcut, u"Ctrl+Q"_s);
}

TEST_F(MenuCommandsTest, HomeItemsLeaveAnOpenPageOnTheHomeSectionExceptAccueil)
{
    state().push(AppRoute::person(1136406, u"Pierre Niney"_s));

    // Neither item may change the one-page path: the person's page stays open while the search
    // field takes the focus. Only « home » below empties the path.
    for (const QString& id : { u"help"_s, u"search"_s })
        menus.trigger(id);
    EXPECT_EQ(state().path().size(), 1);
    EXPECT_TRUE(state().isSearchFocused());

    menus.trigger(u"home"_s);
    EXPECT_TRUE(state().path().isEmpty());
}

// On a page opened from a section, the section's own item (Ctrl+2 for the films) goes back to its
// list, as another section's goes to that one.
TEST_F(MenuCommandsTest, ASectionsOwnItemGoesBackToItsList)
{
    const struct
    {
        const char* item;
        SidebarSection section;
    } sections[] = {
        { "section.movies", SidebarSection::movies },
        { "section.downloads", SidebarSection::downloads },
        { "watchTogether", SidebarSection::seance },
        { "friends", SidebarSection::friends },
    };
    for (const auto& section : sections) {
        // Four items from two starting points make eight rounds. Starting from the item's own
        // section, the selection is already right and only the emptied path shows the effect;
        // starting from the series, which is none of the four, the selection must change too.
        for (const bool fromItself : { true, false }) {
            state().selectSection(fromItself ? section.section : SidebarSection::series);
            state().push(AppRoute::person(1136406, u"Pierre Niney"_s));

            menus.trigger(QString::fromLatin1(section.item));

            EXPECT_EQ(state().selection(), SidebarSelection::ofSection(section.section)) << section.item;
            EXPECT_TRUE(state().path().isEmpty()) << section.item << (fromItself ? " from itself" : " from elsewhere");
        }
    }
}

TEST_F(MenuCommandsTest, EachMenuListsACommandOnce)
{
    for (const MenuModel* menu : { menus.applicationMenu(), menus.libraryMenu(), menus.helpMenu() }) {
        // A new set for each menu: the same title may stand in two menus, but not twice in one.
        QSet<QString> titles;
        for (const MenuCommand& each : menu->rows()) {
            if (each.isSeparator())
                continue;
            QString title = each.title;
            // Without its ellipsis, "Rechercher…" would clash with a plain "Rechercher", which a
            // reader would take for the same command.
            title.remove(u'…');
            EXPECT_FALSE(titles.contains(title)) << title.toStdString() << " twice";
            titles.insert(title);
        }
    }
    EXPECT_FALSE(command(u"section.home"_s)) << "« Accueil » is listed above the sections";
    EXPECT_FALSE(command(u"section.seance"_s)) << "« Regarder à deux… » is listed above the sections";
    EXPECT_TRUE(command(u"section.friends"_s));
}

TEST_F(MenuCommandsTest, BackIsOnlyAvailableWithAPageOpen)
{
    EXPECT_FALSE(command(u"back"_s)->enabled);
    state().push(AppRoute::friendProfile(u"margot"_s));
    EXPECT_TRUE(command(u"back"_s)->enabled);

    menus.trigger(u"back"_s);

    EXPECT_TRUE(state().path().isEmpty());
    EXPECT_FALSE(command(u"back"_s)->enabled);
}

TEST_F(MenuCommandsTest, TheUpdateItemLooksForAReleaseForTheSignedInUser)
{
    FakeHttpServer backend;
    // An empty list means no release is on offer, which leads to the "up to date" answer awaited
    // below.
    backend.route("GET", u"/rest/v1/vimbo_releases"_s, FakeResponse::json("[]"));
    // The menus let go of the old container before it is destroyed. The server's address and the
    // account are then set before the new container is made, so that it starts with both.
    menus.setContainer(nullptr);
    container.reset();
    prefer([&](AppSettings&, UserDefaults& defaults) {
        defaults.setValue(u"account.url"_s, backend.baseUrl().toString());
    });
    options.account = UserAccount { [] { return true; }, []() -> QCoro::Task<Result<AccountSession, AccountError>> {
                           co_return AccountSession { u"jeton"_s, u"r"_s, {}, u"utilisateur"_s, {} };
                       } };
    menus.setContainer(&make());

    ASSERT_TRUE(command(u"checkUpdates"_s)->enabled);
    menus.trigger(u"checkUpdates"_s);
    // The check runs asynchronously, so both the request and the banner are waited for rather than
    // read straight after the trigger.
    EXPECT_TRUE(TestWait::until([&] { return backend.requestCount(u"/rest/v1/vimbo_releases"_s) == 1; }));
    const QString upToDate = u"Vimbo est à jour (version "_s + AppVersion::number() + u")."_s;
    ASSERT_TRUE(TestWait::until([&] { return container->store()->banner().has_value(); })) << "the menu's answer";
    EXPECT_EQ(container->store()->banner()->text(), upToDate);
    // This page is made after the check has ended and still shows its answer, so the text comes
    // from the shared update service and not from the page having watched the check.
    AboutSettings page;
    page.setUpdates(container->updates());
    EXPECT_EQ(page.updateHelp(), upToDate) << "and the About page's row";
}

// Signed out no update is looked for: the menu opens the About page, whose row says so, rather
// than saying nothing (the library, and its banner, may be out of sight behind the first run).
TEST_F(MenuCommandsTest, TheUpdateItemSaysWhyNothingIsLookedForSignedOut)
{
    ASSERT_FALSE(container->account()->isSignedIn());
    // Attached before the trigger, unlike in the previous test: its text is empty at first, then
    // must change on the page already there.
    AboutSettings page;
    page.setUpdates(container->updates());
    EXPECT_EQ(page.updateHelp(), QString());
    // The spy has to exist before the trigger to catch the signal. Its name hides the fixture's
    // list of URLs within this test.
    QSignalSpy opened(&menus, &MenuCommands::settingsPageRequested);

    menus.trigger(u"checkUpdates"_s);

    ASSERT_TRUE(TestWait::until([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened.first().first().toString(), u"aPropos"_s);
    EXPECT_EQ(page.updateHelp(), UpdateService::SignedOutText);
    EXPECT_FALSE(container->store()->banner()) << "no banner waits for a library out of sight";
}

TEST_F(MenuCommandsTest, TheTVModeItemSwitchesAndRenamesItself)
{
    // One id serves both directions: the title tells what the next trigger will do, and a second
    // trigger restores the first state, search included.
    EXPECT_EQ(command(u"tvMode"_s)->title, u"Mode télévision"_s);
    menus.trigger(u"tvMode"_s);
    EXPECT_TRUE(state().forceTVMode());
    EXPECT_EQ(command(u"tvMode"_s)->title, u"Quitter le mode télévision"_s);
    EXPECT_FALSE(command(u"search"_s)->enabled) << "the TV screen's own search takes the key";
    menus.trigger(u"tvMode"_s);
    EXPECT_FALSE(state().forceTVMode());
    EXPECT_TRUE(command(u"search"_s)->enabled);
}

TEST_F(MenuCommandsTest, SeveralItemsSelectTheSameSections)
{
    menus.trigger(u"watchTogether"_s);
    EXPECT_EQ(state().selection(), SidebarSelection::ofSection(SidebarSection::seance));
    menus.trigger(u"friends"_s);
    EXPECT_EQ(state().selection(), SidebarSelection::ofSection(SidebarSection::friends));
    // The profile and the welcome tour are flags of their own in the app state, not sections, so
    // they are checked apart from the selection.
    menus.trigger(u"profile"_s);
    EXPECT_TRUE(state().showsProfile());
    menus.trigger(u"tour"_s);
    EXPECT_TRUE(state().showsWelcome());
}

TEST_F(MenuCommandsTest, DisabledOrUnknownItemsDoNothing)
{
    // Sign-out is out of use with no account signed in; the other two ids match no command, one of
    // them despite its familiar "section." prefix. The selection must stay on the starting
    // section.
    menus.trigger(u"signOut"_s);
    menus.trigger(u"section.nowhere"_s);
    menus.trigger(u"rm -rf"_s);
    EXPECT_EQ(state().selection(), SidebarSelection::ofSection(SidebarSection::home));
}

// The welcome sheet covers the library while no folder is set: the items that would act on the
// window under it are out of use, keys included; quitting, the settings, the folders and the
// program's other windows stay. A folder chosen brings them back.
TEST_F(MenuCommandsTest, UnderTheWelcomeSheetOnlyWhatLeavesTheLibraryAloneActs)
{
    AppSettings& settings = *container->settings();
    // Undoes the folders set by the fixture. Both paths have to go, as one folder is enough to
    // uncover the library, which the end of this test shows.
    const auto clearFolders = [&] {
        settings.setMoviesFolderPath(std::nullopt);
        settings.setSeriesFolderPath(std::nullopt);
    };
    clearFolders();
    ASSERT_FALSE(settings.hasLibraryFolders());
    const QSet<QString> staying { u"about"_s, u"checkUpdates"_s, u"settings"_s, u"quit"_s, u"scan"_s,
        u"refreshMetadata"_s, u"pickMovies"_s, u"pickSeries"_s, u"pickRoot"_s, u"report"_s };
    QStringList covered;
    for (const MenuCommand& each : menus.allCommands()) {
        if (each.isSeparator() || each.id == u"signOut"_s || each.id == u"cancel"_s)
            continue; // enabled by the account and the library's work
        EXPECT_EQ(each.enabled, staying.contains(each.id)) << each.id.toStdString();
        if (!staying.contains(each.id))
            covered.append(each.id);
    }
    // Guards the loop below: if these ids had not been gathered, triggering the rest would prove
    // little about the items that matter.
    EXPECT_TRUE(covered.contains(u"tvMode"_s) && covered.contains(u"search"_s) && covered.contains(u"section.movies"_s));

    // Triggers them even though they are shown as disabled, since a shortcut or another caller may
    // reach trigger() directly: the refusal has to happen there too. Each check that follows
    // matches something one of these items would otherwise change.
    for (const QString& id : std::as_const(covered))
        menus.trigger(id);
    EXPECT_EQ(state().selection(), SidebarSelection::ofSection(SidebarSection::home));
    EXPECT_FALSE(state().forceTVMode());
    EXPECT_FALSE(state().isSearchFocused());
    EXPECT_FALSE(state().showsWelcome());
    EXPECT_FALSE(state().showsProfile());

    // Only the movies folder comes back; the series folder stays unset.
    settings.setMoviesFolder(QUrl::fromLocalFile(sandbox.path(u"Bibliothèque/Films"_s)));
    EXPECT_TRUE(command(u"tvMode"_s)->enabled) << "a folder chosen uncovers the library";
    menus.trigger(u"section.movies"_s);
    EXPECT_EQ(state().selection(), SidebarSelection::ofSection(SidebarSection::movies));
}

TEST_F(MenuCommandsTest, TheProblemReportOpensTheMailProgramWithSubjectAndBody)
{
    menus.trigger(u"report"_s);

    ASSERT_EQ(opened.size(), 1);
    const QUrl& mail = opened.first();
    EXPECT_EQ(mail.scheme(), u"mailto"_s);
    EXPECT_EQ(mail.path(), QString::fromLatin1(HelpTexts::SupportAddress));
    const QUrlQuery query(mail);
    // Full decoding is needed to compare with plain text, as the default form can leave some
    // characters percent-encoded, such as the line breaks in the body.
    EXPECT_EQ(query.queryItemValue(u"subject"_s, QUrl::FullyDecoded), u"Vimbo Bêta 1.05 — retour"_s);
    const QString body = query.queryItemValue(u"body"_s, QUrl::FullyDecoded);
    EXPECT_TRUE(body.startsWith(u"Bonjour,\n\n(décrivez ce qui s'est passé)\n\n---\nVimbo "_s));
    EXPECT_TRUE(body.endsWith(HelpTexts::systemDescription()));
}

TEST_F(MenuCommandsTest, ReportTextsWithQueryCharactersStayWhole)
{
    // Each of these characters means something in a URL: left unescaped, "&" would end the body
    // after "a " and "#" would cut off the rest of the query.
    const QString body = u"a & b + c # d = e"_s;
    const QUrlQuery query(HelpTexts::problemReport(body));
    EXPECT_EQ(query.queryItemValue(u"body"_s, QUrl::FullyDecoded), body);
}

TEST_F(MenuCommandsTest, AboutCreditsNameTheVersionAndWhatVimboReliesOn)
{
    const QString credits = MenuCommands::aboutCredits();
    EXPECT_TRUE(credits.startsWith(u"Version "_s));
    // The check stops before the build date, which changes from one build to the next.
    EXPECT_TRUE(credits.contains(u" — Bêta 1.05 · compilée le "_s));
    EXPECT_TRUE(credits.endsWith(u"Vimbo n'est affilié à aucun de ces services."_s));
}

} // namespace
