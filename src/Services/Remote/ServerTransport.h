#pragma once

#include "Services/Remote/HTTPRequest.h"
#include "Services/Remote/PeerFilter.h"
#include "Services/Remote/ServerLimits.h"
#include "Services/Remote/StrangerHolds.h"

#include <QHash>
#include <QObject>
#include <QThreadPool>
#include <functional>
#include <optional>

class Clock;
class QTcpServer;
class ServerConnection;

/// The phone server's sockets, on the server's own thread: the listener, the admission of peers
/// (local addresses only, within the caps), and the connections. Requests leave through
/// `requestArrived`; answers come back by connection id, and an id already gone is ignored. The
/// addresses whose tokens were admitted (the phone) are told back, and keep their places until the
/// owner changes. The clock is read on the server's thread.
/// Files are sent from streaming threads, one per stream: the kernel's work for each stream then
/// runs beside the others', and never holds up the requests read here.
class ServerTransport : public QObject
{
    Q_OBJECT
public:
    ServerTransport(Clock& clock, ServerLimits limits);
    ~ServerTransport() override;

    ServerTransport(const ServerTransport&) = delete;
    ServerTransport& operator=(const ServerTransport&) = delete;

    /// Starts listening; the error's text when the port cannot be had.
    [[nodiscard]] std::optional<QString> listen();
    [[nodiscard]] quint16 port() const;
    /// Stops listening; connections already accepted finish by themselves.
    void close();
    /// A request from `peer` carried a token that was admitted: that address is the phone's.
    void admitted(const QHostAddress& peer);
    /// The owner changed: the addresses admitted before are strangers again.
    void forgetPhones();

    /// Whether the token check of a connection's request waits for its turn.
    void waitsTurn(ConnectionId connection, bool waits);

    /// The answer's head and body, written one after the other without being joined.
    void respond(ConnectionId connection, const QByteArray& head, const QByteArray& body);
    /// The whole file, the range the Range header asks for, or the head alone for HEAD.
    void sendFile(
        ConnectionId connection, const QString& path, const QString& method, const std::optional<QString>& range);

Q_SIGNALS:
    void opened(ConnectionId connection);
    void closed(ConnectionId connection);
    void requestArrived(
        ConnectionId connection, const RequestOrigin& origin, const HTTPRequest& request, const QByteArray& body);

private:
    using KeyOf = std::function<QHostAddress(const ServerConnection&)>;

    void accept();
    void admit(class QTcpSocket* socket);
    /// The machine's links, read again once they may have changed.
    void readLinks();
    /// Whom a place of `peer` is counted for: the phone's own address, else the stranger it stands for.
    [[nodiscard]] QHostAddress holderOf(const QHostAddress& peer) const;
    [[nodiscard]] bool makeRoom(const QHostAddress& peer, const QHostAddress& holder);
    /// Ends `giving` for a newcomer; `barred`: its network takes no idle place for a while.
    [[nodiscard]] bool giveUp(ServerConnection* giving, bool barred);
    [[nodiscard]] static QHostAddress networkOfConnection(const ServerConnection& connection);
    /// The connections `counted` picks, by `keyOf`.
    [[nodiscard]] QHash<QHostAddress, int> countedBy(
        const KeyOf& keyOf, const std::function<bool(const ServerConnection&)>& counted) const;
    /// Nothing is being done for it: its peer has yet to send or to go, or its token check waits
    /// for its turn, or has taken longer than a place takes to idle.
    [[nodiscard]] bool asksNothing(const ServerConnection& connection) const;
    /// Whether it is a stranger's whose network has held places for long enough to give one up.
    [[nodiscard]] bool idles(const ServerConnection& connection) const;
    /// The oldest connection of a stranger of `newcomer`'s network that asks nothing of the server.
    [[nodiscard]] ServerConnection* neighbourPlaceFor(const QHostAddress& newcomer) const;
    /// A connection of an idle network that asks nothing of the server, given up to a newcomer of
    /// `network`, which idles on none; none when no place may go.
    [[nodiscard]] ServerConnection* idlePlaceFor(const QHostAddress& network) const;
    /// Of the connections `may` lets go, the oldest of the key with most in `counts`.
    [[nodiscard]] ServerConnection* busiestOldest(const QHash<QHostAddress, int>& counts, const KeyOf& keyOf,
        const std::function<bool(const ServerConnection&)>& may) const;
    void forget(ConnectionId connection);
    void startStream(ConnectionId id, std::shared_ptr<class FileStream> stream);
    void respondText(ServerConnection& connection, const QString& method, const QString& text, int status,
        std::optional<qint64> unsatisfiableSize = std::nullopt);

    Clock& m_clock;
    const ServerLimits m_limits;
    QTcpServer* m_server = nullptr;
    QHash<ConnectionId, ServerConnection*> m_connections;
    QHash<QHostAddress, int> m_perHolder;
    /// The addresses whose tokens were admitted, with the last time: the phone's.
    QHash<QHostAddress, std::chrono::milliseconds> m_phones;
    /// The strangers' networks, by the connections they hold, and how many each holds.
    QHash<ConnectionId, QHostAddress> m_strangerNetworks;
    QHash<QHostAddress, int> m_perNetwork;
    StrangerHolds m_strangers;
    Subnets m_links;
    std::optional<std::chrono::milliseconds> m_linksReadAt;
    ConnectionId m_nextId = 1;
    QThreadPool m_streams;
};
