// The account in the running program: its session at launch, the links of its e-mails, the menu.
#include "App/AppDelegate.h"
#include "App/AppState.h"
#include "App/MenuCommands.h"
#include "AppContainerFixture.h"
#include "DriveTask.h"
#include "Persistence/AppSettings.h"
#include "Persistence/SecretStore.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/ActivityService.h"
#include "Services/Account/SocialService.h"
#include "Services/Account/SyncService.h"
#include "Services/Download/DownloadEngine.h"
#include "SidebarModel.h"
#include "Store/LibraryStore.h"
#include "TestClock.h"
#include "TestWait.h"
#include "TitleFixtures.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// The token travels in the link's fragment as `&`-separated pairs; the tests expect the value of
// `access_token`, here "jeton-rec", to become the pending recovery.
const QString RecoveryLink = u"vimbo://auth#access_token=jeton-rec&expires_in=3600&type=recovery"_s;

// The base fixture points `account.url` at the same fake server as the film metadata, so sign-in,
// sync, profile and feed requests all land in `metadata`. Each test picks the stored session and
// the answers before `make()`, because the container reads both from then on.
class AccountWiringTest : public AppContainerFixture
{
protected:
    /// A stored session, for a user whose token ran out an hour ago.
    static void storeSession(const QDateTime& expiresAt)
    {
        // The caller chooses the expiry, which decides the launch: 3600 s in the past forces a
        // renewal, 3600 s ahead leaves "acces-1" usable. The user id "u-1" matches the one in the
        // canned answers.
        const AccountSession session { u"acces-1"_s, u"renouvellement-1"_s, expiresAt, u"u-1"_s, u"a@example.org"_s };
        // A failed ASSERT leaves only this helper, not the calling test, so the test body would go
        // on without a session.
        ASSERT_TRUE(SecretStore::set(QString::fromUtf8(AccountService::encoded(session)), AccountService::SessionSecret));
    }
    // One answer per request, the special cases first. What matches neither case gets an empty
    // list for a GET, such as the history, and an empty 201 for a write, such as a progress POST.
    // It is static so that both the immediate and the deferred fallback can use it.
    static FakeResponse answerOf(const RecordedRequest& request)
    {
        if (request.path == u"/rest/v1/vimbo_profiles"_s && request.method == "GET")
            return FakeResponse::json(R"([{"user_id":"u-1","handle":"anna"}])");
        if (request.path == u"/auth/v1/token"_s)
            return FakeResponse::json(R"({"access_token":"acces-2","refresh_token":"renouvellement-2",)"
                                      R"("expires_in":3600,"user":{"id":"u-1","email":"a@example.org"}})");
        return request.method == "GET" ? FakeResponse::json("[]") : FakeResponse::json("", 201);
    }
    void answerEverything() { metadata.fallback(&answerOf); }
    // Reads the commands afresh at each call, so the title is the one of that moment. An unknown
    // id gives an empty string.
    [[nodiscard]] static QString titleOf(const MenuCommands& menus, const QString& id)
    {
        for (const MenuCommand& command : menus.allCommands()) {
            if (command.id == id)
                return command.title;
        }
        return {};
    }
    /// The backend's answers of `answerEverything`, but those `hold` keeps for later.
    void answerEverythingBut(std::function<bool(const RecordedRequest&)> hold)
    {
        // `hold` is copied into the handler and outlives this call, but whatever it captured by
        // reference must live as long as the server may still call it. A held reply is moved into
        // `m_held`, so the request stays open instead of being answered.
        metadata.fallbackDeferred([this, hold](const RecordedRequest& request, FakeHttpServer::Reply reply) {
            if (hold(request))
                m_held.append(std::move(reply));
            else
                reply(answerOf(request));
        });
    }
    /// A film of one file in the container's library, shown.
    static QString plantFilm(AppContainer& made)
    {
        LibraryItem film = TitleFixtures::film(u"Amélie"_s, 2001);
        film.media.libraryKey = u"/films/Amélie"_s;
        film.media.sortTitle = Media::sortKey(film.media.title);
        film.media.addedAt = film.media.updatedAt = QDateTime::currentDateTimeUtc();
        // The media row is stored before its file, and the store is reloaded last so that it knows
        // both. The returned file id is what `recordProgress` takes.
        const VideoFile file = TitleFixtures::addFile(film);
        EXPECT_TRUE(made.database().upsert(film.media));
        VideoFile stored = file;
        stored.addedAt = film.media.addedAt;
        EXPECT_TRUE(made.database().upsert(stored));
        QCoro::waitFor(made.store()->reloadFromDatabase());
        return file.id;
    }
    /// The positions the program sent of its progress, in order.
    [[nodiscard]] QList<double> sentPositions() const
    {
        QList<double> positions;
        for (const RecordedRequest& request : metadata.requests(u"/rest/v1/vimbo_progress"_s)) {
            if (request.method == "POST") {
                // A progress POST carries a JSON array of rows, and one request can add several
                // positions. A body that is not an array adds none.
                for (const QJsonValue row : QJsonDocument::fromJson(request.body).array())
                    positions.append(row[u"position"_s].toDouble());
            }
        }
        return positions;
    }

