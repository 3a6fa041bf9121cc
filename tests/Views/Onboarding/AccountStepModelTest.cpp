// The account step's rules without a window: when its button may be pressed, its modes, and what
// follows each operation of the real account service against a fake backend.
#include "AccountFixture.h"
#include "Onboarding/AccountStepModel.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;
using Mode = AccountStepModel::Mode;

namespace {

// Tests the account form in two ways. The static rules, isReady and passwordNote, are run through
// tables with no account at all. The rest goes through a real AccountService whose requests reach
// routes set on a fake server: a test sets the route, fills the form, submits, then turns the
// event loop until the form stops working. The form takes its messages from the service, so a test
// can also change the service's notice or error directly and read the form again.
struct ReadyCase
{
    Mode mode;
    QString email;
    QString password;
    bool ready;
};

TEST(AccountStepReadiness, FollowsTheModesRules)
{
    // Shows that a password is counted as typed, spaces included, whereas the identifier is
    // trimmed first.
    const QString sixSpaces = u"      "_s;
    // Lengths are counted in letters as the user sees them: "  ab \t" trims to two and is refused,
    // while "e" with a combining accent counts as one, so five of them make five out of the six
    // needed, despite their ten code units.
    const ReadyCase cases[] = {
        // Signing in: three characters of identifier, handle or address, and six of password.
        { Mode::signIn, u"ab"_s, u"secret"_s, false },
        { Mode::signIn, u"abc"_s, u"secret"_s, true },
        { Mode::signIn, u"  ab \t"_s, u"secret"_s, false },
        { Mode::signIn, u"  abc\t"_s, u"secret"_s, true },
        { Mode::signIn, u"e\u0301cu"_s, u"secret"_s, true }, // "écu", the accent apart, is three
        { Mode::signIn, u"abc"_s, u"secre"_s, false },
        { Mode::signIn, u"abc"_s, sixSpaces, true },
        { Mode::signIn, u"abc"_s, u"e\u0301e\u0301e\u0301e\u0301e\u0301"_s, false }, // five letters, ten code units
        // Creating an account: an "@" and a "." anywhere, no minimum length.
        { Mode::signUp, u"anne@exemple"_s, u"secret"_s, false },
        { Mode::signUp, u"anne@exemple.fr"_s, u"secret"_s, true },
        { Mode::signUp, u"anne.b@exemple"_s, u"secret"_s, true },
        { Mode::signUp, u"a@."_s, u"secret"_s, true },
        { Mode::signUp, u"anne@exemple.fr"_s, u"secre"_s, false },
        { Mode::signUp, u"anne"_s, u"secret"_s, false },
        // A reset link: the address alone.
        { Mode::forgot, u"anne@exemple"_s, u"secret"_s, false },
        { Mode::forgot, u"anne@exemple.fr"_s, QString(), true },
        { Mode::sent, QString(), QString(), true },
    };
    for (const ReadyCase& c : cases)
        EXPECT_EQ(AccountStepModel::isReady(c.mode, c.email, c.password), c.ready)
            << int(c.mode) << " «" << c.email.toStdString() << "» «" << c.password.toStdString() << "»";
}

// One row for passwordNote: what is typed, whether a press was already refused, and the exact note
// expected, an empty string meaning none.
struct NoteCase
{
    Mode mode;
    QString password;
    bool refused; ///< a press of the button was refused before
    QString note;
};

// A password too short says so under its field, with what is missing: the button alone would
// only grey out. An empty field stays quiet until a press is refused.
TEST(AccountStepReadiness, AShortPasswordSaysWhatItLacks)
{
    // The number missing is six less the letters typed: "abc" lacks 3, "secre" lacks 1. A refused
    // press changes the result for an empty field, which then lacks 6, and never makes a long
    // enough password complain.
    const NoteCase cases[] = {
        { Mode::signUp, u"abc"_s, false, u"Six caractères au moins\u00a0: il en manque 3."_s },
        { Mode::signUp, u"secre"_s, false, u"Six caractères au moins\u00a0: il en manque 1."_s },
        { Mode::signIn, u"abc"_s, false, u"Six caractères au moins\u00a0: il en manque 3."_s },
        { Mode::signUp, u"e\u0301e\u0301e\u0301"_s, false, u"Six caractères au moins\u00a0: il en manque 3."_s },
        { Mode::signUp, u"secret"_s, true, QString() },
        { Mode::signUp, u"   "_s, false, u"Six caractères au moins\u00a0: il en manque 3."_s }, // spaces count
        { Mode::signUp, QString(), false, QString() },
        { Mode::signUp, QString(), true, u"Six caractères au moins\u00a0: il en manque 6."_s },
        // No password field there: nothing to say of it.
        { Mode::forgot, u"abc"_s, true, QString() },
        { Mode::sent, u"abc"_s, true, QString() },
    };
    for (const NoteCase& c : cases)
        EXPECT_EQ(AccountStepModel::passwordNote(c.mode, c.password, c.refused), c.note)
            << int(c.mode) << " «" << c.password.toStdString() << "» " << c.refused;
}

class AccountStepTest : public AccountFixture
{
protected:
    // Makes the account service on first use and returns the same form at each call, so the texts
    // and the mode carry over between two calls in one test.
    AccountStepModel& step()
    {
        if (!m_account)
            makeAccount();
        m_step.setAccount(m_account.get());
        return m_step;
    }

