// The first run's screens drawn offscreen at the main window's smallest and usual sizes, in their
// empty, refused and working states, to PNG files (tests/data/screens in the build folder) to be
// looked at; what each shows is checked on the way.
#include "AccountFixture.h"
#include "Onboarding/OnboardingModel.h"
#include "Persistence/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "QmlScene.h"
#include "QuickTree.h"
#include "Services/Account/SocialService.h"
#include "Store/LibraryStore.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Puts the wizard and the password recovery sheet into one state after another and saves pictures
// of them. Most tests run a round per size: they make new services and a new scene, steer the step
// through model() or through the form object's properties and invokable methods, check what
// named() and textOf() find, then call save(). The settings belong to the fixture and outlive a
// round, so a test that depends on their first state has to put it back at the start of the round.
const QSize Sizes[] = { QSize(1060, 680), QSize(1360, 880) };

// QSize(1060, 680) gives "1060x680". As the end of a file name, it keeps the second size from
// overwriting the first one's pictures.
QString sizeName(QSize size)
{
    return u"%1x%2"_s.arg(size.width()).arg(size.height());
}

class OnboardingRenderTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        // The folder is really created on disk, and its long name puts the shortening of the text
        // to the test in the pictures.
        m_films = m_sandbox.path(u"Vidéos/Films de vacances avec un nom de dossier assez long pour être coupé"_s);
        QDir().mkpath(m_films);
    }
    /// The wizard in a window of `size`, moved to its step by `toStep`.
    QQuickItem* wizard(QmlScene& scene, QSize size)
    {
        QQuickItem* view = scene.showFile(u"Onboarding/OnboardingView.qml"_s,
            { { u"width"_s, size.width() }, { u"height"_s, size.height() },
                { u"account"_s, QVariant::fromValue(m_account.get()) },
                { u"social"_s, QVariant::fromValue(m_social.get()) },
                { u"settings"_s, QVariant::fromValue(&m_settings) },
                { u"store"_s, QVariant::fromValue(static_cast<LibraryStore*>(nullptr)) } });
        EXPECT_TRUE(view);
        return view;
    }
    // Dereferences the property without a check, so callers assert the view first.
    static OnboardingModel& model(QQuickItem* view) { return *view->property("wizard").value<OnboardingModel*>(); }
    // Returns the first visible item of that name, or null; hidden items that share the name are
    // passed over.
    static QQuickItem* named(QQuickItem* view, const QString& name)
    {
        for (QQuickItem* found : QuickTree::named(view, name)) {
            if (found->isVisible())
                return found;
        }
        return nullptr;
    }
    // A missing item reads as an empty text, so an expected text that is not shown fails the
    // comparison instead of crashing the test.
    static QString textOf(QQuickItem* view, const QString& name)
    {
        QQuickItem* item = named(view, name);
        return item ? item->property("text").toString() : QString();
    }
    void save(QmlScene& scene, const QString& name)
    {
        // Without this pause the picture could catch the step half faded or the card between two
        // widths.
        QTest::qWait(450); // the card's width and the step's fade
        scene.save(name);
    }

    AppSettings m_settings { m_defaults };
    QString m_films;
};

TEST_F(OnboardingRenderTest, FoldersAndCleanupSteps)
{
    makeServices();
    for (const QSize size : Sizes) {
        // The round before leaves a folder chosen, and with it the button to continue would
        // already be enabled.
        m_settings.setMoviesFolderPath(std::nullopt);
        QmlScene scene(nullptr, size);
        QQuickItem* view = wizard(scene, size);
        ASSERT_TRUE(view);
        EXPECT_EQ(model(view).stepName(), u"folders"_s);
        EXPECT_FALSE(named(view, u"foldersContinue"_s)->isEnabled());
        save(scene, u"onboarding-folders-"_s + sizeName(size));

        // The folder is set while the step is on display: the button has to follow the settings
        // without the view being loaded again.
        m_settings.setMoviesFolder(QUrl::fromLocalFile(m_films));
        EXPECT_TRUE(named(view, u"foldersContinue"_s)->isEnabled());
        save(scene, u"onboarding-folders-chosen-"_s + sizeName(size));

        model(view).leaveFolders();
        m_settings.setAutoCleanupDays(7);
        ASSERT_TRUE(named(view, u"cleanup7"_s));
        save(scene, u"onboarding-cleanup-"_s + sizeName(size));
    }
}

