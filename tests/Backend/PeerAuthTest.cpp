/*
 * Drives the account client against a peer started for the test, from sign-up to password
 * recovery, and checks the sessions and refusals that come back. The fixture's `run` finishes a
 * client task before the next line starts, so statement order is request order. State passes
 * between requests through the test's own database, the sessions held in locals and the peer's
 * outbox, from which mailed links are read. Raw `get` and `post` requests serve where the HTTP
 * status or the redirect target matters.
 */
#include "PeerDatabase.h"
#include "PeerFixture.h"
#include "Services/Account/AuthLink.h"

namespace {

using Kind = AuthLink::Outcome::Kind;

class PeerAuthTest : public PeerFixture
{
protected:
    // `startPeer` asserts inside itself; a fatal failure there makes GoogleTest skip the test
    // body, so `m_client` is not used unset.
    void SetUp() override { startPeer(); }
};

// The refused cases need Alice's account to exist already: "wrongPassword" and "taken" are about
// her address.
TEST_F(PeerAuthTest, ASignUpSignsInAndEveryRefusalReadsInFrench)
{
    const AccountSession alice = account("alice@example.org");
    ASSERT_FALSE(alice.accessToken.isEmpty());
    EXPECT_EQ(alice.email, "alice@example.org");
    EXPECT_GT(alice.expiresAt, QDateTime::currentDateTimeUtc().addSecs(3500));

    // Each row breaks one rule: "mauvais!" has eight characters, so it is wrong but not short,
    // while "court" has five, one under the minimum. A wrong password and an unknown address must
    // read the same.
    const struct
    {
        const char* name;
        bool signUp;
        QString email;
        QString password;
        QString expected;
    } cases[] = {
        { "wrongPassword", false, "alice@example.org", "mauvais!", "Adresse ou mot de passe incorrect." },
        { "unknownAddress", false, "personne@example.org", "motdepasse", "Adresse ou mot de passe incorrect." },
        { "taken", true, "alice@example.org", "motdepasse", "Un compte existe déjà avec cette adresse." },
        { "short", true, "bob@example.org", "court", "Mot de passe trop court : six caractères au minimum." },
        { "notAnAddress", true, "bob-chez-example", "motdepasse", "Adresse électronique invalide." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result
            = run(c.signUp ? m_client->signUp(c.email, c.password) : m_client->signIn(c.email, c.password));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), AccountError::invalidCredentials(c.expected));
    }
    // The refused attempts, a second sign-up on the same address among them, must leave the first
    // account in place, with its user id.
    const auto again = run(m_client->signIn("alice@example.org", "motdepasse"));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->userID, alice.userID);
}

TEST_F(PeerAuthTest, RefreshTokensRotateAndAReusedOneRevokesItsFamily)
{
    const AccountSession first = account("alice@example.org");

    // Spends the first refresh token. The replay has to come next and the use of `second` last,
    // since it is the replay that ends the otherwise valid second token.
    const auto second = run(m_client->refresh(first));
    ASSERT_TRUE(second.ok());
    EXPECT_NE(second->refreshToken, first.refreshToken);
    const auto replayed = run(m_client->refresh(first));
    const auto afterReplay = run(m_client->refresh(*second));

    ASSERT_FALSE(replayed.ok());
    EXPECT_EQ(replayed.error().kind, AccountError::Kind::invalidCredentials);
    EXPECT_FALSE(afterReplay.ok()) << "the whole family is revoked";
}

TEST_F(PeerAuthTest, ARecoveryLinkSetsANewPassword)
{
    (void)account("alice@example.org");

    ASSERT_TRUE(run(m_client->requestPasswordReset("alice@example.org")).ok());
    // An address without an account gets the same success, so the answer does not tell who is
    // registered.
    ASSERT_TRUE(run(m_client->requestPasswordReset("inconnu@example.org")).ok());
    const QString link = mailedLink("alice@example.org", "recovery");
    ASSERT_FALSE(link.isEmpty());
    // Redirects are not followed, so the 303 and its Location stay readable; the outcome is read
    // from that address.
    const Answer opened = get(link);
    const std::optional<AuthLink::Outcome> outcome = AuthLink::read(opened.location);

    EXPECT_EQ(opened.status, 303);
    ASSERT_TRUE(outcome.has_value()) << opened.location.toStdString();
    ASSERT_EQ(outcome->kind, Kind::recovery);
    EXPECT_TRUE(run(m_client->setPassword("nouveau-secret", outcome->text)).ok());
    // The token still opens the account on a second call; what is refused is repeating the
    // password just set, and the server's English text comes through as it is.
    EXPECT_EQ(run(m_client->setPassword("nouveau-secret", outcome->text)).error().description(),
        "New password should be different from the old password.");
    EXPECT_FALSE(run(m_client->signIn("alice@example.org", "motdepasse")).ok());
    EXPECT_TRUE(run(m_client->signIn("alice@example.org", "nouveau-secret")).ok());
    // A link serves once.
    EXPECT_EQ(AuthLink::read(get(link).location)->kind, Kind::failure);
}

