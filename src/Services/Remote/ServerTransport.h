#pragma once

#include "Services/Remote/HTTPRequest.h"
#include "Services/Remote/ServerLimits.h"

#include <QHash>
#include <QObject>
#include <QThreadPool>
#include <optional>

class QTcpServer;
class ServerConnection;

/// The phone server's sockets, on the server's own thread: the listener, the admission of peers
/// (local addresses only, within the caps), and the connections. Requests leave through
/// `requestArrived`; answers come back by connection id, and an id already gone is ignored.
/// Files are sent from streaming threads, one per stream: the kernel's work for each stream then
/// runs beside the others', and never holds up the requests read here.
class ServerTransport : public QObject
{
    Q_OBJECT
public:
    explicit ServerTransport(ServerLimits limits);
    ~ServerTransport() override;

    ServerTransport(const ServerTransport&) = delete;
    ServerTransport& operator=(const ServerTransport&) = delete;

    /// Starts listening; the error's text when the port cannot be had.
    [[nodiscard]] std::optional<QString> listen();
    [[nodiscard]] quint16 port() const;
    /// Stops listening; connections already accepted finish by themselves.
    void close();

    /// The answer's head and body, written one after the other without being joined.
    void respond(ConnectionId connection, const QByteArray& head, const QByteArray& body);
    /// The whole file, the range the Range header asks for, or the head alone for HEAD.
    void sendFile(ConnectionId connection, const QString& path, const QString& method,
        const std::optional<QString>& range);

Q_SIGNALS:
    void opened(ConnectionId connection);
    void closed(ConnectionId connection);
    void requestArrived(ConnectionId connection, const HTTPRequest& request, const QByteArray& body);

private:
    void accept();
    void admit(class QTcpSocket* socket);
    [[nodiscard]] bool makeRoom(const QHostAddress& peer);
    void forget(ConnectionId connection);
    void served(const QHostAddress& peer);
    void startStream(ConnectionId id, std::shared_ptr<class FileStream> stream);
    void respondText(ServerConnection& connection, const QString& method, const QString& text, int status,
        std::optional<qint64> unsatisfiableSize = std::nullopt);

    const ServerLimits m_limits;
    QTcpServer* m_server = nullptr;
    QHash<ConnectionId, ServerConnection*> m_connections;
    QHash<QHostAddress, int> m_perAddress;
    /// The addresses that sent whole requests, with the last time: the phone among them.
    QHash<QHostAddress, std::chrono::steady_clock::time_point> m_served;
    ConnectionId m_nextId = 1;
    QThreadPool m_streams;
};
