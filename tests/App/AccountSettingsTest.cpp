// The account page: its view model over the real composition root and a fake backend, and the page
// drawn into PNG files (data/screens/account-*.png in the tests' build folder).
#include "Settings/AccountSettings.h"

#include "AppContainerFixture.h"
#include "AppSingleton.h"
#include "Components/QmlTheme.h"
#include "DriveTask.h"
#include "Legibility.h"
#include "Persistence/AppSettings.h"
#include "Persistence/SecretStore.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SyncService.h"
#include "Services/Remote/LibraryServer.h"
#include "Settings/SettingsShell.h"
#include "SettledClick.h"
#include "TestClock.h"
#include "TestPaths.h"
#include "SceneSettle.h"
#include "TestWait.h"

#include <QCoroTask>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// The status of a server listening on loopback, unannounced, as the tests' servers are.
QString unannounced(int port)
{
    // The one argument fills both places marked %1: port 8080 would appear in the sentence and
    // again at the end of the address.
    return u"Serveur prêt sur le port %1, mais il n'est pas annoncé sur le réseau local : le téléphone ne le trouvera "
           "pas de lui‑même. Dans l'application du téléphone, saisissez l'adresse http://127.0.0.1:%1."_s.arg(port);
}

// Serves as the answer to any request on the token path. Its tokens differ from those signIn()
// stores, and it names the same user.
const QByteArray TokenAnswer = R"({"access_token":"acces-2","refresh_token":"renouvellement-2","expires_in":3600,)"
                               R"("user":{"id":"u-1","email":"anne@example.org"}})";

// Gives each test a backend that accepts everything by default, a page model and a clock the test
// turns itself. Tests that need a refusal add a route for that path, which wins over the default
// answer.
class AccountSettingsTest : public AppContainerFixture
{
protected:
    AccountSettingsTest()
    {
        // Default answers: a session for the token path, an empty list for any other GET, and an
        // empty 201 for writes. A sync can therefore run to its end without a test preparing any
        // data.
        metadata.fallback([](const RecordedRequest& request) {
            if (request.path == u"/auth/v1/token"_s)
                return FakeResponse::json(TokenAnswer);
            return request.method == "GET" ? FakeResponse::json("[]") : FakeResponse::json("", 201);
        });
    }
    // Stores a session as an earlier launch would have left it. Call it before page() or make(),
    // so that the container finds it when it is built. The expiry lies an hour ahead, so the
    // session is still current during the test. A failed assertion here ends this helper, not the
    // test that called it.
    static void signIn()
    {
        const AccountSession session { u"acces-1"_s, u"renouvellement-1"_s,
            QDateTime::currentDateTimeUtc().addSecs(3600), u"u-1"_s, u"anne@example.org"_s };
        ASSERT_TRUE(SecretStore::set(QString::fromUtf8(AccountService::encoded(session)), AccountService::SessionSecret));
    }
    // Builds the container, then points the page at it. Whatever the container reads while it is
    // built, such as the stored session, the preferences and the server options, must be in place
    // before this call.
    AccountSettings& page(const QString& only = {})
    {
        m_page.setContainer(&make());
        m_page.setOnly(only);
        return m_page;
    }
    // Turns the event loop together with the test's clock, so that waits inside the application's
    // tasks can pass too.
    void until(const std::function<bool()>& done) { TestTasks::turnUntil(done, m_clock); }

    AccountSettings m_page;
    TestClock m_clock;
};

// One row of the table: the rubrique and the sign-in state go in, and the four flags after them
// are what the page must answer.
struct SectionCase
{
    const char* name;
    QString only;
    bool signedIn;
    bool signInForm;
    bool account;
    bool syncSections;
    bool deviceSections;
};

// GoogleTest finds this by its name and prints the case's name on a failure, instead of the bytes
// of the struct.
void PrintTo(const SectionCase& c, std::ostream* out)
{
    *out << c.name;
}

class AccountSectionsTest : public AccountSettingsTest, public ::testing::WithParamInterface<SectionCase>
{
};

