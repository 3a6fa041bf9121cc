#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QUrlQuery>
#include <chrono>
#include <functional>
#include <utility>

class QTcpServer;
class QTcpSocket;

/// One request as the fake server received it.
struct RecordedRequest
{
    QByteArray method;
    QByteArray target; ///< the request target as sent (path and query, still encoded)
    QString path; ///< decoded path, without the query
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; ///< names in lower case
    QByteArray body;
    std::chrono::steady_clock::time_point receivedAt;

    [[nodiscard]] QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    [[nodiscard]] QString queryValue(const QString& key) const { return query.queryItemValue(key, QUrl::FullyDecoded); }
};

/// What the fake server answers.
struct FakeResponse
{
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    std::chrono::milliseconds delay { 0 }; ///< real time before the answer is sent
    bool stall = false; ///< never answer (the client's time-out must fire)
    bool dropConnection = false; ///< close the connection without answering
    /// When above 0: `body` (64 KiB of "x" when empty) sent again and again until this many bytes
    /// went, each piece once the last has left, `streamPause` apart; no length is declared unless
    /// a header says one, and the connection closes at the end.
    qint64 streamBytes = 0;
    std::chrono::milliseconds streamPause { 0 };

    static FakeResponse json(const QByteArray& body, int status = 200);
    static FakeResponse text(const QByteArray& body, int status = 200);
    FakeResponse& withHeader(const QByteArray& name, const QByteArray& value);
};

/// An HTTP/1.1 server on 127.0.0.1 (or another local address) inside the test process, with a route
/// table, scripted answers and a record of every request. Unknown routes answer 404 with "{}".
class FakeHttpServer : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<FakeResponse(const RecordedRequest&)>;
    /// Sends the answer of one request; later calls do nothing.
    using Reply = std::function<void(const FakeResponse&)>;
    /// Takes a request and answers it through `reply`, now or in a later turn of the event loop.
    using DeferredHandler = std::function<void(const RecordedRequest&, Reply reply)>;

    explicit FakeHttpServer(QObject* parent = nullptr, const QHostAddress& address = QHostAddress::LocalHost);
    ~FakeHttpServer() override;

    /// "http://ADDRESS:PORT" (no trailing slash).
    [[nodiscard]] QUrl baseUrl() const;
    [[nodiscard]] quint16 port() const;

    /// Answers every `method` request on `path` (exact match, query ignored) with `response`.
    void route(const QByteArray& method, const QString& path, FakeResponse response);
    /// Answers with what `handler` returns for the request.
    void route(const QByteArray& method, const QString& path, Handler handler);
    /// Forgets the route of `method` on `path`: its requests go to the fallback.
    void unroute(const QByteArray& method, const QString& path);
    /// Answers successive requests with successive responses; the last one repeats.
    void routeSequence(const QByteArray& method, const QString& path, QList<FakeResponse> responses);
    /// Answers any request that no route matches.
    void fallback(Handler handler);
    /// Answers, when it wishes, any request that no route matches (in place of `fallback`).
    void fallbackDeferred(DeferredHandler handler);

    [[nodiscard]] QList<RecordedRequest> requests() const { return m_requests; }
    [[nodiscard]] QList<RecordedRequest> requests(const QString& path) const;
    [[nodiscard]] int requestCount(const QString& path) const { return int(requests(path).size()); }
    void clearRequests() { m_requests.clear(); }
    /// Bytes of streamed bodies handed to the sockets so far.
    [[nodiscard]] qint64 streamedBytes() const { return m_streamed; }

    /// Stops listening and closes every connection (later requests are refused).
    void close();

Q_SIGNALS:
    void requestReceived(const RecordedRequest& request);

private:
    struct Connection;
    void accept();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const RecordedRequest& request);
    void send(QTcpSocket* socket, const RecordedRequest& request, const FakeResponse& response);
    [[nodiscard]] FakeResponse responseFor(const RecordedRequest& request);
    void stream(QTcpSocket* socket, const FakeResponse& response);

    QTcpServer* m_server = nullptr;
    QHostAddress m_address; ///< kept after close(): the address then refuses connections
    QHash<QString, Handler> m_routes; ///< key: "METHOD path"
    Handler m_fallback;
    DeferredHandler m_deferred;
    QList<RecordedRequest> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    qint64 m_streamed = 0;
};
