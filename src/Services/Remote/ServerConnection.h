#pragma once

#include "Services/Remote/HTTPRequest.h"
#include "Services/Remote/ServerLimits.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <memory>

class QFile;
class QTcpSocket;

/// One connection of the phone server, on the server's thread: reads one request, hands it on,
/// writes one answer (streamed from a file without holding more than a chunk ahead), then shuts
/// its write side and drains what the peer still sends, so that unread bytes never reset the answer.
class ServerConnection : public QObject
{
    Q_OBJECT
public:
    /// Bytes read from a file ahead of the network at most.
    static constexpr qint64 Chunk = 512 * 1024;
    /// A request of this many bytes, head and body together, is refused.
    static constexpr qsizetype MaxRequest = 64 * 1024;

    ServerConnection(QTcpSocket* socket, const ServerLimits& limits, QObject* parent);
    ~ServerConnection() override;

    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    [[nodiscard]] QHostAddress peer() const { return m_peer; }
    /// Sends `head`, then `body`, then ends the connection. Ignored once an answer was started.
    /// The two go to the socket as they are: a large body is shared, never copied.
    void answer(const QByteArray& head, const QByteArray& body = {});
    /// Sends `head`, then `length` bytes of `file` from its current position, then ends.
    void stream(const QByteArray& head, std::unique_ptr<QFile> file, qint64 length);
    /// Closes at once, answering nothing.
    void end();

Q_SIGNALS:
    void requestRead(const HTTPRequest& request, const QByteArray& body);
    void ended();

private:
    enum class Stage { reading, handed, writing, draining, ended };

    void read();
    void send(const QByteArray& head, const QByteArray& body, std::unique_ptr<QFile> file, qint64 length);
    void writeMore();
    void finish();
    void closeAfterDrain();

    QTcpSocket* m_socket;
    QHostAddress m_peer;
    const ServerLimits m_limits;
    Stage m_stage = Stage::reading;
    QByteArray m_buffer;
    std::unique_ptr<QFile> m_file;
    qint64 m_remaining = 0;
    QTimer m_headDeadline;
    QTimer m_stall;
    QTimer m_drain;
};
