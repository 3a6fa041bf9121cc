// The real main window over a fixture library: rendered to PNG files (tests/data/screens in the build
// folder) in each state of the sidebar, and driven the way a user drives it.
#include "App/SidebarSection.h"
#include "AppSingleton.h"
#include "AppTestSupport.h"
#include "Components/QmlTheme.h"
#include "KeyboardWalk.h"
#include "MainWindowFixture.h"
#include "Persistence/AppSettings.h"
#include "Persistence/SecretStore.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/UserDefaults.h"
#include "PlaybackFixtures.h"
#include "QuickTree.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/ActivityService.h"
#include "Services/Account/SocialService.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackCoordinator.h"
#include "Services/Remote/LibraryServer.h"
#include "Services/TV/GrandEcran.h"
#include "Store/LibraryStore.h"
#include "TestWait.h"

#include <QCoroTask>
#include <QDir>
#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <functional>

// The QML module's plugin is linked statically, and this reference is what brings it into the
// program so that the engine finds the module. It stands outside the namespace below because the
// macro declares a function of the plugin's, which must keep its global name.
Q_IMPORT_QML_PLUGIN(VimboPlugin)

using namespace Qt::StringLiterals;

namespace {

using MainWindowTest = MainWindowFixture;

// Follows the toggle button's place in the window's own coordinates through both states of the
// sidebar, since the button has to give way when the sidebar is pinned.
TEST_F(MainWindowTest, SidebarHiddenByAutoHideThenPinnedByTheToggle)
{
    // Throughout these tests, folders, preferences and canned replies are set before make(), and
    // container is used only after it. The library is filled before open() when the first thing
    // drawn must already show it.
    useLibraryFolders();
    make();
    fillLibrary();
    open();
    QQuickItem* sidebar = item(u"sidebar"_s);
    ASSERT_TRUE(sidebar);
    EXPECT_FALSE(sidebar->isVisible());
    EXPECT_DOUBLE_EQ(item(u"sidebarToggle"_s)->mapToScene(QPointF(0, 0)).x(), 14) << "no room for another's buttons";
    save(u"main-window-sidebar-hidden"_s);

    click(item(u"sidebarToggle"_s));

    // Visible alone could be true while the sidebar still slides in; x at 0 says that it has
    // arrived, so that the button is measured at rest.
    ASSERT_TRUE(TestWait::until([&] { return sidebar->isVisible() && sidebar->x() == 0; }));
    // The button goes from 14 to 246: the pinned sidebar pushes it 232 to the right, and the
    // margin of 14 stays.
    EXPECT_DOUBLE_EQ(item(u"sidebarToggle"_s)->mapToScene(QPointF(0, 0)).x(), 232 + 14);
    save(u"main-window-sidebar-pinned"_s);
}

TEST_F(MainWindowTest, SidebarAlwaysShownWithAutoHideOffListsCountsAndCollections)
{
    useLibraryFolders();
    prefer([](AppSettings& settings, UserDefaults&) { settings.setAutoHideSidebar(false); });
    make();
    fillLibrary();
    // Chosen before the window exists, so that the window comes up on this section instead of
    // switching to it.
    container->appState()->selectSection(SidebarSection::favorites);
    open();

    ASSERT_TRUE(TestWait::until([&] { return item(u"sidebar"_s)->isVisible(); }));
    // The panel is still made when it has nothing to say; it is its height that must be 0, or it
    // would leave a gap above the profile entry.
    EXPECT_EQ(item(u"friendsActivity"_s)->height(), 0) << "no friend watching: the footer starts at the profile";
    save(u"main-window-sidebar-always-shown"_s);
}

// The local copy of the profile names the sidebar's profile entry from the launch on.
TEST_F(MainWindowTest, TheSidebarNamesTheProfileByItsHandle)
{
    // The session ends an hour from now (3600 seconds), so it cannot run out during the test.
    const AccountSession session { u"acces"_s, u"renouvellement"_s, QDateTime::currentDateTimeUtc().addSecs(3600),
        u"u-1"_s, u"anna@example.org"_s };
    ASSERT_TRUE(SecretStore::set(QString::fromUtf8(AccountService::encoded(session)), AccountService::SessionSecret));
    useLibraryFolders();
    prefer([](AppSettings& settings, UserDefaults& defaults) {
        settings.setAutoHideSidebar(false);
        // The cached profile carries the same user id as the session above, u-1; keep the two in
        // step, as the copy is meant to be that account's own.
        defaults.setData(SocialService::CacheKey, R"({"user_id":"u-1","handle":"anna_k"})");
    });
    make();
    fillLibrary();
    open();

    ASSERT_TRUE(TestWait::until([&] { return item(u"sidebar"_s)->isVisible(); }));
    // The handle is stored bare, as anna_k; the sidebar puts the @ in front.
    EXPECT_TRUE(shownText(u"@anna_k"_s));
    save(u"main-window-sidebar-handle"_s);
}

// The sidebar's footer opens on what friends watch, once the feed has read something.
TEST_F(MainWindowTest, TheSidebarFooterTellsWhatFriendsWatch)
{
    prefer([](AppSettings& settings, UserDefaults&) { settings.setAutoHideSidebar(false); });
    // Every row is dated now, so that no friend's activity is old when the feed reads it.
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    // Builds one row of the backend's reply. A null title leaves the key out altogether, which is
    // how a friend with nothing playing is told here from one with a title.
    const auto row = [&](const char* userID, const char* name, const char* title) {
        QJsonObject made { { "user_id", userID }, { "display_name", QString::fromUtf8(name) }, { "is_public", true },
            { "updated_at", now } };
        if (title)
            made.insert("title", QString::fromUtf8(title));
        return made;
    };
    // Five rows for a panel of four: a plain one, one with an empty name, a long name without a
    // title, then two short ones. The fifth, Fanny, is the one that must not appear.
    const QJsonArray rows { row("u-bob", "Bob Morane", "Portrait de la jeune fille en feu"),
        row("u-cleo", "", "Le Bureau des légendes — S2 É4"), row("u-dom", "Dominique de La Fontaine-Saint-Exupéry", nullptr),
        row("u-eve", "Ève", "La Haine"), row("u-fanny", "Fanny", "Anatomie d'une chute") };
    metadata.route("GET", u"/rest/v1/vimbo_activity"_s, FakeResponse::json(QJsonDocument(rows).toJson()));
    useLibraryFolders();
    make();
    fillLibrary();
    open();
    ASSERT_TRUE(TestWait::until([&] { return item(u"sidebar"_s)->isVisible(); }));
    // Signing out may destroy the panel. The QPointer then turns null, where a plain pointer would
    // dangle in the last check.
    const QPointer<QQuickItem> panel = item(u"friendsActivity"_s);
    ASSERT_TRUE(panel);

    container->activity()->startIfNeeded();
    ASSERT_TRUE(TestWait::until([&] { return shownText(u"EN CE MOMENT"_s); }));
    save(u"main-window-friends-activity"_s);
    // This is the friend whose display name is empty: a general name stands in for it.
    EXPECT_TRUE(shownText(u"Un ami"_s));
    EXPECT_TRUE(shownText(u"Ève"_s));
    EXPECT_FALSE(shownText(u"Fanny"_s)) << "four rows at most";
    QQuickItem* profile = item(u"profileEntry"_s);
    // Both edges are converted to scene coordinates, because the y of each item counts from its
    // own parent. The panel's lower edge may touch the profile's upper edge but not pass it.
    EXPECT_LE(panel->mapToScene(QPointF(0, panel->height())).y(), profile->mapToScene(QPointF(0, 0)).y())
        << "the panel heads the footer";

    // Signed out, the first run comes back; the panel, if still made, takes no room.
    QCoro::waitFor(container->account()->signOut());
    ASSERT_TRUE(TestWait::until([&] { return !shownText(u"EN CE MOMENT"_s); }));
    EXPECT_TRUE(!panel || panel->height() == 0);
}

// Goes from the films to the categories and on to one genre in the same window, and recognises
// each screen by a text it shows.
TEST_F(MainWindowTest, LibrarySectionsShowTheirBrowserAndTheGenreScreens)
{
    prefer([](AppSettings& settings, UserDefaults&) { settings.setAutoHideSidebar(false); });
    useLibraryFolders();
    make();
    fillLibrary();
    container->appState()->selectSection(SidebarSection::movies);
    open();

    // shownText compares the start of a text only, so the count of films is checked and whatever
    // follows the dot is left free.
    ASSERT_TRUE(TestWait::until([&] { return shownText(u"5 films · "_s); }));
    EXPECT_FALSE(shownText(u"Cet écran arrive"_s)) << "no placeholder in the films section";
    save(u"main-window-films"_s);

    container->appState()->selectSection(SidebarSection::categories);
    ASSERT_TRUE(TestWait::until([&] { return shownText(u"Catégories indisponibles"_s); }));
    // A genre is a selection of its own, with an id and a name, and not a section; that is why it
    // goes through setSelection and not selectSection.
    container->appState()->setSelection(SidebarSelection::ofGenre(28, u"Action"_s));
    ASSERT_TRUE(TestWait::until([&] { return shownText(u"Le catalogue de ce genre"_s); }));
}

// Walks through the library's sections in one window, then opens a collection, to check that each
// leads to a screen of its own.
TEST_F(MainWindowTest, LibrarySidebarSectionsOpenTheirOwnScreens)
{
    prefer([](AppSettings& settings, UserDefaults&) { settings.setAutoHideSidebar(false); });
    useLibraryFolders();
    make();
    fillLibrary();
    container->appState()->selectSection(SidebarSection::continueWatching);
    open();

    // Each section goes with the start of a text its screen shows for the fixture's library. The
    // counts, such as 2 favourites and 0 events, depend on what fillLibrary() puts there and
    // change with it.
    const std::pair<SidebarSection, QString> sections[] = {
        { SidebarSection::continueWatching, u"Rien en cours"_s },
        { SidebarSection::recentlyAdded, u"Aujourd'hui"_s },
        { SidebarSection::favorites, u"2 titres"_s },
        { SidebarSection::history, u"0 événement enregistré"_s },
        { SidebarSection::reviews, u"Vos notes et vos commentaires, réunis."_s },
    };
    for (const auto& [section, text] : sections) {
        container->appState()->selectSection(section);
        // The text is streamed into the message because the loop runs the same line for all five
        // sections: without it a failure would not say which one.
        EXPECT_TRUE(TestWait::until([&] { return shownText(text); })) << text.toStdString();
        EXPECT_FALSE(shownText(u"Cet écran arrive"_s)) << text.toStdString();
        if (section == SidebarSection::favorites)
            save(u"main-window-favorites"_s);
    }

    // The prefix holds the number of titles and stops after "créée", so that the check does not
    // depend on what comes next in the line.
    container->appState()->setSelection(SidebarSelection::ofCollection(dumas->id));
    EXPECT_TRUE(TestWait::until([&] { return shownText(u"2 titres · créée"_s); }));
    EXPECT_FALSE(shownText(u"Cet écran arrive"_s));
    save(u"main-window-collection"_s);
}

// The questionnaire's section, then TV mode over it: the TV screen shows, a proposal taken there
// plays instead of opening a page in the hidden main window, Escape leaves, and back in the main
// window a proposal opens its page again.
TEST_F(MainWindowTest, TVModeShowsItsScreenAndAProposalTakenThereDoesNotOpenAPage)
{
    useLibraryFolders();
    make();
    fillLibrary();
    AppState& state = *container->appState();
    GrandEcran& ecran = *container->grandEcran();
    state.selectSection(SidebarSection::envies);
    open();
    // The questionnaire has to be open before a proposal is put into it: the helper below
    // dereferences its state, which it can do only while there is one.
    ASSERT_TRUE(TestWait::until([&] { return ecran.enviesOuvertes(); })) << "the section opens the questionnaire";
    // Brings the questionnaire to its end without answering it. The state is copied, its position
    // set to the number of questions, one past the last index (with 5 questions, indices 0 to 4,
    // it becomes 5), one title is proposed, and the copy is handed back.
    const auto proposeFirstTitle = [&] {
        EtatEnvies etat = *ecran.envies();
        etat.rang = int(etat.questions.size());
        etat.propositions = { container->store()->items().first() };
        ecran.setEnvies(etat);
    };
    proposeFirstTitle();

    state.setForceTVMode(true);
    ASSERT_TRUE(item(u"gateScreen"_s));
    // The gate makes the TV screen through a loader, so it is waited for and not expected at once.
    ASSERT_TRUE(TestWait::until([&] { return tvScreen() != nullptr; }));
    EXPECT_FALSE(ecran.rangees().isEmpty()) << "showing the TV screen rebuilds the rails";
    save(u"main-window-tv-mode"_s);

    // The key goes through the window, as a real one would, and reaches whatever the TV screen has
    // in focus: here the proposal.
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_FALSE(ecran.enviesOuvertes());
    EXPECT_TRUE(state.path().isEmpty()) << "no page opens in the hidden main window";
    // The section underneath is left as it was, so that leaving the TV mode comes back to it.
    EXPECT_EQ(state.selection(), SidebarSelection::ofSection(SidebarSection::envies));

    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(TestWait::until([&] { return !state.forceTVMode() && tvScreen() == nullptr; }));
    // Return closed the questionnaire, and showing the section opens it anew. The proposal made
    // before is gone with the old one, hence the second call just below.
    ASSERT_TRUE(TestWait::until([&] { return ecran.enviesOuvertes(); })) << "the section is shown again";
    proposeFirstTitle();
    ecran.valider();
    ASSERT_EQ(state.path().size(), 1);
    // The same title that was taken on the TV screen without a page now gives one, so the
    // difference comes from where it is taken and not from the title.
    EXPECT_EQ(state.path().first(), AppRoute::media(container->store()->items().first().id()));
}

// A banner posted while the library is out of sight (behind TV mode here, the first run's wizard
// alike) waits there whole; its time starts once the library shows.
TEST_F(MainWindowTest, ABannerPostedOutOfSightShowsWithTheLibrary)
{
    useLibraryFolders();
    make();
    open();
    // The board is the object behind the banners. Its onScreen property is read directly, because
    // a banner that waits has nothing visible to look for.
    auto* board = item(u"bannerHost"_s)->property("board").value<QObject*>();
    ASSERT_TRUE(board);
    // Checked before the TV mode as well; otherwise a property stuck at false would pass for a
    // pause.
    EXPECT_TRUE(board->property("onScreen").toBool());

    container->appState()->setForceTVMode(true);
    ASSERT_TRUE(TestWait::until([&] { return tvScreen() != nullptr; }));
    EXPECT_FALSE(board->property("onScreen").toBool()) << "out of sight, no display time runs";
    // Posted only once the TV screen is up, so that the banner has had no moment in sight before
    // the library comes back.
    container->store()->postBanner(BannerMessage::Kind::warning, u"Clé TMDB refusée."_s);

    container->appState()->setForceTVMode(false);
    ASSERT_TRUE(TestWait::until([&] { return tvScreen() == nullptr; }));
    EXPECT_TRUE(board->property("onScreen").toBool());
    EXPECT_TRUE(TestWait::until([&] { return shownText(u"Clé TMDB refusée."_s); }));
}

// While a file plays, whatever window is in front, the main window says what plays at its foot:
// "Ouvrir la fiche" opens the title's page, the stop button stops the film, whose position the
// player reports, and the bar goes. Tab reaches both, each with its ring; Return on the stop button
// stops as its click does.
TEST_F(MainWindowTest, TheNowPlayingBarShowsWhileAFilePlays)
{
    // The function returns what is missing as a text, empty when all is there, so the same call
    // serves as condition and as message.
    ASSERT_TRUE(PlaybackFixtures::unavailable().empty()) << PlaybackFixtures::unavailable();
    useLibraryFolders();
    make();
    const QStringList films = fillLibrary();
    open();
    QQuickItem* bar = item(u"nowPlayingBar"_s);
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isVisible());
    // A copy of the title, which stays valid whatever the store does with its own while the film
    // plays.
    const LibraryItem title = *container->store()->item(films.first());
    // This file is never written to the database: play() receives it whole. Its mediaID ties it to
    // the title, and its path leads to a real film that the player can open.
    VideoFile file;
    file.id = u"fichier-lu"_s;
    file.mediaID = title.id();
    file.path = PlaybackFixtures::path(u"Long.mkv"_s);
    // The player closes its file, reporting where it stands (what the title page's test plays for
    // real shows saved).
    const auto stoppedWhereItStood = [&] { return container->player()->fileID().isEmpty(); };
    // Starts the film and tells whether it took. The player must hold the file as soon as play()
    // returns; the bar may come a little later, and its height is checked too because a bar can be
    // visible and still have no room. It is called twice, as each way of stopping needs a film
    // that plays.
    const auto playing = [&] {
        container->playback()->play(title, file, false);
        return !container->player()->fileID().isEmpty()
            && TestWait::until([&] { return bar->isVisible() && bar->height() > 0; });
    };

