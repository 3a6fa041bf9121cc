// The first run's account and handle forms with the keyboard alone: Tab reaches the mode picker,
// the fields and the links, each with its ring; Return submits; the arrows switch the picker.
#include "AccountFixture.h"
#include "KeyboardWalk.h"
#include "Onboarding/OnboardingModel.h"
#include "Persistence/AppSettings.h"
#include "QmlScene.h"
#include "QuickTree.h"
#include "Store/LibraryStore.h"
#include "TestWait.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Sends key events to the whole wizard in an active window and checks which control they reach and
// what they set off. A test makes the services, calls wizard(), moves the model to a step and
// waits until an item of that step is visible; only then does it walk with Tab or press keys.
// Effects are read from the items' properties, from the form object behind them, or from the
// number of requests the fake server has counted.
class OnboardingKeyboardTest : public AccountFixture
{
protected:
    // The services must exist before this call, because their pointers are handed to the view as
    // properties. The store is a null pointer cast to its type, so that the variant still carries
    // LibraryStore*.
    QQuickItem* wizard()
    {
        QQuickItem* view = scene.showFile(u"Onboarding/OnboardingView.qml"_s,
            { { u"width"_s, 1360 }, { u"height"_s, 880 }, { u"account"_s, QVariant::fromValue(m_account.get()) },
                { u"social"_s, QVariant::fromValue(m_social.get()) },
                { u"settings"_s, QVariant::fromValue(&m_settings) },
                { u"store"_s, QVariant::fromValue(static_cast<LibraryStore*>(nullptr)) } });
        // Key presses and focus checks depend on the window being the active one, and activation
        // is asynchronous, hence the wait.
        scene.window().requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&scene.window()));
        return view;
    }
    // Passes over hidden items of the same name and returns null when none is visible. A non-null
    // result therefore also tells that the step is on display, which is what the tests wait for
    // after a change of step.
    static QQuickItem* named(QQuickItem* view, const QString& name)
    {
        for (QQuickItem* found : QuickTree::named(view, name)) {
            if (found->isVisible())
                return found;
        }
        return nullptr;
    }
    void press(Qt::Key key) { QTest::keyClick(&scene.window(), key); }
    // Goes through Latin-1, one key click per character. That is enough for the plain letters and
    // addresses typed here; a character outside Latin-1 would turn into a zero.
    void type(const QString& text)
    {
        for (const QChar letter : text)
            QTest::keyClick(&scene.window(), letter.toLatin1());
    }

    AppSettings m_settings { m_defaults };
    // Declared after the settings so that it is destroyed before them, as the view it shows holds
    // a pointer to them.
    QmlScene scene { nullptr, QSize(1360, 880) };
};

TEST_F(OnboardingKeyboardTest, TheFoldersAndCleanupStepsShowWhereTheKeyboardStands)
{
    makeServices();
    QQuickItem* view = wizard();
    ASSERT_TRUE(view);
    auto* wizardModel = view->property("wizard").value<OnboardingModel*>();
    ASSERT_EQ(wizardModel->stepName(), u"folders"_s);
    const QList<KeyboardWalk::Stop> folders = KeyboardWalk::tabThrough(scene.window());
    EXPECT_TRUE(KeyboardWalk::names(folders).contains(u"moviesChoice"_s))
        << KeyboardWalk::names(folders).join(u", "_s).toStdString();
    // An empty result means that no stop lacks its focus ring; on a failure the comparison prints
    // what was returned.
    EXPECT_EQ(KeyboardWalk::withoutRing(folders), "");

    wizardModel->leaveFolders();
    // The model changes step at once, but the new step's items may take a moment to show, so the
    // walk must not start before one of them is visible.
    ASSERT_TRUE(TestWait::until([&] { return named(view, u"cleanup7"_s) != nullptr; }));
    const QList<KeyboardWalk::Stop> cleanup = KeyboardWalk::tabThrough(scene.window());
    EXPECT_TRUE(KeyboardWalk::names(cleanup).contains(u"cleanup7"_s))
        << KeyboardWalk::names(cleanup).join(u", "_s).toStdString();
    EXPECT_EQ(KeyboardWalk::withoutRing(cleanup), "");
}