TEST_P(AccountSectionsTest, ThePageShowsItsPartsByRubriqueAndSignInState)
{
    const SectionCase& c = GetParam();
    // Comes before page(), which builds the container that reads the session.
    if (c.signedIn)
        signIn();
    const AccountSettings& shown = page(c.only);
    EXPECT_EQ(shown.showsSignIn(), c.signInForm);
    EXPECT_EQ(shown.showsAccount(), c.account);
    EXPECT_EQ(shown.showsSyncSections(), c.syncSections);
    EXPECT_EQ(shown.showsDeviceSections(), c.deviceSections);
}

// An empty rubrique stands for the whole page. "compte" drops the sync sections; "synchronisation"
// drops the device sections, and the account even when signed in. Signed out, the sign-in form
// appears in all three. The names become part of the test names, so they must stay unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, AccountSectionsTest,
    ::testing::Values(SectionCase { "wholeSignedIn", u""_s, true, false, true, true, true },
        SectionCase { "wholeSignedOut", u""_s, false, true, false, true, true },
        SectionCase { "compteSignedIn", u"compte"_s, true, false, true, false, true },
        SectionCase { "compteSignedOut", u"compte"_s, false, true, false, false, true },
        SectionCase { "synchronisationSignedIn", u"synchronisation"_s, true, false, false, true, false },
        SectionCase { "synchronisationSignedOut", u"synchronisation"_s, false, true, false, true, false }),
    [](const auto& info) { return std::string(info.param.name); });

// Five characters are refused and six accepted, which places the limit exactly. The other rows
// keep a long enough password, so what they show depends on the address or on accented letters.
TEST_F(AccountSettingsTest, ThePrimaryButtonWaitsForAnAddressAndSixCharacters)
{
    AccountSettings& form = page();
    const struct
    {
        QString email;
        QString password;
        bool enabled;
    } cases[] = {
        { u"a@example.org"_s, u"12345"_s, false },
        { u"a@example.org"_s, u"123456"_s, true },
        { u"   "_s, u"123456"_s, true }, // only emptiness is checked here; the backend refuses the rest
        { u""_s, u"123456"_s, false },
        { u"a@example.org"_s, u"éèàùçô"_s, true }, // characters, not bytes
    };
    // The same form serves all rows, so the answer must follow the fields as they are now and not
    // as they were first filled.
    for (const auto& c : cases) {
        form.setEmail(c.email);
        form.setPassword(c.password);
        EXPECT_EQ(form.canSubmit(), c.enabled) << c.email.toStdString() << " / " << c.password.toStdString();
    }
}

TEST_F(AccountSettingsTest, SwitchingModesClearsTheMessagesAndKeepsTheFields)
{
    AccountSettings& form = page();
    form.setEmail(u"a@example.org"_s);
    form.setPassword(u"motdepasse"_s);
    // The messages belong to the account service while the fields belong to the page. Both are
    // filled first, so the test can tell what the switch clears from what it keeps.
    container->account()->setLastError(u"Adresse ou mot de passe incorrect."_s);
    container->account()->setNotice(u"Déconnecté. Vos données restent sur cet ordinateur."_s);

    form.switchMode();

    EXPECT_TRUE(form.isCreating());
    EXPECT_EQ(form.signInTitle(), u"Créer un compte"_s);
    EXPECT_EQ(form.primaryTitle(), u"Créer le compte"_s);
    EXPECT_EQ(form.switchTitle(), u"J'ai déjà un compte"_s);
    EXPECT_EQ(form.lastError(), QString());
    EXPECT_EQ(form.notice(), QString());
    EXPECT_EQ(form.email(), u"a@example.org"_s);
    EXPECT_EQ(form.password(), u"motdepasse"_s);
    // A second switch returns to signing in, which shows that the mode toggles and does not just
    // move to creating.
    form.switchMode();
    EXPECT_EQ(form.primaryTitle(), u"Se connecter"_s);
    EXPECT_EQ(form.switchTitle(), u"Créer un compte"_s);
}