    // Replies kept unanswered by `answerEverythingBut`; the count shows how many requests are
    // still waiting.
    QList<FakeHttpServer::Reply> m_held;

    // Gives "VERB /path" without the query, in order of arrival. The prefix filter is needed
    // because metadata requests reach the same server and would otherwise blur the checks on order
    // and emptiness.
    [[nodiscard]] QStringList backendRequests() const
    {
        QStringList paths;
        for (const RecordedRequest& request : metadata.requests()) {
            if (request.path.startsWith(u"/auth/"_s) || request.path.startsWith(u"/rest/"_s))
                paths.append(QString::fromLatin1(request.method) + u' ' + request.path);
        }
        return paths;
    }
};

TEST_F(AccountWiringTest, ASignedInLaunchRenewsTheSessionFirstThenSyncs)
{
    // The token ran out an hour ago, so "acces-1" must be exchanged before any data request can
    // use it.
    storeSession(QDateTime::currentDateTimeUtc().addSecs(-3600));
    answerEverything();
    AppContainer& made = make();
    // Checked before `bootstrap()`: creating the container is enough to select the account in the
    // database, without waiting for the network.
    EXPECT_EQ(made.database().account(), u"u-1"_s) << "the library shows the signed-in user's marks";

    QCoro::waitFor(made.bootstrap());

    const QStringList sent = backendRequests();
    ASSERT_FALSE(sent.isEmpty());
    // The order matters: the renewal comes first, and the session then holds "acces-2" from the
    // canned token answer.
    EXPECT_EQ(sent.first(), u"POST /auth/v1/token"_s);
    EXPECT_TRUE(sent.contains(u"GET /rest/v1/vimbo_history"_s));
    EXPECT_EQ(made.account()->session()->accessToken, u"acces-2"_s);
    EXPECT_EQ(made.sync()->state(), SyncService::State::idle) << made.sync()->failure().toStdString();
    EXPECT_TRUE(made.sync()->lastSync());
}

// The player's (or the phone's) last position, saved quietly a moment ago and not yet sent: the
// quit sends it before the program ends.
TEST_F(AccountWiringTest, AQuitSendsThePositionNotYetSent)
{
    storeSession(QDateTime::currentDateTimeUtc().addSecs(3600));
    answerEverything();
    TestClock clock;
    // The options keep a pointer to a local clock, while the container is a fixture member that
    // would outlive it. Hence the explicit reset at the end of the test.
    options.clock = &clock;
    AppContainer& made = make();
    QCoro::waitFor(made.bootstrap());
    const QString fileID = plantFilm(made);
    made.store()->recordProgress(fileID, 600, 7200, false);
    // Two saves of the same file, 600 then 900. The clock is not advanced afterwards, so the later
    // position is still waiting when the shutdown begins.
    made.store()->recordProgress(fileID, 900, 7200, false);

    made.shutdown();

    EXPECT_TRUE(sentPositions().contains(900)) << "sent: " << sentPositions().size();
    container.reset(); // before its clock
}

// A backend that keeps the quit's request without answering holds the quit no longer than its
// allowance, on the program's clock.
TEST_F(AccountWiringTest, AQuitWaitsForTheBackendNoLongerThanItsAllowance)
{
    storeSession(QDateTime::currentDateTimeUtc().addSecs(3600));
    TestClock clock;
    // Stays false through the bootstrap, so the launch's own requests are answered normally and
    // only the progress POST of the quit is held.
    bool quitting = false;
    answerEverythingBut([&](const RecordedRequest& request) {
        const bool held = quitting && request.method == "POST" && request.path == u"/rest/v1/vimbo_progress"_s;
        // The clock jumps by the whole allowance as soon as the request reaches the server. The
        // wait in `shutdown()` thus ends without the test spending that time, and only after the
        // position was really sent.
        if (held)
            clock.advance(SyncService::QuitAllowance);
        return held;
    });
    options.clock = &clock;
    AppContainer& made = make();
    QCoro::waitFor(made.bootstrap());
    made.store()->recordProgress(plantFilm(made), 600, 7200, false);

    quitting = true;
    made.shutdown();

    EXPECT_EQ(m_held.size(), 1) << "the quit sent the position and came back without its answer";
    container.reset();
}

