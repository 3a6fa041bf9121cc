#include "LogCapture.h"
#include "Persistence/SecretStore.h"
#include "Services/Account/AccountService.h"
#include "SupabaseClientFixture.h"
#include "TestSandbox.h"

#include <QJsonDocument>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Signing in by address posts to this same path, so the path alone does not tell a renewal: see
// `refreshes`.
const QString RefreshPath = u"/auth/v1/token"_s;

// The texts are pasted into the JSON unescaped, so they must hold no quote or backslash. The
// default address is the one the notices name after a sign-in by address, whatever was typed.
QByteArray tokenAnswer(const QByteArray& access, const QByteArray& refresh, const QByteArray& email = "a@example.org")
{
    return R"({"access_token":")" + access + R"(","refresh_token":")" + refresh
        + R"(","expires_in":3600,"token_type":"bearer","user":{"id":"utilisateur-a","email":")" + email + R"("}})";
}

/// An account service over the fake server, in a private home whose credentials file holds the
/// fixture's session (it expires at 13:00; the test clock starts at 12:00).
class AccountServiceTest : public SupabaseClientFixture
{
protected:
    // The secret is written first: a service built before it would start signed out.
    AccountService& signedInService()
    {
        EXPECT_TRUE(SecretStore::set(QString::fromUtf8(AccountService::encoded(session())), AccountService::SessionSecret));
        return service();
    }
    // Each call replaces the service, as a new launch would, and destroys the one before:
    // references to the old one must not be used afterwards.
    AccountService& service()
    {
        m_service = std::make_unique<AccountService>(*m_client, m_clock);
        return *m_service;
    }
    // Reads the store itself rather than the service, so a test can tell what would survive a
    // restart from what is only in memory.
    [[nodiscard]] std::optional<AccountSession> stored() const
    {
        const std::optional<QString> text = SecretStore::get(AccountService::SessionSecret);
        return text ? AccountService::decoded(text->toUtf8()) : std::nullopt;
    }
    [[nodiscard]] qsizetype refreshes() const
    {
        qsizetype count = 0;
        // The condition adds 1 or 0 for each request; the grant type leaves out password sign-ins
        // on the same path.
        for (const RecordedRequest& request : m_server.requests())
            count += request.path == RefreshPath && request.queryValue(u"grant_type"_s) == u"refresh_token"_s;
        return count;
    }
    void answerRefreshes(FakeResponse response) { m_server.route("POST", RefreshPath, std::move(response)); }
    template <typename T> T drive(QCoro::Task<T> task) { return TestTasks::drive(std::move(task), m_clock); }
    void drive(QCoro::Task<> task) { TestTasks::drive(std::move(task), m_clock); }

    TestSandbox m_sandbox;
    // Declared after the sandbox, so destroyed before it: the service is gone while its private
    // home still exists.
    std::unique_ptr<AccountService> m_service;
};

TEST_F(AccountServiceTest, TheStoredSessionIsHeldAtLaunchAndSurvivesARestart)
{
    AccountService& account = signedInService();
    EXPECT_TRUE(account.isSignedIn());
    EXPECT_EQ(account.session(), session());

    // Seconds since 2001 in the stored form, as its first version wrote it.
    const QJsonObject storedObject
        = QJsonDocument::fromJson(SecretStore::get(AccountService::SessionSecret)->toUtf8()).object();
    // 818,859,600 s is 9,477 whole days plus 46,800 s, and 46,800 s is 13 hours: the session's
    // 13:00 expiry. Counted from 1970 the number would be far larger, and sessions already stored
    // would be misread.
    EXPECT_DOUBLE_EQ(storedObject[u"expiresAt"_s].toDouble(), 818859600.0);

    answerRefreshes(FakeResponse::json(tokenAnswer("acces-2", "renouvellement-2")));
    // Leaves 30 s before the expiry, inside the sixty seconds in which a renewal is made.
    m_clock.advance(59min + 30s);
    drive(account.keepAlive());
    service(); // a second launch
    // Read through `m_service`, as `account` refers to the service just destroyed.
    ASSERT_TRUE(m_service->session());
    EXPECT_EQ(m_service->session()->accessToken, u"acces-2"_s);
    EXPECT_EQ(m_service->session()->refreshToken, u"renouvellement-2"_s);
}