TEST_F(AccountSettingsTest, ASignInEmptiesThePasswordKeepsTheAddressAndSyncs)
{
    AccountSettings& form = page();
    form.setEmail(u"  anne@example.org "_s);
    form.setPassword(u"motdepasse"_s);

    form.submit();
    // Waits for the sync as well as the session: nothing here asks for one, so a recorded sync
    // proves that signing in started it.
    until([&] { return form.isSignedIn() && container->sync()->lastSync(); });

    // Looks for the token request by its path, since the sync has sent others by now.
    const QList<RecordedRequest> sent = metadata.requests();
    const auto signingIn = std::find_if(sent.cbegin(), sent.cend(),
        [](const RecordedRequest& request) { return request.path == u"/auth/v1/token"_s; });
    // Must stop the test here, because the next line dereferences the iterator.
    ASSERT_NE(signingIn, sent.cend());
    // The address travels without the blanks typed around it, while the field, checked below,
    // keeps them as typed.
    EXPECT_EQ(QJsonDocument::fromJson(signingIn->body).object()[u"email"_s], u"anne@example.org"_s);
    EXPECT_EQ(form.password(), QString());
    EXPECT_EQ(form.email(), u"  anne@example.org "_s);
    EXPECT_TRUE(form.showsAccount());
    EXPECT_EQ(form.accountName(), u"anne@example.org"_s);
}

TEST_F(AccountSettingsTest, ARefusedSignInKeepsBothFieldsAndShowsWhy)
{
    // This route takes the place of the fixture's default answer for the token path. It must be
    // set before submit(), which sends the request.
    metadata.route("POST", u"/auth/v1/token"_s, FakeResponse::json(R"({"msg":"Invalid login credentials"})", 400));
    AccountSettings& form = page();
    form.setEmail(u"anne@example.org"_s);
    form.setPassword(u"mauvais"_s);
    form.submit();
    // Both conditions are needed: the error is still empty before the answer comes, and the form
    // must also have finished its work before its fields are checked.
    until([&] { return !form.isWorking() && !form.lastError().isEmpty(); });
    EXPECT_EQ(form.lastError(), u"Adresse ou mot de passe incorrect."_s);
    EXPECT_EQ(form.password(), u"mauvais"_s);
    // A refused sign-in must not lead to a sync.
    EXPECT_FALSE(container->sync()->lastSync());
}

TEST_F(AccountSettingsTest, TooManyTriesReadAsSuchAndNotAsAWrongPassword)
{
    // Differs from the wrong password above in its status, 429 against 400, and in its body. The
    // message must tell the user to wait, not to doubt the password.
    metadata.route("POST", u"/auth/v1/token"_s,
        FakeResponse::json(R"({"code":429,"error_code":"over_request_rate_limit","msg":"Request rate limit reached"})",
            429));
    AccountSettings& form = page();
    form.setEmail(u"anne@example.org"_s);
    form.setPassword(u"motdepasse"_s);
    form.submit();
    until([&] { return !form.isWorking() && !form.lastError().isEmpty(); });
    EXPECT_EQ(form.lastError(), u"Trop de tentatives de connexion. Réessayez dans quelques minutes."_s);
    EXPECT_EQ(form.password(), u"motdepasse"_s);
    EXPECT_FALSE(form.isSignedIn());
}

TEST_F(AccountSettingsTest, TheStatusLineSaysWhatTheSyncIsDoing)
{
    // The present moment is passed in, so "il y a 3 jours" follows from the two dates and not from
    // the day the test runs.
    const QDateTime now(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);
    // A running sync takes precedence over the last one's date, even when that date is this very
    // moment.
    EXPECT_EQ(AccountSettings::syncLabel(true, now, now), u"Synchronisation en cours…"_s);
    EXPECT_EQ(AccountSettings::syncLabel(false, now.addDays(-3), now), u"Synchronisé il y a 3 jours"_s);
    EXPECT_EQ(AccountSettings::syncLabel(false, std::nullopt, now), u"Jamais synchronisé"_s);
}