    // Held by the derived class, so it is destroyed before the base fixture's account service that
    // it points to.
    AccountStepModel m_step;
};

TEST_F(AccountStepTest, ModesMoveByThePickerAndTheLinkAndKeepTheTexts)
{
    AccountStepModel& form = step();
    EXPECT_EQ(form.mode(), Mode::signIn);
    EXPECT_EQ(form.title(), u"Content de vous revoir"_s);
    EXPECT_EQ(form.identifierLabel(), u"@ ou adresse e-mail"_s);
    EXPECT_EQ(form.identifierPrompt(), u"@pseudonyme  ou  adresse e-mail"_s);
    EXPECT_EQ(form.buttonText(), u"Se connecter"_s);
    EXPECT_EQ(form.linkText(), u"Mot de passe oublié ?"_s);
    EXPECT_FALSE(form.canSubmit());
    form.setEmail(u"anne@exemple.fr"_s);
    form.setPassword(u"secret"_s);

    struct Move
    {
        std::function<void()> action;
        Mode mode;
        QString title;
        bool picker;
        QString button;
        QString link;
    };
    // The moves run in order, each from the mode the last one left. The link leads from signing up
    // to the reset form, and from there back to signing in, not to signing up.
    const Move moves[] = {
        { [&] { form.pick(1); }, Mode::signUp, u"Votre compte"_s, true, u"Créer mon compte"_s,
            u"Mot de passe oublié ?"_s },
        { [&] { form.followLink(); }, Mode::forgot, u"Mot de passe oublié"_s, false, u"Envoyer le lien"_s,
            u"Revenir à la connexion"_s },
        { [&] { form.followLink(); }, Mode::signIn, u"Content de vous revoir"_s, true, u"Se connecter"_s,
            u"Mot de passe oublié ?"_s },
        { [&] { form.pick(1); }, Mode::signUp, u"Votre compte"_s, true, u"Créer mon compte"_s,
            u"Mot de passe oublié ?"_s },
        { [&] { form.pick(0); }, Mode::signIn, u"Content de vous revoir"_s, true, u"Se connecter"_s,
            u"Mot de passe oublié ?"_s },
    };
    // The password field is shown exactly when the picker is, so one flag checks both. The two
    // texts must survive every move, even through the reset form, which hides the password.
    for (const Move& move : moves) {
        move.action();
        EXPECT_EQ(form.mode(), move.mode);
        EXPECT_EQ(form.title(), move.title);
        EXPECT_EQ(form.showsPicker(), move.picker);
        EXPECT_EQ(form.showsPassword(), move.picker);
        EXPECT_EQ(form.buttonText(), move.button);
        EXPECT_EQ(form.linkText(), move.link);
        EXPECT_EQ(form.email(), u"anne@exemple.fr"_s);
        EXPECT_EQ(form.password(), u"secret"_s) << "a password typed earlier stays";
    }
}

TEST_F(AccountStepTest, AResetThatLeavesNoErrorEndsOnSentAndBackShowsTheNotice)
{
    // The delay of 150 ms keeps the request running long enough to see the form at work and to
    // press the picker meanwhile.
    m_server.route("POST", u"/auth/v1/recover"_s, FakeResponse { 200, {}, "{}", std::chrono::milliseconds(150) });
    AccountStepModel& form = step();
    form.followLink();
    form.setEmail(u"anne@exemple.fr"_s);

    form.submit();
    EXPECT_TRUE(form.isWorking());
    EXPECT_FALSE(form.canSubmit()) << "no second press while it runs";
    form.pick(0); // the user goes back meanwhile: the link still left
    until([&] { return !form.isWorking(); });

    // The end of the request decides the mode, whatever was picked while it ran.
    EXPECT_EQ(form.mode(), Mode::sent);
    EXPECT_TRUE(form.isSent());
    EXPECT_EQ(form.title(), u"Vérifiez votre boîte"_s);
    EXPECT_EQ(form.subtitle(), u"Le lien est parti."_s);
    form.backToSignIn();
    EXPECT_EQ(form.mode(), Mode::signIn);
    EXPECT_EQ(form.email(), u"anne@exemple.fr"_s);
    // The notice names the address and does not say whether an account exists for it.
    EXPECT_EQ(form.message(), u"Si un compte existe pour anne@exemple.fr, un courriel vient de partir."_s);
    EXPECT_FALSE(form.messageIsError());
}

TEST_F(AccountStepTest, AFailedResetStaysOnTheFormWithTheErrorInPreferenceToANotice)
{
    // A refusal by the server, status 429, leaves an error in the service and must keep the form
    // where it was.
    m_server.route("POST", u"/auth/v1/recover"_s, FakeResponse::json(R"({"msg":"Trop de courriels envoyés."})", 429));
    AccountStepModel& form = step();
    m_account->setNotice(u"Déconnecté."_s);
    EXPECT_EQ(form.message(), u"Déconnecté."_s);
    form.followLink();
    form.setEmail(u"anne@exemple.fr"_s);

    form.submit();
    until([&] { return !form.isWorking(); });

    EXPECT_EQ(form.mode(), Mode::forgot);
    EXPECT_TRUE(form.messageIsError());
    EXPECT_FALSE(form.message().isEmpty());
    // The notice is set again after the request, so that an error and a notice are surely both
    // present when the order between them is checked.
    m_account->setNotice(u"Déconnecté."_s);
    EXPECT_NE(form.message(), u"Déconnecté."_s) << "the error comes first";
    // With both cleared on the service the form has nothing left to show: it keeps no copy of the
    // error.
    m_account->setLastError(std::nullopt);
    m_account->setNotice(std::nullopt);
    EXPECT_TRUE(form.message().isEmpty());
}

TEST_F(AccountStepTest, ASignInAnnouncesDoneOnceAndAnAccountAlreadySignedInDoesNot)
{
    m_server.route("POST", u"/auth/v1/token"_s, FakeResponse::json(TokenAnswer));
    AccountStepModel& form = step();
    QSignalSpy done(&form, &AccountStepModel::done);
    // The spaces around the address must not stop the sign-in.
    form.setEmail(u" anne@exemple.fr "_s);
    form.setPassword(u"secret"_s);

    form.submit();
    until([&] { return !form.isWorking(); });

    EXPECT_TRUE(m_account->isSignedIn());
    EXPECT_EQ(done.size(), 1);
    (void)m_account->signOut();
    until([&] { return !m_account->isSignedIn(); });
    EXPECT_EQ(done.size(), 1) << "a sign-out is no completion";

    AccountStepModel later;
    // The stored session has to precede makeAccount, so that the new service starts out signed in.
    storeSession();
    makeAccount();
    // The spy is connected before setAccount; a done emitted while the account is being attached
    // would be counted.
    QSignalSpy laterDone(&later, &AccountStepModel::done);
    later.setAccount(m_account.get());
    EXPECT_EQ(laterDone.size(), 0);
}

// Past the auth server's limit of tries even the right password is refused: the step says so,
// whether the handle's function or the auth server itself answered, and keeps what was typed.
TEST_F(AccountStepTest, TooManyTriesReadAsSuchAndNotAsAWrongPassword)
{
    const QString tooMany = u"Trop de tentatives de connexion. Réessayez dans quelques minutes."_s;
    m_server.route("POST", u"/functions/v1/vimbo-connexion"_s,
        FakeResponse::json(R"({"error":"Trop de tentatives de connexion. Réessayez dans quelques minutes."})", 429));
    // This answer's own text is in English, yet the form must show the same French sentence as for
    // the other route.
    m_server.route("POST", u"/auth/v1/token"_s,
        FakeResponse::json(R"({"code":429,"error_code":"over_request_rate_limit","msg":"Request rate limit reached"})",
            429));
    // A handle goes to the function and an address to the auth server, one request each, as the
    // counts after the loop confirm. The second pass reuses the form and starts with the first
    // pass's error still there.
    for (const QString& identifier : { u"@anne"_s, u"anne@exemple.fr"_s }) {
        AccountStepModel& form = step();
        form.setEmail(identifier);
        form.setPassword(u"secret"_s);

        form.submit();
        until([&] { return !form.isWorking(); });

        EXPECT_EQ(form.message(), tooMany) << identifier.toStdString();
        EXPECT_TRUE(form.messageIsError());
        EXPECT_FALSE(m_account->isSignedIn());
        EXPECT_EQ(form.email(), identifier);
        EXPECT_EQ(form.password(), u"secret"_s);
    }
    EXPECT_EQ(m_server.requestCount(u"/functions/v1/vimbo-connexion"_s), 1);
    EXPECT_EQ(m_server.requestCount(u"/auth/v1/token"_s), 1);
}

TEST_F(AccountStepTest, ASignUpThatAwaitsConfirmationStaysWithItsTexts)
{
    // The answer describes a user but carries no access token, so no session can start from it.
    m_server.route("POST", u"/auth/v1/signup"_s,
        FakeResponse::json(R"({"id":"u","email":"anne@exemple.fr","confirmation_sent_at":"2026-12-14T10:00:00Z"})"));
    AccountStepModel& form = step();
    QSignalSpy done(&form, &AccountStepModel::done);
    form.pick(1);
    form.setEmail(u"anne@exemple.fr"_s);
    form.setPassword(u"secret"_s);

    form.submit();
    until([&] { return !form.isWorking(); });

    EXPECT_EQ(form.mode(), Mode::signUp);
    EXPECT_EQ(form.message(), u"Compte créé. Confirmez l'adresse par courriel, puis connectez‑vous."_s);
    // The request to confirm the address is shown as an error although the account was created;
    // done stays silent because nobody is signed in.
    EXPECT_TRUE(form.messageIsError());
    EXPECT_EQ(form.email(), u"anne@exemple.fr"_s);
    EXPECT_EQ(form.password(), u"secret"_s);
    EXPECT_EQ(done.size(), 0);
    // Picking the sign-in mode keeps both texts, so the button is ready at once.
    form.pick(0);
    EXPECT_TRUE(form.canSubmit()) << "after confirming, one press signs in";
}

} // namespace
