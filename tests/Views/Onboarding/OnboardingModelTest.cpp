// The wizard's steps without a window: where a new wizard starts, the hand-over between steps,
// the dots, and the step kept in line with the account and the profile the services publish.
#include "AccountFixture.h"
#include "Onboarding/OnboardingModel.h"
#include "Persistence/AppSettings.h"
#include "TestWait.h"

#include <QDir>

using namespace Qt::StringLiterals;
using Step = OnboardingModel::Step;

namespace {

class OnboardingModelTest : public AccountFixture
{
protected:
    OnboardingModel& wizard()
    {
        m_wizard = std::make_unique<OnboardingModel>();
        m_wizard->setAccount(m_account.get());
        m_wizard->setSocial(m_social.get());
        m_wizard->setSettings(&m_settings);
        m_wizard->start();
        return *m_wizard;
    }
    /// Lets every running refresh end.
    void settle()
    {
        until([&] { return !m_social->isWorking(); });
        QCoreApplication::processEvents();
    }
    void signIn()
    {
        m_server.route("POST", u"/auth/v1/token"_s, FakeResponse::json(TokenAnswer));
        (void)m_account->signInWithIdentifier(u"anne@exemple.fr"_s, u"secret"_s);
        until([&] { return m_account->isSignedIn(); });
        settle();
    }
    void signOut()
    {
        (void)m_account->signOut();
        until([&] { return !m_account->isSignedIn(); });
        settle();
    }
    void plantProfile() { m_tables.addProfile({ { u"user_id"_s, u"utilisateur-a"_s }, { u"handle"_s, u"anne"_s } }); }

    AppSettings m_settings { m_defaults };
    std::unique_ptr<OnboardingModel> m_wizard;
};

TEST_F(OnboardingModelTest, ANewWizardStartsOnTheFoldersWithTheFirstTwoDotsLit)
{
    makeServices();
    OnboardingModel& steps = wizard();
    settle();

    EXPECT_EQ(steps.step(), Step::folders);
    EXPECT_EQ(steps.cardWidth(), 470);
    const QVariantList dots = steps.dots();
    ASSERT_EQ(dots.size(), 5);
    const bool lit[] = { true, true, false, false, false };
    for (qsizetype index = 0; index < dots.size(); ++index) {
        EXPECT_EQ(dots[index].toMap()[u"lit"_s].toBool(), lit[index]) << index;
        EXPECT_EQ(dots[index].toMap()[u"current"_s].toBool(), index == 1) << index;
    }
}

TEST_F(OnboardingModelTest, EachStepHandsOverToTheNext)
{
    makeServices();
    OnboardingModel& steps = wizard();
    settle();
    const std::pair<std::function<void()>, Step> moves[] = {
        { [&] { steps.leaveFolders(); }, Step::cleanup },
        { [&] { steps.cleanupDone(); }, Step::account },
        { [&] { steps.accountDone(); }, Step::handle },
        { [&] { steps.leaveWelcome(); }, Step::folders },
    };
    for (const auto& [move, step] : moves) {
        move();
        EXPECT_EQ(steps.step(), step);
        EXPECT_EQ(steps.cardWidth(), 470);
    }
}

TEST_F(OnboardingModelTest, ContinuingFromTheFoldersNeedsOneOfTheTwo)
{
    makeServices();
    OnboardingModel& steps = wizard();
    EXPECT_FALSE(steps.foldersChosen());
    const QString series = m_sandbox.path(u"Séries"_s);
    QDir().mkpath(series);
    m_settings.setSeriesFolder(QUrl::fromLocalFile(series));
    EXPECT_TRUE(steps.foldersChosen()) << "the series alone";
    m_settings.setSeriesFolder({});
    m_settings.setMoviesFolder(QUrl::fromLocalFile(series));
    EXPECT_TRUE(steps.foldersChosen()) << "the films alone";
}

TEST_F(OnboardingModelTest, ASignedInAccountWithoutProfileIsTakenToTheHandleOnceRefreshed)
{
    storeSession();
    makeServices();
    OnboardingModel& steps = wizard();
    EXPECT_EQ(steps.step(), Step::folders) << "until the profile has been looked for";
    EXPECT_TRUE(TestWait::until([&] { return steps.step() == Step::handle; }));
}

// Signing out brings the account and handle steps back to the account; the steps before it stay.
TEST_F(OnboardingModelTest, ASignOutLeadsBackToTheAccountOnlyFromTheAccountOrTheHandle)
{
    struct Case
    {
        Step before;
        Step after;
    };
    const Case cases[] = {
        { Step::handle, Step::account },
        { Step::account, Step::account },
        { Step::cleanup, Step::cleanup },
        { Step::folders, Step::folders },
    };
    plantProfile(); // signed in with a profile, the wizard does not move by itself
    for (const Case& c : cases) {
        storeSession();
        makeServices();
        OnboardingModel& steps = wizard();
        ASSERT_TRUE(TestWait::until([&] { return m_social->profile().has_value(); }));
        settle();
        for (Step step : { Step::cleanup, Step::account, Step::handle }) {
            if (int(step) > int(c.before))
                break;
            step == Step::cleanup ? steps.leaveFolders() : step == Step::account ? steps.cleanupDone() : steps.accountDone();
        }
        ASSERT_EQ(steps.step(), c.before);

        signOut();

        EXPECT_TRUE(TestWait::until([&] { return steps.step() == c.after; })) << int(c.before);
        EXPECT_EQ(steps.step(), c.after) << int(c.before);
    }
}

TEST_F(OnboardingModelTest, AProfileAppearingChangesNoStep)
{
    storeSession();
    makeServices();
    OnboardingModel& steps = wizard();
    settle();
    ASSERT_EQ(steps.step(), Step::handle);

    EXPECT_TRUE(TestTasks::drive(m_social->claim(u"anne"_s), m_clock));
    settle();

    EXPECT_TRUE(m_social->profile());
    EXPECT_EQ(steps.step(), Step::handle) << "the root gate replaces the wizard";
}

TEST_F(OnboardingModelTest, ASignInWithoutProfileLeadsToTheHandle)
{
    makeServices();
    OnboardingModel& steps = wizard();
    settle();
    steps.leaveFolders();
    steps.cleanupDone();

    signIn();

    // The wizard's own reload of the profile may end after the service's.
    EXPECT_TRUE(TestWait::until([&] { return steps.step() == Step::handle; }));
}

// The greeting's newcomer is one nobody has been signed in for here: folders chosen before a quit
// do not make a returning user, a sign-in does, and stays so once signed out.
TEST_F(OnboardingModelTest, ANewcomerIsOneNobodyWasSignedInForHere)
{
    makeServices();
    m_settings.setMoviesFolderPath(QDir::tempPath());
    EXPECT_TRUE(wizard().firstLaunch()) << "folders chosen, then a quit before signing in";
    settle();

    plantProfile();
    signIn();
    signOut();
    EXPECT_FALSE(wizard().firstLaunch()) << "signed in once, then out";
    settle();
}

} // namespace