// The rows run in order on one form and build on each other. The two refused addresses must leave
// the loopback address stored by the second row, and the empty text at the end removes it.
TEST_F(AccountSettingsTest, AServerIsTakenForTheNextLaunchOnlyWhenTheKeyMayGoThere)
{
    AccountSettings& form = page();
    const struct
    {
        QString typed;
        bool refused;
        // What the preferences must hold after the row; no value means that the key is absent, not
        // that it holds an empty text.
        std::optional<QString> stored;
    } cases[] = {
        { u"https://vimbo.example.org/"_s, false, u"https://vimbo.example.org"_s },
        { u"http://127.0.0.1:54321"_s, false, u"http://127.0.0.1:54321"_s },
        { u"http://vimbo.example.org"_s, true, u"http://127.0.0.1:54321"_s },
        { u"<img src=x>"_s, true, u"http://127.0.0.1:54321"_s },
        { u""_s, false, std::nullopt },
    };
    for (const auto& c : cases) {
        form.chooseServer(c.typed);
        EXPECT_EQ(form.serverRefused(), c.refused) << c.typed.toStdString();
        EXPECT_EQ(container->defaults().stringValue(u"account.url"_s), c.stored) << c.typed.toStdString();
    }
    // Holds because the last row emptied the address; moving that row would break these two
    // checks.
    EXPECT_FALSE(form.hasServer());
    EXPECT_EQ(form.server(), u"Aucun serveur configuré"_s);
}

TEST_F(AccountSettingsTest, TheSharingSwitchStartsTheServerAndTheStatusSaysHowItWent)
{
    AccountSettings& form = page();
    EXPECT_EQ(form.sharingStatus(), QString());
    int changes = 0;
    QObject::connect(&form, &AccountSettings::changed, [&changes] { ++changes; });

    // A test's server is never announced: the status says the phone will not find it, and where it is.
    container->settings()->setShareOnLocalNetwork(true);
    // The server comes up while the loop turns, so its port is read only after it reports that it
    // is running.
    until([&] { return container->localServer()->isRunning(); });
    EXPECT_EQ(form.sharingStatus(), unannounced(container->localServer()->port()));
    // Counts as failed although the server runs: a server the phone cannot find by itself is shown
    // as a problem.
    EXPECT_TRUE(form.sharingFailed());
    EXPECT_GT(changes, 0);

    // Counted anew, so that stopping must announce itself and cannot pass on the signals from
    // starting.
    changes = 0;
    container->settings()->setShareOnLocalNetwork(false);
    until([&] { return !container->localServer()->isRunning(); });
    EXPECT_EQ(form.sharingStatus(), QString());
    EXPECT_FALSE(form.sharingFailed());
    EXPECT_GT(changes, 0);
}

TEST_F(AccountSettingsTest, ABusyPortIsShownAsTheReasonTheServerDidNotStart)
{
    QTcpServer taken;
    // With no port named, the system picks a free one, and this socket holds it until the test
    // ends.
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost));
    // Both the port and the preference come before page(), so that the container tries the taken
    // port as it is built. No wait is needed before reading the status.
    options.server.port = taken.serverPort();
    prefer([](AppSettings& settings, UserDefaults&) { settings.setShareOnLocalNetwork(true); });
    const AccountSettings& form = page();
    EXPECT_EQ(form.sharingStatus(),
        u"Le serveur n'a pas pu démarrer : le port %1 est déjà utilisé par un autre programme"_s.arg(
            taken.serverPort()));
    EXPECT_TRUE(form.sharingFailed());
}

