#pragma once

#include "Services/Remote/HTTPRequest.h"
#include "Services/Remote/ServerLimits.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>

class Clock;
class FileStream;
class QFile;
class QTcpSocket;

/// One connection of the phone server, on the server's thread: reads one request, hands it on,
/// writes one answer (a file's goes through a `FileStream` on a streaming thread), then shuts its
/// write side and drains what the peer still sends, so that unread bytes never reset the answer.
class ServerConnection : public QObject
{
    Q_OBJECT
public:
    /// A request of this many bytes, head and body together, is refused; so is a body announced
    /// at this length or more, as soon as its head is read.
    static constexpr qsizetype MaxRequest = 64 * 1024;

    /// `holder`: whom its place is counted for, the phone's own address or the stranger it stands for.
    ServerConnection(
        QTcpSocket* socket, QHostAddress holder, const ServerLimits& limits, Clock& clock, QObject* parent);
    ~ServerConnection() override;

    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    [[nodiscard]] QHostAddress peer() const { return m_peer; }
    [[nodiscard]] const QHostAddress& holder() const { return m_holder; }
    /// Its request has not all arrived yet: the connection holds a place without being served.
    [[nodiscard]] bool isReading() const { return m_stage == Stage::reading; }
    /// Nothing is asked of the server: its request has not all arrived yet, or its answer is sent
    /// and the peer has not closed yet.
    [[nodiscard]] bool waitsOnPeer() const { return m_stage == Stage::reading || m_stage == Stage::draining; }
    /// Its request is with the router, unanswered, since that time (the server's clock); none otherwise.
    [[nodiscard]] std::optional<std::chrono::milliseconds> handedSince() const;
    /// Its request's token check waits for its turn: nothing is being done for it.
    [[nodiscard]] bool waitsTurn() const { return m_waitsTurn && m_stage == Stage::handed; }
    void setWaitsTurn(bool waits) { m_waitsTurn = waits; }
    /// Sends `head`, then `body`, then ends the connection. Ignored once an answer was started.
    /// The two go to the socket as they are: a large body is shared, never copied.
    void answer(const QByteArray& head, const QByteArray& body = {});
    /// The stream that sends `head`, then `length` bytes of `file` from `start`, for the caller to
    /// run on a streaming thread and report with `streamEnded`; none once an answer was started.
    [[nodiscard]] std::shared_ptr<FileStream> stream(
        const QByteArray& head, std::unique_ptr<QFile> file, qint64 start, qint64 length);
    /// The stream is over: the connection ends as after any answer, or at once when it failed.
    void streamEnded(bool complete);
    /// Closes at once, answering nothing.
    void end();

Q_SIGNALS:
    void requestRead(const HTTPRequest& request, const QByteArray& body);
    void ended();

private:
    enum class Stage { reading, handed, writing, draining, ended };

    void read();
    /// Answers the request with a text and `status`, and ends.
    void refuse(const QString& text, int status);
    [[nodiscard]] bool startAnswer();
    void finishWhenSent();
    void finish();
    void closeAfterDrain();

    QTcpSocket* m_socket;
    QHostAddress m_peer;
    const QHostAddress m_holder;
    const ServerLimits m_limits;
    Clock& m_clock;
    std::chrono::milliseconds m_handedAt {};
    bool m_waitsTurn = false;
    Stage m_stage = Stage::reading;
    QByteArray m_buffer;
    RequestHeadEnd m_headEnd;
    bool m_headEnded = false;
    /// Read once, when the head ends; none while it has not, or when it was unreadable.
    std::optional<HTTPRequest::Parsed> m_head;
    std::shared_ptr<FileStream> m_stream;
    QTimer m_headDeadline;
    QTimer m_stall;
    QTimer m_drain;
};