    ASSERT_TRUE(playing()) << "the player holds the file";
    EXPECT_TRUE(shownText(title.media.title));
    save(u"main-window-now-playing"_s);
    // value(0) gives null when no such button exists, and click() then fails with a plain
    // assertion instead of crashing.
    click(QuickTree::named(bar, u"openTitle"_s).value(0));
    ASSERT_EQ(container->appState()->path().size(), 1);
    EXPECT_EQ(container->appState()->path().last(), AppRoute::media(title.id()));

    // Taken with the title's page open above the section, so the walk covers the page's controls
    // as well as the bar's.
    const QList<KeyboardWalk::Stop> stops = KeyboardWalk::tabThrough(*window);
    // Finds a stop by name, provided its item is still there. The result points into stops, which
    // must outlive it; the end of the list means that Tab never came to it.
    const auto stopOf = [&](const QString& name) {
        return std::find_if(stops.cbegin(), stops.cend(),
            [&](const KeyboardWalk::Stop& stop) { return stop.name == name && stop.item; });
    };
    for (const QString& name : { u"openTitle"_s, u"stopTracking"_s }) {
        const auto reached = stopOf(name);
        // This has to stop the test, not just report: the next check dereferences the result, and
        // so does the code after the loop. The names of all stops reached go into the message.
        ASSERT_NE(reached, stops.cend()) << name.toStdString() << ": "
                                         << KeyboardWalk::names(stops).join(u", "_s).toStdString();
        EXPECT_TRUE(reached->ringShown) << name.toStdString();
    }
    // The walk has left the focus wherever it ended, so it is put on the button again, with Tab
    // given as the reason because controls treat focus from the keyboard differently from focus by
    // a click.
    stopOf(u"stopTracking"_s)->item->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_TRUE(stoppedWhereItStood()) << "the film plays on";
    // The player has closed its file; the coordinator must have dropped the title too, as the bar
    // speaks for it.
    EXPECT_FALSE(container->playback()->nowPlaying());
    EXPECT_TRUE(TestWait::until([&] { return !bar->isVisible(); }));

