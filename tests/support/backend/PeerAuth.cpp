// The auth server's subset. Refusals carry the auth server's own texts under "msg", as the hosted
// service sends them.

#include "PeerContext.h"
#include "PeerToken.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

namespace {

using Parameters = QList<std::optional<QByteArray>>;

constexpr int MinimumPassword = 6;
// verify() redirects to this constant; the redirect_to in a mailed link repeats it but is not read
// back.
const QByteArray AppLink = QByteArrayLiteral("vimbo://auth");

void refuse(httplib::Response& response, int status, const char* errorCode, const char* message)
{
    reply(response, status, QJsonObject { { "code", status }, { "error_code", errorCode }, { "msg", message } });
}

// 24 bytes make 48 hex digits, which need no escaping in a link or a fragment. The size has to
// stay a multiple of 4, since the bytes are filled as 32-bit words.
QByteArray randomText()
{
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return bytes.toHex();
}

/// A session for the account: a signed access token, a new refresh token of `family` (a new family
/// when none).
QJsonObject tokenAnswer(PeerContext& peer, const QByteArray& userId, const QByteArray& email,
    const std::optional<QByteArray>& family = std::nullopt)
{
    // Seconds since the epoch: with the default lifetime of 3600, a token signed at 1700000000
    // expires at 1700003600. The answer repeats the value, so the client and the signed claim
    // agree.
    const qint64 expires = QDateTime::currentSecsSinceEpoch() + peer.options.accessLifetime.count();
    const QByteArray access
        = PeerToken::sign(QJsonObject { { "sub", QString::fromUtf8(userId) }, { "email", QString::fromUtf8(email) },
                              { "role", "authenticated" }, { "aud", "authenticated" }, { "exp", expires } },
            peer.secret);
    // Stored so that refreshGrant() can find it. A null family makes coalesce() take a new uuid,
    // which begins a family; a refresh passes the old one on.
    const QByteArray refresh = randomText();
    (void)peer.database.exec("INSERT INTO peer.refresh_tokens (token, user_id, family) "
                             "VALUES ($1, $2, coalesce($3::uuid, gen_random_uuid()))",
        { refresh, userId, family });
    return QJsonObject { { "access_token", QString::fromUtf8(access) }, { "token_type", "bearer" },
        { "expires_in", qint64(peer.options.accessLifetime.count()) }, { "expires_at", expires },
        { "refresh_token", QString::fromUtf8(refresh) },
        { "user",
            QJsonObject { { "id", QString::fromUtf8(userId) }, { "email", QString::fromUtf8(email) },
                { "aud", "authenticated" }, { "role", "authenticated" } } } };
}

/// Mails a link to the e-mail address: opening it confirms the address or opens a recovery.
void mail(PeerContext& peer, const QByteArray& userId, const QByteArray& email, const QByteArray& kind)
{
    // No mail is sent: the code goes to peer.links, where verify() looks it up, and the whole link
    // to peer.outbox, which /peer/outbox lists. The application link is escaped to
    // vimbo%3A%2F%2Fauth so that it fits in the query.
    const QByteArray code = randomText();
    (void)peer.database.exec(
        "INSERT INTO peer.links (code, user_id, kind) VALUES ($1, $2, $3)", { code, userId, kind });
    const QByteArray link = peer.baseUrl.toUtf8() + "/auth/v1/verify?token=" + code + "&type=" + kind
        + "&redirect_to=" + QUrl::toPercentEncoding(QString::fromLatin1(AppLink));
    (void)peer.database.exec(
        "INSERT INTO peer.outbox (recipient, kind, link) VALUES ($1, $2, $3)", { email, kind, link });
}

bool plausibleAddress(const QString& email)
{
    static const QRegularExpression shape(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"));
    return shape.match(email).hasMatch();
}

/// The account behind the e-mail address when the password is its own: id, address, confirmed.
std::optional<QList<QByteArray>> account(PeerContext& peer, const QByteArray& email, const QByteArray& password)
{
    // crypt() with the stored hash as salt gives that same hash back for the right password. An
    // unknown address and a wrong password both give no row, so passwordGrant() answers them
    // alike.
    const PeerDatabase::Outcome found = peer.database.exec(
        "SELECT u.id, u.email, a.confirmed FROM auth.users u JOIN peer.accounts a ON a.user_id = u.id "
        "WHERE lower(u.email) = lower($1) AND a.password_hash = crypt($2, a.password_hash)",
        { email, password });
    if (found.rows.isEmpty())
        return std::nullopt;
    const auto& row = found.rows.first();
    return QList<QByteArray> { row[0].value_or(""), row[1].value_or(""), row[2].value_or("") };
}

void signUp(PeerContext& peer, const httplib::Request& request, httplib::Response& response)
{
    // A missing or malformed body becomes an empty object, so it is refused below as an invalid
    // address.
    const QJsonObject body = objectBody(request).value_or(QJsonObject());
    const QString email = body.value("email").toString().trimmed();
    const QByteArray password = body.value("password").toString().toUtf8();
    if (!plausibleAddress(email))
        return refuse(response, 400, "validation_failed", "Unable to validate email address: invalid format");
    if (password.size() < MinimumPassword)
        return refuse(response, 422, "weak_password", "Password should be at least 6 characters.");
    // One statement creates both rows or neither. For an address already taken, DO NOTHING leaves
    // u empty, so no account is inserted and no row comes back; that is how a duplicate is told
    // from an SQL error. The cost 4 is the lowest gen_salt() takes for bf, which keeps hashing
    // quick.
    const PeerDatabase::Outcome created = peer.database.exec(
        "WITH u AS (INSERT INTO auth.users (email) VALUES (lower($1)) ON CONFLICT (email) DO NOTHING RETURNING id) "
        "INSERT INTO peer.accounts (user_id, password_hash, confirmed) "
        "SELECT id, crypt($2, gen_salt('bf', 4)), $3::boolean FROM u RETURNING user_id",
        { email.toUtf8(), password, peer.options.confirmEmail ? "false" : "true" });
    if (!created.ok)
        return replyError(response, created, false);
    if (created.rows.isEmpty())
        return refuse(response, 422, "user_already_exists", "User already registered");
    const QByteArray userId = created.first();
    const QByteArray address = email.toLower().toUtf8();
    // With confirmation on, no token is given here: the account is stored as unconfirmed, and
    // passwordGrant() refuses it until the mailed link is opened.
    if (!peer.options.confirmEmail)
        return reply(response, 200, tokenAnswer(peer, userId, address));
    mail(peer, userId, address, "signup");
    reply(response, 200,
        QJsonObject { { "id", QString::fromUtf8(userId) }, { "email", QString::fromUtf8(address) },
            { "confirmation_sent_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate) } });
}

void passwordGrant(PeerContext& peer, const QJsonObject& body, httplib::Response& response)
{
    const std::optional<QList<QByteArray>> found
        = account(peer, body.value("email").toString().toUtf8(), body.value("password").toString().toUtf8());
    if (!found)
        return refuse(response, 400, "invalid_credentials", "Invalid login credentials");
    // Tested after the password, so only someone who knows it learns that the address is
    // unconfirmed.
    if ((*found)[2] != "t")
        return refuse(response, 400, "email_not_confirmed", "Email not confirmed");
    reply(response, 200, tokenAnswer(peer, (*found)[0], (*found)[1]));
}

void refreshGrant(PeerContext& peer, const QJsonObject& body, httplib::Response& response)
{
    const QByteArray token = body.value("refresh_token").toString().toUtf8();
    // Used and revoked come back as one flag, since either ends the token. The lookup and the
    // later update are separate statements: the lock held by guarded() keeps two refreshes from
    // both finding the token unused.
    const PeerDatabase::Outcome found
        = peer.database.exec("SELECT t.user_id, t.family, t.used OR t.revoked, u.email FROM peer.refresh_tokens t "
                             "JOIN auth.users u ON u.id = t.user_id WHERE t.token = $1",
            { token });
    if (found.rows.isEmpty())
        return refuse(response, 400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found");
    const auto& row = found.rows.first();
    const QByteArray family = row[1].value_or("");
    if (row[2] == QByteArray("t")) {
        // A token used twice was stolen, or copied: every token of its family stops working.
        (void)peer.database.exec("UPDATE peer.refresh_tokens SET revoked = true WHERE family = $1", { family });
        return refuse(response, 400, "refresh_token_already_used", "Invalid Refresh Token: Already Used");
    }
    (void)peer.database.exec("UPDATE peer.refresh_tokens SET used = true WHERE token = $1", { token });
    // The new token joins the old one's family. Say A was exchanged for B and B for C: showing A
    // again finds it used and revokes all three, so C is refused too and the user has to sign in
    // again.
    reply(response, 200, tokenAnswer(peer, row[0].value_or(""), row[3].value_or(""), family));
}

void recover(PeerContext& peer, const httplib::Request& request, httplib::Response& response)
{
    const QByteArray email = objectBody(request).value_or(QJsonObject()).value("email").toString().toUtf8();
    const PeerDatabase::Outcome found
        = peer.database.exec("SELECT id, email FROM auth.users WHERE lower(email) = lower($1)", { email });
    // The same answer whether or not an account has that address.
    if (!found.rows.isEmpty())
        mail(peer, found.first(), found.rows.first()[1].value_or(""), "recovery");
    reply(response, 200, QJsonObject {});
}

/// An e-mail link: answered by a redirection to the program's link, with a session or an error.
void verify(PeerContext& peer, const httplib::Request& request, httplib::Response& response)
{
    const QByteArray code = QByteArray::fromStdString(request.get_param_value("token"));
    const QByteArray kind = QByteArray::fromStdString(request.get_param_value("type"));
    // A single UPDATE checks the link and uses it up, so it works once. The type must match the
    // stored kind: a recovery code sent with type=signup changes nothing.
    const PeerDatabase::Outcome used = peer.database.exec(
        "UPDATE peer.links l SET used = true FROM auth.users u "
        "WHERE l.code = $1 AND l.kind = $2 AND NOT l.used AND u.id = l.user_id RETURNING l.user_id, u.email",
        { code, kind });
    QByteArray fragment;
    // An unknown code, a wrong type and a link already used all end here with the same error.
    if (used.rows.isEmpty()) {
        fragment = "error=access_denied&error_code=otp_expired&error_description=Email+link+is+invalid+or+has+expired";
    } else {
        const QByteArray userId = used.first();
        // A recovery opens a session but leaves the account's confirmed flag as it was.
        if (kind == "signup")
            (void)peer.database.exec("UPDATE peer.accounts SET confirmed = true WHERE user_id = $1", { userId });
        const QJsonObject session = tokenAnswer(peer, userId, used.rows.first()[1].value_or(""));
        fragment = "access_token=" + session.value("access_token").toString().toUtf8()
            + "&expires_in=" + QByteArray::number(session.value("expires_in").toInteger()) + "&refresh_token="
            + session.value("refresh_token").toString().toUtf8() + "&token_type=bearer&type=" + kind;
    }
    // 303 has the client follow with GET. The tokens sit after the #, a part that browsers do not
    // send to servers.
    response.status = 303;
    response.set_header("Location", (AppLink + '#' + fragment).toStdString());
}

void currentUser(PeerContext& peer, const httplib::Request& request, httplib::Response& response)
{
    // When there is no caller, callerOf() has already written the 401; another answer here would
    // replace it.
    const std::optional<PeerCaller> caller = callerOf(request, peer, response);
    if (!caller)
        return;
    if (!caller->signedIn)
        return refuse(response, 401, "no_authorization", "This endpoint requires a Bearer token");
    const QString id = caller->claims.value("sub").toString();
    if (request.method == "GET")
        return reply(response, 200, QJsonObject { { "id", id }, { "email", caller->claims.value("email") } });
    const QByteArray password = objectBody(request).value_or(QJsonObject()).value("password").toString().toUtf8();
    if (password.size() < MinimumPassword)
        return refuse(response, 422, "weak_password", "Password should be at least 6 characters.");
    // The new password, hashed with the old salt, must differ from the old hash. If it is the
    // same, no row is updated or returned, which leads to the refusal below.
    const PeerDatabase::Outcome changed
        = peer.database.exec("UPDATE peer.accounts SET password_hash = crypt($2, gen_salt('bf', 4)) "
                             "WHERE user_id = $1::uuid AND password_hash <> crypt($2, password_hash) RETURNING user_id",
            { id.toUtf8(), password });
    if (changed.rows.isEmpty())
        return refuse(response, 422, "same_password", "New password should be different from the old password.");
    reply(response, 200, QJsonObject { { "id", id }, { "email", caller->claims.value("email") } });
}

void logout(PeerContext& peer, const httplib::Request& request, httplib::Response& response)
{
    const std::optional<PeerCaller> caller = callerOf(request, peer, response);
    if (!caller)
        return;
    // Covers every refresh token of the account, so its other sessions cannot be renewed either. A
    // caller who is not signed in gets the same 204.
    if (caller->signedIn)
        (void)peer.database.exec("UPDATE peer.refresh_tokens SET revoked = true WHERE user_id = $1::uuid",
            { caller->claims.value("sub").toString().toUtf8() });
    response.status = 204;
}

} // namespace

void installAuth(httplib::Server& server, PeerContext& peer)
{
    server.Post("/auth/v1/signup", guarded(peer, signUp));
    server.Post("/auth/v1/token",
        guarded(peer, [](PeerContext& peer, const httplib::Request& request, httplib::Response& response) {
            // The grant type is a request parameter, not a field of this JSON body. A body that is
            // not an object gets the same refusal as an unknown grant.
            const std::optional<QJsonObject> body = objectBody(request);
            const std::string grant = request.get_param_value("grant_type");
            if (!body || (grant != "password" && grant != "refresh_token"))
                return refuse(response, 400, "validation_failed", "unsupported_grant_type");
            grant == "password" ? passwordGrant(peer, *body, response) : refreshGrant(peer, *body, response);
        }));
    server.Post("/auth/v1/recover", guarded(peer, recover));
    // No key is asked for: a link opened from a mail carries no apikey header.
    server.Get("/auth/v1/verify", guarded(peer, verify, false));
    server.Get("/auth/v1/user", guarded(peer, currentUser));
    server.Put("/auth/v1/user", guarded(peer, currentUser));
    server.Post("/auth/v1/logout", guarded(peer, logout));
    // For tests: the e-mails sent so far, oldest first.
    server.Get("/peer/outbox",
        guarded(
            peer,
            [](PeerContext& peer, const httplib::Request&, httplib::Response& response) {
                // json_agg() over no rows is null, which coalesce() turns into []. The database
                // builds the whole text, so it is sent as it stands, without reply().
                const PeerDatabase::Outcome mails = peer.database.exec(
                    "SELECT coalesce(json_agg(json_build_object('recipient', recipient, 'kind', kind, 'link', link) "
                    "ORDER BY id), '[]') FROM peer.outbox");
                response.status = 200;
                response.set_content(mails.first().toStdString(), "application/json; charset=utf-8");
            },
            false));
}
