// The first run in the real main window, its backend the test peer over a fresh copy of the
// backend's database: from the folders to the library, a taken handle, a sign-out from the handle
// step, a new password set from the recovery e-mail's link, and a second computer of an account
// that brings the account's marks in. PNG files of the steps go to tests/data/screens in the build
// folder.
#include "AppContainerFixture.h"
#include "AppSingleton.h"
#include "AppTestSupport.h"
#include "BackendCluster.h"
#include "BackendPeer.h"
#include "Components/QmlTheme.h"
#include "DriveTask.h"
#include "GeneratedFiles.h"
#include "Models/MediaKey.h"
#include "Persistence/AppSettings.h"
#include "Persistence/SecretStore.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "QuickTree.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SocialService.h"
#include "Services/Account/SupabaseClient.h"
#include "Services/Account/SyncRows.h"
#include "Services/Account/SyncService.h"
#include "Settings/AccountSettings.h"
#include "SettledClick.h"
#include "Store/LibraryStore.h"
#include "TestWait.h"
#include "Welcome/FolderPicker.h"

#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Links in the plugin of the statically built QML module, without which the engine would not find
// its types. The macro has to stand outside any namespace.
Q_IMPORT_QML_PLUGIN(VimboPlugin)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString Password = u"motdepasse"_s;

// Drives the program through its window as a user would, while `m_client` works on the same
// backend from outside. Preferences, secrets and the peer's address are settled before open(),
// because open() builds the container that the window runs on. Most helpers look items up by name
// at each call and keep no pointer between steps.
class FirstRunTest : public AppContainerFixture
{
protected:
    /// The peer on a database of the test's own; the program's backend is the peer.
    void startPeer(BackendPeer::Options peerOptions = {})
    {
        QString error;
        const QString database = BackendCluster::freshDatabase(error);
        ASSERT_FALSE(database.isEmpty()) << error.toStdString();
        m_peer = std::make_unique<BackendPeer>(
            BackendCluster::get(error)->connectionInfo(database).toUtf8(), std::move(peerOptions));
        ASSERT_TRUE(m_peer->start(error)) << error.toStdString();
        // The address is read from the peer once it has started, and stored before open() makes
        // the container.
        prefer([&](AppSettings&, UserDefaults& defaults) {
            defaults.setValue(u"account.url"_s, m_peer->baseUrl());
        });
        ASSERT_TRUE(SecretStore::set(BackendPeer::apiKey(), u"supabase"_s));
        // This client is separate from the container's, so accounts and rows made through it leave
        // the program signed out.
        m_client = std::make_unique<SupabaseClient>(m_peer->baseUrl(), BackendPeer::apiKey(), Clock::system());
    }