/// The page drawn in the settings window, on the "Compte" page.
class AccountPageRenderTest : public AccountSettingsTest
{
protected:
    // Installs the container and the theme in the engine before any QML is created, since the
    // page's bindings use them from the start. Returns null when the window cannot be made, and
    // callers must check for it.
    QQuickWindow* show(AppContainer& made)
    {
        AppSingleton::install(m_engine, made);
        QmlTheme::follow(m_engine, *made.settings());
        QQmlComponent component(&m_engine);
        component.setData("import Vimbo\nSettingsWindow { height: 1100 }", QUrl(u"qrc:/account-test.qml"_s));
        // The component is local to this function, but the window it creates belongs to the
        // fixture and outlives it.
        m_window.reset(component.create());
        auto* window = qobject_cast<QQuickWindow*>(m_window.get());
        // An ASSERT cannot be used in a function that returns a value, hence the expectation
        // followed by a plain return.
        EXPECT_TRUE(window) << component.errorString().toStdString();
        if (!window)
            return nullptr;
        window->show();
        window->findChild<SettingsShell*>()->select(u"compte"_s);
        return window;
    }
    // Finds the first model of that name in the window. After a change of page two may exist for a
    // moment, so look inside the page itself in that case.
    AccountSettings* model(QQuickWindow& window) { return window.findChild<AccountSettings*>(u"accountSettings"_s); }
    // Draws the settled window into a PNG file for a person to look at. The picture is compared
    // with nothing: the test fails here only if the scene does not settle or the grab is empty.
    void save(QQuickWindow& window, const QString& name)
    {
        EXPECT_TRUE(SceneSettle::wait(window)) << "still moving or loading: " << name.toStdString();
        const QString folder = TestPaths::data(u"screens"_s);
        QDir().mkpath(folder);
        const QImage image = window.grabWindow();
        EXPECT_FALSE(image.isNull());
        image.save(folder + u"/account-"_s + name + u".png"_s);
    }

    /// Scrolls the page to its end, where the phone's section is, and returns that section's switch.
    QQuickItem* phoneSwitch(QQuickWindow& window)
    {
        auto* detail = window.findChild<QQuickItem*>(u"settingsDetail"_s);
        EXPECT_TRUE(detail);
        if (!detail)
            return nullptr;
        // The end is the content's height less the visible height: 1800 and 1100 give 700. Content
        // shorter than the view would give a negative offset, which the maximum turns into 0.
        detail->setProperty("contentY",
            std::max(0.0, detail->property("contentHeight").toDouble() - detail->height()));
        // The section may come into being only once it is scrolled to. If it never does, the
        // result is null and the caller's assertion reports it.
        TestWait::until([&] { return window.findChild<QQuickItem*>(u"phoneSharingSwitch"_s) != nullptr; });
        return window.findChild<QQuickItem*>(u"phoneSharingSwitch"_s);
    }
    static void click(QQuickWindow&, QQuickItem& item) { ASSERT_TRUE(SettledClick::click(item)) << "never settled"; }

    // Declared before the window so that it is destroyed after it: QML objects must not outlive
    // their engine.
    QQmlApplicationEngine m_engine;
    std::unique_ptr<QObject> m_window;
};

TEST_F(AccountPageRenderTest, SignedOutWithAnError)
{
    QQuickWindow* window = show(make());
    ASSERT_TRUE(window);
    AccountSettings* shown = model(*window);
    ASSERT_TRUE(shown);
    shown->setEmail(u"anne@example.org"_s);
    shown->setPassword(u"motdepasse"_s);
    // The markup is deliberate. The text format checked below must be plain, so that tags in a
    // message are shown as characters and not interpreted.
    container->account()->setLastError(u"<b>Adresse ou mot de passe incorrect.</b>"_s);
    save(*window, u"signed-out-error"_s);
    auto* error = window->findChild<QQuickItem*>(u"accountError"_s);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->property("textFormat").toInt(), int(Qt::PlainText));
}

TEST_F(AccountPageRenderTest, SignedOutAfterTooManyTries)
{
    metadata.route("POST", u"/auth/v1/token"_s,
        FakeResponse::json(R"({"code":429,"error_code":"over_request_rate_limit","msg":"Request rate limit reached"})",
            429));
    QQuickWindow* window = show(make());
    ASSERT_TRUE(window);
    AccountSettings* shown = model(*window);
    ASSERT_TRUE(shown);
    shown->setEmail(u"anne@example.org"_s);
    shown->setPassword(u"motdepasse"_s);
    shown->submit();
    // The picture is taken after the refusal has arrived, so that it shows the message and not the
    // form at work.
    until([&] { return !shown->isWorking() && !shown->lastError().isEmpty(); });
    auto* error = window->findChild<QQuickItem*>(u"accountError"_s);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->property("text").toString(), u"Trop de tentatives de connexion. Réessayez dans quelques minutes."_s);
    save(*window, u"signed-out-too-many"_s);
}

