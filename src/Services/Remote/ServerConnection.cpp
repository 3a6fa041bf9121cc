#include "Services/Remote/ServerConnection.h"

#include "Services/Remote/HTTPResponse.h"

#include <QFile>
#include <QTcpSocket>
#include <sys/socket.h>

using namespace Qt::StringLiterals;

ServerConnection::ServerConnection(QTcpSocket* socket, const ServerLimits& limits, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_peer(socket->peerAddress())
    , m_limits(limits)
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
        writeMore();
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
    if (m_buffer.size() >= MaxRequest) {
        HTTPResponse refusal = HTTPResponse::text(u"En-têtes trop longs"_s, 400);
        refusal.headers.insert(u"Connection"_s, u"close"_s);
        answer(refusal.headerData() + *refusal.body);
        return;
    }
    const std::optional<HTTPRequest::Parsed> parsed = HTTPRequest::parse(m_buffer);
    if (!parsed)
        return;
    // Only a length frames a body: a chunked one counts as empty.
    const qint64 length
        = decimalInteger(parsed->request.headers.value(u"content-length"_s)).value_or(0);
    if (m_buffer.size() - parsed->headerLength < length)
        return;
    const QByteArray body = length > 0 ? m_buffer.mid(parsed->headerLength, length) : QByteArray();
    m_stage = Stage::handed;
    m_headDeadline.stop();
    m_buffer.clear();
    Q_EMIT requestRead(parsed->request, body);
}

void ServerConnection::answer(const QByteArray& head, const QByteArray& body)
{
    send(head, body, nullptr, 0);
}

void ServerConnection::stream(const QByteArray& head, std::unique_ptr<QFile> file, qint64 length)
{
    send(head, {}, std::move(file), length);
}

void ServerConnection::send(const QByteArray& head, const QByteArray& body, std::unique_ptr<QFile> file, qint64 length)
{
    if (m_stage != Stage::reading && m_stage != Stage::handed)
        return;
    m_stage = Stage::writing;
    m_headDeadline.stop();
    m_file = std::move(file);
    m_remaining = m_file ? length : 0;
    // Written as QByteArrays, not as bytes: the socket's buffer keeps a shared reference to each.
    m_socket->write(head);
    if (!body.isEmpty())
        m_socket->write(body);
    m_stall.start(m_limits.stallDeadline);
    writeMore();
}

void ServerConnection::writeMore()
{
    if (m_stage != Stage::writing)
        return;
    // The next chunk is read only once the previous one has nearly left: memory stays flat
    // however slowly the phone reads.
    while (m_remaining > 0 && m_socket->bytesToWrite() < Chunk) {
        const QByteArray chunk = m_file->read(std::min(Chunk, m_remaining));
        if (chunk.isEmpty()) {
            end();
            return;
        }
        m_remaining -= chunk.size();
        m_socket->write(chunk);
    }
    if (m_remaining == 0 && m_socket->bytesToWrite() == 0)
        finish();
}

void ServerConnection::finish()
{
    m_stage = Stage::draining;
    m_file.reset();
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
    m_file.reset();
    for (QTimer* timer : { &m_headDeadline, &m_stall, &m_drain })
        timer->stop();
    m_socket->abort();
    Q_EMIT ended();
}