    QQuickWindow& open()
    {
        // make() comes first because the next lines use the container. The singleton and the theme
        // are in place before the load, since the QML may read them while it is being created.
        make();
        AppSingleton::install(engine, *container);
        QmlTheme::follow(engine, *container->settings());
        engine.load(QUrl(u"qrc:/qt-project.org/imports/Vimbo/Main.qml"_s));
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
        EXPECT_TRUE(window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return *window;
    }

    /// The wizard while the gate shows it.
    [[nodiscard]] QQuickItem* wizardView() const
    {
        // value(0) gives null when nothing has that name. The gate's `item` counts as the wizard
        // only if it declares a `wizard` property; anything else the gate holds gives null here.
        QQuickItem* gate = QuickTree::named(window->contentItem(), u"gateScreen"_s).value(0);
        auto* shown = gate ? gate->property("item").value<QQuickItem*>() : nullptr;
        return shown && shown->property("wizard").isValid() ? shown : nullptr;
    }
    // The current step's name, or an empty string when no wizard is shown. The tests therefore use
    // an empty step as the sign that the wizard is absent.
    [[nodiscard]] QString step() const
    {
        QQuickItem* view = wizardView();
        QObject* wizard = view ? view->property("wizard").value<QObject*>() : nullptr;
        return wizard ? wizard->property("stepName").toString() : QString();
    }
    // Polls, because a step may change only after a scan or an answer from the backend. It returns
    // false if the wait runs out, and the caller asserts on that.
    [[nodiscard]] bool reaches(const QString& name) const
    {
        return TestWait::until([&] { return step() == name; });
    }
    [[nodiscard]] bool libraryShown() const
    {
        QQuickItem* root = QuickTree::named(window->contentItem(), u"rootView"_s).value(0);
        // A visible root view is not enough: the wizard must be gone too.
        return root && root->isVisible() && !wizardView();
    }

    /// The visible item of that name, in the window or in a sheet over it.
    [[nodiscard]] QQuickItem* shown(const QString& name) const
    {
        // Items of the same name that are hidden are passed over, and the first visible one wins.
        // Null means that none is visible, which the tests also use to check that a sheet has
        // closed.
        for (QQuickItem* root : { window->contentItem() }) {
            for (QQuickItem* found : QuickTree::named(root, name)) {
                if (found->isVisible())
                    return found;
            }
        }
        return nullptr;
    }
    // `at` is a point in the target's own coordinates, for controls where the place of the click
    // matters, such as the segments in signUp().
    void click(QQuickItem* target, std::optional<QPointF> at = std::nullopt)
    {
        ASSERT_TRUE(target);
        ASSERT_TRUE(SettledClick::click(*target, Qt::LeftButton, at)) << "never settled";
    }
    void clickNamed(const QString& name)
    {
        QQuickItem* target = nullptr;
        // The item is looked up again on each poll, so one that was replaced meanwhile is not
        // clicked through an old pointer. A button still disabled is waited for, which lets
        // callers click "foldersContinue" right after choosing a folder.
        ASSERT_TRUE(TestWait::until([&] { return (target = shown(name)) && target->isEnabled(); }))
            << name.toStdString();
        click(target);
    }
    /// Types into the text field inside the item of that name, as a user would.
    void type(const QString& name, const QString& text)
    {
        QQuickItem* field = shown(name);
        ASSERT_TRUE(field) << name.toStdString();
        // The named item may be the text input itself or a field wrapped around one. In the second
        // case the inner names are tried in turn and the first match is kept. The check by class
        // name needs no private Qt Quick header.
        QQuickItem* input = field->inherits("QQuickTextInput") ? field : nullptr;
        for (const QString& inner : { u"fieldInput"_s, u"passwordInput"_s, u"recoveryInput"_s }) {
            if (!input)
                input = QuickTree::named(field, inner).value(0);
        }
        ASSERT_TRUE(input) << name.toStdString();
        // Key events go to the window and from there to the item with active focus, so the focus
        // has to be set first.
        input->forceActiveFocus();
        // Each character is sent as the event's text with an unknown key, so letters with no key
        // code of their own, such as "É", arrive too. Nothing is cleared beforehand: the text is
        // added to what the field already holds.
        for (const QChar typed : text)
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(typed), Qt::NoModifier);
    }
    // A missing item and an empty text both give an empty string, so waiting for a non-empty text
    // also waits for the item to appear.
    [[nodiscard]] QString textOf(const QString& name) const
    {
        QQuickItem* item = shown(name);
        return item ? item->property("text").toString() : QString();
    }
    void save(const QString& name) { AppTest::saveScreen(*window, name); }