TEST_F(OnboardingRenderTest, AccountStepEmptyRefusedSentAndWorking)
{
    m_server.route("POST", u"/auth/v1/token"_s, FakeResponse { 200, {}, {}, {}, true });
    m_server.route("POST", u"/auth/v1/recover"_s, FakeResponse::json("{}"));
    for (const QSize size : Sizes) {
        // Made anew for each size, because a round ends with a sign-in still under way.
        makeServices();
        QmlScene scene(nullptr, size);
        QQuickItem* view = wizard(scene, size);
        ASSERT_TRUE(view);
        model(view).cleanupDone();
        ASSERT_TRUE(named(view, u"accountButton"_s));
        EXPECT_FALSE(named(view, u"accountButton"_s)->isEnabled());
        save(scene, u"onboarding-account-"_s + sizeName(size));

        // The error is set on the service directly, so no request has to fail for its text to
        // appear.
        m_account->setLastError(u"Adresse ou mot de passe incorrect."_s);
        EXPECT_EQ(textOf(view, u"accountMessage"_s), u"Adresse ou mot de passe incorrect."_s);
        save(scene, u"onboarding-account-error-"_s + sizeName(size));
        const QString tooMany = u"Trop de tentatives de connexion. Réessayez dans quelques minutes."_s;
        m_account->setLastError(tooMany);
        EXPECT_EQ(textOf(view, u"accountMessage"_s), tooMany);
        save(scene, u"onboarding-account-too-many-"_s + sizeName(size));
        // Cleared so that the refusal does not show in the pictures that follow.
        m_account->setLastError(std::nullopt);

        auto* form = named(view, u"accountButton"_s)->parentItem()->property("form").value<QObject*>();
        ASSERT_TRUE(form);
        // The link turns the form to the forgotten password, so the first submit() goes to the
        // recovery route and ends with the sent block. After backToSignIn the same call signs in,
        // with the e-mail still filled in from before.
        QMetaObject::invokeMethod(form, "followLink");
        form->setProperty("email", u"elodie@exemple.fr"_s);
        QMetaObject::invokeMethod(form, "submit");
        until([&] { return named(view, u"sentBlock"_s) != nullptr; });
        save(scene, u"onboarding-account-sent-"_s + sizeName(size));

        QMetaObject::invokeMethod(form, "backToSignIn");
        form->setProperty("password", u"motdepasse"_s);
        QMetaObject::invokeMethod(form, "submit");
        // Checked without waiting: the progress must be there as soon as the form is submitted.
        ASSERT_TRUE(named(view, u"stepProgress"_s)) << "the button shows the work";
        save(scene, u"onboarding-account-working-"_s + sizeName(size));
    }
}

// Nobody has used the program here yet: the account step welcomes, also once the folders the
// wizard asked for are known, and after a quit with the folders chosen and nobody signed in. One who
// signed out keeps the folders, and is welcomed back.
TEST_F(OnboardingRenderTest, TheAccountStepWelcomesANewcomerAndWelcomesBackWhoSignedOut)
{
    struct Launch
    {
        bool foldersChosen;
        bool signedOut;
    };
    // The signed-out launch has to come last. The mark set for it is not taken back in the loop,
    // and would make returning users of the newcomers.
    for (const auto [foldersChosen, signedOut] :
        { Launch { false, false }, Launch { true, false }, Launch { true, true } }) {
        SCOPED_TRACE(foldersChosen ? (signedOut ? "signed out" : "folders chosen, nobody signed in") : "first launch");
        m_settings.setMoviesFolderPath(foldersChosen ? std::optional<QString>(m_films) : std::nullopt);
        if (signedOut)
            m_settings.markSignedInHere();
        makeServices();
        QmlScene scene(nullptr, Sizes[1]);
        QQuickItem* view = wizard(scene, Sizes[1]);
        ASSERT_TRUE(view);
        // Chosen in all three cases once the wizard is open: a folder picked on the way to the
        // account step must not change the greeting.
        m_settings.setMoviesFolderPath(m_films);
        model(view).leaveFolders();
        model(view).cleanupDone();
        ASSERT_TRUE(named(view, u"accountButton"_s));
        auto* form = named(view, u"accountButton"_s)->parentItem()->property("form").value<QObject*>();
        ASSERT_TRUE(form);
        save(scene, signedOut ? u"onboarding-account-returning"_s : u"onboarding-account-first-launch"_s);

        EXPECT_EQ(form->property("title").toString(), signedOut ? u"Content de vous revoir"_s : u"Bienvenue"_s);
        EXPECT_EQ(textOf(view, u"stepSubtitle"_s),
            signedOut ? u"Avec votre @ ou votre adresse. Il garde votre médiathèque d'un ordinateur à l'autre."_s
                      : u"Connectez‑vous avec votre @ ou votre adresse, ou créez un compte\u00a0: il garde votre "
                        u"médiathèque d'un ordinateur à l'autre."_s);
        // Segment 1 is creating an account, whose title is the same for a newcomer and for someone
        // coming back.
        QMetaObject::invokeMethod(form, "pick", Q_ARG(int, 1));
        EXPECT_EQ(form->property("title").toString(), u"Votre compte"_s);
    }
}