TEST_F(AccountServiceTest, AnUnreadableStoredSessionCountsAsSignedOutAndStays)
{
    // Valid JSON, but with the access token alone: the other parts of a session are absent.
    ASSERT_TRUE(SecretStore::set(u"{\"accessToken\":\"a\"}"_s, AccountService::SessionSecret));
    EXPECT_FALSE(service().isSignedIn());
    EXPECT_EQ(SecretStore::get(AccountService::SessionSecret), u"{\"accessToken\":\"a\"}"_s);
}

struct RenewalCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::chrono::seconds left; ///< before the session's expiry
    bool renewed;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const RenewalCase& c, std::ostream* out)
{
    *out << c.name;
}

class AccountRenewalTest : public AccountServiceTest, public ::testing::WithParamInterface<RenewalCase>
{
};

// Checks both sides of the limit: 61 s left keeps the token, 60 s left renews it, and an expiry
// already past renews it too.
TEST_P(AccountRenewalTest, ASessionIsRenewedOnlyWithSixtySecondsOrLessLeft)
{
    AccountService& account = signedInService();
    answerRefreshes(FakeResponse::json(tokenAnswer("acces-2", "renouvellement-2")));
    // The expiry is one hour after the clock's start, so 61 s left means advancing 3,539 s, and
    // -60 s means advancing 3,660 s, a minute past it.
    m_clock.advance(std::chrono::duration_cast<std::chrono::milliseconds>(1h - GetParam().left));

    const Result<AccountAccess, AccountError> access = drive(account.authorized());

    ASSERT_TRUE(access);
    EXPECT_EQ(access->client, m_client.get());
    EXPECT_EQ(refreshes(), GetParam().renewed ? 1 : 0);
    EXPECT_EQ(access->session.accessToken, GetParam().renewed ? u"acces-2"_s : session().accessToken);
    // A renewed session must reach the store as well as the caller: the old refresh token would be
    // useless at the next launch.
    EXPECT_EQ(stored()->accessToken, access->session.accessToken);
}

