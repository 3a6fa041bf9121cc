/*
 * Runs a small HTTP/1.1 server in the test's own event loop. Bytes from each connection gather in
 * a per-socket buffer until a whole request can be cut off the front; the request is then
 * recorded, announced by signal and answered. A route wins over the deferred handler, which wins
 * over the plain fallback, and a 404 is what remains. The response goes out at once, after a
 * delay, as a paced stream, or not at all. The event loop must turn for a client to be served.
 */
#include "FakeHttpServer.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace {

// Upper-cases the method but keeps the path as it is, so a route set for "get" also serves a GET,
// while "/A" and "/a" stay two routes.
QString routeKey(const QByteArray& method, const QString& path)
{
    return QString::fromLatin1(method.toUpper()) + QLatin1Char(' ') + path;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Parses one complete request from the front of `buffer`; returns false while more bytes are needed.
bool takeRequest(QByteArray& buffer, RecordedRequest& request)
{
    // `headerEnd` is the length of the head without its blank line. For "POST /a HTTP/1.1" with
    // "Content-Length: 5" and the body "hello" it is 35: the body starts at 39 and the request is
    // whole at 44 bytes.
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    QHash<QByteArray, QByteArray> headers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Lines without a name before the colon are passed over. Names are lowered because
        // RecordedRequest::header() looks them up in lower case; a repeated header keeps its last
        // value.
        if (colon > 0)
            headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // A request without Content-Length counts as having no body. Until the whole body is there the
    // buffer stays untouched, so the next call parses the same head again.
    const qsizetype length = headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headerEnd + 4 + length)
        return false;

    const QUrl target(QString::fromLatin1(requestLine.value(1)));
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    request.path = target.path(QUrl::FullyDecoded);
    request.query = QUrlQuery(target.query(QUrl::FullyEncoded));
    request.headers = headers;
    request.body = buffer.mid(headerEnd + 4, length);
    request.receivedAt = std::chrono::steady_clock::now();
    buffer.remove(0, headerEnd + 4 + length);
    return true;
}

} // namespace

FakeResponse FakeResponse::json(const QByteArray& body, int status)
{
    FakeResponse response;
    response.status = status;
    response.body = body;
    response.headers.emplaceBack("Content-Type", "application/json; charset=utf-8");
    return response;
}

FakeResponse FakeResponse::text(const QByteArray& body, int status)
{
    FakeResponse response;
    response.status = status;
    response.body = body;
    response.headers.emplaceBack("Content-Type", "text/plain; charset=utf-8");
    return response;
}

FakeResponse& FakeResponse::withHeader(const QByteArray& name, const QByteArray& value)
{
    headers.emplaceBack(name, value);
    return *this;
}

FakeHttpServer::FakeHttpServer(QObject* parent, const QHostAddress& address)
    : QObject(parent)
    , m_server(new QTcpServer(this))
    , m_address(address)
{
    // Port 0 lets the system pick a free port, which port() and baseUrl() then report, so several
    // servers can run side by side.
    m_server->listen(address, 0);
    connect(m_server, &QTcpServer::newConnection, this, &FakeHttpServer::accept);
}

FakeHttpServer::~FakeHttpServer() = default;

QUrl FakeHttpServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://%1:%2").arg(m_address.toString()).arg(port()));
}

quint16 FakeHttpServer::port() const
{
    return m_server->serverPort();
}

void FakeHttpServer::route(const QByteArray& method, const QString& path, FakeResponse response)
{
    m_routes.insert(routeKey(method, path), [response](const RecordedRequest&) { return response; });
}

void FakeHttpServer::route(const QByteArray& method, const QString& path, Handler handler)
{
    m_routes.insert(routeKey(method, path), std::move(handler));
}

void FakeHttpServer::unroute(const QByteArray& method, const QString& path)
{
    m_routes.remove(routeKey(method, path));
}

void FakeHttpServer::routeSequence(const QByteArray& method, const QString& path, QList<FakeResponse> responses)
{
    // Copies of the handler share this counter, so the sequence goes on whichever copy is called.
    // With three responses the requests get 0, 1, 2, 2 and so on; an empty list gives index -1,
    // for which value() returns a default response with status 200.
    auto next = std::make_shared<qsizetype>(0);
    m_routes.insert(routeKey(method, path), [responses, next](const RecordedRequest&) {
        const FakeResponse response = responses.value(std::min(*next, responses.size() - 1));
        ++*next;
        return response;
    });
}

void FakeHttpServer::fallback(Handler handler)
{
    m_fallback = std::move(handler);
}

