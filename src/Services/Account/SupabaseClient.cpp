/*
 * Talks to the backend over HTTP for accounts: it builds requests, sends them and turns the
 * answers into sessions, raw bodies or `AccountError` values. A request gets its URL from
 * `address` and its headers from `request`, then goes through `send`, which reports a plain
 * `Exchange`; the callers decide what its status means. The sign-in calls by address, the session
 * refresh and the password reset share `auth`, while the calls needing a bearer, another method or
 * their own timeout handle the exchange themselves. Sessions are all decoded by `sessionFrom`.
 * Without a usable base address nothing is sent.
 */
#include "Services/Account/SupabaseClient.h"

#include "Platform/Clock.h"
#include "Platform/DeleteLater.h"
#include "Platform/LogCategories.h"
#include "Services/Account/SupabaseExchange.h"
#include "Services/Metadata/BackendRelay.h"
#include "Services/Network/HTTPError.h"
#include "Services/Network/ReplyGuard.h"

#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QStringDecoder>

using namespace std::chrono_literals;

namespace {

const QString ConfirmFirst = QStringLiteral("Compte créé. Confirmez l'adresse par courriel, puis connectez‑vous.");
const QString UnexpectedAnswer = QStringLiteral("réponse inattendue");
// The auth server counts sign-ins per address: past its limit even the right password is refused.
const QString TooManySignIns = QStringLiteral("Trop de tentatives de connexion. Réessayez dans quelques minutes.");
// A whole library's rows fit well under it; a larger answer comes from a broken or hostile server.
constexpr qint64 MaxAnswerBytes = 64 * 1024 * 1024;

/// The backend's token answer; other keys are ignored.
struct TokenResponse
{
    QString accessToken;
    QString refreshToken;
    qint64 expiresIn = 0;
    struct User
    {
        QString id;
        std::optional<QString> email;
    } user;
};

void readFields(StrictJson::FieldReader& in, TokenResponse::User& out)
{
    out.id = in.required<QString>(QLatin1StringView("id"));
    // The address may be missing without failing the decoding, and `sessionFrom` then gives an
    // empty one. The id and the tokens are required: an answer lacking one of them yields no
    // session.
    out.email = in.optional<QString>(QLatin1StringView("email"));
}

void readFields(StrictJson::FieldReader& in, TokenResponse& out)
{
    out.accessToken = in.required<QString>(QLatin1StringView("access_token"));
    out.refreshToken = in.required<QString>(QLatin1StringView("refresh_token"));
    out.expiresIn = in.required<qint64>(QLatin1StringView("expires_in"));
    out.user = in.required<TokenResponse::User>(QLatin1StringView("user"));
}

QJsonObject jsonObject(const QByteArray& body)
{
    // A body that is not JSON, or whose top level is not an object, gives an empty object, so the
    // callers find no key and use their own fallback text.
    return QJsonDocument::fromJson(body).object();
}

/// The first of `keys` whose value is a text; empty when none is.
QString firstText(const QJsonObject& object, std::initializer_list<const char*> keys)
{
    // The order of the keys is their priority, and a key holding something other than a text is
    // passed over: with a number under "msg" and a text under "message", the latter is returned.
    for (const char* key : keys) {
        const QJsonValue value = object.value(QLatin1StringView(key));
        if (value.isString())
            return value.toString();
    }
    return {};
}

/// A request body of texts. GCC 12 cannot keep a braced list across a coroutine's suspension:
/// the bodies are made here, outside the coroutines.
QByteArray textsBody(
    const QString& name, const QString& value, const QString& otherName = {}, const QString& otherValue = {})
{
    QJsonObject object;
    object.insert(name, value);
    if (!otherName.isEmpty())
        object.insert(otherName, otherValue);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray credentials(const QString& email, const QString& password)
{
    return textsBody(QStringLiteral("email"), email, QStringLiteral("password"), password);
}

QString utf8OrEmpty(const QByteArray& body)
{
    // `decode` converts only when its result becomes a `QString`, so the text must be made before
    // `hasError` is asked. A body with one invalid sequence is dropped whole rather than shown
    // with replacement characters.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(body);
    return decoder.hasError() ? QString() : text;
}

} // namespace

SupabaseClient::SupabaseClient(
    const QString& baseUrl, QString apiKey, Clock& clock, BackendTimeouts timeouts, QObject* parent)
    : QObject(parent)
    , m_base(BackendRelay::usableAddress(baseUrl))
    , m_apiKey(std::move(apiKey))
    , m_clock(clock)
    , m_timeouts(timeouts)
{
    // `send` owns each reply and still reads its status and error after it has finished, so the
    // network manager must not delete it by itself.
    m_network.setAutoDeleteReplies(false);
    // A redirect would carry the bearer token elsewhere: it is an answer like any other.
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

SupabaseClient::~SupabaseClient()
{
    // Set before the replies are aborted: `abort` finishes a reply at once, which resumes its
    // `send` inside this destructor, and `send` must already see that the client is closing.
    m_closing = true;
    const QList<QNetworkReply*> replies = m_network.findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : replies) {
        if (reply->isRunning())
            reply->abort();
    }
}

std::optional<QUrl> SupabaseClient::address(const QString& path, const Query& query) const
{
    // No base address means that the backend is not configured, and the callers turn the missing
    // URL into their own answer. `path` may carry its own query, as the token paths do, but only
    // with an empty `query`, since `setQuery` would replace it.
    if (!m_base)
        return std::nullopt;
    QUrl url(*m_base + path, QUrl::StrictMode);
    if (!query.isEmpty())
        url.setQuery(encodedQuery(query), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

SupabaseClient::Request SupabaseClient::request(QByteArray method, QUrl url, std::optional<QString> bearer) const
{
    // Each request starts with the general timeout and no body; a caller changes either on the
    // returned value before sending it.
    Request request { std::move(method), std::move(url), {}, std::nullopt, m_timeouts.request };
    request.headers.append({ QByteArrayLiteral("apikey"), m_apiKey.toUtf8() });
    if (bearer)
        request.headers.append({ QByteArrayLiteral("Authorization"), "Bearer " + bearer->toUtf8() });
    // This header has to stay the last one: `signOut` removes it by position, and another appended
    // after it would be removed in its place.
    request.headers.append({ QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json") });
    return request;
}

QCoro::Task<SupabaseClient::Exchange> SupabaseClient::send(Request request)
{
    QNetworkRequest outgoing(request.url);
    for (const auto& [name, value] : std::as_const(request.headers))
        outgoing.setRawHeader(name, value);
    // Qt 6.4 tells when a plain GET over HTTP/1.1 goes out; a request given a body buffer, on a
    // connection kept open, tells nothing.
    const bool fromSending = request.timedFromSending && request.method == "GET" && !request.body;
    if (fromSending)
        outgoing.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    LaterDeleted<QNetworkReply> reply(fromSending
            ? m_network.get(outgoing)
            : m_network.sendCustomRequest(outgoing, request.method, request.body.value_or(QByteArray())));
    // The guard is set up before the wait, so that the idle, total and size limits hold during the
    // transfer. It also gathers the body, which is why the body is taken from it and not from the
    // reply.
    auto* guard = new ReplyGuard(reply.get(), { m_timeouts.idle, request.timeout, MaxAnswerBytes, fromSending });
    co_await reply.get();
    Exchange exchange;
    exchange.body = guard->takeBody();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const std::optional<NetworkFailure> stopped = guard->failure();
    // The guard's own reason for stopping comes before the reply's error. An HTTP error such as
    // 404 also sets a reply error, `ContentNotFoundError`, but that lies above the bound tested
    // below and still counts as an answer; a connection cut after a 200 gives a lower code and
    // does not.
    exchange.failure = stopped ? stopped->code : reply->error();
    exchange.tooLarge = stopped && stopped->tooLarge;
    // A status whose body was then cut short is no answer.
    exchange.answered = status.isValid()
        && (exchange.failure == QNetworkReply::NoError || exchange.failure >= QNetworkReply::ContentAccessDenied);
    exchange.status = status.toInt();
    // The resumption happens within `abort`, while the client still exists, so `m_closing` can be
    // read here. It must not be read after the pause, when the client is gone; the rest uses only
    // the local exchange.
    if (m_closing) {
        // Aborted by the destructor: the callers resume once it is over, not in the middle of it.
        (void)reply.release();
        auto nextTurn = QCoro::sleepFor(0ms);
        co_await nextTurn;
    }
    co_return exchange;
}

QString SupabaseClient::Exchange::failureText() const
{
    // No network error and yet no answer means that the reply ended without an HTTP status, for
    // which Qt has no failure text to give.
    return failure == QNetworkReply::NoError ? UnexpectedAnswer : NetworkFailure { failure, tooLarge }.description();
}

AccountError SupabaseClient::Exchange::unanswered() const
{
    return tooLarge ? AccountError::oversized() : AccountError::network(failureText());
}

SupabaseClient::Outcome<QByteArray> SupabaseClient::perform(Request request)
{
    const Exchange exchange = co_await send(std::move(request));
    // A missing answer is sorted out first, since its status is 0 or belongs to a body cut short
    // and must not be read as the server's verdict.
    if (!exchange.answered)
        co_return exchange.unanswered();
    if (exchange.succeeded())
        co_return exchange.body;
    // The server's text serves both the log and the error. The status travels beside it, so that a
    // caller can tell one refusal from another, as `profilePage` does with 404.
    const QString text = utf8OrEmpty(exchange.body);
    qCCritical(lcAccount).noquote() << QStringLiteral("PostgREST %1 : %2").arg(exchange.status).arg(text);
    co_return AccountError::server(exchange.status, text);
}

SupabaseClient::Outcome<QByteArray> SupabaseClient::auth(
    QString path, QByteArray payload, std::optional<QString> whenLimited)
{
    const std::optional<QUrl> url = address(path);
    if (!url)
        co_return AccountError::notConfigured();
    // These requests carry no bearer: they are made to obtain a session, or without one.
    Request outgoing = request(QByteArrayLiteral("POST"), *url, std::nullopt);
    outgoing.body = std::move(payload);
    const Exchange exchange = co_await send(std::move(outgoing));
    if (!exchange.answered)
        co_return exchange.unanswered();
    if (exchange.succeeded())
        co_return exchange.body;
    // Only a caller that passes `whenLimited` gets its own text for a 429. For the others the
    // status goes through `readableMessage` like any refusal.
    if (exchange.status == 429 && whenLimited)
        co_return AccountError::invalidCredentials(*whenLimited);
    co_return AccountError::invalidCredentials(readableMessage(exchange.body, exchange.status));
}

QString SupabaseClient::readableMessage(const QByteArray& body, int status)
{
    // The description is looked for before the short code: an answer with "error_description" and
    // "error" yields the former. Only when no key holds a text does the message fall back on the
    // status.
    const QString message = firstText(jsonObject(body), { "msg", "error_description", "message", "error" });
    const QString lower = message.toLower();
    // The message is lowered but the searched words are not, so they must be written in lower case
    // here to match.
    const auto mentions = [&lower](const char* words) { return lower.contains(QLatin1StringView(words)); };
    if (mentions("invalid login"))
        return QStringLiteral("Adresse ou mot de passe incorrect.");
    if (mentions("already registered") || mentions("already been registered"))
        return QStringLiteral("Un compte existe déjà avec cette adresse.");
    if (mentions("password should be"))
        return QStringLiteral("Mot de passe trop court : six caractères au minimum.");
    if (mentions("unable to validate email") || mentions("invalid email"))
        return QStringLiteral("Adresse électronique invalide.");
    if (mentions("email not confirmed"))
        return QStringLiteral("Adresse non confirmée. Vérifiez votre boîte de réception.");
    // A message that matches none of the known phrases is passed on in the server's own words. The
    // status, for example "Le serveur a répondu 503.", is shown only when there was no message.
    if (!message.isEmpty())
        return message;
    return QStringLiteral("Le serveur a répondu %1.").arg(status);
}

Result<AccountSession, AccountError> SupabaseClient::sessionFrom(const QByteArray& body) const
{
    // Missing or mistyped required fields give `invalidData` instead of a session with holes. With
    // `expires_in` at 3600, an answer read at 12:00 gives a session that expires at 13:00.
    Result<TokenResponse, StrictJson::Error> answer = StrictJson::decode<TokenResponse>(body);
    if (!answer)
        return AccountError::invalidData(answer.error().description());
    // The expiry counts from the moment the answer is read, not from when the request left.
    return AccountSession { answer->accessToken, answer->refreshToken, m_clock.now().addSecs(answer->expiresIn),
        answer->user.id, answer->user.email.value_or(QString()) };
}

SupabaseClient::Outcome<AccountSession> SupabaseClient::signUp(QString email, QString password)
{
    Result<QByteArray, AccountError> body
        = co_await auth(QStringLiteral("/auth/v1/signup"), credentials(email, password));
    if (!body)
        co_return body.error();
    // A successful sign-up that brings no tokens is taken as an account awaiting confirmation, so
    // a failed decoding becomes the invitation to confirm instead of `invalidData`.
    Result<AccountSession, AccountError> session = sessionFrom(*body);
    if (!session)
        co_return AccountError::invalidCredentials(ConfirmFirst);
    co_return session;
}

SupabaseClient::Outcome<AccountSession> SupabaseClient::signIn(QString email, QString password)
{
    Result<QByteArray, AccountError> body
        = co_await auth(QStringLiteral("/auth/v1/token?grant_type=password"), credentials(email, password),
            TooManySignIns);
    if (!body)
        co_return body.error();
    co_return sessionFrom(*body);
}

SupabaseClient::Outcome<AccountSession> SupabaseClient::refresh(AccountSession session)
{
    // Only the refresh token of the old session is sent. The answer is decoded as a whole new
    // session, tokens and expiry included, and nothing is carried over from the one passed in.
    Result<QByteArray, AccountError> body = co_await auth(QStringLiteral("/auth/v1/token?grant_type=refresh_token"),
        textsBody(QStringLiteral("refresh_token"), session.refreshToken));
    if (!body)
        co_return body.error();
    co_return sessionFrom(*body);
}

SupabaseClient::Outcome<Done> SupabaseClient::requestPasswordReset(QString email)
{
    Result<QByteArray, AccountError> body
        = co_await auth(QStringLiteral("/auth/v1/recover"), textsBody(QStringLiteral("email"), email));
    // The body of a success is ignored: `Done` says that the server accepted the request, not that
    // a message reached the address.
    if (!body)
        co_return body.error();
    co_return Done {};
}

SupabaseClient::Outcome<Done> SupabaseClient::setPassword(QString password, QString accessToken)
{
    const std::optional<QUrl> url = address(QStringLiteral("/auth/v1/user"));
    if (!url)
        co_return AccountError::notConfigured();
    // The access token names the account whose password changes. This call needs it along with
    // PUT, neither of which `auth` offers, hence its own exchange.
    Request outgoing = request(QByteArrayLiteral("PUT"), *url, accessToken);
    outgoing.body = textsBody(QStringLiteral("password"), password);
    const Exchange exchange = co_await send(std::move(outgoing));
    if (exchange.answered && exchange.succeeded())
        co_return Done {};
    // A network failure is told as such. What remains is a refusal by the server, or a reply
    // without status or error; both go on to the text below, the second with the general sentence
    // unless its body holds a message.
    if (!exchange.answered && exchange.failure != QNetworkReply::NoError)
        co_return exchange.unanswered();
    const QString message = firstText(jsonObject(exchange.body), { "msg", "message" });
    co_return AccountError::invalidCredentials(
        message.isEmpty() ? QStringLiteral("Le mot de passe n'a pas pu être changé.") : message);
}

// The outcome is not reported: without a configured backend, or when the request fails, the caller
// simply resumes.
QCoro::Task<> SupabaseClient::signOut(AccountSession session)
{
    const std::optional<QUrl> url = address(QStringLiteral("/auth/v1/logout"));
    if (!url)
        co_return;
    Request outgoing = request(QByteArrayLiteral("POST"), *url, session.accessToken);
    // Only the bearer and the key: this request has no body.
    outgoing.headers.removeLast();
    (void)co_await send(std::move(outgoing));
}

SupabaseClient::Outcome<AccountSession> SupabaseClient::signInWithHandle(QString handle, QString password)
{
    const std::optional<QUrl> url = address(QStringLiteral("/functions/v1/vimbo-connexion"));
    if (!url)
        co_return AccountError::notConfigured();
    Request outgoing = request(QByteArrayLiteral("POST"), *url, std::nullopt);
    outgoing.body = textsBody(QStringLiteral("identifiant"), handle, QStringLiteral("motDePasse"), password);
    // Replaces the general timeout that `request` has just set, for this call alone.
    outgoing.timeout = m_timeouts.handleSignIn;
    const Exchange exchange = co_await send(std::move(outgoing));
    if (!exchange.answered) {
        co_return exchange.failure == QNetworkReply::NoError
            ? AccountError::network(QStringLiteral("Le serveur n'a pas répondu."))
            : exchange.unanswered();
    }
    if (!exchange.succeeded()) {
        // The function's own text wins over the status: a 500 or a 429 whose JSON has a text under
        // "error" is told with that text, as refused credentials. The tests on the status below
        // apply only without it.
        const QJsonValue error = jsonObject(exchange.body).value(QLatin1StringView("error"));
        if (error.isString())
            co_return AccountError::invalidCredentials(error.toString());
        // Without the function's own text, a failing gateway or function is an outage, not a wrong
        // password, and a limit of tries is told as the address sign-in tells it.
        if (exchange.status >= 500)
            co_return AccountError::server(exchange.status, {});
        if (exchange.status == 429)
            co_return AccountError::invalidCredentials(TooManySignIns);
        co_return AccountError::invalidCredentials(QStringLiteral("Identifiant ou mot de passe incorrect."));
    }
    // The function must answer in the same form as the auth server's token answer, since the same
    // decoding reads it.
    co_return sessionFrom(exchange.body);
}