INSTANTIATE_TEST_SUITE_P(Cases, AccountRenewalTest,
    ::testing::Values(RenewalCase { "sixtyOneSecondsLeft", 61s, false }, RenewalCase { "sixtySecondsLeft", 60s, true },
        RenewalCase { "oneSecondLeft", 1s, true }, RenewalCase { "expiredAMinuteAgo", -60s, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountServiceTest, WithoutASessionAuthorizedFailsAndKeepAliveSendsNothing)
{
    AccountService& account = service();
    drive(account.keepAlive());
    const Result<AccountAccess, AccountError> access = drive(account.authorized());
    ASSERT_FALSE(access);
    EXPECT_EQ(access.error().description(), u"Aucun compte connecté."_s);
    // Both calls have to stop before the network: with no session there is no refresh token to
    // send.
    EXPECT_TRUE(m_server.requests().isEmpty());
}

// The same refusal takes two forms: `keepAlive` only logs it, while `authorized` returns it to its
// caller. Neither drops the session from memory or from the store, so a later attempt remains
// possible.
TEST_F(AccountServiceTest, ARefusedRenewalKeepsTheUserSignedInAndReachesEveryCaller)
{
    AccountService& account = signedInService();
    answerRefreshes(FakeResponse::json(R"({"error_description":"Invalid Refresh Token: Already Used"})", 400));
    m_clock.advance(1h);
    LogCapture logs;

    drive(account.keepAlive());
    EXPECT_TRUE(logs.contains(u"Jeton non renouvelé pour l'instant : Invalid Refresh Token: Already Used"_s));
    EXPECT_TRUE(account.isSignedIn());
    EXPECT_EQ(stored(), session());
    // A background renewal is no operation of the user's, so its failure is not put on show.
    EXPECT_FALSE(account.lastError());

    const Result<AccountAccess, AccountError> access = drive(account.authorized());
    ASSERT_FALSE(access);
    EXPECT_EQ(access.error().description(), u"Invalid Refresh Token: Already Used"_s);
    EXPECT_EQ(account.session(), session());
}

// The refresh token rotates: a second renewal with it would be refused, and could end the session.
TEST_F(AccountServiceTest, ThreeCallersNearTheExpirySendOneRenewalAndShareItsSession)
{
    AccountService& account = signedInService();
    answerRefreshes(FakeResponse::json(tokenAnswer("acces-2", "renouvellement-2")));
    m_clock.advance(59min + 30s);

    std::optional<Result<AccountAccess, AccountError>> first, second;
    // A QCoro task starts running when it is called, so both callers are already under way before
    // `keepAlive` joins as the third.
    auto a = TestTasks::store(account.authorized(), first);
    auto b = TestTasks::store(account.authorized(), second);
    drive(account.keepAlive());
    TestTasks::turnUntil([&] { return first && second; }, m_clock);

    // One request for three callers: the two that came later waited for the first one's answer
    // instead of sending the same refresh token.
    EXPECT_EQ(refreshes(), 1);
    ASSERT_TRUE(*first && *second);
    EXPECT_EQ((*first)->session.accessToken, u"acces-2"_s);
    EXPECT_EQ((*second)->session, (*first)->session);
    EXPECT_EQ(account.session(), (*first)->session);
}

TEST_F(AccountServiceTest, ASignOutDuringARenewalStaysSignedOut)
{
    AccountService& account = signedInService();
    FakeResponse slow = FakeResponse::json(tokenAnswer("acces-2", "renouvellement-2"));
    // Holds the renewal's answer back so that the sign-out starts while it is still awaited.
    slow.delay = 300ms;
    answerRefreshes(slow);
    m_server.route("POST", u"/auth/v1/logout"_s, FakeResponse::json("", 204));
    m_clock.advance(1h);

    std::optional<Result<AccountAccess, AccountError>> renewal;
    auto renewing = TestTasks::store(account.authorized(), renewal);
    drive(account.signOut());
    TestTasks::turnUntil([&] { return renewal.has_value(); }, m_clock);

    EXPECT_FALSE(account.isSignedIn());
    // The renewal's answer carries valid tokens, but they arrive for a session that has been given
    // up: saving them would sign the user in again at the next launch.
    EXPECT_FALSE(stored());
    ASSERT_FALSE(*renewal);
    // The waiting caller gets an error rather than the new tokens.
    EXPECT_EQ(renewal->error().kind, AccountError::Kind::notSignedIn);
    EXPECT_EQ(account.notice(), u"Déconnecté. Vos données restent sur cet ordinateur."_s);
}

TEST_F(AccountServiceTest, SigningOutForgetsTheSessionEvenWithTheBackendUnreachable)
{
    AccountService& account = signedInService();
    // No request can get through from here on, so the sign-out has to finish with what it can do
    // locally.
    m_server.close();
    QSignalSpy changes(&account, &AccountService::sessionChanged);
    drive(account.signOut());
    EXPECT_FALSE(account.isSignedIn());
    EXPECT_FALSE(SecretStore::get(AccountService::SessionSecret));
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(account.notice(), u"Déconnecté. Vos données restent sur cet ordinateur."_s);

    // Emptied so that a second sign-out setting the notice again would be seen.
    account.setNotice(std::nullopt);
    drive(account.signOut());
    EXPECT_FALSE(account.notice()); // signed out already: nothing happens
}

struct IdentifierCase
{
    const char* name;
    QString typed;
    QString path; ///< the request that signs in
    QString field; ///< its body's field holding the identifier
    QString sent;
    QString notice;
};

void PrintTo(const IdentifierCase& c, std::ostream* out)
{
    *out << c.name;
}

// Spaces around the text are dropped. It counts as an address with a single @, something before it
// and a dot after it, and then keeps its capitals. Anything else is a handle: one leading @ is
// removed and capitals are lowered, so `@Anne_B` is sent as `anne_b`. The notice puts an @ before
// the handle sent, hence `@@anne` for `@anne`; for an address it names the one in the server's
// answer.
const IdentifierCase IdentifierCases[] = {
    { "emailWithSpacesAndCapitals", u" \tAnne@Example.org  "_s, u"/auth/v1/token"_s, u"email"_s, u"Anne@Example.org"_s,
        u"Connecté en tant que a@example.org."_s },
    { "handleWithAtAndCapitals", u"@Anne_B"_s, u"/functions/v1/vimbo-connexion"_s, u"identifiant"_s, u"anne_b"_s,
        u"Connecté en tant que @anne_b."_s },
    { "twoLeadingAtsKeepOne", u"@@anne"_s, u"/functions/v1/vimbo-connexion"_s, u"identifiant"_s, u"@anne"_s,
        u"Connecté en tant que @@anne."_s },
    { "noDotAfterTheAt", u"anne@example"_s, u"/functions/v1/vimbo-connexion"_s, u"identifiant"_s, u"anne@example"_s,
        u"Connecté en tant que @anne@example."_s },
    { "emptyBeforeTheAt", u"@example.org"_s, u"/functions/v1/vimbo-connexion"_s, u"identifiant"_s, u"example.org"_s,
        u"Connecté en tant que @example.org."_s },
    { "twoAts", u"a@b@c.org"_s, u"/functions/v1/vimbo-connexion"_s, u"identifiant"_s, u"a@b@c.org"_s,
        u"Connecté en tant que @a@b@c.org."_s },
};

class AccountIdentifierTest : public AccountServiceTest, public ::testing::WithParamInterface<IdentifierCase>
{
};

TEST_P(AccountIdentifierTest, AnAddressSignsInByPasswordAndAnythingElseByHandle)
{
    const IdentifierCase& c = GetParam();
    // Every path gets the same good answer, so a request sent to the wrong one still signs in and
    // is caught by the path check below.
    m_server.fallback([](const RecordedRequest&) { return FakeResponse::json(tokenAnswer("acces-2", "r-2")); });
    AccountService& account = service();

    drive(account.signInWithIdentifier(c.typed, u"motdepasse"_s));

    const RecordedRequest sent = onlyRequest();
    EXPECT_EQ(sent.path, c.path);
    EXPECT_EQ(QJsonDocument::fromJson(sent.body).object()[c.field].toString(), c.sent);
    EXPECT_EQ(account.notice(), c.notice);
    EXPECT_TRUE(account.isSignedIn());
    EXPECT_FALSE(account.isWorking());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AccountIdentifierTest, ::testing::ValuesIn(IdentifierCases), [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountServiceTest, AFailedOperationShowsItsTextAndTheNextOneClearsIt)
{
    // This English text is replaced by a French one for the user, unlike the password rule's
    // message in the recovery test, which is shown as received.
    m_server.route("POST", u"/auth/v1/token"_s, FakeResponse::json(R"({"msg":"Invalid login credentials"})", 400));
    m_server.route("POST", u"/auth/v1/recover"_s, FakeResponse::json("{}"));
    AccountService& account = service();
    account.setConfirmationNotice(u"Votre compte est confirmé. Vous pouvez vous connecter."_s);
    QSignalSpy busy(&account, &AccountService::isWorkingChanged);

    drive(account.signIn(u"a@example.org"_s, u"faux"_s));
    EXPECT_EQ(account.lastError(), u"Adresse ou mot de passe incorrect."_s);
    EXPECT_FALSE(account.isSignedIn());
    EXPECT_FALSE(account.isWorking());
    // One change when the work begins and one when it ends, the failure included.
    EXPECT_EQ(busy.size(), 2);

    drive(account.resetPassword(u"a@example.org"_s));
    EXPECT_FALSE(account.lastError());
    EXPECT_EQ(account.notice(), u"Si un compte existe pour a@example.org, un courriel vient de partir."_s);
    EXPECT_TRUE(account.confirmationNotice()); // not the operations' to clear
}

TEST_F(AccountServiceTest, ASignUpThatMustBeConfirmedLeavesNoSession)
{
    // The answer has a user but no access token: the account exists, yet there is nothing to sign
    // in with.
    m_server.route("POST", u"/auth/v1/signup"_s, FakeResponse::json(R"({"id":"u","email":"a@example.org"})"));
    AccountService& account = service();
    drive(account.signUp(u"a@example.org"_s, u"motdepasse"_s));
    EXPECT_FALSE(account.isSignedIn());
    EXPECT_FALSE(account.notice());
    // The request succeeded, but the text goes to `lastError` and not to `notice`.
    EXPECT_EQ(account.lastError(), u"Compte créé. Confirmez l'adresse par courriel, puis connectez‑vous."_s);
}

TEST_F(AccountServiceTest, ARecoverySetsThePasswordWithTheLinksToken)
{
    // The first attempt is refused and the second accepted, in that order.
    m_server.routeSequence("PUT", u"/auth/v1/user"_s,
        { FakeResponse::json(R"({"msg":"Password should be at least 6 characters"})", 422), FakeResponse::json("{}") });
    AccountService& account = service();
    drive(account.applyRecovery(u"nouveau"_s));
    EXPECT_TRUE(m_server.requests().isEmpty()); // no pending recovery: nothing

    account.apply(*AuthLink::read(u"vimbo://auth#access_token=jeton-rec&type=recovery"_s));
    drive(account.applyRecovery(u"court"_s));
    // The token outlives a refused password, so the user can try another without asking for a new
    // link.
    EXPECT_EQ(account.pendingRecovery(), u"jeton-rec"_s);
    EXPECT_EQ(account.lastError(), u"Password should be at least 6 characters"_s);

    drive(account.applyRecovery(u"assez-long"_s));
    // The link's token authorizes the change by itself, as no session is held here.
    EXPECT_EQ(m_server.requests().last().header("authorization"), "Bearer jeton-rec");
    // Used up by the success: calling `applyRecovery` again would find no pending recovery.
    EXPECT_FALSE(account.pendingRecovery());
    EXPECT_EQ(account.notice(), u"Mot de passe changé. Connectez‑vous avec le nouveau."_s);
    // Changing the password does not sign the user in, which is why the notice asks them to do so.
    EXPECT_FALSE(account.isSignedIn());
}

// Each link sets its own value and leaves the other two as they were, so all three still stand
// after the last one.
TEST_F(AccountServiceTest, LinksSetTheRecoveryTheErrorOrTheConfirmationInTurn)
{
    AccountService& account = service();
    account.apply(*AuthLink::read(u"vimbo://auth#access_token=t&type=recovery"_s));
    account.apply(*AuthLink::read(u"vimbo://auth#error=access_denied&error_description=Email+link+is+invalid"_s));
    account.apply(*AuthLink::read(u"vimbo://auth#type=signup"_s));
    EXPECT_EQ(account.pendingRecovery(), u"t"_s);
    // The plus signs of the link's description are read as spaces.
    EXPECT_EQ(account.lastError(), u"Email link is invalid"_s);
    EXPECT_EQ(account.confirmationNotice(), u"Votre compte est confirmé. Vous pouvez vous connecter."_s);
    EXPECT_TRUE(m_server.requests().isEmpty());
}

} // namespace