    /// From the folders (films chosen through the step's picker) through the clean-up to the
    /// account step.
    void reachAccountStep()
    {
        ASSERT_TRUE(reaches(u"folders"_s));
        auto* picker = wizardView()->findChild<FolderPicker*>();
        ASSERT_TRUE(picker);
        // mkpath() succeeds on a folder that already exists and leaves its content alone, so a
        // test may put a video there beforehand and have it found by the scan. The folder is
        // handed straight to the picker, with no dialog to work.
        const QString films = sandbox.path(u"Bibliothèque/Films"_s);
        QDir().mkpath(films);
        ASSERT_TRUE(picker->chooseMovies(QUrl::fromLocalFile(films)));
        clickNamed(u"foldersContinue"_s);
        ASSERT_TRUE(reaches(u"cleanup"_s));
        clickNamed(u"cleanupContinue"_s);
        ASSERT_TRUE(reaches(u"account"_s));
    }
    /// From the folders step, whatever it holds, through the clean-up to a sign-in as `identifier`.
    void continueAndSignIn(const QString& identifier)
    {
        // Waits until the button is enabled, so it fails here if the step holds no folder.
        clickNamed(u"foldersContinue"_s);
        ASSERT_TRUE(reaches(u"cleanup"_s));
        clickNamed(u"cleanupContinue"_s);
        ASSERT_TRUE(reaches(u"account"_s));
        type(u"identifierField"_s, identifier);
        type(u"passwordField"_s, Password);
        clickNamed(u"accountButton"_s);
    }
    /// An account made on the form's second segment.
    void signUp(const QString& email)
    {
        QQuickItem* picker = shown(u"modePicker"_s);
        ASSERT_TRUE(picker);
        // Three quarters of the width is the middle of the right half: in a picker 400 wide, x is
        // 300.
        click(picker, QPointF(picker->width() * 0.75, picker->height() / 2));
        type(u"identifierField"_s, email);
        type(u"passwordField"_s, Password);
        clickNamed(u"accountButton"_s);
    }

    /// An account at the peer holding the handle "elodiem", a film in the films folder and no key of
    /// one's own here: the first run, signed in with "@ElodieM" in the account step, reaches the
    /// library. The account's id, empty when it did not.
    QString signInByHandleWithAFilmAndNoKey()
    {
        // A function that returns a value cannot use ASSERT_*, so each failure returns an empty
        // id, which the callers assert on.
        const auto account = TestTasks::finish(m_client->signUp(u"elodie@exemple.fr"_s, Password));
        if (!account.ok())
            return {};
        // The profile row is what lets a sign-in go on to the library; an account without one is
        // stopped at the handle step.
        const QJsonArray rows { QJsonObject { { u"user_id"_s, account->userID }, { u"handle"_s, u"elodiem"_s } } };
        if (!TestTasks::finish(m_client->insertRows(rows, u"vimbo_profiles"_s, *account)).ok())
            return {};
        // Emptied before open(), so the container starts without keys and the film's lookup has to
        // go through the backend's relays.
        prefer([](AppSettings& settings, UserDefaults&) {
            settings.setTmdbKey(QString());
            settings.setOmdbKey(QString());
        });
        QDir().mkpath(sandbox.path(u"Bibliothèque/Films"_s));
        // Written before the folder is chosen, so that the scan which follows the choice finds it.
        AppTest::writeVideo(sandbox.path(u"Bibliothèque/Films/Dune.2021.1080p.WEB-DL.x264-GRP.mkv"_s));
        open();
        reachAccountStep();
        // The stored handle is "elodiem": the sign-in has to drop the "@" and ignore the capitals
        // to match it.
        type(u"identifierField"_s, u"@ElodieM"_s);
        type(u"passwordField"_s, Password);
        clickNamed(u"accountButton"_s);
        // Allows more time than the default wait. On a failure the form's own message goes into
        // the report, as it tells why the sign-in was refused.
        if (!TestWait::until([&] { return libraryShown(); }, 60s)) {
            ADD_FAILURE() << textOf(u"accountMessage"_s).toStdString();
            return {};
        }
        // Compares the ids, so a handle resolved to some other account counts as a failure.
        return container->account()->session()->userID == account->userID ? account->userID : QString();
    }

    /// The link of the last e-mail of `kind` to `recipient`, followed once: where the peer sends
    /// the browser.
    [[nodiscard]] QString mailedLinkTarget(const QString& recipient, const QString& kind) const
    {
        QString link;
        for (const QJsonValue mail :
            QJsonDocument::fromJson(fetch(m_peer->baseUrl() + u"/peer/outbox"_s).second).array()) {
            // No early exit: each match overwrites the one before, so the last in the outbox's
            // order is kept.
            if (mail[u"recipient"_s] == recipient && mail[u"kind"_s] == kind)
                link = mail[u"link"_s].toString();
        }
        // `first` is the Location header, not the body. The result is empty when no mail matches
        // or when the answer redirects nowhere.
        return link.isEmpty() ? QString() : fetch(link).first;
    }

