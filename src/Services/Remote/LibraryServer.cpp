/*
 * The server is split over two threads: this object keeps the running state, port, status text and
 * connection count on its own thread, while the transport does its work on m_thread. Connections
 * and requests come back as signals, queued from one thread to the other. Answers and files go out
 * as queued calls, whereas start() and stop() block until the transport has done its part. They
 * must therefore be called from a thread other than m_thread, which would wait for itself.
 */
#include "Services/Remote/LibraryServer.h"

#include "Platform/CrashHandler.h"
#include "Platform/LogCategories.h"
#include "Platform/NetworkPlace.h"
#include "Services/Remote/BonjourAdvert.h"
#include "Services/Remote/ServerTransport.h"

using namespace Qt::StringLiterals;

// m_acces gets half the connections as its limit, but at least one: 9 gives 4, and 1 gives 1.
// `limits` is moved into the transport, so m_transport must stay declared after the members that
// read it.
LibraryServer::LibraryServer(
    Clock& clock, AccesDistant::Lookup lookup, QString version, ServerLimits limits, QObject* parent)
    : QObject(parent)
    , m_acces(clock, std::move(lookup), std::max(1, limits.maxConnections / 2))
    , m_version(std::move(version))
    , m_advertise(limits.advertise)
    , m_listened(limits.address)
    , m_transport(new ServerTransport(clock, std::move(limits)))
{
    m_thread.setObjectName(u"com.vimbo.serveur"_s);
    m_transport->moveToThread(&m_thread);
    CrashHandler::protect(m_thread);
    // The transport is deleted on its own thread, as that thread finishes, so the destructor must
    // not delete it as well.
    connect(&m_thread, &QThread::finished, m_transport, &QObject::deleteLater);
    connect(m_transport, &ServerTransport::opened, this, [this] { setConnected(m_connected + 1); });
    connect(m_transport, &ServerTransport::closed, this, [this](ConnectionId connection) {
        // A request whose connection is gone no longer waits for its token's check.
        m_attentes.remove(connection);
        // stop() sets the count to 0 while a `closed` signal may still be queued; without the
        // floor, its late arrival would take the count to -1.
        setConnected(std::max(0, m_connected - 1));
    });
    connect(m_transport, &ServerTransport::requestArrived, this,
        [this](ConnectionId connection, const RequestOrigin& from, const HTTPRequest& request, const QByteArray& body) {
            traiter(request, body, connection, from);
        });
    // Queued after any admission told before: the phone's addresses are those of the owner of the time.
    connect(&m_acces, &AccesDistant::proprietaireChanged, m_transport, &ServerTransport::forgetPhones);
    // Started last, once all the connections above are in place.
    m_thread.start();
}

LibraryServer::~LibraryServer()
{
    m_thread.quit();
    // Destroying a QThread that still runs ends the program, so the end of the thread is waited
    // for before the members go.
    m_thread.wait();
}

void LibraryServer::start(Sources sources)
{
    // Listening is synchronous: a second start at launch finds the server running.
    if (m_running)
        return;
    m_sources = std::move(sources);
    std::optional<QString> error;
    quint16 port = 0;
    // The lambda writes to `error` and `port` on this function's stack, which holds because the
    // call blocks until it has run.
    QMetaObject::invokeMethod(
        m_transport,
        [this, &error, &port] {
            error = m_transport->listen();
            port = m_transport->port();
        },
        Qt::BlockingQueuedConnection);
    if (error) {
        qCCritical(lcServeur).noquote() << u"Le serveur n'a pas pu démarrer : %1"_s.arg(*error);
        setStatut(u"Le serveur n'a pas pu démarrer : %1"_s.arg(*error));
        // m_running is still false here, so start() can be called again after a failure.
        return;
    }
    m_running = true;
    m_port = port;
    qCInfo(lcServeur).noquote() << u"Serveur prêt sur le port %1"_s.arg(m_port);
    if (m_advertise)
        m_advert = std::make_unique<BonjourAdvert>(port);
    // isAnnounced() tests m_running and m_advert, so both must be set before this. An address to
    // type in is looked up only when the server is not announced.
    const bool announced = isAnnounced();
    setStatut(readyStatus(m_port, announced, announced ? std::nullopt : reachableAddress(m_listened)));
    Q_EMIT isRunningChanged();
    Q_EMIT portChanged();
}

