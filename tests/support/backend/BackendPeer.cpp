/*
 * Puts an HTTP server in front of one PostgreSQL connection and runs it on a thread of its own.
 * start() keeps a fixed order: catalog, routes, port, then the edge functions, which need the
 * address the port gives, and last the listening thread. The free functions here serve the route
 * handlers: guarded() checks the key and takes the lock, callerOf() turns the bearer token into a
 * caller, and inCallerTransaction() runs SQL as that caller. They work on one PeerContext, which
 * has to outlive the server.
 */
#include "BackendPeer.h"

#include "PeerContext.h"
#include "PeerToken.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <thread>

namespace {

const QString PublishableKey = QStringLiteral("sb_publishable_pairdetestpourvimbo0123456789ab");
constexpr std::size_t MaximumBody = 4 * 1024 * 1024;

QJsonValue optionalText(const std::optional<QByteArray>& text)
{
    return text ? QJsonValue(QString::fromUtf8(*text)) : QJsonValue(QJsonValue::Null);
}

QByteArray randomBytes()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return bytes;
}

/// What the hosted project passes its functions: its own address and keys, and the operator's secrets.
QProcessEnvironment functionSecrets(const PeerContext& peer)
{
    QProcessEnvironment secrets;
    secrets.insert(QStringLiteral("SUPABASE_URL"), peer.baseUrl);
    secrets.insert(QStringLiteral("SUPABASE_ANON_KEY"), PublishableKey);
    secrets.insert(QStringLiteral("SUPABASE_SERVICE_ROLE_KEY"), peer.serviceKey);
    secrets.insert(QStringLiteral("TMDB_API_KEY"), BackendPeer::TmdbRelayKey);
    secrets.insert(QStringLiteral("OMDB_API_KEY"), BackendPeer::OmdbRelayKey);
    // An empty base is left out, so the function finds the variable unset rather than empty.
    if (!peer.options.tmdbApiBase.isEmpty())
        secrets.insert(QStringLiteral("TMDB_API_BASE"), peer.options.tmdbApiBase);
    if (!peer.options.omdbApiBase.isEmpty())
        secrets.insert(QStringLiteral("OMDB_API_BASE"), peer.options.omdbApiBase);
    return secrets;
}

// Some tests look at the class (the first two characters), the others at the whole code: 23505
// (duplicate key) gives 409, 08006 (lost connection) gives 503, and a code not listed, such as
// 22P02, gives 400. A missing privilege is 401 for an anonymous caller, who may still sign in, and
// 403 for the others.
int statusFor(const QByteArray& sqlState, bool anonymous)
{
    if (sqlState == "23505" || sqlState == "23503")
        return 409;
    if (sqlState == "42501")
        return anonymous ? 401 : 403;
    if (sqlState.startsWith("08") || sqlState.startsWith("53"))
        return 503;
    if (sqlState == "42P01" || sqlState == "42883")
        return 404;
    return 400;
}

} // namespace

void reply(httplib::Response& response, int status, const QJsonValue& body)
{
    response.status = status;
    if (body.isUndefined())
        return;
    // A body that is not an array goes through toObject(), so a plain null or text would be sent
    // as {}.
    const QByteArray text = body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                                           : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    response.set_content(text.toStdString(), "application/json; charset=utf-8");
}

void refuseRequest(httplib::Response& response, int status, const QString& code, const QString& message,
    const QJsonValue& details, const QJsonValue& hint)
{
    reply(response, status,
        QJsonObject { { "code", code }, { "message", message }, { "details", details }, { "hint", hint } });
}

void replyError(httplib::Response& response, const PeerDatabase::Outcome& outcome, bool anonymous)
{
    refuseRequest(response, statusFor(outcome.sqlState, anonymous), QString::fromUtf8(outcome.sqlState),
        QString::fromUtf8(outcome.message), optionalText(outcome.detail), optionalText(outcome.hint));
}

bool keyAccepted(const PeerContext& peer, const httplib::Request& request, httplib::Response& response)
{
    const std::string key = request.get_header_value("apikey");
    // A missing header reads as empty text, which equals neither key.
    if (key == PublishableKey.toStdString() || key == peer.serviceKey.toStdString())
        return true;
    reply(response, 401, QJsonObject { { "message", "Invalid API key" }, { "hint", "Double check your key." } });
    return false;
}

httplib::Server::Handler guarded(PeerContext& peer, PeerHandler handler, bool needsKey)
{
    // The key is checked before the lock is taken, so a refused request never waits for a running
    // one. The lock is held until the handler returns: a handler that waited for another guarded
    // request would block both.
    return [&peer, handler, needsKey](const httplib::Request& request, httplib::Response& response) {
        if (needsKey && !keyAccepted(peer, request, response))
            return;
        const std::lock_guard<std::mutex> hold(peer.lock);
        handler(peer, request, response);
    };
}