    // Members are destroyed in reverse order, so the engine and the client go while the peer still
    // exists.
    std::unique_ptr<BackendPeer> m_peer;
    std::unique_ptr<SupabaseClient> m_client;
    QQmlApplicationEngine engine;
    // Owned by the engine as its root object, and null until open() has run.
    QQuickWindow* window = nullptr;

private:
    /// A GET with the peer's key, redirects not followed: the Location and the body.
    static std::pair<QString, QByteArray> fetch(const QString& address)
    {
        QNetworkAccessManager network;
        // Qt 6 follows redirects by default, and the Location would then be lost. Here the address
        // itself is wanted, and it may have the program's own scheme, which a network request
        // cannot open.
        network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        QNetworkRequest request { QUrl(address) };
        request.setRawHeader("apikey", BackendPeer::apiKey().toUtf8());
        QNetworkReply* reply = network.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Makes the request blocking. `finished` is emitted for failed requests as well, so the
        // loop ends either way.
        loop.exec();
        std::pair<QString, QByteArray> answer { QString::fromUtf8(reply->rawHeader("Location")), reply->readAll() };
        reply->deleteLater();
        return answer;
    }
};

TEST_F(FirstRunTest, ANewUserGoesFromTheFoldersToTheLibraryWithTheHandleClaimed)
{
    startPeer();
    open();
    ASSERT_TRUE(reaches(u"folders"_s));
    EXPECT_FALSE(shown(u"foldersContinue"_s)->isEnabled()) << "no folder yet";
    save(u"first-run-folders"_s);

    ASSERT_TRUE(wizardView()->findChild<FolderPicker*>());
    const QString films = sandbox.path(u"Bibliothèque/Films"_s);
    QDir().mkpath(films);
    ASSERT_TRUE(wizardView()->findChild<FolderPicker*>()->chooseMovies(QUrl::fromLocalFile(films)));
    // The same button that was disabled above becomes enabled once a folder is chosen, with no
    // other action.
    ASSERT_TRUE(TestWait::until([&] { return shown(u"foldersContinue"_s)->isEnabled(); }));
    save(u"first-run-folders-chosen"_s);
    clickNamed(u"foldersContinue"_s);

    ASSERT_TRUE(reaches(u"cleanup"_s));
    clickNamed(u"cleanup7"_s);
    EXPECT_EQ(container->settings()->autoCleanupDays(), 7);
    // Read through a new UserDefaults rather than the running settings, which shows that the click
    // itself stored the value.
    EXPECT_EQ(UserDefaults().integerValue(u"downloads.cleanupDays"_s), 7) << "stored before \"Continuer\"";
    save(u"first-run-cleanup"_s);
    clickNamed(u"cleanupContinue"_s);

    ASSERT_TRUE(reaches(u"account"_s));
    save(u"first-run-account"_s);
    signUp(u"elodie@exemple.fr"_s);

    ASSERT_TRUE(reaches(u"handle"_s));
    EXPECT_TRUE(container->account()->isSignedIn());
    // The field cleans what is typed: "É" loses its accent and its capital, "M" becomes "m", and
    // the space and the full stop are dropped, which leaves "elodiem".
    type(u"handleInput"_s, u"Élodie M."_s);
    EXPECT_EQ(textOf(u"handleInput"_s), u"elodiem"_s);
    type(u"displayNameField"_s, u"Élodie"_s);
    save(u"first-run-handle"_s);
    clickNamed(u"claimButton"_s);

    ASSERT_TRUE(TestWait::until([&] { return libraryShown(); }));
    // The library alone would not prove the claim: the profile must hold the cleaned handle, and
    // the display name with its accent intact.
    ASSERT_TRUE(container->social()->profile());
    EXPECT_EQ(container->social()->profile()->handle, u"elodiem"_s);
    EXPECT_EQ(container->social()->profile()->displayName, u"Élodie"_s);
    save(u"first-run-library"_s);
}