TEST_F(AccountWiringTest, ASignedInLaunchLoadsTheProfileAndStartsTheFriendsFeed)
{
    storeSession(QDateTime::currentDateTimeUtc().addSecs(3600));
    answerEverything();
    AppContainer& made = make();

    QCoro::waitFor(made.bootstrap());

    // The profile and the feed may still be loading when the bootstrap returns, so the test waits
    // for both instead of checking at once.
    ASSERT_TRUE(TestWait::until([&] { return made.social()->hasProfile() && !made.activity()->isWorking(); }));
    EXPECT_EQ(made.social()->handle(), u"anna"_s);
    EXPECT_TRUE(backendRequests().contains(u"GET /rest/v1/vimbo_activity"_s));
}

// The profile's local copy names it before the backend answers, or when it cannot.
TEST_F(AccountWiringTest, TheHandleNamesTheProfileInTheSidebarAndMenusAfterALaunchWithoutNetwork)
{
    storeSession(QDateTime::currentDateTimeUtc().addSecs(3600));
    // The copy bears the same user id as the stored session, "u-1".
    prefer([](AppSettings&, UserDefaults& defaults) {
        defaults.setData(SocialService::CacheKey, R"({"user_id":"u-1","handle":"anna"})");
    });
    // The address was written to the preferences by the fixture's constructor, so requests still
    // go to it but find nobody listening. No bootstrap runs either: the handle can only come from
    // the local copy.
    metadata.close();
    AppContainer& made = make();
    MenuCommands menus;
    menus.setContainer(&made);
    SidebarModel sidebar;
    sidebar.setSocial(made.social());

    EXPECT_EQ(sidebar.profileTitle(), u"@anna"_s);
    EXPECT_EQ(titleOf(menus, u"profile"_s), u"Mon profil (@anna)"_s);
    EXPECT_EQ(titleOf(menus, u"signOut"_s), u"Se déconnecter de @anna"_s);

    // Signing out must work with the backend unreachable, and both titles fall back to the form
    // without a handle.
    QCoro::waitFor(made.account()->signOut());

    EXPECT_EQ(sidebar.profileTitle(), u"Mon profil"_s);
    EXPECT_EQ(titleOf(menus, u"profile"_s), u"Mon profil"_s);
}

TEST_F(AccountWiringTest, SwitchingSharingOffTakesTheOwnRowBackAndOnStartsTheFeed)
{
    storeSession(QDateTime::currentDateTimeUtc().addSecs(3600));
    answerEverything();
    // Time stands still: nothing but the switch withdraws the row (not the launch's "nothing plays").
    TestClock clock;
    options.clock = &clock;
    AppContainer& made = make();

    made.settings()->setShareActivity(true);
    ASSERT_TRUE(TestWait::until([&] { return backendRequests().contains(u"GET /rest/v1/vimbo_activity"_s); }));
    // Establishes that nothing withdrew the row before the switch, so the DELETE awaited below can
    // be put down to switching off.
    EXPECT_FALSE(backendRequests().contains(u"DELETE /rest/v1/vimbo_activity"_s));
    made.settings()->setShareActivity(false);

    ASSERT_TRUE(TestWait::until([&] { return backendRequests().contains(u"DELETE /rest/v1/vimbo_activity"_s); }));
    // The DELETE is limited to the signed-in user's row by the filter `user_id=eq.u-1`.
    EXPECT_EQ(metadata.requests(u"/rest/v1/vimbo_activity"_s).last().queryValue(u"user_id"_s), u"eq.u-1"_s);
    container.reset(); // before its clock
}

// The first run signs in by handle: the account's rows come in as at a launch, into its library.
TEST_F(AccountWiringTest, ASignInAfterTheLaunchSyncsTheAccountsLibrary)
{
    answerEverything();
    // Signing in by handle goes through its own function. Without this route the fallback would
    // answer the POST with an empty 201, which holds no tokens.
    metadata.route("POST", u"/functions/v1/vimbo-connexion"_s,
        FakeResponse::json(R"({"access_token":"acces-2","refresh_token":"renouvellement-2",)"
                           R"("expires_in":3600,"user":{"id":"u-1","email":"a@example.org"}})"));
    AppContainer& made = make();
    QCoro::waitFor(made.bootstrap());
    // No session was stored, so the launch has not synced. A sync date seen later must therefore
    // come from the sign-in.
    ASSERT_FALSE(made.sync()->lastSync());

    QCoro::waitFor(made.account()->signInWithIdentifier(u"@anna"_s, u"motdepasse"_s));

    // The sync is waited for separately, since the end of the sign-in does not tell that it has
    // finished.
    ASSERT_TRUE(TestWait::until([&] { return made.sync()->lastSync().has_value(); }))
        << made.sync()->failure().toStdString();
    EXPECT_TRUE(backendRequests().contains(u"GET /rest/v1/vimbo_progress"_s));
    EXPECT_EQ(made.database().account(), u"u-1"_s);
}