void FakeHttpServer::fallbackDeferred(DeferredHandler handler)
{
    m_deferred = std::move(handler);
}

QList<RecordedRequest> FakeHttpServer::requests(const QString& path) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest& request : m_requests) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

void FakeHttpServer::close()
{
    m_server->close();
    // keys() returns a copy, which the loop needs: abort() emits disconnected, and its handler in
    // accept() removes the socket from m_buffers.
    for (QTcpSocket* socket : m_buffers.keys())
        socket->abort();
}

void FakeHttpServer::accept()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // The empty entry also marks the connection as open: close() finds the sockets to abort
        // through the keys of this hash.
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeHttpServer::readFrom(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer.append(socket->readAll());
    RecordedRequest request;
    // One read may bring several requests or only part of one: whole ones are handled in order,
    // the rest waits for the next readyRead. The request is recorded before the signal, so a slot
    // already finds it in requests().
    while (takeRequest(buffer, request)) {
        m_requests.append(request);
        Q_EMIT requestReceived(request);
        answer(socket, request);
    }
}

void FakeHttpServer::answer(QTcpSocket* socket, const RecordedRequest& request)
{
    if (m_deferred && !m_routes.contains(routeKey(request.method, request.path))) {
        // The reply may be copied and called long after this turn, so its copies share one flag
        // that lets only the first call through, and the guarded pointer turns null once the
        // socket is deleted.
        auto answered = std::make_shared<bool>(false);
        QPointer<QTcpSocket> guarded(socket);
        m_deferred(request, [this, guarded, request, answered](const FakeResponse& response) {
            if (*answered || !guarded)
                return;
            *answered = true;
            send(guarded, request, response);
        });
        return;
    }
    send(socket, request, responseFor(request));
}

void FakeHttpServer::send(QTcpSocket* socket, const RecordedRequest& request, const FakeResponse& response)
{
    if (response.stall)
        return;
    if (response.dropConnection) {
        socket->abort();
        return;
    }
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers)
        bytes += name + ": " + value + "\r\n";
    if (response.streamBytes > 0) {
        socket->write(bytes + "Connection: close\r\n\r\n");
        stream(socket, response);
        return;
    }
    bytes += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
    // A HEAD answer declares the length of the body it leaves out, as HTTP allows.
    if (request.method != "HEAD")
        bytes += response.body;

    QPointer<QTcpSocket> guarded(socket);
    auto send = [guarded, bytes] {
        if (guarded)
            guarded->write(bytes);
    };
    if (response.delay.count() > 0)
        QTimer::singleShot(response.delay, this, send);
    else
        send();
}

void FakeHttpServer::stream(QTcpSocket* socket, const FakeResponse& response)
{
    const QByteArray piece = response.body.isEmpty() ? QByteArray(64 * 1024, 'x') : response.body;
    auto left = std::make_shared<qint64>(response.streamBytes);
    auto pending = std::make_shared<bool>(false);
    const QPointer<QTcpSocket> guarded(socket);
    // One piece in the socket's buffer at a time: the stream goes at the client's pace, and an
    // endless one costs the test process no memory of its own.
    auto sendNext = [this, guarded, piece, left, pending] {
        *pending = false;
        if (!guarded || guarded->state() != QAbstractSocket::ConnectedState)
            return;
        if (*left <= 0) {
            guarded->disconnectFromHost();
            return;
        }
        // The last piece is cut to what is left: with a body of 4 bytes and streamBytes 10 the
        // pieces are 4, 4 and 2, and the call after them closes the connection.
        const QByteArray bytes = piece.left(*left);
        *left -= bytes.size();
        m_streamed += bytes.size();
        guarded->write(bytes);
    };
    connect(socket, &QTcpSocket::bytesWritten, this, [guarded, pending, sendNext, pause = response.streamPause, this] {
        // bytesWritten can come several times for one piece. Only an empty buffer with no timer
        // waiting starts the next piece, so two never overlap.
        if (!guarded || guarded->bytesToWrite() > 0 || *pending)
            return;
        *pending = true;
        QTimer::singleShot(pause, this, sendNext);
    });
    sendNext();
}

FakeResponse FakeHttpServer::responseFor(const RecordedRequest& request)
{
    const auto handler = m_routes.constFind(routeKey(request.method, request.path));
    if (handler != m_routes.constEnd())
        return (*handler)(request);
    if (m_fallback)
        return m_fallback(request);
    return FakeResponse::json("{}", 404);
}
