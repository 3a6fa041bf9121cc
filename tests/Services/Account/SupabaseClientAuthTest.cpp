/*
 * Runs the account client's sign-up, sign-in, refresh, password and sign-out calls against a fake
 * HTTP server and checks what is sent and what comes back. A test first gives the server its
 * canned answers, then runs client calls to their end, then compares the results, the recorded
 * requests or the log. Where answers are queued as a sequence, the calls must be made in the same
 * order as the answers. Time comes from a clock the tests can set, so expiry dates can be checked
 * exactly. User-facing texts are compared word for word, in French.
 */
#include "LogCapture.h"
#include "SupabaseClientFixture.h"

#include <QJsonDocument>

namespace {

using namespace std::chrono_literals;

// The user argument is spliced in as raw JSON, not quoted, so it must be a complete JSON value.
// The last brace closes the outer object left open by the literal.
QByteArray tokenAnswer(const QByteArray& user = R"({"id":"u-1","email":"a@example.org"})")
{
    return R"({"access_token":"acces-1","refresh_token":"renouvellement-1","expires_in":3600,"token_type":"bearer","user":)"
        + user + "}";
}

// A body that is empty, broken or not a JSON object gives an empty object, so comparing with {}
// does not prove that nothing was sent.
QJsonObject bodyOf(const RecordedRequest& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

class SupabaseAuthTest : public SupabaseClientFixture
{
};

// One refused sign-in: the status and body the server answers with, and the exact text the user
// must then read.
struct RefusalCase
{
    // Becomes the suffix of the generated test's name, so it must be unique in the table and made
    // of letters and digits.
    const char* name;
    int status;
    QByteArray body;
    QString expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// RefusalCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

// The rows fix how a text is picked and translated. With both "msg" and "error_description"
// present, msg decides: "Email not confirmed" wins over "Invalid login credentials". A msg of 12
// is not a string, so "message" is read instead. Known texts become French whatever their
// capitals, an unknown one is kept with its own capitals, and a body with no usable text falls
// back to the status, as in "Le serveur a répondu 503."
const RefusalCase RefusalCases[] = {
    { "invalidLoginAnyCapitals", 400, R"({"msg":"INVALID Login credentials"})", "Adresse ou mot de passe incorrect." },
    { "alreadyRegistered", 422, R"({"error_description":"User already registered"})",
        "Un compte existe déjà avec cette adresse." },
    { "alreadyBeenRegistered", 422, R"({"message":"A user with this email has already been registered"})",
        "Un compte existe déjà avec cette adresse." },
    { "msgJudgedAlone", 400, R"({"msg":"Email not confirmed","error_description":"Invalid login credentials"})",
        "Adresse non confirmée. Vérifiez votre boîte de réception." },
    { "numberSkipped", 422, R"({"msg":12,"message":"Password should be at least 6 characters"})",
        "Mot de passe trop court : six caractères au minimum." },
    { "invalidFormat", 400, R"({"msg":"Unable to validate email address: invalid format"})",
        "Adresse électronique invalide." },
    { "invalidEmail", 400, R"({"error":"Invalid email"})", "Adresse électronique invalide." },
    { "unknownKeptAsReceived", 403, R"({"msg":"Trop de Demandes"})", "Trop de Demandes" },
    // Past the auth server's limit even the right password is refused: it must not read as wrong.
    { "tooManyTries", 429, R"({"code":429,"error_code":"over_request_rate_limit","msg":"Request rate limit reached"})",
        "Trop de tentatives de connexion. Réessayez dans quelques minutes." },
    { "tooManyTriesWithoutText", 429, "", "Trop de tentatives de connexion. Réessayez dans quelques minutes." },
    { "notJson", 500, "<html>panne</html>", "Le serveur a répondu 500." },
    { "noneOfTheKeys", 503, R"({"code":503})", "Le serveur a répondu 503." },
    { "notAnObject", 400, R"(["invalid login"])", "Le serveur a répondu 400." },
};

class SupabaseAuthRefusalTest : public SupabaseClientFixture, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(SupabaseAuthRefusalTest, ARefusedSignInReadsAsFrenchText)
{
    // The route is given without a query string, though signIn asks for
    // /auth/v1/token?grant_type=password: the fake server matches on the path.
    m_server.route("POST", "/auth/v1/token", FakeResponse::json(GetParam().body, GetParam().status));

    const auto result = run(m_client->signIn(QStringLiteral("a@example.org"), QStringLiteral("secret")));

    ASSERT_FALSE(result.ok());
    // Sign-in by address reports invalidCredentials for every row, even the 500 and 503 ones.
    // Sign-in by handle differs: there a 5xx has the kind server.
    EXPECT_EQ(result.error(), AccountError::invalidCredentials(GetParam().expected));
    EXPECT_EQ(result.error().description(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Refusals, SupabaseAuthRefusalTest, ::testing::ValuesIn(RefusalCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SupabaseAuthTest, EachAuthOperationSendsItsMethodAddressAndBody)
{
    // One token answer serves every path, since this test looks at the requests and drops the
    // results.
    m_server.fallback([](const RecordedRequest&) { return FakeResponse::json(tokenAnswer()); });
    AccountSession held = session();

    (void)run(m_client->signUp(QStringLiteral("a@example.org"), QStringLiteral("motdepasse")));
    (void)run(m_client->signIn(QStringLiteral("a@example.org"), QStringLiteral("motdepasse")));
    (void)run(m_client->refresh(held));
    (void)run(m_client->requestPasswordReset(QStringLiteral("a@example.org")));
    (void)run(m_client->setPassword(QStringLiteral("nouveau"), QStringLiteral("jeton-recuperation")));
    (void)run(m_client->signInWithHandle(QStringLiteral("alice"), QStringLiteral("motdepasse")));
    TestTasks::drive(m_client->signOut(held), m_clock);

    const QList<RecordedRequest> sent = m_server.requests();
    // This must be an ASSERT: the loop below runs over sent and indexes expected with the same i,
    // so an eighth request would read past the table's end.
    ASSERT_EQ(sent.size(), 7);
    // Rows follow the order of the calls above. An empty bearer means the request must carry no
    // authorization value. The two session tokens expected here are those of the fixture's
    // session(): refresh sends its refresh token in the body, while signOut sends its access token
    // in the header.
    const struct
    {
        QByteArray method;
        QByteArray target;
        QJsonObject body;
        QByteArray bearer;
    } expected[] = {
        { "POST", "/auth/v1/signup", { { "email", "a@example.org" }, { "password", "motdepasse" } }, "" },
        { "POST", "/auth/v1/token?grant_type=password", { { "email", "a@example.org" }, { "password", "motdepasse" } },
            "" },
        { "POST", "/auth/v1/token?grant_type=refresh_token", { { "refresh_token", "jeton-renouvellement-secret" } },
            "" },
        { "POST", "/auth/v1/recover", { { "email", "a@example.org" } }, "" },
        { "PUT", "/auth/v1/user", { { "password", "nouveau" } }, "Bearer jeton-recuperation" },
        { "POST", "/functions/v1/vimbo-connexion", { { "identifiant", "alice" }, { "motDePasse", "motdepasse" } }, "" },
        { "POST", "/auth/v1/logout", {}, "Bearer jeton-acces-secret" },
    };
    for (qsizetype i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(expected[i].target.toStdString());
        EXPECT_EQ(sent[i].method, expected[i].method);
        EXPECT_EQ(sent[i].target, expected[i].target);
        // Bodies are compared as parsed objects, so key order and spacing do not matter.
        EXPECT_EQ(bodyOf(sent[i]), expected[i].body);
        EXPECT_EQ(sent[i].header("apikey"), ApiKey.toUtf8());
        EXPECT_EQ(sent[i].header("authorization"), expected[i].bearer);
    }
    // Stops at six because the seventh request, the logout, has no body and so no content type to
    // check.
    for (qsizetype i = 0; i < 6; ++i)
        EXPECT_EQ(sent[i].header("content-type"), "application/json");
    // The loop's comparison would also accept an unreadable body as {}, so the raw bytes are
    // checked here.
    EXPECT_TRUE(sent[6].body.isEmpty());
}

TEST_F(SupabaseAuthTest, ATokenAnswerBecomesASessionThatExpiresFromWhenItWasRead)
{
    // Taken before the call, while the handler moves the clock 30 s on before answering. With
    // expires_in at 3600, the session must end 3630 s after this moment; counting from the sending
    // would give 3600 and fail.
    const QDateTime sentAt = m_clock.now();
    m_server.route("POST", "/auth/v1/token", [this](const RecordedRequest&) {
        m_clock.setNow(m_clock.now().addSecs(30)); // the answer takes its time
        return FakeResponse::json(tokenAnswer());
    });

    const auto result = run(m_client->signIn(QStringLiteral("a@example.org"), QStringLiteral("motdepasse")));

    ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
    EXPECT_EQ(
        *result, (AccountSession { "acces-1", "renouvellement-1", sentAt.addSecs(30 + 3600), "u-1", "a@example.org" }));
}

TEST_F(SupabaseAuthTest, TokenAnswersOfOtherShapes)
{
    // Each refresh takes the next answer. A missing or null email still gives a session, but an
    // answer without a refresh_token is refused as invalidData.
    m_server.routeSequence("POST", "/auth/v1/token",
        { FakeResponse::json(tokenAnswer(R"({"id":"u-2"})")),
            FakeResponse::json(tokenAnswer(R"({"id":"u-3","email":null})")),
            FakeResponse::json(R"({"access_token":"a","expires_in":60,"user":{"id":"u"}})") });

    const auto withoutEmail = run(m_client->refresh(session()));
    const auto nullEmail = run(m_client->refresh(session()));
    const auto withoutRefreshToken = run(m_client->refresh(session()));

    ASSERT_TRUE(withoutEmail.ok());
    // Qt treats a null and an empty QString as equal, so either one passes.
    EXPECT_EQ(withoutEmail->email, QString());
    ASSERT_TRUE(nullEmail.ok());
    EXPECT_EQ(nullEmail->email, QString());
    ASSERT_FALSE(withoutRefreshToken.ok());
    EXPECT_EQ(withoutRefreshToken.error().kind, AccountError::Kind::invalidData);
}

TEST_F(SupabaseAuthTest, ASignUpAcceptedWithoutTokensAsksToConfirmTheAddress)
{
    // The server accepts the sign-up but returns the user's fields with no access_token. The
    // caller therefore gets a failed result although the account exists, and its text tells the
    // user what to do next.
    m_server.route("POST", "/auth/v1/signup",
        FakeResponse::json(R"({"id":"u-1","email":"a@example.org","confirmation_sent_at":"2026-12-13T12:00:00Z"})"));

    const auto result = run(m_client->signUp(QStringLiteral("a@example.org"), QStringLiteral("motdepasse")));

    ASSERT_FALSE(result.ok());
    // The hyphen in the last words is a non-breaking one (U+2011). Typing an ordinary hyphen here
    // or in the client would break the match.
    EXPECT_EQ(result.error().description(),
        QStringLiteral("Compte créé. Confirmez l'adresse par courriel, puis connectez‑vous."));
}

TEST_F(SupabaseAuthTest, AHandleSignInRefusalCarriesTheFunctionsTextOrAFixedOne)
{
    // The function's text is used when "error" is a string. An empty body, or an "error" holding
    // an object, falls back to a fixed sentence chosen by status: 429 speaks of too many tries,
    // while 400 and 401 speak of wrong credentials.
    m_server.routeSequence("POST", "/functions/v1/vimbo-connexion",
        { FakeResponse::json(R"({"error":"Pseudonyme inconnu."})", 400), FakeResponse::text("", 401),
            FakeResponse::json(R"({"error":{"code":1}})", 400), FakeResponse::text("", 429),
            FakeResponse::json(R"({"error":"Trop vite."})", 429) });

    const auto withText = run(m_client->signInWithHandle(QStringLiteral("bob"), QStringLiteral("x")));
    const auto empty = run(m_client->signInWithHandle(QStringLiteral("bob"), QStringLiteral("x")));
    const auto notText = run(m_client->signInWithHandle(QStringLiteral("bob"), QStringLiteral("x")));
    const auto limited = run(m_client->signInWithHandle(QStringLiteral("bob"), QStringLiteral("x")));
    const auto limitedWithText = run(m_client->signInWithHandle(QStringLiteral("bob"), QStringLiteral("x")));

    EXPECT_EQ(withText.error(), AccountError::invalidCredentials(QStringLiteral("Pseudonyme inconnu.")));
    const AccountError fixed
        = AccountError::invalidCredentials(QStringLiteral("Identifiant ou mot de passe incorrect."));
    EXPECT_EQ(empty.error(), fixed);
    EXPECT_EQ(notText.error(), fixed);
    // A limit of tries with no text of its own (the platform's) is no wrong password: as by address.
    EXPECT_EQ(limited.error(),
        AccountError::invalidCredentials(
            QStringLiteral("Trop de tentatives de connexion. Réessayez dans quelques minutes.")));
    // The function's own text wins even on a 429, unlike sign-in by address, where the server's
    // rate limit message is replaced by the French sentence.
    EXPECT_EQ(limitedWithText.error(), AccountError::invalidCredentials(QStringLiteral("Trop vite.")));
}

TEST_F(SupabaseAuthTest, AHandleSignInThatFailsOnTheServersSideIsNotAWrongPassword)
{
    // A function that crashed or is starting answers through the gateway with no text of its own.
    m_server.routeSequence("POST", "/functions/v1/vimbo-connexion",
        { FakeResponse::text("", 502), FakeResponse::json(R"({"error":{"code":1}})", 500),
            FakeResponse::text("<html>Service Unavailable</html>", 503) });

    // The statuses are listed in the order of the queued answers, since each pass consumes one.
    for (const int status : { 502, 500, 503 }) {
        const auto outcome = run(m_client->signInWithHandle(QStringLiteral("bob"), QStringLiteral("x")));
        ASSERT_FALSE(outcome.ok());
        // The status decides here: the same {"error":{"code":1}} body reads as wrong credentials
        // with a 400 but as a server failure with a 500.
        EXPECT_EQ(outcome.error().kind, AccountError::Kind::server) << status;
        EXPECT_EQ(outcome.error().description(), QStringLiteral("Le serveur a répondu %1.").arg(status));
    }
}

TEST_F(SupabaseAuthTest, ARefusedNewPasswordSaysWhy)
{
    // The server's text is passed on untranslated, from "msg" or "message". With no text,
    // setPassword has its own sentence and does not quote the status as sign-in does.
    m_server.routeSequence("PUT", "/auth/v1/user",
        { FakeResponse::json(R"({"msg":"New password should be different from the old password."})", 422),
            FakeResponse::json(R"({"message":"Token expired"})", 401), FakeResponse::text("", 500) });

    const QString token = QStringLiteral("jeton");
    const auto msg = run(m_client->setPassword(QStringLiteral("x"), token));
    const auto message = run(m_client->setPassword(QStringLiteral("x"), token));
    const auto nothing = run(m_client->setPassword(QStringLiteral("x"), token));

    EXPECT_EQ(msg.error().description(), QStringLiteral("New password should be different from the old password."));
    EXPECT_EQ(message.error().description(), QStringLiteral("Token expired"));
    EXPECT_EQ(nothing.error().description(), QStringLiteral("Le mot de passe n'a pas pu être changé."));
}

TEST_F(SupabaseAuthTest, AnUnreachableBackendIsANetworkFailureAndSignOutStillReturns)
{
    // Closed before the first call, so no request can get an answer.
    m_server.close();

    const auto signIn = run(m_client->signIn(QStringLiteral("a@example.org"), QStringLiteral("x")));
    const auto handle = run(m_client->signInWithHandle(QStringLiteral("bob"), QStringLiteral("x")));
    // There is no result to compare: the check is that the call comes to its end with the server
    // gone.
    TestTasks::drive(m_client->signOut(session()), m_clock);

    ASSERT_FALSE(signIn.ok());
    EXPECT_EQ(signIn.error().kind, AccountError::Kind::network);
    // Just the prefix is compared, which leaves the detail after it free to vary.
    EXPECT_TRUE(signIn.error().description().startsWith(QStringLiteral("Réseau indisponible : ")));
    EXPECT_EQ(handle.error().kind, AccountError::Kind::network);
}

TEST_F(SupabaseAuthTest, TheHandleSignInHasAShorterTimeOfItsOwn)
{
    // The second value is the time allowed to the handle sign-in. The others are far longer, so
    // 200 ms is the first limit reached.
    m_client = makeClient(BackendTimeouts { 5s, 200ms, 5s });
    m_server.route("POST", "/functions/v1/vimbo-connexion", FakeResponse { .stall = true });

    const auto handle = run(m_client->signInWithHandle(QStringLiteral("bob"), QStringLiteral("x")));

    ASSERT_FALSE(handle.ok());
    EXPECT_EQ(handle.error(), AccountError::network(QStringLiteral("la requête a expiré.")));
}

TEST_F(SupabaseAuthTest, ASilentServerTimesOutAfterTheIdleDelay)
{
    // The third value is the idle delay. At 30 s the other two cannot expire first.
    m_client = makeClient(BackendTimeouts { 30s, 30s, 200ms });
    m_server.route("POST", "/auth/v1/recover", FakeResponse { .stall = true });

    const auto result = run(m_client->requestPasswordReset(QStringLiteral("a@example.org")));

    EXPECT_EQ(result.error(), AccountError::network(QStringLiteral("la requête a expiré.")));
}

TEST_F(SupabaseAuthTest, WithoutABackendAddressNothingIsSent)
{
    // For this host, a plain http address counts as not configured, just like an empty one.
    for (const QString& address : { QString(), QStringLiteral("http://backend.example.org") }) {
        SupabaseClient client(address, ApiKey, m_clock);
        const AccountSession held = session();

        EXPECT_FALSE(client.isConfigured());
        // Every operation must end with notConfigured, not with a network error, which would mean
        // that a request had been tried.
        EXPECT_EQ(run(client.signUp("a@b.c", "x")).error(), AccountError::notConfigured());
        EXPECT_EQ(run(client.signIn("a@b.c", "x")).error(), AccountError::notConfigured());
        EXPECT_EQ(run(client.refresh(held)).error(), AccountError::notConfigured());
        EXPECT_EQ(run(client.requestPasswordReset("a@b.c")).error(), AccountError::notConfigured());
        EXPECT_EQ(run(client.setPassword("x", "t")).error(), AccountError::notConfigured());
        EXPECT_EQ(run(client.signInWithHandle("bob", "x")).error(), AccountError::notConfigured());
        EXPECT_EQ(run(client.selectRows("vimbo_progress", {}, held)).error(), AccountError::notConfigured());
        EXPECT_EQ(run(client.insertRows({ QJsonObject { { "a", 1 } } }, "vimbo_crashes", held)).error(),
            AccountError::notConfigured());
        EXPECT_EQ(run(client.deleteRows("vimbo_activity", held, { { "user_id", "eq.u" } })).error(),
            AccountError::notConfigured());
        EXPECT_EQ(run(client.callFunctionRows("vimbo_friend_favorites", held)).error(), AccountError::notConfigured());
        TestTasks::drive(client.signOut(held), m_clock);
        EXPECT_EQ(
            AccountError::notConfigured().description(), QStringLiteral("Le service de compte n'est pas configuré."));
    }
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(SupabaseAuthTest, NoTokenPasswordOrKeyReachesTheLog)
{
    // Created before the calls so that it captures what they log.
    LogCapture log;
    // Refusing everything takes the client through its failure paths, where a message about the
    // request could be logged.
    m_server.fallback([](const RecordedRequest&) { return FakeResponse::json(R"({"message":"refus"})", 403); });
    AccountSession held = session();

    (void)run(m_client->signIn(QStringLiteral("a@example.org"), QStringLiteral("motdepasse-secret")));
    (void)run(m_client->refresh(held));
    (void)run(m_client->setPassword(QStringLiteral("motdepasse-secret"), QStringLiteral("jeton-recuperation-secret")));
    (void)run(m_client->selectRows(QStringLiteral("vimbo_progress"), {}, held));
    TestTasks::drive(m_client->signOut(held), m_clock);

    // Shows that the capture works and that a refusal was logged. With an empty log the checks
    // below would pass without proving anything.
    EXPECT_TRUE(log.contains(QStringLiteral("PostgREST 403")));
    // The passwords and the recovery token used above, like both tokens of the fixture's session,
    // end in "secret", so one search covers them all. A new credential in this test needs the same
    // ending.
    for (const char* secret : { "secret", "Bearer", "sb_publishable" })
        EXPECT_FALSE(log.contains(QLatin1String(secret))) << secret;
}

TEST(AccountErrorTest, DescriptionsInFrench)
{
    EXPECT_EQ(
        AccountError::network("la requête a expiré.").description(), "Réseau indisponible : la requête a expiré.");
    // The body is handed to the error, but the description shows the status alone.
    EXPECT_EQ(AccountError::server(409, R"({"code":"23505"})").description(), "Le serveur a répondu 409.")
        << "the screens never show the backend's body";
    EXPECT_EQ(AccountError::server(403, "").description(), "Le serveur a répondu 403.");
    EXPECT_EQ(AccountError::notSignedIn().description(), "Aucun compte connecté.");
}

} // namespace