    // The film starts afresh for the second way of stopping, which shows at the same time that the
    // bar comes back after having gone.
    ASSERT_TRUE(playing());
    click(QuickTree::named(bar, u"stopTracking"_s).value(0));
    EXPECT_TRUE(stoppedWhereItStood()) << "the film plays on";
    EXPECT_TRUE(TestWait::until([&] { return !bar->isVisible(); }));
}

// A banner's close button is a control like the others: Tab reaches it with its ring, Space closes.
TEST_F(MainWindowTest, TabReachesABannersCloseButtonAndSpaceClosesIt)
{
    useLibraryFolders();
    make();
    open();
    container->store()->postBanner(BannerMessage::Kind::warning, u"Clé TMDB refusée."_s);
    ASSERT_TRUE(TestWait::until([&] { return shownText(u"Clé TMDB refusée."_s); }));

    const QList<KeyboardWalk::Stop> stops = KeyboardWalk::tabThrough(*window);
    // The button is looked for among the stops Tab really made, and not in the item tree, where a
    // button out of the keyboard's reach would be found just as well.
    const auto close = std::find_if(stops.cbegin(), stops.cend(),
        [](const KeyboardWalk::Stop& stop) { return stop.name == u"close"_s && stop.item; });
    ASSERT_NE(close, stops.cend()) << KeyboardWalk::names(stops).join(u", "_s).toStdString();
    EXPECT_TRUE(close->ringShown);

    // The walk moved on past the button; it needs the focus again before it can receive Space.
    close->item->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(TestWait::until([&] { return !shownText(u"Clé TMDB refusée."_s); }));
}