TEST_F(PeerAuthTest, TheHandleSignInFindsTheAddressBehindAHandle)
{
    const AccountSession alice = account("alice@example.org");
    ASSERT_TRUE(run(m_client->insertRows({ QJsonObject { { "user_id", alice.userID }, { "handle", "alice" } } },
                        "vimbo_profiles", alice))
                    .ok());

    // Bob is signed in but does not own the handle, which shows that having a session is not
    // enough to call the lookup.
    const AccountSession bob = account("bob@example.org");

    const auto session = run(m_client->signInWithHandle("alice", "motdepasse"));
    const auto wrong = run(m_client->signInWithHandle("alice", "mauvais!"));
    const auto nobody = run(m_client->signInWithHandle("personne", "motdepasse"));
    const Answer lookedUp = post("/rest/v1/rpc/vimbo_email_for_handle", R"({"pseudo":"alice"})", bob);

    ASSERT_TRUE(session.ok());
    EXPECT_EQ(session->userID, alice.userID);
    // One refusal for both cases: a caller cannot tell an unknown handle from a wrong password.
    const AccountError refused = AccountError::invalidCredentials("Identifiant ou mot de passe incorrect.");
    EXPECT_EQ(wrong.error(), refused);
    EXPECT_EQ(nobody.error(), refused);
    EXPECT_EQ(lookedUp.status, 403) << "the address behind a handle is the function's alone";
    EXPECT_FALSE(lookedUp.body.contains("alice@example.org"));
}

TEST_F(PeerAuthTest, TheRemoteAccessCheckKnowsTheTokensUser)
{
    const AccountSession alice = account("alice@example.org");

    // Without a session only the API key is sent, no bearer, and the key alone must give 401.
    const Answer anonymous = get(m_peer->baseUrl() + "/auth/v1/user");
    const Answer signedIn = get(m_peer->baseUrl() + "/auth/v1/user", alice);

    EXPECT_EQ(anonymous.status, 401);
    EXPECT_EQ(signedIn.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(signedIn.body)["id"].toString(), alice.userID);
}

// A peer that holds accounts back until their address is confirmed. `account()` expects a session
// straight from sign-up, so the test here calls `signUp` itself.
class PeerConfirmationTest : public PeerFixture
{
protected:
    void SetUp() override { startPeer(BackendPeer::Options { .confirmEmail = true }); }
};

TEST_F(PeerConfirmationTest, ASignUpWaitsForTheMailedLink)
{
    // The account is created, yet the result is an error: there is no session to return until the
    // link is opened.
    const auto signUp = run(m_client->signUp("alice@example.org", "motdepasse"));
    ASSERT_FALSE(signUp.ok());
    EXPECT_EQ(signUp.error().description(), "Compte créé. Confirmez l'adresse par courriel, puis connectez‑vous.");
    EXPECT_EQ(run(m_client->signIn("alice@example.org", "motdepasse")).error().description(),
        "Adresse non confirmée. Vérifiez votre boîte de réception.");
    // The handle sign-in says the same, from the auth server's refusal.
    ASSERT_TRUE(PeerDatabase(m_connectionInfo)
                    .exec("INSERT INTO vimbo_profiles (user_id, handle) "
                          "SELECT id, 'alice' FROM auth.users WHERE email = 'alice@example.org'")
                    .ok);
    EXPECT_EQ(run(m_client->signInWithHandle("alice", "motdepasse")).error().description(),
        "Adresse non confirmée. Vérifiez votre boîte de réception.");

    // Opening the link is what confirms the address; the same sign-in refused above then passes,
    // with no other step between.
    const Answer opened = get(mailedLink("alice@example.org", "signup"));

    EXPECT_EQ(AuthLink::read(opened.location), (AuthLink::Outcome { Kind::confirmed, {} }));
    EXPECT_TRUE(run(m_client->signIn("alice@example.org", "motdepasse")).ok());
}

} // namespace