TEST_F(OnboardingKeyboardTest, TheAccountFormGoesByTheKeyboardAlone)
{
    m_server.route("POST", u"/auth/v1/token"_s, FakeResponse { 200, {}, {}, {}, true });
    makeServices();
    QQuickItem* view = wizard();
    ASSERT_TRUE(view);
    // Leads from the folders straight to the account; the clean-up step need not be shown in
    // between.
    view->property("wizard").value<OnboardingModel*>()->cleanupDone();
    ASSERT_TRUE(TestWait::until([&] { return named(view, u"modePicker"_s) != nullptr; }));
    // The form is a property of the item that holds the button. It is reached by property names,
    // so the test needs none of its C++ type.
    auto* form = named(view, u"accountButton"_s)->parentItem()->property("form").value<QObject*>();

    const QList<KeyboardWalk::Stop> stops = KeyboardWalk::tabThrough(scene.window());
    const QStringList names = KeyboardWalk::names(stops);
    for (const QString& control : { u"modePicker"_s, u"fieldInput"_s, u"passwordInput"_s, u"accountLink"_s })
        EXPECT_TRUE(names.contains(control)) << control.toStdString() << " not in " << names.join(u", "_s).toStdString();
    EXPECT_EQ(KeyboardWalk::withoutRing(stops), "");

    // Focus is given with the reason a real Tab press carries, so the control reacts as it would
    // to the keyboard.
    named(view, u"modePicker"_s)->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Right);
    EXPECT_EQ(form->property("segment").toInt(), 1) << "creating an account";
    press(Qt::Key_Left);
    EXPECT_EQ(form->property("segment").toInt(), 0) << "signing in";

    // The link is followed twice, once with each key: Space opens the forgotten password and
    // Return comes back. This also leaves the form on signing in, which the submission below
    // relies on.
    named(view, u"accountLink"_s)->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    EXPECT_EQ(named(view, u"accountLink"_s)->property("text").toString(), u"Revenir à la connexion"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(named(view, u"accountLink"_s)->property("text").toString(), u"Mot de passe oublié ?"_s);

    // The fields are filled through the form, since only Return in the password field is under
    // test here.
    form->setProperty("email", u"anne@exemple.fr"_s);
    form->setProperty("password", u"motdepasse"_s);
    named(view, u"passwordInput"_s)->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    EXPECT_TRUE(TestWait::until([&] { return m_server.requestCount(u"/auth/v1/token"_s) == 1; }))
        << "Return signs in";
}

// Creating an account with a password too short: the button greys out, and the field says why,
// as the keys are typed and after a Return that sends nothing.
TEST_F(OnboardingKeyboardTest, AShortPasswordSaysWhyUnderItsField)
{
    m_server.route("POST", u"/auth/v1/signup"_s, FakeResponse { 200, {}, {}, {}, true });
    makeServices();
    QQuickItem* view = wizard();
    ASSERT_TRUE(view);
    view->property("wizard").value<OnboardingModel*>()->cleanupDone();
    ASSERT_TRUE(TestWait::until([&] { return named(view, u"modePicker"_s) != nullptr; }));
    // Looks the note up anew at each call. A note that is absent or hidden reads as an empty
    // string, so empty means that nothing is being complained about.
    const auto note = [&] {
        QQuickItem* shown = named(view, u"passwordNote"_s);
        return shown ? shown->property("text").toString() : QString();
    };

    named(view, u"modePicker"_s)->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Right);
    named(view, u"fieldInput"_s)->forceActiveFocus(Qt::TabFocusReason);
    type(u"anne@exemple.fr"_s);
    press(Qt::Key_Tab);
    ASSERT_TRUE(named(view, u"passwordInput"_s)->hasActiveFocus());
    // With nothing typed, the note counts 6 - 0 = 6 missing characters; after "abc" it counts 6 -
    // 3 = 3.
    press(Qt::Key_Return);
    EXPECT_EQ(note(), u"Six caractères au moins\u00a0: il en manque 6."_s) << "an empty password, after Return";

    type(u"abc"_s);
    EXPECT_EQ(note(), u"Six caractères au moins\u00a0: il en manque 3."_s);
    EXPECT_FALSE(named(view, u"accountButton"_s)->isEnabled());
    press(Qt::Key_Return);
    EXPECT_EQ(m_server.requestCount(u"/auth/v1/signup"_s), 0);

    // Added to the "abc" already in the field, this makes "abcdef", exactly the minimum of six.
    type(u"def"_s);
    EXPECT_EQ(note(), QString()) << "six characters are enough";
    EXPECT_TRUE(named(view, u"accountButton"_s)->isEnabled());
    press(Qt::Key_Return);
    EXPECT_TRUE(TestWait::until([&] { return m_server.requestCount(u"/auth/v1/signup"_s) == 1; }))
        << "Return creates the account";
}