TEST_F(AccountWiringTest, SignedOutTheLaunchAsksNothingOfTheBackend)
{
    answerEverything();
    AppContainer& made = make();
    QCoro::waitFor(made.bootstrap());
    // Only account and data paths count here; requests for film metadata would not fail the test.
    EXPECT_TRUE(backendRequests().isEmpty());
    EXPECT_EQ(made.database().account(), QString());
}

TEST_F(AccountWiringTest, ARecoveryLinkAtAColdStartAndOneForwardedLaterSetThePendingRecovery)
{
    AppContainer& made = make();
    TestClock clock;
    AppDelegate delegate({ [] { return true; }, [] {}, [] {} }, clock);
    // The handler keeps a reference to the container, which the fixture holds until after the
    // delegate, a local, is gone.
    delegate.setLinkHandler([&made](const QUrl& link) { made.openLink(link); });

    delegate.openLinks({ QUrl(RecoveryLink) }); // given on the command line
    delegate.attach(made);
    // Attaching the container does not yet deliver the link given earlier; `launchFinished()`
    // does. From then on `openLinks` passes links through at once, as the next ones show.
    EXPECT_FALSE(made.account()->pendingRecovery()) << "links wait for the launch";
    delegate.launchFinished();
    EXPECT_EQ(made.account()->pendingRecovery(), u"jeton-rec"_s);

    // Cleared so that the next value can only come from the second link, which also shows that
    // `expires_in` is not required.
    made.account()->setPendingRecovery(std::nullopt);
    delegate.openLinks({ QUrl(u"vimbo://auth#access_token=autre&type=recovery"_s) }); // a second launch's
    EXPECT_EQ(made.account()->pendingRecovery(), u"autre"_s);
    // The fragment is form-encoded: "+" becomes a space and "%C3%A9" becomes "é", which gives
    // "Lien expiré".
    delegate.openLinks({ QUrl(u"vimbo://auth#error_description=Lien+expir%C3%A9"_s) });
    EXPECT_EQ(made.account()->lastError(), u"Lien expiré"_s);
}

TEST_F(AccountWiringTest, AChangeOfAccountReturnsTheWindowHome)
{
    storeSession(QDateTime::currentDateTimeUtc().addSecs(3600));
    answerEverything();
    AppContainer& made = make();
    AppState& state = *made.appState();
    // The page is opened before the session has settled, so that the test sees whether becoming
    // signed in disturbs it.
    state.selectSection(SidebarSection::friends);
    state.push(AppRoute::friendProfile(u"margot"_s));
    TestClock clock;
    TestTasks::turnUntil([&] { return made.account()->isSignedIn(); }, clock);
    // Exactly one page must remain, otherwise the empty path after the sign-out would prove
    // nothing.
    ASSERT_EQ(state.path().size(), 1) << "a renewed session keeps the page";

    QCoro::waitFor(made.account()->signOut());

    EXPECT_EQ(state.selection(), SidebarSelection::ofSection(SidebarSection::home));
    EXPECT_TRUE(state.path().isEmpty());
}

TEST_F(AccountWiringTest, TheMenuSignsOutOnlyWhileSignedIn)
{
    storeSession(QDateTime::currentDateTimeUtc().addSecs(3600));
    answerEverything();
    AppContainer& made = make();
    MenuCommands menus;
    menus.setContainer(&made);
    // Looks the command up at each call and returns a copy, since its enabled state follows the
    // session.
    const auto signOutItem = [&] {
        for (const MenuCommand& command : menus.allCommands()) {
            if (command.id == u"signOut"_s)
                return command;
        }
        return MenuCommand {};
    };
    ASSERT_TRUE(signOutItem().enabled);

    // `trigger` gives no task to wait on, so the event loop is turned until the account reports
    // that it is signed out.
    menus.trigger(u"signOut"_s);
    TestClock clock;
    TestTasks::turnUntil([&] { return !made.account()->isSignedIn(); }, clock);

    // Signing out has to clear three places together: the menu item, the account of the database
    // and the stored session, which the next launch would otherwise restore.
    EXPECT_FALSE(signOutItem().enabled);
    EXPECT_EQ(made.database().account(), QString());
    EXPECT_FALSE(SecretStore::get(AccountService::SessionSecret));
}

} // namespace
