#include "Services/Remote/ServerTransport.h"

#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Platform/RegularFile.h"
#include "Services/Remote/ByteRange.h"
#include "Services/Remote/FileStream.h"
#include "Services/Remote/HTTPResponse.h"
#include "Services/Remote/PeerFilter.h"
#include "Services/Remote/ServerConnection.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QByteArray closing(HTTPResponse response, bool withBody = true)
{
    response.headers.insert(u"Connection"_s, u"close"_s);
    QByteArray bytes = response.headerData();
    if (withBody && response.body)
        bytes += *response.body;
    return bytes;
}

// The settings page shows this reason: the usual ones in French, the system's words for the rest.
QString listenError(QAbstractSocket::SocketError error, const QString& systemText, quint16 port)
{
    switch (error) {
    case QAbstractSocket::AddressInUseError:
        return u"le port %1 est déjà utilisé par un autre programme"_s.arg(port);
    case QAbstractSocket::SocketAccessError:
        return u"le système refuse l'accès au port %1"_s.arg(port);
    case QAbstractSocket::SocketAddressNotAvailableError:
        return u"cette adresse n'appartient pas à cet ordinateur"_s;
    default:
        return systemText;
    }
}

} // namespace

ServerTransport::ServerTransport(Clock& clock, ServerLimits limits)
    : m_clock(clock)
    , m_limits(std::move(limits))
    , m_strangers(m_limits.holdRemembered, m_limits.barredAfterIdling)
{
    // A stream never waits for a thread: there are never more streams than connections.
    m_streams.setMaxThreadCount(m_limits.maxConnections);
}

ServerTransport::~ServerTransport()
{
    // The streams stop before the threads that run them are waited for.
    for (ServerConnection* connection : m_connections.values())
        connection->end();
    m_streams.waitForDone();
}

std::optional<QString> ServerTransport::listen()
{
    if (!m_server) {
        m_server = new QTcpServer(this);
        // Queued: Qt accepts for as long as connections wait, unless some are left pending; a crowd
        // that reconnects as fast as it is refused would otherwise keep this thread from anything else.
        connect(m_server, &QTcpServer::newConnection, this, &ServerTransport::accept, Qt::QueuedConnection);
    }
    if (m_server->isListening())
        return std::nullopt;
    if (!m_server->listen(m_limits.address, m_limits.port))
        return listenError(m_server->serverError(), m_server->errorString(), m_limits.port);
    return std::nullopt;
}

quint16 ServerTransport::port() const
{
    return m_server && m_server->isListening() ? m_server->serverPort() : 0;
}

void ServerTransport::close()
{
    if (m_server)
        m_server->close();
}

void ServerTransport::accept()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection())
        admit(socket);
}

void ServerTransport::admit(QTcpSocket* socket)
{
    const QHostAddress peer = socket->peerAddress();
    readLinks();
    const QHostAddress holder = holderOf(peer);
    if (!isLocalPeer(peer) || !makeRoom(peer, holder)) {
        socket->abort();
        delete socket;
        return;
    }
    const ConnectionId id = m_nextId++;
    auto* connection = new ServerConnection(socket, holder, m_limits, m_clock, this);
    m_connections.insert(id, connection);
    if (!m_phones.contains(peer)) {
        const QHostAddress network = networkOf(peer);
        m_strangers.hold(network, m_clock.monotonic());
        m_strangerNetworks.insert(id, network);
        ++m_perNetwork[network];
    }
    ++m_perHolder[holder];
    connect(connection, &ServerConnection::requestRead, this,
        [this, id, peer, holder](const HTTPRequest& request, const QByteArray& body) {
            Q_EMIT requestArrived(id, RequestOrigin { peer, holder }, request, body);
        });
    connect(connection, &ServerConnection::ended, this, [this, id] { forget(id); });
    Q_EMIT opened(id);
}

void ServerTransport::readLinks()
{
    // The links change seldom (a new prefix from the router): read again now and then.
    constexpr std::chrono::seconds LinksKept(10);
    const std::chrono::milliseconds now = m_clock.monotonic();
    if (m_linksReadAt && now - *m_linksReadAt < LinksKept)
        return;
    m_links = ownLinks();
    m_linksReadAt = now;
}

QHostAddress ServerTransport::holderOf(const QHostAddress& peer) const
{
    return m_phones.contains(peer) ? peer : strangerOf(peer, m_links);
}

