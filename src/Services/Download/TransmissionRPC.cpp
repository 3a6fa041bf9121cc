/*
 * Posts each operation to the daemon as JSON and sorts the outcome into a body or an RPCError.
 * call() goes through send(), which checks links and builds the body, and exchange(), which posts
 * it and judges the HTTP status; readReply() then reads the daemon's own verdict from the JSON.
 * The session id learnt from a 409 stays in the client, and request() puts it on later posts until
 * updatePort() clears it or another 409 replaces it.
 */
#include "Services/Download/TransmissionRPC.h"

#include "Platform/DeleteLater.h"
#include "Services/Network/ReplyGuard.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>

namespace {

const QByteArray SessionHeader = "X-Transmission-Session-Id";

RPCError transport(const QString& message)
{
    return { RPCError::Kind::Transport, message };
}

} // namespace

// Server messages are shown as they are, since they hold either the daemon's own words or a
// finished French sentence from this client. The last three kinds have fixed texts and ignore the
// message.
QString RPCError::description() const
{
    switch (kind) {
    case Kind::Transport:
        return QStringLiteral("Communication impossible : ") + message;
    case Kind::Server:
        return message;
    case Kind::NotRunning:
        return QStringLiteral("Le moteur de téléchargement ne répond pas.");
    case Kind::Unauthorized:
        return QStringLiteral("Le moteur de téléchargement refuse nos identifiants.");
    case Kind::Oversized:
        return QStringLiteral("Le moteur de téléchargement a envoyé une réponse trop volumineuse.");
    }
    return message;
}

TransmissionRPC::TransmissionRPC(int port, QObject* parent)
    : QObject(parent)
    , m_network(this)
    , m_port(port)
{
    // The daemon is on the loopback address: never through a proxy, never with a cache or cookies.
    m_network.setProxy(QNetworkProxy::NoProxy);
    m_network.setCookieJar(nullptr);
}

void TransmissionRPC::updatePort(int port)
{
    m_port = port;
    // The next request then goes out without an id and obtains one through the 409 answer.
    m_sessionId.reset();
}

QUrl TransmissionRPC::endpoint() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/transmission/rpc").arg(m_port));
}

bool TransmissionRPC::isAcceptedLink(const QString& link)
{
    const QString scheme = QUrl(link.trimmed()).scheme().toLower();
    return scheme == QLatin1String("magnet") || scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

TransmissionRPC::Reply TransmissionRPC::readReply(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // Bytes that don't parse give a null document, which is no object either, so both cases end
    // here.
    if (!document.isObject())
        return transport(QStringLiteral("réponse illisible"));
    const QJsonObject reply = document.object();
    const QJsonValue result = reply.value(QLatin1String("result"));
    if (result.toString() == QLatin1String("success"))
        return reply.value(QLatin1String("arguments")).toObject();
    // toString() gives an empty string for a missing or non-string value, so such a reply gets
    // past the "success" test and needs a text of its own.
    if (!result.isString())
        return RPCError { RPCError::Kind::Server, QStringLiteral("échec inconnu") };
    return RPCError { RPCError::Kind::Server, result.toString() };
}

QCoro::Task<TransmissionRPC::Reply> TransmissionRPC::call(QString method, QJsonObject arguments)
{
    // The identity decode sends this overload through the template one, so the parsing still
    // happens on the thread pool.
    return call<QJsonObject>(std::move(method), std::move(arguments), [](const QJsonObject& reply) { return reply; });
}

QCoro::Task<Result<QByteArray, RPCError>> TransmissionRPC::send(QString method, QJsonObject arguments)
{
    // A local path or a file: address would make the daemon read any file of the user.
    if (method == QLatin1String("torrent-add") && arguments.contains(QLatin1String("filename"))
        && !isAcceptedLink(arguments.value(QLatin1String("filename")).toString()))
        co_return RPCError { RPCError::Kind::Server,
            QStringLiteral("Lien refusé : seuls les liens magnet, http et https sont acceptés.") };
    QJsonObject body { { QStringLiteral("method"), method } };
    if (!arguments.isEmpty())
        body.insert(QStringLiteral("arguments"), arguments);
    co_return co_await exchange(QJsonDocument(body).toJson(QJsonDocument::Compact), true);
}

// Built afresh for each post, so that the second post of a handshake carries the session id just
// stored and the current port and credentials.
QNetworkRequest TransmissionRPC::request() const
{
    QNetworkRequest request(endpoint());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Vimbo"));
    request.setTransferTimeout(int(RequestTimeout.count()));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (m_sessionId)
        request.setRawHeader(SessionHeader, *m_sessionId);
    if (m_credentials) {
        // Basic authentication encodes the pair joined by a colon: "a:b" becomes "YTpi".
        const QByteArray login = (m_credentials->username + QLatin1Char(':') + m_credentials->password).toUtf8();
        request.setRawHeader("Authorization", "Basic " + login.toBase64());
    }
    return request;
}

QCoro::Task<Result<QByteArray, RPCError>> TransmissionRPC::exchange(QByteArray body, bool retryAfter409)
{
    // The client may be destroyed while the reply is awaited. After the wait, self must be tested
    // before any member, the reply or its guard is touched.
    QPointer<TransmissionRPC> self(this);
    LaterDeleted<QNetworkReply> reply(m_network.post(request(), body));
    // Capped like every outside answer: a transfer's file names come from whoever made the torrent.
    auto* guard = new ReplyGuard(reply.get(), { RequestTimeout, 2 * RequestTimeout, ReplyBytes });
    co_await reply.get();
    if (!self)
        co_return RPCError { RPCError::Kind::NotRunning, {} };
    // Tested before the status, because a reply stopped midway may already carry a 200.
    if (guard->failure())
        co_return RPCError { guard->failure()->tooLarge ? RPCError::Kind::Oversized : RPCError::Kind::NotRunning, {} };
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status no HTTP answer arrived at all, as with a refused connection.
    if (!status.isValid())
        co_return RPCError { RPCError::Kind::NotRunning, {} };
    const int code = status.toInt();
    // The daemon answers 409 with the id it expects in a header. A first call without an id thus
    // runs post, 409, store, post again, 200.
    if (code == 409) {
        const QByteArray sessionId = reply->rawHeader(SessionHeader);
        // The second post passes false, so another 409 ends in an error instead of looping.
        if (!retryAfter409 || sessionId.isEmpty())
            co_return transport(QStringLiteral("jeton de session refusé"));
        // Must be stored before the second exchange, whose request() reads it.
        m_sessionId = sessionId;
        co_return co_await exchange(body, false);
    }
    if (code == 401)
        co_return RPCError { RPCError::Kind::Unauthorized, {} };
    if (code != 200)
        co_return transport(QStringLiteral("code HTTP %1").arg(code));
    co_return guard->takeBody();
}
