// The handle step without a window: the handle kept normalised as it is typed, its bounds, and the
// claim through the real social service against the fake backend's tables.
#include "AccountFixture.h"
#include "Onboarding/HandleStepModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// Types handles into the step's model and reads back the normalised text, the message and whether
// claiming is blocked. step() stores a session, builds the services and connects them to the
// model, so it comes before anything else done with the form. A claim runs asynchronously: the
// tests wait for isWorking() to fall before they look at the message, the published profile or the
// rows the backend received.
class HandleStepTest : public AccountFixture
{
protected:
    HandleStepModel& step()
    {
        // The session is stored before the services are made, so that they find it and start
        // signed in. The social service's opening work must end before the model is handed over,
        // or it could overlap with the claim under test.
        storeSession();
        makeServices();
        until([&] { return !m_social->isWorking(); });
        m_step.setSocial(m_social.get());
        m_step.setAccount(m_account.get());
        return m_step;
    }

    HandleStepModel m_step;
};

TEST_F(HandleStepTest, TheHandleIsNormalisedAsTypedAndItsLengthDecides)
{
    struct Case
    {
        QString typed;
        QString handle;
        QString message;
        bool blocked;
    };
    // Twenty letters are the most a handle may have: one more gives 21 and TooLong. At the other
    // end, two letters are too short and three pass.
    const QString twenty = u"abcdefghijklmnopqrst"_s;
    // An empty handle blocks without a message, and "@-." counts as empty because normalising
    // leaves nothing of it. "@Jean-Luc.92_x" loses its @, hyphen and full stop, keeps the
    // underscore and becomes lower case: "jeanluc92_x".
    const Case cases[] = {
        { QString(), QString(), QString(), true },
        { u"ab"_s, u"ab"_s, HandleStepModel::TooShort, true },
        { u"abc"_s, u"abc"_s, QString(), false },
        { twenty, twenty, QString(), false },
        { twenty + u"u"_s, twenty + u"u"_s, HandleStepModel::TooLong, true },
        { u"Élodie M."_s, u"elodiem"_s, QString(), false },
        { u"@Jean-Luc.92_x"_s, u"jeanluc92_x"_s, QString(), false },
        { u"@-."_s, QString(), QString(), true },
    };
    HandleStepModel& form = step();
    // One form takes all the cases in turn, so a message left over from the case before would be
    // caught too.
    for (const Case& c : cases) {
        form.setHandle(c.typed);
        EXPECT_EQ(form.handle(), c.handle) << c.typed.toStdString();
        EXPECT_EQ(form.message(), c.message) << c.typed.toStdString();
        EXPECT_EQ(form.isBlocked(), c.blocked) << c.typed.toStdString();
    }
}

TEST_F(HandleStepTest, ATakenHandleShowsItsTextWhichStaysWhileTheHandleIsEdited)
{
    m_tables.addProfile({ { u"user_id"_s, u"quelquun"_s }, { u"handle"_s, u"elodiem"_s } });
    HandleStepModel& form = step();
    form.setHandle(u"Élodie M."_s);

    form.claim();
    EXPECT_TRUE(form.isWorking());
    EXPECT_TRUE(form.isBlocked()) << "no second claim while one runs";
    until([&] { return !form.isWorking(); });

    EXPECT_EQ(form.message(), u"@elodiem est déjà pris. Essayez‑en un autre."_s);
    EXPECT_FALSE(form.isBlocked());
    // Two letters would normally give TooShort, but the refusal of the last claim goes before the
    // length message.
    form.setHandle(u"el"_s);
    EXPECT_EQ(form.message(), u"@elodiem est déjà pris. Essayez‑en un autre."_s) << "the length waits";
    EXPECT_FALSE(m_social->profile());
}

TEST_F(HandleStepTest, AClaimMadeOfBlankNameSendsNoNameAndPublishesTheProfile)
{
    HandleStepModel& form = step();
    form.setHandle(u"anne_92"_s);
    // A name of spaces counts as none: it must be missing both from the published profile and from
    // the row sent.
    form.setDisplayName(u"   "_s);

    form.claim();
    until([&] { return !form.isWorking(); });

    ASSERT_TRUE(m_social->profile());
    EXPECT_EQ(m_social->profile()->handle, u"anne_92"_s);
    EXPECT_FALSE(m_social->profile()->displayName);
    ASSERT_FALSE(m_tables.profileRows().isEmpty());
    EXPECT_FALSE(m_tables.profileRows().last().contains(u"display_name"_s));
}

TEST_F(HandleStepTest, SigningOutEndsTheSession)
{
    HandleStepModel& form = step();
    form.signOut();
    until([&] { return !m_account->isSignedIn(); });
    EXPECT_FALSE(m_social->profile());
}

} // namespace