PeerDatabase::Outcome inCallerTransaction(PeerContext& peer, const PeerCaller& caller, const QByteArray& sql,
    const QList<std::optional<QByteArray>>& parameters)
{
    PeerDatabase& database = peer.database;
    PeerDatabase::Outcome begun = database.exec("BEGIN");
    if (!begun.ok)
        return begun;
    const QByteArray role = caller.serviceRole ? "service_role" : caller.signedIn ? "authenticated" : "anon";
    const QByteArray claims = caller.signedIn ? QJsonDocument(caller.claims).toJson(QJsonDocument::Compact)
                                              : R"({"role":")" + role + R"("})";
    // The last argument, true, limits both settings to this transaction: once it ends they are
    // gone, and the next request on the shared connection does not inherit this caller's role. If
    // this step fails, the caller's SQL is not run at all, since it would run in the connection's
    // own role.
    PeerDatabase::Outcome outcome = database.exec(
        "SELECT set_config('role', $1, true), set_config('request.jwt.claims', $2, true)", { role, claims });
    if (outcome.ok)
        outcome = database.exec(sql, parameters);
    (void)database.exec(outcome.ok ? "COMMIT" : "ROLLBACK");
    return outcome;
}

struct BackendPeer::Private
{
    explicit Private(const QByteArray& connectionInfo)
        : peer(connectionInfo)
    {
    }

    // Declared before the server, so destroyed after it: the handlers hold a reference to it.
    PeerContext peer;
    httplib::Server server;
    std::thread thread;
    int port = 0;
};

BackendPeer::BackendPeer(QByteArray connectionInfo, Options options)
    : d(std::make_unique<Private>(connectionInfo))
{
    d->peer.options = options;
    // A fresh signing secret per peer: its tokens mean nothing anywhere else.
    d->peer.secret = randomBytes();
    d->peer.serviceKey = QStringLiteral("sb_secret_") + QString::fromLatin1(randomBytes().toHex());
}

BackendPeer::~BackendPeer()
{
    // First: the server waits for the connections the functions keep open to it.
    d->peer.edgeFunctions.stop();
    d->server.stop();
    // There is no thread to join when start() failed or was not called.
    if (d->thread.joinable())
        d->thread.join();
}

bool BackendPeer::start(QString& error)
{
    if (!d->peer.database.connected()) {
        error = QStringLiteral("base de données injoignable");
        return false;
    }
    if (!loadCatalog(d->peer, error))
        return false;
    d->server.set_payload_max_length(MaximumBody);
    installAuth(d->server, d->peer);
    installRest(d->server, d->peer);
    installFunctions(d->server, d->peer);
    // Binding alone gives the port, so the address can go to the functions before the listening
    // thread starts.
    d->port = d->server.bind_to_any_port("127.0.0.1");
    if (d->port <= 0) {
        error = QStringLiteral("aucun port libre sur 127.0.0.1");
        return false;
    }
    d->peer.baseUrl = baseUrl();
    if (!d->peer.edgeFunctions.start(functionSecrets(d->peer), error))
        return false;
    // listen_after_bind() blocks until the destructor stops the server, hence the thread. The
    // captured pointer stays valid because a BackendPeer cannot be copied or moved.
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    return true;
}

QString BackendPeer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(d->port);
}

QString BackendPeer::apiKey()
{
    return PublishableKey;
}

QString BackendPeer::serviceKey() const
{
    return d->peer.serviceKey;
}

std::optional<PeerCaller> callerOf(const httplib::Request& request, PeerContext& peer, httplib::Response& response)
{
    const std::string authorization = request.get_header_value("Authorization");
    const std::string bearer = authorization.rfind("Bearer ", 0) == 0 ? authorization.substr(7) : std::string();
    // No bearer, another scheme, or the publishable key itself as bearer: all mean an anonymous
    // caller, not an error.
    if (bearer.empty() || bearer == PublishableKey.toStdString())
        return PeerCaller {};
    // Compared before the token check, since the service key is not a signed token.
    if (bearer == peer.serviceKey.toStdString())
        return PeerCaller { false, {}, true };
    const std::optional<QJsonObject> claims
        = PeerToken::verify(QByteArray::fromStdString(bearer), peer.secret, QDateTime::currentDateTimeUtc());
    if (!claims) {
        refuseRequest(response, 401, QStringLiteral("PGRST301"), QStringLiteral("JWT expired or invalid"));
        return std::nullopt;
    }
    return PeerCaller { true, *claims };
}

std::optional<QJsonObject> objectBody(const httplib::Request& request)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(request.body));
    // An empty body, broken JSON or an array gives none, while {} gives an empty object.
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}