TEST_F(FirstRunTest, ATakenHandleSaysSoAndSigningOutLeadsBackToTheAccountStep)
{
    startPeer();
    // Another account takes the handle through the outside client before the program starts, so
    // the refusal comes from the backend's data.
    const auto other = TestTasks::finish(m_client->signUp(u"premier@exemple.fr"_s, Password));
    ASSERT_TRUE(other.ok());
    const QJsonArray rows { QJsonObject { { u"user_id"_s, other->userID }, { u"handle"_s, u"elodiem"_s } } };
    ASSERT_TRUE(TestTasks::finish(m_client->insertRows(rows, u"vimbo_profiles"_s, *other)).ok());
    open();
    reachAccountStep();
    signUp(u"elodie@exemple.fr"_s);
    ASSERT_TRUE(reaches(u"handle"_s));

    type(u"handleInput"_s, u"elodiem"_s);
    clickNamed(u"claimButton"_s);

    ASSERT_TRUE(TestWait::until([&] { return textOf(u"handleMessage"_s) != QString(); }));
    EXPECT_EQ(textOf(u"handleMessage"_s), u"@elodiem est déjà pris. Essayez‑en un autre."_s);
    EXPECT_TRUE(shown(u"claimButton"_s)->isEnabled()) << "another try is allowed";
    EXPECT_FALSE(libraryShown());
    save(u"first-run-handle-taken"_s);

    // The account exists by now, only its handle is missing. Signing out here goes back to the
    // account step and keeps the folders, whereas signing out from the library starts a new wizard
    // at the folders.
    clickNamed(u"signOutLink"_s);
    ASSERT_TRUE(reaches(u"account"_s));
    EXPECT_FALSE(container->account()->isSignedIn());
}

TEST_F(FirstRunTest, TheRecoveryLinkOpensTheSheetAndTheNewPasswordSignsIn)
{
    startPeer();
    // Made without a profile row, which decides where the sign-in at the end of the test arrives.
    ASSERT_TRUE(TestTasks::finish(m_client->signUp(u"oubli@exemple.fr"_s, Password)).ok());
    open();
    reachAccountStep();
    clickNamed(u"accountLink"_s); // "Mot de passe oublié ?"
    type(u"identifierField"_s, u"oubli@exemple.fr"_s);
    clickNamed(u"accountButton"_s);
    ASSERT_TRUE(TestWait::until([&] { return shown(u"sentBlock"_s) != nullptr; }));
    save(u"first-run-account-sent"_s);

    const QString target = mailedLinkTarget(u"oubli@exemple.fr"_s, u"recovery"_s);
    ASSERT_TRUE(target.startsWith(u"vimbo:"_s)) << target.toStdString();
    // Hands the program the address to which the backend redirects the browser, as the system
    // would on opening a `vimbo:` link.
    container->openLink(QUrl(target));
    ASSERT_TRUE(TestWait::until([&] { return shown(u"newPassword"_s) != nullptr; }));
    type(u"newPassword"_s, u"nouveau-secret"_s);
    type(u"repeatedPassword"_s, u"nouveau-secret"_s);
    save(u"first-run-recovery-sheet"_s);
    clickNamed(u"changePassword"_s);
    // The pending recovery is cleared first and the sheet is checked afterwards, so a failure
    // tells a refused password from a sheet that stayed open.
    ASSERT_TRUE(TestWait::until([&] { return !container->account()->pendingRecovery(); }));
    ASSERT_TRUE(TestWait::until([&] { return shown(u"newPassword"_s) == nullptr; })) << "the sheet closes";

    // Changing the password signs nobody in: the form returns to the sign-in, with a message that
    // says so.
    clickNamed(u"backToSignIn"_s);
    EXPECT_EQ(textOf(u"accountMessage"_s), u"Mot de passe changé. Connectez‑vous avec le nouveau."_s);
    // Only the password is typed, because the form still holds the address entered for the
    // recovery.
    type(u"passwordField"_s, u"nouveau-secret"_s);
    clickNamed(u"accountButton"_s);
    // The account has no handle yet, so an accepted password leads to this step and not to the
    // library.
    ASSERT_TRUE(reaches(u"handle"_s));
    EXPECT_TRUE(container->account()->isSignedIn());
}