// Opens the section as the program does with nothing to search in, and checks that it explains
// itself instead of staying blank.
TEST_F(MainWindowTest, TheDiscoverSectionShowsItsScreen)
{
    prefer([](AppSettings& settings, UserDefaults&) { settings.setAutoHideSidebar(false); });
    useLibraryFolders();
    make();
    fillLibrary();
    container->appState()->selectSection(SidebarSection::discover);
    open();

    // The whole program here keeps every release source off.
    ASSERT_TRUE(TestWait::until([&] { return shownText(u"Aucune source active"_s); }));
    EXPECT_TRUE(shownText(u"Découvrir"_s));
    EXPECT_TRUE(shownText(u"Réactivez une source pour commencer"_s));
    EXPECT_FALSE(shownText(u"Cet écran arrive"_s)) << "no placeholder in the discover section";
    save(u"main-window-discover"_s);
}

// Opens a title known to the catalogue but absent from the library, which takes its page from
// canned replies alone.
TEST_F(MainWindowTest, ACatalogueTitleRouteShowsItsPageAboveTheSection)
{
    useLibraryFolders();
    prefer([](AppSettings& settings, UserDefaults&) {
        settings.setAutoHideSidebar(false);
        // A TMDB key is set for this test, since the page it opens is filled from TMDB's reply.
        settings.setTmdbKey(u"cle-tmdb"_s);
    });
    // The number 1399 must be the same here and in the route pushed below. The replies are
    // registered by method and path without a host, so TMDB's path and the bare "/" used for OMDb
    // have to stay distinct.
    metadata.route("GET", "/3/tv/1399", AppTest::jsonFixture(u"tmdb/metadata/tv_1399.json"_s));
    metadata.route("GET", "/", AppTest::jsonFixture(u"omdb/metadata/got.json"_s));
    make();
    fillLibrary();
    open();

    // The page is pushed on top of the section shown, without changing the selection underneath.
    container->appState()->push(AppRoute::remote(1399, MediaKind::series));

    ASSERT_TRUE(TestWait::until([&] { return shownText(u"Pas dans la médiathèque"_s); }));
    EXPECT_FALSE(shownText(u"Cet écran arrive"_s)) << "no placeholder for the catalogue title's page";
    EXPECT_TRUE(shownText(u"Télécharger"_s));
    save(u"main-window-remote-title"_s);
}

// Three screens in one window: the friends' section, a friend's page pushed above it, and the
// profile's sheet over both. The last two are reached through the state alone, with no click.
TEST_F(MainWindowTest, TheFriendsPagesAndTheProfileSheetShowTheirScreens)
{
    prefer([](AppSettings& settings, UserDefaults&) { settings.setAutoHideSidebar(false); });
    // The signed-in account's backend: its own profile, no friend and no favourite yet.
    metadata.route("GET", u"/rest/v1/vimbo_profiles"_s,
        FakeResponse::json(R"([{"user_id":"utilisateur-fixture","handle":"anne"}])"));
    // An empty list is a valid answer, different from a failed request: the screen then says that
    // there is nobody yet.
    metadata.route("GET", u"/rest/v1/vimbo_friends"_s, FakeResponse::json("[]"));
    metadata.route("POST", u"/rest/v1/rpc/vimbo_friend_favorites"_s, FakeResponse::json("[]"));
    useLibraryFolders();
    make();
    fillLibrary();
    container->appState()->selectSection(SidebarSection::friends);
    open();

    ASSERT_TRUE(TestWait::until([&] { return shownText(u"Personne pour l'instant"_s); }));
    EXPECT_FALSE(shownText(u"Cet écran arrive"_s)) << "no placeholder for the friends";
    save(u"main-window-friends"_s);

    // The page is opened by handle, though the friends' list is empty: it does not need the friend
    // to be listed. The empty reply for favourites gives the sentence expected next.
    container->appState()->push(AppRoute::friendProfile(u"margot"_s));
    ASSERT_TRUE(TestWait::until([&] { return shownText(u"@margot n'a encore rien mis en coup de cœur."_s); }));
    EXPECT_FALSE(shownText(u"Cet écran arrive"_s)) << "no placeholder for a friend's page";

    container->appState()->setShowsProfile(true);
    ASSERT_TRUE(TestWait::until([&] { return shownText(u"Mes coups de cœur"_s); }));
    EXPECT_FALSE(shownText(u"Cet écran arrive"_s)) << "no placeholder for the profile";
    // A sheet is a popup, which is a QObject but not an item of the scene. item() looks for
    // QQuickItem only and would not find it.
    const QObject* sheet = window->findChild<QObject*>(u"profileSheet"_s);
    ASSERT_NE(sheet, nullptr);
    // Padding of the sheet's own would add to the margins the panel already has and leave a frame
    // around it.
    EXPECT_EQ(sheet->property("padding").toReal(), 0.0) << "a panel with its own measures fills its sheet";
    save(u"main-window-profile"_s);
}

// The new-password sheet is as tall as its form: no empty band under "Changer".
TEST_F(MainWindowTest, TheNewPasswordSheetFitsItsForm)
{
    useLibraryFolders();
    make();
    fillLibrary();
    open();
    // The link opens the sheet by itself: type=recovery in the part after the # marks it as a
    // password reset, and nothing is clicked.
    container->openLink(QUrl(u"vimbo://auth#access_token=jeton&expires_in=3600&type=recovery"_s));
    QObject* sheet = window->findChild<QObject*>(u"recoverySheet"_s);
    ASSERT_NE(sheet, nullptr);
    // A popup counts as opened only when its opening transition has ended, so the measures below
    // are taken on a sheet at rest.
    ASSERT_TRUE(TestWait::until([&] { return sheet->property("opened").toBool(); }));
    QQuickItem* change = window->findChild<QQuickItem*>(u"changePassword"_s);
    ASSERT_TRUE(change);
    save(u"main-window-new-password"_s);
    // The popup's y counts from its parent, while the button is measured in the scene. The two can
    // be compared as long as that parent starts at the top of the window.
    const qreal sheetBottom = sheet->property("y").toReal() + sheet->property("height").toReal();
    // With the sheet's bottom at 500, the button's must lie between 472 and 476: a margin of 26,
    // give or take 2 pixels.
    EXPECT_NEAR(sheetBottom - change->mapToScene(QPointF(0, change->height())).y(), 26, 2)
        << "the form's own margin, nothing more";
}

