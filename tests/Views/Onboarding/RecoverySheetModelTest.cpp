// The new-password sheet's rules without a window: what the two fields say and allow, and the
// change through the real account service against a fake backend.
#include "AccountFixture.h"
#include "Onboarding/RecoverySheetModel.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

class RecoverySheetTest : public AccountFixture
{
protected:
    RecoverySheetModel& sheet()
    {
        makeAccount();
        m_account->setPendingRecovery(u"jeton-de-recuperation"_s);
        m_sheet.setAccount(m_account.get());
        return m_sheet;
    }
    void type(const QString& password, const QString& confirmation)
    {
        m_sheet.setPassword(password);
        m_sheet.setConfirmation(confirmation);
    }

    RecoverySheetModel m_sheet;
};

TEST_F(RecoverySheetTest, TheMessageAndTheButtonFollowTheTwoFields)
{
    struct Case
    {
        QString password;
        QString confirmation;
        QString message;
        bool canChange;
    };
    const QString accented = u"éèêëàâ"_s;
    const QString decomposed = u"e\u0301e\u0300e\u0302e\u0308a\u0300a\u0302"_s; // the same six, spelt apart
    const Case cases[] = {
        { u"abc"_s, QString(), QString(), false },
        { u"abc"_s, u"a"_s, RecoverySheetModel::TooShort, false },
        { u"secret"_s, QString(), QString(), false },
        { u"secret"_s, u"secreT"_s, RecoverySheetModel::Mismatch, false },
        { u"secret"_s, u"secret"_s, QString(), true },
        { accented, accented, QString(), true },
        { decomposed, accented, QString(), true },
        { u"éèêëà"_s, u"éèêëà"_s, RecoverySheetModel::TooShort, false },
        { u"  mot "_s, u"  mot "_s, QString(), true },
    };
    RecoverySheetModel& form = sheet();
    for (const Case& c : cases) {
        type(c.password, c.confirmation);
        EXPECT_EQ(form.message(), c.message) << c.password.toStdString() << " / " << c.confirmation.toStdString();
        EXPECT_EQ(form.canChange(), c.canChange) << c.password.toStdString() << " / " << c.confirmation.toStdString();
    }
}

TEST_F(RecoverySheetTest, ARefusedChangeShowsTheBackendsTextAndAllowsAnotherTry)
{
    m_server.route("PUT", u"/auth/v1/user"_s,
        FakeResponse::json(R"({"msg":"New password should be different from the old password."})", 422));
    RecoverySheetModel& form = sheet();
    type(u" secret "_s, u" secret "_s);

    form.change();
    EXPECT_TRUE(form.isWorking());
    EXPECT_FALSE(form.canChange());
    until([&] { return !form.isWorking(); });

    EXPECT_EQ(form.message(), u"New password should be different from the old password."_s);
    EXPECT_TRUE(form.canChange());
    EXPECT_EQ(m_account->pendingRecovery(), u"jeton-de-recuperation"_s) << "the sheet stays up";
    const RecordedRequest sent = m_server.requests().value(0);
    EXPECT_EQ(QJsonDocument::fromJson(sent.body).object()[u"password"_s].toString(), u" secret "_s)
        << "sent with its spaces";
    EXPECT_EQ(sent.header("Authorization"), "Bearer jeton-de-recuperation");
}

TEST_F(RecoverySheetTest, ASuccessClosesTheSheetAndCancellingForgetsTheToken)
{
    m_server.route("PUT", u"/auth/v1/user"_s, FakeResponse::json("{}"));
    RecoverySheetModel& form = sheet();
    type(u"nouveau-secret"_s, u"nouveau-secret"_s);

    form.change();
    until([&] { return !form.isWorking(); });

    EXPECT_FALSE(m_account->pendingRecovery());
    EXPECT_EQ(m_account->notice(), u"Mot de passe changé. Connectez‑vous avec le nouveau."_s);

    m_account->setPendingRecovery(u"autre-jeton"_s);
    form.cancel();
    EXPECT_FALSE(m_account->pendingRecovery());
}

TEST_F(RecoverySheetTest, AnEarlierErrorIsShownFromTheStart)
{
    RecoverySheetModel& form = sheet();
    m_account->setLastError(u"Adresse ou mot de passe incorrect."_s);
    EXPECT_EQ(form.message(), u"Adresse ou mot de passe incorrect."_s);
    type(u"secret"_s, u"autre"_s);
    EXPECT_EQ(form.message(), u"Adresse ou mot de passe incorrect."_s) << "the error replaces the problem";
}

} // namespace
