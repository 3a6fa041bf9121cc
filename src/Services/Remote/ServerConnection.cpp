#include "Services/Remote/ServerConnection.h"

#include "Platform/Clock.h"
#include "Services/Remote/FileStream.h"
#include "Services/Remote/HTTPResponse.h"

#include <QFile>
#include <QTcpSocket>
#include <sys/socket.h>

using namespace Qt::StringLiterals;

ServerConnection::ServerConnection(
    QTcpSocket* socket, QHostAddress holder, const ServerLimits& limits, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_peer(socket->peerAddress())
    , m_holder(std::move(holder))
    , m_limits(limits)
    , m_clock(clock)
{
    m_socket->setParent(this);
    // Qt stops taking bytes from the system once this much waits unread.
    m_socket->setReadBufferSize(MaxRequest);
    for (QTimer* timer : { &m_headDeadline, &m_stall, &m_drain })
        timer->setSingleShot(true);
    connect(&m_headDeadline, &QTimer::timeout, this, [this] {
        if (m_stage == Stage::reading)
            end();
    });
    connect(&m_stall, &QTimer::timeout, this, &ServerConnection::end);
    connect(&m_drain, &QTimer::timeout, this, &ServerConnection::closeAfterDrain);
    connect(m_socket, &QTcpSocket::readyRead, this, &ServerConnection::read);
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        m_stall.start(m_limits.stallDeadline);
        finishWhenSent();
    });
    connect(m_socket, &QTcpSocket::disconnected, this, &ServerConnection::end);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_stage != Stage::draining)
            end();
    });
    m_headDeadline.start(m_limits.headDeadline);
    read();
}

ServerConnection::~ServerConnection() = default;

void ServerConnection::read()
{
    if (m_stage == Stage::draining) {
        (void)m_socket->readAll();
        return;
    }
    if (m_stage != Stage::reading)
        return;
    m_buffer += m_socket->readAll();
    // The head is read once, when it ends: a head sent byte by byte costs no more than one sent whole.
    if (!m_headEnded) {
        if (const std::optional<RequestHeadEnd::Found> end = m_headEnd.find(m_buffer)) {
            m_headEnded = true;
            m_head = HTTPRequest::parseHead(QByteArrayView(m_buffer).first(end->head), end->headerLength);
            // Whole and unreadable, or readable more than one way: nothing more will mend it.
            if (!m_head)
                return refuse(u"Requête illisible"_s, 400);
        }
    }
    const std::optional<HTTPRequest::Parsed>& parsed = m_head;
    // Only a length frames a body: a chunked one counts as empty.
    const qint64 length = parsed ? decimalDigits(parsed->request.headers.value(u"content-length"_s)).value_or(0) : 0;
    // A body announced at the limit or beyond could never be read whole: no use waiting for it.
    if (length >= MaxRequest)
        return refuse(u"Requête trop volumineuse"_s, 413);
    if (m_buffer.size() >= MaxRequest)
        return refuse(u"En-têtes trop longs"_s, 400);
    if (!parsed || m_buffer.size() - parsed->headerLength < length)
        return;
    const QByteArray body = length > 0 ? m_buffer.mid(parsed->headerLength, length) : QByteArray();
    m_stage = Stage::handed;
    m_handedAt = m_clock.monotonic();
    m_headDeadline.stop();
    m_buffer.clear();
    Q_EMIT requestRead(parsed->request, body);
}

std::optional<std::chrono::milliseconds> ServerConnection::handedSince() const
{
    return m_stage == Stage::handed ? std::optional(m_handedAt) : std::nullopt;
}

void ServerConnection::answer(const QByteArray& head, const QByteArray& body)
{
    if (!startAnswer())
        return;
    // Written as QByteArrays, not as bytes: the socket's buffer keeps a shared reference to each.
    m_socket->write(head);
    if (!body.isEmpty())
        m_socket->write(body);
    m_stall.start(m_limits.stallDeadline);
    finishWhenSent();
}

std::shared_ptr<FileStream> ServerConnection::stream(
    const QByteArray& head, std::unique_ptr<QFile> file, qint64 start, qint64 length)
{
    if (!startAnswer())
        return nullptr;
    // The stream keeps its own stall deadline: nothing passes through this socket's buffer.
    m_stream = std::make_shared<FileStream>(
        int(m_socket->socketDescriptor()), head, std::move(file), start, length, m_limits.stallDeadline);
    return m_stream;
}

void ServerConnection::streamEnded(bool complete)
{
    if (m_stage != Stage::writing || !m_stream)
        return;
    m_stream.reset();
    if (complete)
        finish();
    else
        end();
}

void ServerConnection::refuse(const QString& text, int status)
{
    HTTPResponse refusal = HTTPResponse::text(text, status);
    refusal.headers.insert(u"Connection"_s, u"close"_s);
    answer(refusal.headerData() + *refusal.body);
}

bool ServerConnection::startAnswer()
{
    if (m_stage != Stage::reading && m_stage != Stage::handed)
        return false;
    m_stage = Stage::writing;
    m_headDeadline.stop();
    return true;
}

void ServerConnection::finishWhenSent()
{
    if (m_stage == Stage::writing && !m_stream && m_socket->bytesToWrite() == 0)
        finish();
}

void ServerConnection::finish()
{
    m_stage = Stage::draining;
    m_stall.stop();
    // Closing with unread bytes would reset the connection and could destroy the answer in flight.
    ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
    m_drain.start(m_limits.drainTime);
    read();
}

void ServerConnection::closeAfterDrain()
{
    // Nothing unread is left: the system still delivers what it holds of the answer, then the end.
    (void)m_socket->readAll();
    m_socket->close();
    end();
}

void ServerConnection::end()
{
    if (m_stage == Stage::ended)
        return;
    m_stage = Stage::ended;
    if (const std::shared_ptr<FileStream> stream = std::exchange(m_stream, nullptr))
        stream->cancel();
    for (QTimer* timer : { &m_headDeadline, &m_stall, &m_drain })
        timer->stop();
    m_socket->abort();
    Q_EMIT ended();
}