// Checks both ways to the feature: its section in the sidebar, then the sheet that a title's page
// presents.
TEST_F(MainWindowTest, WatchingTogetherShowsItsPage)
{
    prefer([](AppSettings& settings, UserDefaults&) { settings.setAutoHideSidebar(false); });
    useLibraryFolders();
    make();
    const QStringList films = fillLibrary();
    container->appState()->selectSection(SidebarSection::seance);
    open();

    ASSERT_TRUE(TestWait::until([&] { return shownText(u"Le même film, à la même seconde, chacun chez soi."_s); }));
    EXPECT_FALSE(shownText(u"Cet écran arrive"_s)) << "no placeholder for watching together";
    EXPECT_TRUE(shownText(u"On vous a donné un code ?"_s)) << "signed in, outside a session";
    save(u"main-window-seance"_s);

    // A title's page presents the sheet on its own title.
    container->appState()->push(AppRoute::media(films[1]));
    // The page is made after the push, and the next step takes the first item of this list, so it
    // must not be empty by then.
    ASSERT_TRUE(TestWait::until([&] { return !QuickTree::named(window->contentItem(), u"titleScroll"_s).isEmpty(); }));
    // The sheet belongs to the page that presents it.
    QObject* page = QuickTree::named(window->contentItem(), u"titleScroll"_s).first()->parent();
    QObject* sheet = page->findChild<QObject*>(u"watchTogetherSheet"_s);
    ASSERT_NE(sheet, nullptr);
    // The sheet's own open method is called by name, as its type exists only in QML.
    QMetaObject::invokeMethod(sheet, "open");
    ASSERT_TRUE(TestWait::until([&] { return shownText(u"Ouvrir une séance sur ce titre"_s); }));
    const QObject* title = sheet->findChild<QObject*>(u"sheetTitle"_s);
    ASSERT_NE(title, nullptr);
    // The film pushed above, films[1], is this one; the title comes from the order in which
    // fillLibrary() returns its films.
    EXPECT_EQ(title->property("text").toString(), u"Anatomie d'une chute"_s);
}

// Setting a pending download is all it takes to bring up the picker, so the sheet is opened here
// without passing through a title's page.
TEST_F(MainWindowTest, TheReleasePickerFillsItsSheet)
{
    make();
    fillLibrary();
    open();

    // The query is made by hand for a film that the test does not look up in the library: the
    // picker needs only a title, a year and a kind.
    container->appState()->setPendingDownload(
        PendingDownload::make(ReleaseQuery { .title = u"Dune"_s, .year = 2021, .kind = MediaKind::movie }));
    const QObject* sheet = window->findChild<QObject*>(u"releasePicker"_s);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(TestWait::until([&] { return sheet->property("opened").toBool(); }));
    EXPECT_EQ(sheet->property("padding").toReal(), 0.0) << "the picker has its own margins and buttons";
    save(u"main-window-release-picker"_s);
}

// Types a search over the films, then chooses another section, and follows the results' layer
// until it has been taken down.
TEST_F(MainWindowTest, TypingASearchShowsTheSearchScreenAndASectionClosesIt)
{
    prefer([](AppSettings& settings, UserDefaults&) { settings.setAutoHideSidebar(false); });
    useLibraryFolders();
    make();
    fillLibrary();
    container->appState()->selectSection(SidebarSection::movies);
    open();

    // One film of the fixture has this word in its title, "Anatomie d'une chute", which gives the
    // count of 1 below.
    container->appState()->setSearchText(u"chute"_s);

    ASSERT_TRUE(TestWait::until([&] { return shownText(u"Résultats pour « chute »"_s); }));
    EXPECT_TRUE(shownText(u"1 titre dans votre médiathèque"_s));
    EXPECT_FALSE(shownText(u"Cet écran arrive"_s)) << "no placeholder for the search";
    save(u"main-window-search"_s);

    // Choosing a section ends the search as well: there is no separate call to empty it.
    container->appState()->selectSection(SidebarSection::series);
    QQuickItem* searchLayer = item(u"searchLayer"_s);
    // This check and the next one must come before any wait. They look at the moment right after
    // the choice, when the layer is already hidden but its screen still exists; once events are
    // handled, the screen may be gone.
    EXPECT_FALSE(searchLayer->isVisible());
    EXPECT_TRUE(searchLayer->property("item").value<QQuickItem*>()) << "the frame of the sections does not take it down";
    ASSERT_TRUE(TestWait::until([&] { return !shownText(u"Résultats pour"_s); }));
    EXPECT_TRUE(container->appState()->searchText().isEmpty());
    // Taken down once the sections are drawn.
    EXPECT_TRUE(TestWait::until([&] { return !searchLayer->property("item").value<QQuickItem*>(); }));
}

// Clearing a search makes the shown section's screen afresh and no other: the kept-alive screens
// are made as their sections are shown, then kept.
TEST_F(MainWindowTest, KeptScreensAreMadeAsTheirSectionsAreShownAndAfreshAfterASearch)
{
    prefer([](AppSettings& settings, UserDefaults&) { settings.setAutoHideSidebar(false); });
    useLibraryFolders();
    make();
    fillLibrary();
    AppState& state = *container->appState();
    state.selectSection(SidebarSection::movies);
    open();
    // Lists the screens that exist now, by section number. A loader whose item is null has made
    // nothing yet and is left out. A QMap keeps its keys sorted, so keys() does not tell in what
    // order the screens were made.
    const auto madeScreens = [&] {
        QMap<int, QQuickItem*> screens;
        for (QQuickItem* loader : QuickTree::named(window->contentItem(), u"keptScreen"_s)) {
            if (auto* screen = loader->property("item").value<QQuickItem*>())
                screens.insert(loader->property("modelData").toMap().value(u"section"_s).toInt(), screen);
        }
        return screens;
    };
    // Turns sections into the numbers used as keys above. It keeps the order given, so callers
    // list the sections by increasing number, or the comparison with the sorted keys fails.
    const auto made = [](std::initializer_list<SidebarSection> sections) {
        QList<int> keys;
        for (SidebarSection section : sections)
            keys.append(int(section));
        return keys;
    };
    ASSERT_TRUE(TestWait::until([&] { return shownText(u"5 films · "_s); }));
    EXPECT_EQ(madeScreens().keys(), made({ SidebarSection::movies }));

    // A short visit to the history and back, so that two screens are kept while only one is shown.
    state.selectSection(SidebarSection::history);
    state.selectSection(SidebarSection::movies);
    // Held by a QPointer, which turns null when the screen is destroyed; a new screen could
    // otherwise not be told from the old one.
    const QPointer<QQuickItem> films = madeScreens().value(int(SidebarSection::movies));
    EXPECT_EQ(madeScreens().keys(), made({ SidebarSection::movies, SidebarSection::history }));

    state.setSearchText(u"chute"_s);
    ASSERT_TRUE(TestWait::until([&] { return shownText(u"Résultats pour « chute »"_s); }));
    state.setSearchText(QString());
    // The text alone could still come from the old screen. Only when that one is destroyed as well
    // does the text prove that a new one was made.
    ASSERT_TRUE(TestWait::until([&] { return shownText(u"5 films · "_s) && films.isNull(); }));
    // The history's screen went with the search and was not made again, since its section is not
    // the one shown.
    EXPECT_EQ(madeScreens().keys(), made({ SidebarSection::movies }));
}