// A film already marked on another computer: signing in on the first run brings its favourite
// and its progress in, and the account page tells of the sync, with no "Synchroniser" pressed.
TEST_F(FirstRunTest, SigningInOnASecondComputerBringsTheAccountsMarksIn)
{
    startPeer();
    const auto anne = TestTasks::finish(m_client->signUp(u"anne@exemple.fr"_s, Password));
    ASSERT_TRUE(anne.ok());
    const QJsonArray profile { QJsonObject { { u"user_id"_s, anne->userID }, { u"handle"_s, u"anne"_s } } };
    ASSERT_TRUE(TestTasks::finish(m_client->insertRows(profile, u"vimbo_profiles"_s, *anne)).ok());
    ASSERT_TRUE(GeneratedFiles::scannableVideo(sandbox.path(u"Bibliothèque/Films/Le Règne animal (2023).mkv"_s)));
    open();
    reachAccountStep();
    // The account step can be reached while the folder is still being scanned, and the key below
    // is made from the scanned item.
    ASSERT_TRUE(TestWait::until([&] { return container->store()->items().size() == 1; })) << "the folder's scan";
    const Media film = container->store()->items().first().media;
    // Built from the film as the scan read it, so the rows below carry the key under which the
    // program looks for its marks.
    const QString key = MediaKey::make(film.kind, film.tmdbID, film.title, film.year);
    // Dated a minute back, so the marks are older than the sign-in that brings them here.
    const QDateTime marked = QDateTime::currentDateTimeUtc().addSecs(-60);
    const UserDataRow favourite { anne->userID, key, true, std::nullopt, 4, std::nullopt, marked };
    ASSERT_TRUE(TestTasks::finish(m_client->insert(QList { favourite }, u"vimbo_user_data"_s, *anne)).ok());
    const ProgressRow progress { anne->userID, key, 0, 0, 1500, 6000, false, 1, marked, marked };
    ASSERT_TRUE(TestTasks::finish(m_client->insert(QList { progress }, u"vimbo_progress"_s, *anne)).ok());

    type(u"identifierField"_s, u"@anne"_s);
    type(u"passwordField"_s, Password);
    clickNamed(u"accountButton"_s);

    ASSERT_TRUE(TestWait::until([&] { return libraryShown(); }));
    // The library may show before the sync has finished, so its end is awaited separately and its
    // failure text is reported if it never comes.
    ASSERT_TRUE(TestWait::until([&] { return container->sync()->lastSync().has_value(); }))
        << container->sync()->failure().toStdString();
    // From here on this local hides the helper shown(), which can no longer be called by its plain
    // name in this test.
    const LibraryItem shown = container->store()->items().first();
    EXPECT_TRUE(shown.userData.favorite);
    EXPECT_EQ(shown.userData.rating, 4);
    ASSERT_FALSE(shown.files.isEmpty());
    EXPECT_EQ(shown.progressFor(shown.files.first()).position, 1500);
    // The settings page's object is used without its QML, so it has to be given the container by
    // hand.
    AccountSettings page;
    page.setContainer(container.get());
    EXPECT_NE(page.syncLabel(), u"Jamais synchronisé"_s);
    save(u"first-run-second-computer"_s);
}