TEST_F(AccountPageRenderTest, SyncingThenFailed)
{
    signIn();
    FakeResponse slow = FakeResponse::json(
        R"({"code":"53300","details":null,"hint":null,"message":"sorry, too many clients already"})", 503);
    // Holds the sync open long enough to check and draw the running state before the failure
    // arrives.
    slow.delay = 600ms;
    metadata.route("GET", u"/rest/v1/vimbo_progress"_s, slow);
    AppContainer& made = make();
    QQuickWindow* window = show(made);
    ASSERT_TRUE(window);
    bool done = false;
    // Keeps the task alive until it ends. The state is checked on the next line without turning
    // the loop, because the sync starts as soon as it is called.
    auto running = TestTasks::markDone(made.sync()->sync(), done);
    ASSERT_EQ(made.sync()->state(), SyncService::State::syncing);
    save(*window, u"syncing"_s);
    until([&] { return done; });
    EXPECT_EQ(made.sync()->state(), SyncService::State::failed);
    save(*window, u"failed"_s);
    auto* failure = window->findChild<QQuickItem*>(u"syncFailure"_s);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->isVisible());
    // The line is made from the status code, so the database's own English message must not reach
    // the user.
    EXPECT_EQ(failure->property("text").toString(), u"Le serveur a répondu 503."_s) << "not the backend's body";
}

// Activity is seen by friends who added each other only, as the activity service sends it.
TEST_F(AccountPageRenderTest, TheActivityNoteSaysOnlyMutualFriendsSeeIt)
{
    signIn();
    QQuickWindow* window = show(make());
    ASSERT_TRUE(window);
    auto* activity = window->findChild<QQuickItem*>(u"activitySection"_s);
    ASSERT_TRUE(activity);
    EXPECT_TRUE(activity->isVisible());
    // Compares the beginning alone, which carries the promise about mutual friends; the rest of
    // the note may change freely.
    EXPECT_TRUE(
        activity->property("footnote")
            .toString()
            .startsWith(u"Seuls vos amis — ceux que vous avez ajoutés et qui vous ont ajouté en retour — voient"_s));
    save(*window, u"signed-in"_s);
}

// Signed in or out, the account page holds the crash reports' switch, which edits the setting.
TEST_F(AccountPageRenderTest, TheCrashReportsSwitchIsWithTheAccount)
{
    AppContainer& made = make();
    QQuickWindow* window = show(made);
    ASSERT_TRUE(window);
    auto* section = window->findChild<QQuickItem*>(u"crashSection"_s);
    ASSERT_TRUE(section);
    EXPECT_TRUE(section->isVisible()) << "signed out";
    auto* row = window->findChild<QQuickItem*>(u"crashSwitch"_s);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->property("label").toString(), u"Signaler les plantages"_s);
    // The setting must start switched on, or the click below would prove nothing when it is found
    // off.
    ASSERT_TRUE(made.settings()->reportCrashes());
    auto* detail = window->findChild<QQuickItem*>(u"settingsDetail"_s);
    ASSERT_TRUE(detail);
    // The section's position is converted to the scrolled content's coordinates, which do not
    // depend on how far the page is scrolled already.
    detail->setProperty(
        "contentY", section->mapToItem(detail->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y());
    save(*window, u"crash-reports"_s);
    QQuickItem* control = nullptr;
    // The row carries the label, while the click must land on the switch inside it. It is
    // recognised by its Qt class name, as it has no object name to search for here.
    for (QQuickItem* child : row->findChildren<QQuickItem*>()) {
        if (child->inherits("QQuickSwitch"))
            control = child;
    }
    ASSERT_TRUE(control);
    click(*window, *control);
    EXPECT_TRUE(TestWait::until([&] { return !made.settings()->reportCrashes(); }));

    window->findChild<SettingsShell*>()->select(u"synchronisation"_s);
    // Either outcome will do: the section may be gone with its page, or still exist without being
    // visible.
    EXPECT_TRUE(TestWait::until([&] {
        auto* shown = window->findChild<QQuickItem*>(u"crashSection"_s);
        return !shown || !shown->isVisible();
    })) << "not part of what is synchronised";
}