// Runs the same opening and closing of a page for each way back, so that all four have to leave
// exactly the same state.
TEST_F(MainWindowTest, AnOpenPageGoesBackByTheChromeButtonTheMouseAltLeftOrEscape)
{
    useLibraryFolders();
    make();
    const QStringList films = fillLibrary();
    open();
    activate(*window);
    AppState& state = *container->appState();
    QQuickItem* back = item(u"backButton"_s);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->isVisible()) << "no page, no way back";

    const struct
    {
        const char* name;
        // Each lambda has a type of its own; std::function lets them share one table. They capture
        // local variables by reference and must not outlive the test.
        std::function<void()> gesture;
    } ways[] = {
        { "the chrome's button", [&] { click(back); } },
        { "the mouse's back button",
            [&] { QTest::mouseClick(window, Qt::BackButton, {}, QPoint(window->width() / 2, window->height() / 2)); } },
        { "Alt+Left", [&] { QTest::keyClick(window, Qt::Key_Left, Qt::AltModifier); } },
        { "Escape", [&] { QTest::keyClick(window, Qt::Key_Escape); } },
    };
    for (const auto& way : ways) {
        state.push(AppRoute::media(films[1]));
        // The button is waited for on each turn, the keyboard's and the mouse's included: it tells
        // that the page is open before the gesture is made.
        ASSERT_TRUE(TestWait::until([&] { return back->isVisible(); })) << way.name;
        // One picture is enough, so it is taken on the first turn, recognised by the address of
        // its row.
        if (&way == &ways[0])
            save(u"main-window-page-back-button"_s);
        way.gesture();
        // The path must be empty as soon as the gesture returns, while the button may take a
        // moment to hide. An empty path also gives the next turn a clean start.
        EXPECT_TRUE(state.path().isEmpty()) << way.name;
        EXPECT_TRUE(TestWait::until([&] { return !back->isVisible(); })) << way.name;
    }
}

// A title that leaves the library as its page opens gives way to the page that says so, its texts
// given with it. A page's delegate takes its model's roles in the order of a hash, which the hash
// seed decides: with the one pinned here, a page given as three roles was made with the title's
// arguments on the empty state (a QML fault) or kept the title's screen.
TEST_F(MainWindowTest, ATitleThatLeavesAsItsPageOpensSaysSo)
{
    useLibraryFolders();
    make();
    const QStringList films = fillLibrary();
    // Set before the window is made, because a hash takes its seed when it is created: the
    // engine's own hashes must already get the pinned one.
    QHashSeed::setDeterministicGlobalSeed();
    open();
    LibraryStore& store = *container->store();

    container->appState()->push(AppRoute::media(films[1]));
    // Nothing waits between the push and this call, so the title goes while its page is still
    // opening. A pause here would test a page already settled, which is another case.
    ASSERT_TRUE(QCoro::waitFor(store.deleteFromDisk(*store.item(films[1]))));
    // The seed is shared by the whole process, so it is made random again for the tests that
    // follow.
    QHashSeed::resetRandomGlobalSeed();

    EXPECT_TRUE(TestWait::until([&] { return shownText(u"Cette œuvre n'est plus dans la médiathèque."_s); }));
}

// A search typed over a title page shows its results, as over a section, and Return keeps it
// there; cleared, it gives the page back.
TEST_F(MainWindowTest, ASearchTypedOverATitlePageShowsItsResults)
{
    useLibraryFolders();
    make();
    const QStringList films = fillLibrary();
    open();
    activate(*window);
    container->appState()->push(AppRoute::media(films[1]));
    ASSERT_TRUE(TestWait::until([&] { return !QuickTree::named(window->contentItem(), u"titleScroll"_s).isEmpty(); }));
    QQuickItem* page = QuickTree::named(window->contentItem(), u"titleScroll"_s).first();
    // The page must have been seen first: otherwise finding it hidden under the results would
    // prove nothing.
    ASSERT_TRUE(TestWait::until([&] { return page->isVisible(); }));
    // The input is looked for inside the field and not in the whole window, because "input" is a
    // general name that other fields may use.
    QQuickItem* input = item(u"searchField"_s)->findChild<QQuickItem*>(u"input"_s);
    click(item(u"searchField"_s));
    ASSERT_TRUE(TestWait::until([&] { return input->hasActiveFocus(); }));

    // Typed key by key into the window, so the route from the keyboard to the search is checked
    // too, which setSearchText would skip.
    for (const char letter : { 'c', 'h', 'u', 't', 'e' })
        QTest::keyClick(window, letter);
    QTest::keyClick(window, Qt::Key_Return);

    EXPECT_TRUE(TestWait::until([&] { return shownText(u"Résultats pour « chute »"_s); }));
    EXPECT_FALSE(page->isVisible()) << "the title page covers the results";
    // A single Escape is enough here: it empties the search, and with no text left the page is no
    // longer covered.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(TestWait::until([&] { return page->isVisible(); }));
}

// Escape undoes one thing at a time, the latest first. With a page open and "chim" typed, the
// first press empties the text, the second takes the keyboard out of the field, and the third
// closes the page.
TEST_F(MainWindowTest, EscapeEmptiesASearchThenLeavesItThenClosesThePage)
{
    useLibraryFolders();
    make();
    const QStringList films = fillLibrary();
    open();
    activate(*window);
    AppState& state = *container->appState();
    state.push(AppRoute::media(films[1]));
    QQuickItem* input = item(u"searchField"_s)->findChild<QQuickItem*>(u"input"_s);
    ASSERT_TRUE(input);
    click(item(u"searchField"_s));
    ASSERT_TRUE(TestWait::until([&] { return input->hasActiveFocus(); }));
    for (const char letter : { 'c', 'h', 'i', 'm' })
        QTest::keyClick(window, letter);
    // The text follows each key at once, with no wait. It also shows that all four letters reached
    // the field before Escape is tried.
    ASSERT_EQ(state.searchText(), u"chim"_s);

    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(state.searchText().isEmpty());
    // Checked between the two presses: if the first one also left the field, the second would
    // already close the page.
    EXPECT_TRUE(input->hasActiveFocus()) << "the field stays for another search";
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(TestWait::until([&] { return !input->hasActiveFocus(); })) << "the search is left";
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(state.path().isEmpty());
}