// The backend's three functions as shipped, under Deno behind the peer: the handle signs in, and
// with no key here the film is identified, and rated, through the TMDB and OMDb relays.
TEST_F(FirstRunTest, AHandleSignsInAndTheFilmIsIdentifiedThroughTheRelays)
{
    // One test server plays both services. They are told apart by path: TMDB's calls are under
    // "/3/", while OMDb's go to "/".
    metadata.route("GET", "/3/search/movie", AppTest::jsonFixture(u"tmdb/metadata/search_dune.json"_s));
    metadata.route("GET", "/3/movie/438631", AppTest::jsonFixture(u"tmdb/metadata/movie_438631.json"_s));
    metadata.route("GET", "/", AppTest::jsonFixture(u"omdb/metadata/dune.json"_s));
    const QString services = metadata.baseUrl().toString();
    startPeer(BackendPeer::Options { .tmdbApiBase = services, .omdbApiBase = services });

    const QString userID = signInByHandleWithAFilmAndNoKey();

    ASSERT_FALSE(userID.isEmpty());
    const auto identified = [&] {
        const QList<LibraryItem>& items = container->store()->items();
        // The id comes from TMDB and the rating from OMDb, so both relays must have answered
        // before the wait ends.
        return items.size() == 1 && items.first().media.tmdbID == 438631 && items.first().media.imdbRating;
    };
    ASSERT_TRUE(TestWait::until(identified, 60s));
    EXPECT_EQ(container->store()->items().first().media.imdbRating, 8.0);
    ASSERT_FALSE(metadata.requests().isEmpty());
    for (const RecordedRequest& request : metadata.requests()) {
        const bool omdb = request.path == u"/"_s;
        // The program has no keys here, so a request carrying the relay's key was made by the
        // backend. The name of the parameter differs too: `apikey` for OMDb, `api_key` for TMDB.
        EXPECT_EQ(request.queryValue(omdb ? u"apikey"_s : u"api_key"_s),
            omdb ? BackendPeer::OmdbRelayKey : BackendPeer::TmdbRelayKey)
            << request.target.toStdString();
    }
    const std::optional<BannerMessage>& banner = container->store()->banner();
    // A banner without an action, such as a scan's summary, is allowed; one that asks the user to
    // do something is not.
    EXPECT_TRUE(!banner || banner->actionTitle().isEmpty()) << "nothing for the user to mend";
    save(u"first-run-handle-relayed"_s);
}

// A relay that cannot reach its service is no "no such title": the title says so, and the banner
// gives the way out once.
TEST_F(FirstRunTest, ARelayThatCannotServeIsToldWithTheWayToOnesOwnKeys)
{
    startPeer(); // its relays reach no TMDB: they answer 502

    ASSERT_FALSE(signInByHandleWithAFilmAndNoKey().isEmpty());

    LibraryStore& store = *container->store();
    ASSERT_TRUE(TestWait::until(
        [&] { return store.banner() && store.banner()->text() == LibraryStore::RelayUnavailableText; }, 60s));
    EXPECT_EQ(store.banner()->actionTitle(), LibraryStore::MissingKeyAction);
    // The film stays in the library even though it could not be identified, and carries the reason
    // itself.
    ASSERT_EQ(store.items().size(), 1);
    EXPECT_EQ(store.items().first().media.metadataError, u"Le relais TMDB du serveur est en panne (erreur 502)."_s);
    // The store holding the banner does not prove that it is drawn, so its button is looked for in
    // the window.
    ASSERT_TRUE(TestWait::until([&] { return shown(u"bannerAction"_s) != nullptr; }));
    save(u"first-run-relay-down"_s);
}