// The server's address is written once, in its field; a line under it says only that none is set.
TEST_F(AccountPageRenderTest, TheServerIsWrittenOnceInItsField)
{
    QQuickWindow* window = show(make());
    ASSERT_TRUE(window);
    window->findChild<SettingsShell*>()->select(u"synchronisation"_s);
    QQuickItem* page = nullptr;
    // The loader replaces its item when the rubrique changes, so the page is looked up again on
    // each try until it holds the server's field.
    ASSERT_TRUE(TestWait::until([&] {
        auto* loader = window->findChild<QQuickItem*>(u"settingsPage"_s);
        page = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
        return page && page->findChild<QQuickItem*>(u"serverField"_s);
    }));
    // The page's own model: the one of the page left may still wait for its deletion.
    auto* shown = page->findChild<AccountSettings*>(u"accountSettings"_s);
    ASSERT_TRUE(shown && shown->hasServer());
    auto* field = page->findChild<QQuickItem*>(u"serverField"_s);
    auto* detail = window->findChild<QQuickItem*>(u"settingsDetail"_s);
    ASSERT_TRUE(detail);
    // Stops 200 pixels short of the field, so that the picture also shows what stands above it.
    detail->setProperty(
        "contentY", field->mapToItem(detail->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y() - 200);
    save(*window, u"server"_s);
    EXPECT_EQ(field->property("text").toString(), shown->server());
    EXPECT_FALSE(Legibility::texts(window->contentItem()).contains(shown->server())) << "not again under the field";

    // Clears the address through the model, to show that the field follows it and that the missing
    // server is mentioned exactly once.
    shown->chooseServer(QString());
    ASSERT_FALSE(shown->hasServer());
    EXPECT_EQ(field->property("text").toString(), QString());
    EXPECT_EQ(Legibility::texts(window->contentItem()).count(u"Aucun serveur configuré"_s), 1);
}

TEST_F(AccountPageRenderTest, ThePhoneSwitchStartsAndStopsTheServer)
{
    signIn();
    AppContainer& made = make();
    QQuickWindow* window = show(made);
    ASSERT_TRUE(window);
    QQuickItem* toggle = phoneSwitch(*window);
    ASSERT_TRUE(toggle);
    auto* status = window->findChild<QQuickItem*>(u"phoneSharingStatus"_s);
    ASSERT_TRUE(status);
    // Nothing is said about sharing while it is off.
    EXPECT_FALSE(status->isVisible());

    click(*window, *toggle);
    // The setting changes with the click itself, whereas the server needs the loop to turn before
    // it runs.
    EXPECT_TRUE(made.settings()->shareOnLocalNetwork());
    until([&] { return made.localServer()->isRunning(); });
    EXPECT_TRUE(toggle->property("checked").toBool());
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->property("text").toString(), unannounced(made.localServer()->port()));
    save(*window, u"phone-ready"_s);

    click(*window, *toggle);
    // Waits for the server to stop, not just for the setting, since the status line depends on
    // both.
    until([&] { return !made.localServer()->isRunning(); });
    EXPECT_FALSE(made.settings()->shareOnLocalNetwork());
    EXPECT_FALSE(status->isVisible());
}

TEST_F(AccountPageRenderTest, AServerThatCouldNotStartSaysWhy)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost));
    // As in the model's test above, the port is taken and the preference set before the container
    // is made.
    options.server.port = taken.serverPort();
    prefer([](AppSettings& settings, UserDefaults&) { settings.setShareOnLocalNetwork(true); });
    QQuickWindow* window = show(make());
    ASSERT_TRUE(window);
    QQuickItem* toggle = phoneSwitch(*window);
    ASSERT_TRUE(toggle);
    // The switch shows what the user asked for, not whether the server runs: it stays on, and the
    // status line explains the failure.
    EXPECT_TRUE(toggle->property("checked").toBool());
    auto* status = window->findChild<QQuickItem*>(u"phoneSharingStatus"_s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(status->property("text").toString().startsWith(u"Le serveur n'a pas pu démarrer : "_s));
    save(*window, u"phone-failed"_s);
}

} // namespace
