#pragma once

#include "Services/Remote/AccesDistant.h"
#include "Services/Remote/HTTPRequest.h"
#include "Services/Remote/HTTPResponse.h"
#include "Services/Remote/LibraryServerSources.h"
#include "Services/Remote/ServerLimits.h"

#include <QObject>
#include <QThread>
#include <memory>
#include <optional>

class BonjourAdvert;
class Clock;
class ServerTransport;

/// The phone app's server on the local network: HTTP/1.1, one request per connection, on its own
/// thread; the requests come to this object on the GUI thread, which checks their token, routes
/// them to the installed handlers and sends the answers or the files back to the server's thread.
class LibraryServer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged FINAL)
    Q_PROPERTY(int port READ port NOTIFY portChanged FINAL)
    Q_PROPERTY(int connectedDevices READ connectedDevices NOTIFY connectedDevicesChanged FINAL)
    /// "Serveur prêt sur le port 7345"; when it is not announced on the local network, that the
    /// phone will not find it and the address to type; or why it could not start; empty while stopped.
    Q_PROPERTY(QString statut READ statut NOTIFY statutChanged FINAL)

public:
    using Sources = LibraryServerSources;

    /// `version`: the program's, which the open ping tells.
    LibraryServer(Clock& clock, AccesDistant::Lookup lookup, QString version, ServerLimits limits = {},
        QObject* parent = nullptr);
    ~LibraryServer() override;

    LibraryServer(const LibraryServer&) = delete;
    LibraryServer& operator=(const LibraryServer&) = delete;

    [[nodiscard]] bool isRunning() const { return m_running; }
    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] int connectedDevices() const { return m_connected; }
    [[nodiscard]] QString statut() const { return m_statut; }
    /// Running and announced over DNS-SD, so that the phone finds it by itself.
    [[nodiscard]] bool isAnnounced() const;
    [[nodiscard]] AccesDistant& acces() { return m_acces; }
    [[nodiscard]] const std::optional<Sources>& sources() const { return m_sources; }

    /// Listens and advertises, with these handlers; does nothing while running.
    void start(Sources sources);
    /// Stops listening; connections already accepted finish by themselves. The handlers stay.
    void stop();

    /// One complete request from the server's thread, sent from `from`: the open ping, else the
    /// token check, then `servir`. A check put off for load is answered 503 with a time to ask again.
    void traiter(
        const HTTPRequest& request, const QByteArray& corps, ConnectionId connection, const RequestOrigin& from);
    /// Sends an answer; `ferme` adds "Connection: close" (every caller sets it).
    void repondre(ConnectionId connection, HTTPResponse response, bool ferme = true);
    /// Streams a file with its ranges, or its head alone for HEAD.
    void envoyerFichier(const QString& path, const HTTPRequest& request, ConnectionId connection);

    /// The first two segments of a path ("/api/file/42" gives "/api/file").
    [[nodiscard]] static QString cheminDeBase(const QString& path);
    /// The last segment of a path, none for "/".
    [[nodiscard]] static std::optional<QString> dernierSegment(const QString& path);
    /// The status of a running server: announced, or not with the address the phone can be given
    /// (none when the computer has no address on the local network).
    [[nodiscard]] static QString readyStatus(int port, bool announced, const std::optional<QString>& address);
    /// The address a phone reaches a server listening on `listened` at: that address, or for a server
    /// listening on every address, the computer's address on its local network.
    [[nodiscard]] static std::optional<QString> reachableAddress(const QHostAddress& listened);

Q_SIGNALS:
    void isRunningChanged();
    void portChanged();
    void connectedDevicesChanged();
    void statutChanged();

private:
    struct Call;

    void servir(const HTTPRequest& request, const QByteArray& corps, const Sources& sources, ConnectionId connection);
    [[nodiscard]] QCoro::Task<> admettre(Call call, QString token, RequestOrigin from);
    /// What the request on `connection` is told while its token is checked, held until it is answered
    /// or its connection goes: the transport learns whether the check waits for its turn.
    [[nodiscard]] std::shared_ptr<const AccesDistant::Attente> attente(ConnectionId connection);
    /// The answer to the request it answers: a HEAD gets the head alone.
    void answer(const Call& call, HTTPResponse response);
    void serveGet(const Call& call);
    void servePost(const Call& call);
    void serveFile(const Call& call, const std::optional<QString>& location, const QString& missing);
    void serveDownload(const Call& call);
    [[nodiscard]] QCoro::Task<> answerLater(Call call, QCoro::Task<QByteArray> pending);
    [[nodiscard]] QCoro::Task<> acknowledgeLater(Call call, QCoro::Task<bool> pending);
    void setConnected(int count);
    void setStatut(const QString& text);

    AccesDistant m_acces;
    const QString m_version;
    const bool m_advertise;
    const QHostAddress m_listened;
    std::optional<Sources> m_sources;
    QHash<ConnectionId, std::shared_ptr<const AccesDistant::Attente>> m_attentes;
    bool m_running = false;
    int m_port = 0;
    int m_connected = 0;
    QString m_statut;
    QThread m_thread;
    ServerTransport* m_transport; ///< lives on m_thread, deleted when it ends
    std::unique_ptr<BonjourAdvert> m_advert;
};