// What is typed as a step with a field opens lands in its first field: the e-mail of the account
// step, the handle of "Choisissez votre @".
struct StepFieldCase
{
    // Compared with the wizard's stepName(), and also used as the suffix of the test's name, so it
    // may hold only letters, digits and underscores.
    const char* step;
    bool signedIn; ///< the wizard goes on to the handle by itself
    const char* field;
    const char* typed;
};

class OnboardingFirstFieldTest : public OnboardingKeyboardTest, public testing::WithParamInterface<StepFieldCase>
{
};

TEST_P(OnboardingFirstFieldTest, TypingAsTheStepOpensFillsItsFirstField)
{
    const StepFieldCase& given = GetParam();
    // The session must be stored before the services are made. Without one, the wizard stays on
    // the folders until it is moved on by hand below.
    if (given.signedIn)
        storeSession();
    makeServices();
    QQuickItem* view = wizard();
    ASSERT_TRUE(view);
    auto* wizardModel = view->property("wizard").value<OnboardingModel*>();
    if (!given.signedIn)
        wizardModel->cleanupDone();
    until([&] { return wizardModel->stepName() == QLatin1String(given.step); });
    QQuickItem* field = nullptr;
    // The lambda assigns the item it finds to `field`, so the pointer stays at hand once the wait
    // is over.
    ASSERT_TRUE(TestWait::until([&] { return (field = named(view, QString::fromLatin1(given.field))) != nullptr; }));

    // Focus is only waited for, never forced: the step has to give it to the field by itself, or
    // the first letters typed would be lost.
    ASSERT_TRUE(TestWait::until([&] { return field->hasActiveFocus(); })) << "the keyboard is nowhere";
    type(QString::fromLatin1(given.typed));

    EXPECT_EQ(field->property("text").toString(), QString::fromLatin1(given.typed));
}

INSTANTIATE_TEST_SUITE_P(Steps, OnboardingFirstFieldTest,
    testing::Values(StepFieldCase { "account", false, "fieldInput", "anne@exemple.fr" },
        StepFieldCase { "handle", true, "handleInput", "anne" }),
    [](const testing::TestParamInfo<StepFieldCase>& info) { return std::string(info.param.step); });

TEST_F(OnboardingKeyboardTest, TheHandleFormClaimsOnReturnAndTabReachesTheSignOutLink)
{
    storeSession();
    m_server.route("POST", u"/rest/v1/vimbo_profiles"_s, FakeResponse { 200, {}, {}, {}, true });
    makeServices();
    QQuickItem* view = wizard();
    ASSERT_TRUE(view);
    // Nothing moves the wizard here: signed in without a profile, it goes on to the handle once
    // the profile has been looked for.
    until([&] { return view->property("wizard").value<OnboardingModel*>()->stepName() == u"handle"_s; });
    ASSERT_TRUE(TestWait::until([&] { return named(view, u"handleInput"_s) != nullptr; }));

    const QList<KeyboardWalk::Stop> stops = KeyboardWalk::tabThrough(scene.window());
    const QStringList names = KeyboardWalk::names(stops);
    for (const QString& control : { u"handleInput"_s, u"fieldInput"_s, u"signOutLink"_s })
        EXPECT_TRUE(names.contains(control)) << control.toStdString() << " not in " << names.join(u", "_s).toStdString();
    EXPECT_EQ(KeyboardWalk::withoutRing(stops), "");

    named(view, u"handleInput"_s)->forceActiveFocus(Qt::TabFocusReason);
    for (const char letter : { 'a', 'n', 'n', 'e' })
        QTest::keyClick(&scene.window(), letter);
    press(Qt::Key_Return);
    EXPECT_TRUE(TestWait::until([&] { return m_server.requestCount(u"/rest/v1/vimbo_profiles"_s) >= 1; }))
        << "Return claims the handle";
}

} // namespace