TEST_F(OnboardingRenderTest, HandleStepEmptyTakenAndWorking)
{
    storeSession();
    // The first claim gets the 409, the next one the second answer. 23505 is PostgreSQL's code for
    // a unique violation, which the step reports as a handle already taken.
    m_server.routeSequence("POST", u"/rest/v1/vimbo_profiles"_s,
        { FakeResponse::json(R"({"code":"23505","message":"duplicate key"})", 409),
            FakeResponse { 200, {}, {}, {}, true } });
    for (const QSize size : Sizes) {
        makeServices();
        QmlScene scene(nullptr, size);
        QQuickItem* view = wizard(scene, size);
        ASSERT_TRUE(view);
        until([&] { return model(view).stepName() == u"handle"_s; }); // signed in without a profile
        save(scene, u"onboarding-handle-"_s + sizeName(size));

        auto* form = named(view, u"claimButton"_s)->parentItem()->property("form").value<QObject*>();
        ASSERT_TRUE(form);
        form->setProperty("handle", u"Élodie M."_s);
        // Reading the property back gives the normalised handle: the accent, the capitals, the
        // space and the full stop are gone.
        EXPECT_EQ(form->property("handle").toString(), u"elodiem"_s);
        // Only the first round claims twice, since the refusal stands once in the sequence. The
        // second claim also shows that a refused handle can be sent again.
        if (size == Sizes[0]) {
            QMetaObject::invokeMethod(form, "claim");
            until([&] { return !m_social->isWorking(); });
            EXPECT_EQ(textOf(view, u"handleMessage"_s), u"@elodiem est déjà pris. Essayez‑en un autre."_s);
            save(scene, u"onboarding-handle-taken-"_s + sizeName(size));
        }
        QMetaObject::invokeMethod(form, "claim");
        ASSERT_TRUE(named(view, u"stepProgress"_s));
        save(scene, u"onboarding-handle-working-"_s + sizeName(size));
    }
}

TEST_F(OnboardingRenderTest, RecoverySheet)
{
    m_server.route("PUT", u"/auth/v1/user"_s, FakeResponse { 200, {}, {}, {}, true });
    for (const QSize size : Sizes) {
        makeServices();
        // Set before the sheet is created, so that it opens with a recovery already pending.
        m_account->setPendingRecovery(u"jeton"_s);
        QmlScene scene(nullptr, size);
        // A canvas of the window's size is laid down first as the background, because the sheet
        // covers only part of the window.
        scene.show("VimboCanvas { width: " + QByteArray::number(size.width())
            + "; height: " + QByteArray::number(size.height()) + " }");
        QQuickItem* sheet = scene.showFile(
            u"Onboarding/RecoverySheet.qml"_s, { { u"account"_s, QVariant::fromValue(m_account.get()) } });
        ASSERT_TRUE(sheet);
        // Half of the free width goes on the left: a sheet 400 wide in a window of 1060 would
        // start at 330.
        sheet->setX((size.width() - sheet->width()) / 2);
        sheet->setY(80);
        save(scene, u"recovery-sheet-"_s + sizeName(size));

        // Both entries have six characters and differ only in the last one, so the message can
        // only be about the mismatch and not about the length.
        named(sheet, u"newPassword"_s)->setProperty("text", u"secret"_s);
        named(sheet, u"repeatedPassword"_s)->setProperty("text", u"secrex"_s);
        EXPECT_EQ(textOf(sheet, u"recoveryMessage"_s), u"Les deux ne correspondent pas."_s);
        save(scene, u"recovery-sheet-mismatch-"_s + sizeName(size));

        named(sheet, u"repeatedPassword"_s)->setProperty("text", u"secret"_s);
        // Called once the two entries match again; the progress is expected at once, with no wait
        // in between.
        QMetaObject::invokeMethod(sheet->property("form").value<QObject*>(), "change");
        ASSERT_TRUE(named(sheet, u"stepProgress"_s));
        save(scene, u"recovery-sheet-working-"_s + sizeName(size));
    }
}

} // namespace