// Slow or idle connections never hold every place, and strangers never keep the phone out. Once half
// the places are taken, a stranger past its share of unfinished requests is refused. When every place
// is taken, the phone takes a stranger's place, whatever it is doing; a stranger takes the place of
// an idle stranger's connection that asks nothing of the server, the oldest of the network with
// most, as long as its network idles on none itself and has not lost a place for idling of late.
// Idling is the network's, not the connection's: a crowd that opens its connections again before
// they age gives its places up all the same, to the phone not yet known too (its six connections at
// once among them), and reopening what was closed cannot set off a chain. A network is an IPv6 /64,
// so new addresses of one host never make it young again, nor add to the share of a stranger
// counted by its /64. An address that holds nothing is never shut out by its network, whose
// neighbours it may be: it takes the place of that network's oldest connection that asks nothing,
// which gains the network nothing, or waits until one does.
bool ServerTransport::makeRoom(const QHostAddress& peer, const QHostAddress& holder)
{
    const bool phone = m_phones.contains(peer);
    const bool holdsNothing = std::none_of(m_connections.cbegin(), m_connections.cend(),
        [&peer](const ServerConnection* connection) { return connection->peer() == peer; });
    const bool atShare = m_perHolder.value(holder) >= m_limits.maxPerAddress;
    if (atShare && (phone || !holdsNothing))
        return false;
    const bool crowded = m_connections.size() * 2 >= m_limits.maxConnections;
    if (!phone && !holdsNothing && crowded
        && countedBy(&ServerConnection::holder, &ServerConnection::isReading).value(holder)
            >= m_limits.maxUnfinishedPerAddress)
        return false;
    if (!atShare && m_connections.size() < m_limits.maxConnections)
        return true;
    if (phone) {
        const auto stranger = [this](const ServerConnection& c) { return !m_phones.contains(c.peer()); };
        return giveUp(busiestOldest(m_perHolder, &ServerConnection::holder, stranger), false);
    }
    if (ServerConnection* neighbour = holdsNothing ? neighbourPlaceFor(peer) : nullptr)
        return giveUp(neighbour, false);
    return !atShare && giveUp(idlePlaceFor(networkOf(peer)), true);
}

bool ServerTransport::giveUp(ServerConnection* giving, bool barred)
{
    if (!giving)
        return false;
    if (barred)
        m_strangers.bar(networkOf(giving->peer()), m_clock.monotonic());
    giving->end();
    return true;
}

QHostAddress ServerTransport::networkOfConnection(const ServerConnection& connection)
{
    return networkOf(connection.peer());
}

QHash<QHostAddress, int> ServerTransport::countedBy(
    const KeyOf& keyOf, const std::function<bool(const ServerConnection&)>& counted) const
{
    QHash<QHostAddress, int> counts;
    for (const ServerConnection* connection : m_connections) {
        if (counted(*connection))
            ++counts[keyOf(*connection)];
    }
    return counts;
}

bool ServerTransport::asksNothing(const ServerConnection& connection) const
{
    const std::optional<std::chrono::milliseconds> handed = connection.handedSince();
    return connection.waitsOnPeer() || connection.waitsTurn()
        || (handed && *handed <= m_clock.monotonic() - m_limits.slowAfter);
}

bool ServerTransport::idles(const ServerConnection& connection) const
{
    return !m_phones.contains(connection.peer())
        && m_strangers.heldSince(networkOf(connection.peer()), m_clock.monotonic() - m_limits.slowAfter);
}

ServerConnection* ServerTransport::neighbourPlaceFor(const QHostAddress& newcomer) const
{
    const QHostAddress network = networkOf(newcomer);
    return busiestOldest({}, &ServerTransport::networkOfConnection, [this, &network](const ServerConnection& c) {
        return !m_phones.contains(c.peer()) && networkOf(c.peer()) == network && asksNothing(c);
    });
}

ServerConnection* ServerTransport::idlePlaceFor(const QHostAddress& network) const
{
    if (m_strangers.barred(network, m_clock.monotonic()))
        return nullptr;
    const auto idle = [this](const ServerConnection& c) { return asksNothing(c) && idles(c); };
    const QHash<QHostAddress, int> idling = countedBy(&ServerTransport::networkOfConnection, idle);
    if (idling.contains(network))
        return nullptr;
    return busiestOldest(idling, &ServerTransport::networkOfConnection, idle);
}

ServerConnection* ServerTransport::busiestOldest(const QHash<QHostAddress, int>& counts, const KeyOf& keyOf,
    const std::function<bool(const ServerConnection&)>& may) const
{
    ServerConnection* giving = nullptr;
    int givingCount = 0;
    ConnectionId givingId = 0;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        if (!may(*it.value()))
            continue;
        const int count = counts.value(keyOf(*it.value()));
        if (!giving || count > givingCount || (count == givingCount && it.key() < givingId)) {
            giving = it.value();
            givingCount = count;
            givingId = it.key();
        }
    }
    return giving;
}