void LibraryServer::stop()
{
    QMetaObject::invokeMethod(
        m_transport, [transport = m_transport] { transport->close(); }, Qt::BlockingQueuedConnection);
    m_advert.reset();
    // The old values are kept so that the signals go out after all the state is reset, and only
    // for what changed: a second stop() emits neither of them.
    const bool wasRunning = std::exchange(m_running, false);
    const int oldPort = std::exchange(m_port, 0);
    setConnected(0);
    setStatut(QString());
    if (wasRunning)
        Q_EMIT isRunningChanged();
    if (oldPort != 0)
        Q_EMIT portChanged();
}

void LibraryServer::repondre(ConnectionId connection, HTTPResponse response, bool ferme)
{
    // Must come before headerData() below, as the transport is handed the head already encoded and
    // no separate flag.
    if (ferme)
        response.headers.insert(u"Connection"_s, u"close"_s);
    // The body is not appended to the head: joining a library's tens of megabytes held the
    // interface thread for hundreds of milliseconds, mostly in page faults of the new block.
    QMetaObject::invokeMethod(
        m_transport,
        [transport = m_transport, connection, head = response.headerData(),
            body = response.body.value_or(QByteArray())] { transport->respond(connection, head, body); },
        Qt::QueuedConnection);
}

void LibraryServer::envoyerFichier(const QString& path, const HTTPRequest& request, ConnectionId connection)
{
    // The call runs later, when `request` may be gone, so the method and the Range header are
    // copied into the lambda.
    QMetaObject::invokeMethod(
        m_transport,
        [transport = m_transport, connection, path, method = request.method, range = request.header(u"range"_s)] {
            transport->sendFile(connection, path, method, range);
        },
        Qt::QueuedConnection);
}

bool LibraryServer::isAnnounced() const
{
    return m_running && m_advert && m_advert->isAnnounced();
}

QString LibraryServer::readyStatus(int port, bool announced, const std::optional<QString>& address)
{
    const QString ready = u"Serveur prêt sur le port %1"_s.arg(port);
    if (announced)
        return ready;
    const QString unseen
        = ready + u", mais il n'est pas annoncé sur le réseau local : le téléphone ne le trouvera pas de lui‑même."_s;
    if (!address)
        return unseen + u" Cet ordinateur n'a d'ailleurs aucune adresse sur un réseau local."_s;
    return unseen + u" Dans l'application du téléphone, saisissez l'adresse http://%1:%2."_s.arg(*address).arg(port);
}

std::optional<QString> LibraryServer::reachableAddress(const QHostAddress& listened)
{
    // A server bound to one address can be reached there alone, so that address is given. IPv6
    // goes in brackets, which keep its colons apart from the one before the port.
    if (listened != QHostAddress::Any && listened != QHostAddress::AnyIPv4 && listened != QHostAddress::AnyIPv6)
        return listened.protocol() == QAbstractSocket::IPv6Protocol ? u"["_s + listened.toString() + u"]"_s
                                                                    : listened.toString();
    // Listening on every interface gives no address to dial, so the one on the interface of the
    // physical default route is taken; none without such a route.
    const std::optional<NetworkLook::Route> route = NetworkLook::physicalDefaultRoute(NetworkLook::Sources {});
    return route ? NetworkLook::systemLocalAddress(route->interface) : std::nullopt;
}

QString LibraryServer::cheminDeBase(const QString& path)
{
    // "/a/b/c" gives "/a/b", and doubled slashes vanish with the empty pieces. With fewer than two
    // pieces the path is returned untouched, so "/a/" keeps its last slash.
    const QStringList pieces = path.split(u'/', Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return path;
    return u"/"_s + pieces[0] + u"/"_s + pieces[1];
}

std::optional<QString> LibraryServer::dernierSegment(const QString& path)
{
    // A slash at the end does not count: "/a/b/" gives "b", while "/" has no segment and gives
    // none.
    const QStringList pieces = path.split(u'/', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces.last();
}

void LibraryServer::setConnected(int count)
{
    // An unchanged count emits nothing, as when stop() sets 0 with no phone connected.
    if (count == m_connected)
        return;
    m_connected = count;
    Q_EMIT connectedDevicesChanged();
}

void LibraryServer::setStatut(const QString& text)
{
    if (text == m_statut)
        return;
    m_statut = text;
    Q_EMIT statutChanged();
}