// The relay's banner posted in the wizard's folder step is there when the library shows, though the
// second folder's scan reported after it, and stays through a sign-out and a sign-in until the user
// deals with it.
TEST_F(FirstRunTest, TheRelaysBannerPostedInTheWizardIsOnScreenWhenTheLibraryShows)
{
    startPeer(); // its relays reach no TMDB: they answer 502
    // The profile row added below lets the sign-in skip the handle step and go straight to the
    // library.
    const auto account = TestTasks::finish(m_client->signUp(u"lea@exemple.fr"_s, Password));
    ASSERT_TRUE(account.ok());
    const QJsonArray rows { QJsonObject { { u"user_id"_s, account->userID }, { u"handle"_s, u"lea"_s } } };
    ASSERT_TRUE(TestTasks::finish(m_client->insertRows(rows, u"vimbo_profiles"_s, *account)).ok());
    const QString films = sandbox.path(u"Bibliothèque/Films"_s);
    const QString series = sandbox.path(u"Bibliothèque/Séries"_s);
    AppTest::writeVideo(films + u"/Dune.2021.1080p.WEB-DL.x264-GRP.mkv"_s);
    AppTest::writeVideo(series + u"/Severance/Severance.S01E01.1080p.WEB.mkv"_s);
    open();
    LibraryStore& store = *container->store();
    // Looks at what is drawn, not at store.banner(): the store exposes one banner at a time, while
    // the relay's text must stay visible after the summary has left the store.
    const auto bannerShown = [&](const QString& text) {
        for (QQuickItem* found : QuickTree::named(window->contentItem(), u"text"_s)) {
            if (found->isVisible() && found->property("text").toString() == text)
                return true;
        }
        return false;
    };

    ASSERT_TRUE(reaches(u"folders"_s));
    auto* picker = wizardView()->findChild<FolderPicker*>();
    ASSERT_TRUE(picker);
    ASSERT_TRUE(picker->chooseMovies(QUrl::fromLocalFile(films)));
    // Waited for before the second folder is chosen, so that the relay's banner is certain to be
    // posted before the second scan's summary.
    ASSERT_TRUE(TestWait::until(
        [&] { return store.banner() && store.banner()->text() == LibraryStore::RelayUnavailableText; }, 60s));
    ASSERT_TRUE(picker->chooseSeries(QUrl::fromLocalFile(series)));
    ASSERT_TRUE(TestWait::until(
        [&] { return store.banner() && store.banner()->text().startsWith(u"Médiathèque synchronisée"_s); }, 60s))
        << "the second scan's summary covers it";
    // One film in the first folder and one episode in the second: 1 + 1 = 2. Counting the last
    // scan alone would give 1.
    EXPECT_EQ(store.banner()->text().toStdString(), u"Médiathèque synchronisée — 2 ajouts."_s.toStdString())
        << "what both folders brought, not the series folder's alone";
    // An ASSERT_* inside a helper leaves only that helper; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(continueAndSignIn(u"@lea"_s));

    ASSERT_TRUE(TestWait::until([&] { return libraryShown(); }, 60s));
    EXPECT_TRUE(TestWait::until([&] { return bannerShown(LibraryStore::RelayUnavailableText); }));
    // The order matters: the relay's text is seen once, the summary is left to expire, and then
    // the text is checked again.
    EXPECT_TRUE(TestWait::until([&] { return !store.banner(); })) << "the summary goes on its own";
    EXPECT_TRUE(bannerShown(LibraryStore::RelayUnavailableText)) << "what needs mending stays";

    (void)container->account()->signOut();
    // The folders chosen earlier are still set, so the new wizard can be continued without
    // choosing any.
    ASSERT_TRUE(reaches(u"folders"_s)) << "a new wizard";
    ASSERT_NO_FATAL_FAILURE(continueAndSignIn(u"@lea"_s));
    ASSERT_TRUE(TestWait::until([&] { return libraryShown(); }, 60s));
    EXPECT_TRUE(TestWait::until([&] { return bannerShown(LibraryStore::RelayUnavailableText); }))
        << "a new sign-in does not hide it";
}

TEST_F(FirstRunTest, WithoutAServerTheLibraryOpensAtOnce)
{
    // The address is removed before open(), so the container finds no backend to sign in to.
    prefer([](AppSettings&, UserDefaults& defaults) { defaults.remove(u"account.url"_s); });
    useLibraryFolders();
    open();
    EXPECT_TRUE(TestWait::until([&] { return libraryShown(); }));
    // Empty because no wizard is shown, which means that the gate was passed without a step.
    EXPECT_EQ(step(), QString());
}

} // namespace