void ServerTransport::admitted(const QHostAddress& peer)
{
    m_phones.insert(peer, m_clock.monotonic());
    // A home's few devices fit many times over; the stalest go first.
    constexpr qsizetype MaxPhones = 64;
    if (m_phones.size() > MaxPhones) {
        const auto stalest = std::min_element(m_phones.cbegin(), m_phones.cend());
        m_phones.erase(stalest);
    }
}

void ServerTransport::forgetPhones()
{
    m_phones.clear();
}

void ServerTransport::waitsTurn(ConnectionId id, bool waits)
{
    if (ServerConnection* connection = m_connections.value(id))
        connection->setWaitsTurn(waits);
}

void ServerTransport::forget(ConnectionId id)
{
    ServerConnection* connection = m_connections.take(id);
    if (!connection)
        return;
    if (int& count = m_perHolder[connection->holder()]; --count <= 0)
        m_perHolder.remove(connection->holder());
    if (const auto network = m_strangerNetworks.constFind(id); network != m_strangerNetworks.cend()) {
        if (int& count = m_perNetwork[*network]; --count <= 0) {
            m_perNetwork.remove(*network);
            m_strangers.letGo(*network, m_clock.monotonic());
        }
        m_strangerNetworks.erase(network);
    }
    connection->deleteLater();
    Q_EMIT closed(id);
}

void ServerTransport::respond(ConnectionId id, const QByteArray& head, const QByteArray& body)
{
    if (ServerConnection* connection = m_connections.value(id))
        connection->answer(head, body);
}

void ServerTransport::respondText(ServerConnection& connection, const QString& method, const QString& text, int status,
    std::optional<qint64> unsatisfiableSize)
{
    HTTPResponse response = HTTPResponse::text(text, status);
    if (unsatisfiableSize)
        response.headers.insert(u"Content-Range"_s, u"bytes */%1"_s.arg(*unsatisfiableSize));
    connection.answer(closing(response, method != u"HEAD"_s));
}

void ServerTransport::sendFile(
    ConnectionId id, const QString& path, const QString& method, const std::optional<QString>& range)
{
    ServerConnection* connection = m_connections.value(id);
    if (!connection)
        return;
    // Only a regular file, opened without waiting: a device or a pipe would never end, or hold the
    // server's thread in its opening. Its size is the opened file's, whatever the path names since.
    const Result<int, RegularFile::Refusal> opened = RegularFile::open(path);
    RegularFile::Descriptor descriptor(opened ? *opened : -1);
    const qint64 size = opened ? RegularFile::sizeOf(descriptor.get()) : 0;
    auto file = std::make_unique<QFile>();
    if (size <= 0 || !file->open(descriptor.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        respondText(*connection, method, u"Fichier illisible"_s, 404);
        return;
    }
    (void)descriptor.release(); // the file closes it now
    HTTPResponse head { 200, HTTPResponse::raison(200),
        { { u"Content-Type"_s, MediaType::forFile(QFileInfo(path).fileName()) }, { u"Accept-Ranges"_s, u"bytes"_s } },
        std::nullopt };
    ByteRange::Resolved bytes { 0, size - 1, size };
    if (const std::optional<ByteRange::Result> resolved = ByteRange::resolve(range, size)) {
        if (std::holds_alternative<ByteRange::Unsatisfiable>(*resolved)) {
            respondText(*connection, method, u"Plage hors du fichier"_s, 416, size);
            return;
        }
        bytes = std::get<ByteRange::Resolved>(*resolved);
        head.status = 206;
        head.reason = HTTPResponse::raison(206);
        head.headers.insert(u"Content-Range"_s, bytes.contentRange());
    }
    const qint64 length = bytes.end - bytes.start + 1;
    head.headers.insert(u"Content-Length"_s, QString::number(length));
    if (method == u"HEAD"_s) {
        connection->answer(closing(head));
        return;
    }
    startStream(id, connection->stream(closing(head), std::move(file), bytes.start, length));
}

void ServerTransport::startStream(ConnectionId id, std::shared_ptr<FileStream> stream)
{
    if (!stream)
        return;
    m_streams.start([this, id, stream = std::move(stream)] {
        const bool complete = stream->run();
        // The transport waits for its streams before it goes: it is still there to be told.
        QMetaObject::invokeMethod(
            this,
            [this, id, complete] {
                if (ServerConnection* connection = m_connections.value(id))
                    connection->streamEnded(complete);
            },
            Qt::QueuedConnection);
    });
}