// Sends the same keys to another window and then to the main one, and watches the selection, which
// starts on the favourites so that a move would show.
TEST_F(MainWindowTest, MenuShortcutsActInTheMainWindowOnly)
{
    useLibraryFolders();
    make();
    fillLibrary();
    AppState& state = *container->appState();
    state.selectSection(SidebarSection::favorites);
    open();

    // Another window of the program (the player's, the settings') has its own keys.
    QQuickWindow other;
    other.resize(320, 200);
    other.show();
    // Shortcuts are matched against the active window, so the other one must really have the keys
    // before they are sent.
    activate(other);
    QTest::keyClick(&other, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(&other, Qt::Key_2, Qt::ControlModifier);
    TestWait::until([&] { return state.selection() == SidebarSelection::ofSection(SidebarSection::favorites); });
    EXPECT_EQ(state.selection(), SidebarSelection::ofSection(SidebarSection::favorites));

    activate(*window);
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
    // From the favourites, Ctrl+F goes to the home section as well as to the search field. The
    // change shows that the shortcut does work once the main window is active.
    EXPECT_EQ(state.selection(), SidebarSelection::ofSection(SidebarSection::home));
    QQuickItem* field = item(u"floatingChrome"_s)->findChild<QQuickItem*>(u"input"_s);
    // The field has to be the window's active focus item: that is where the next keys typed will
    // go.
    ASSERT_TRUE(TestWait::until([&] { return window->activeFocusItem() == field; }))
        << "the search field takes the keys";
}

// Ctrl+F puts the keyboard in the search field, open or not, its text chosen: after a result was
// opened and left, or after the field's × and a Tab away, what is typed next goes to it. A list's
// shortcut over search results shows the list, the one searched from included.
TEST_F(MainWindowTest, CtrlFAlwaysReachesTheSearchAndAListsShortcutLeavesIt)
{
    useLibraryFolders();
    make();
    const QStringList films = fillLibrary();
    open();
    activate(*window);
    AppState& state = *container->appState();
    QQuickItem* field = item(u"searchField"_s);
    QQuickItem* input = field->findChild<QQuickItem*>(u"input"_s);
    ASSERT_TRUE(input);
    // Sends one key per character, converted to Latin-1; a character outside it could not be typed
    // this way.
    const auto type = [&](const QString& text) {
        for (const QChar letter : text)
            QTest::keyClick(window, letter.toLatin1());
    };
    // Checks one press of Ctrl+F. The field must first have lost the keyboard, or the press would
    // prove nothing. The selection must then equal the whole search text, which also holds when
    // both are empty.
    const auto ctrlFTakesTheKeys = [&](const char* after) {
        ASSERT_TRUE(TestWait::until([&] { return !input->hasActiveFocus(); })) << after;
        QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(TestWait::until([&] { return input->hasActiveFocus(); })) << after << ": the keys go nowhere";
        EXPECT_EQ(input->property("selectedText").toString(), state.searchText()) << after;
    };
    click(field);
    ASSERT_TRUE(TestWait::until([&] { return input->hasActiveFocus(); }));
    type(u"chute"_s);
    ASSERT_TRUE(TestWait::until([&] { return shownText(u"Résultats pour « chute »"_s); }));

    state.push(AppRoute::media(films[1])); // a result opened, then left
    // The focus is moved to a control outside the field, so that only Ctrl+F can bring it back
    // once the page is left.
    item(u"sidebarToggle"_s)->forceActiveFocus(Qt::TabFocusReason);
    state.popRoute();
    ctrlFTakesTheKeys("a result left");
    type(u"drive"_s);
    // The text "chute" was still there and wholly selected, so the first letter typed replaces it.
    // Without the selection the search would read "chutedrive".
    EXPECT_EQ(state.searchText(), u"drive"_s) << "the chosen text is replaced";

    click(QuickTree::named(field, u"clear"_s).value(0));
    EXPECT_TRUE(state.searchText().isEmpty());
    // The emptied field stays open for what comes next, and takes the keys once it has settled.
    ASSERT_TRUE(TestWait::until([&] { return input->hasActiveFocus(); }));
    // Tab takes the keyboard away from the emptied field, which prepares the helper's first
    // condition.
    QTest::keyClick(window, Qt::Key_Tab);
    ctrlFTakesTheKeys("the × and a Tab away");

    // Each shortcut is tried from the very list it leads to: the selection does not change, so the
    // search has to close even though no new section is chosen.
    const struct
    {
        SidebarSection list;
        Qt::Key key;
    } shortcuts[] = { { SidebarSection::home, Qt::Key_1 }, { SidebarSection::downloads, Qt::Key_0 },
        { SidebarSection::movies, Qt::Key_2 } };
    for (const auto& shortcut : shortcuts) {
        state.selectSection(shortcut.list);
        // Set after the section, and not before: selecting a section empties the search.
        state.setSearchText(u"chute"_s);
        ASSERT_TRUE(TestWait::until([&] { return shownText(u"Résultats pour « chute »"_s); }));

        QTest::keyClick(window, shortcut.key, Qt::ControlModifier);

        EXPECT_EQ(state.selection(), SidebarSelection::ofSection(shortcut.list));
        EXPECT_TRUE(state.searchText().isEmpty()) << int(shortcut.list);
        EXPECT_TRUE(TestWait::until([&] { return !shownText(u"Résultats pour"_s); })) << int(shortcut.list);
    }
}

// Ctrl+F is the TV screen's search there; nothing sends the keys to the hidden main screens.
// The phone's remote turns TV mode on and off over the main window, and reads the focused title.
TEST_F(MainWindowTest, ThePhonesRemoteShowsTheTVScreenAndLeavesIt)
{
    useLibraryFolders();
    make();
    fillLibrary();
    open();
    // These are the functions that the phone's requests end up calling. Using them directly drives
    // the program as the phone does, without a network connection.
    const LibraryServer::Sources sources = container->sourcesDuServeur();

    sources.commanderGrandEcran(u"entrer"_s);
    ASSERT_TRUE(TestWait::until([&] { return tvScreen() != nullptr; }));
    save(u"main-window-tv-mode-from-the-phone"_s);
    // The answer is JSON in bytes, as the phone receives it, and is read here by the same keys.
    const QJsonObject state = QJsonDocument::fromJson(sources.grandEcran()).object();
    EXPECT_TRUE(state.value("actif"_L1).toBool());
    EXPECT_FALSE(state.value("titre"_L1).toString().isEmpty()) << "a title has the focus";

    sources.commanderGrandEcran(u"sortir"_s);
    ASSERT_TRUE(TestWait::until([&] { return tvScreen() == nullptr; }));
    EXPECT_FALSE(container->appState()->forceTVMode());
}

// A film started from the TV mode plays in the TV window's place. Whatever the phone does with the
// TV mode while it plays, the film stays the window shown; when it ends, the main window comes back
// as the TV mode then stands: full screen with it, at its own size without it.
TEST_F(MainWindowTest, ThePhonesTVCommandsDuringAFilmInTheTVWindowsPlaceWaitForItsEnd)
{
    // One row for each thing the phone may do during the film: the commands it sends, in order,
    // and whether the TV mode must be on once the film has ended.
    struct Case
    {
        const char* name;
        QStringList commands;
        bool tvModeAfter;
    };
    const Case cases[] = {
        { "nothing", {}, true },
        { "leaves the TV mode", { u"sortir"_s }, false },
        { "goes back", { u"retour"_s }, false },
        { "leaves and comes back", { u"sortir"_s, u"entrer"_s }, true },
        { "goes back, then opens the questionnaire", { u"retour"_s, u"envies"_s }, true },
    };
    useLibraryFolders();
    make();
    fillLibrary();
    open();
    const LibraryServer::Sources sources = container->sourcesDuServeur();
    for (const Case& row : cases) {
        // Adds the row's name to each failure inside the loop, where the lines are the same for
        // all five cases.
        SCOPED_TRACE(row.name);
        sources.commanderGrandEcran(u"entrer"_s);
        ASSERT_TRUE(TestWait::until([&] { return tvScreen() != nullptr; }));
        // Full screen is required at the start; if the TV mode did not give it, the check after
        // the film would tell nothing in the rows that expect it.
        ASSERT_TRUE(window->windowStates().testFlag(Qt::WindowFullScreen));
        // The argument makes the film take the main window's place, which hides that window.
        // Without it the player would open its window and leave the main one as it is.
        QQuickWindow* film = playFilm(true);
        ASSERT_NE(film, nullptr);
        ASSERT_FALSE(window->isVisible()) << "the TV window steps aside";

        for (const QString& command : row.commands)
            sources.commanderGrandEcran(command);
        // Looked at right after the commands. In the row that ends with "envies" the TV mode has
        // gone off and come on again by now, and the main window must have stayed hidden through
        // both.
        EXPECT_FALSE(window->isVisible()) << "the main window shows over the film";
        EXPECT_TRUE(film->isVisible());

        container->player()->close();
        // Visible and full screen are tested together, since the window may show before it has its
        // final state. After "retour" then "envies" it must be full screen; after "retour" alone
        // it must not.
        EXPECT_TRUE(TestWait::until([&] {
            return window->isVisible() && window->windowStates().testFlag(Qt::WindowFullScreen) == row.tvModeAfter;
        })) << "the main window is not back, full screen with the TV mode alone: visible " << window->isVisible()
            << ", full screen " << window->windowStates().testFlag(Qt::WindowFullScreen);
        EXPECT_EQ(container->appState()->forceTVMode(), row.tvModeAfter);
        // Only the rows that end in the TV mode have to leave it; all of them then wait for the TV
        // screen to go, so that the next one begins without it.
        if (row.tvModeAfter)
            sources.commanderGrandEcran(u"sortir"_s);
        ASSERT_TRUE(TestWait::until([&] { return tvScreen() == nullptr; }));
        window->showNormal(); // each case starts from the window at its own size
    }
}

TEST_F(MainWindowTest, InTVModeCtrlFOpensTheTVSearchAndTheKeysStayOnTheTVScreen)
{
    useLibraryFolders();
    make();
    fillLibrary();
    AppState& state = *container->appState();
    GrandEcran& ecran = *container->grandEcran();
    open();
    activate(*window);
    state.setForceTVMode(true);
    // The rails must have titles too, and not just the screen be there: the Right key further down
    // needs a column to move to.
    ASSERT_TRUE(TestWait::until([&] { return tvScreen() != nullptr && !ecran.visibles().isEmpty(); }));

    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(ecran.enRecherche());
    QTest::keyClick(window, Qt::Key_Escape);
    // Escape has closed the search alone; the TV mode is still on, as the keys below rely on it.
    ASSERT_FALSE(ecran.enRecherche());

    // Whatever asks the main window's search field for the keys, it is out of sight.
    state.setSearchFocused(true);
    // A fixed pause, because what is checked is that nothing happens: there is no change to wait
    // for, only time for the focus to go astray.
    QTest::qWait(200);
    // Read just before the key is sent, so that only the effect of that key is counted.
    const int colonne = ecran.colonne();
    QTest::keyClick(window, Qt::Key_Right);
    EXPECT_EQ(ecran.colonne(), colonne + 1);
    // A letter would be typed into the search field if the field had taken the keyboard. Here it
    // opens the questionnaire, so the TV screen still receives the keys.
    QTest::keyClick(window, Qt::Key_Q);
    EXPECT_TRUE(ecran.enviesOuvertes());
}

// A mark from the phone reaches the films screen's card and summary, and so does its removal.
TEST_F(MainWindowTest, ThePhonesMarkShowsOnTheFilmsScreen)
{
    prefer([](AppSettings& settings, UserDefaults&) { settings.setAutoHideSidebar(false); });
    useLibraryFolders();
    make();
    const QString film = fillLibrary().at(2);
    // The film gets a file of its own in the database, with a path in the sandbox. Only the record
    // is written: no film is put on the disk.
    VideoFile file;
    file.id = u"FICHIER-CHIMERE"_s;
    file.mediaID = film;
    file.path = sandbox.path(u"Films/La Chimère (2023).mkv"_s);
    file.filename = u"La Chimère (2023).mkv"_s;
    file.size = 2'000'000'000;
    file.addedAt = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(container->database().upsert(file));
    // The row was written straight to the database, so the store has to read it again before the
    // screen can know of it.
    QCoro::waitFor(container->store()->reloadFromDatabase());
    container->appState()->selectSection(SidebarSection::movies);
    open();
    // Waits for the count at 0 first, so that the 1 expected later can come only from the phone's
    // mark.
    ASSERT_TRUE(TestWait::until([&] { return shownText(u"5 films · 0 vu"_s); }));
    const LibraryServer::Sources sources = container->sourcesDuServeur();
    // Looks for the film's card through the visible items and returns its watched property; the
    // first item with this mediaID decides. The answer is also false when no such card is visible.
    const auto cardShowsWatched = [&] {
        QList<QQuickItem*> pending { window->contentItem() };
        while (!pending.isEmpty()) {
            QQuickItem* next = pending.takeLast();
            if (next->isVisible() && next->property("mediaID").toString() == film)
                return next->property("watched").toBool();
            pending += next->childItems();
        }
        return false;
    };

    sources.marquer(film, true);
    // The summary and the card are read in the same pass: each is drawn from the mark in its own
    // place, and one could be up to date without the other.
    EXPECT_TRUE(TestWait::until([&] { return shownText(u"5 films · 1 vu"_s) && cardShowsWatched(); }));
    save(u"main-window-films-marked-from-the-phone"_s);
    sources.marquer(film, false);
    EXPECT_TRUE(TestWait::until([&] { return shownText(u"5 films · 0 vu"_s) && !cardShowsWatched(); }));
}

} // namespace
