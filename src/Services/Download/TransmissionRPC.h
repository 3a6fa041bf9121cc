#pragma once

#include "Models/Result.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

/// A failed exchange with the daemon, with the French text shown to the user.
struct RPCError
{
    enum class Kind {
        Transport, ///< the daemon answered something we cannot use
        Server, ///< the daemon refused the request ("result" other than "success")
        NotRunning, ///< nothing answered (refused connection, time-out)
        Unauthorized, ///< the daemon refused our credentials (HTTP 401)
    };

    Kind kind = Kind::NotRunning;
    QString message;

    [[nodiscard]] QString description() const;
    bool operator==(const RPCError&) const = default;
};

/// Login of the daemon's RPC interface; the password never leaves the engine's own files.
struct RPCCredentials
{
    QString username;
    QString password;
    bool operator==(const RPCCredentials&) const = default;
};

/// Client of the local transmission-daemon's RPC endpoint on 127.0.0.1: one JSON POST per
/// operation, with the daemon's session-id handshake. Requests are not queued: several may be in
/// flight, each doing its own handshake.
class TransmissionRPC : public QObject
{
    Q_OBJECT
public:
    using Reply = Result<QJsonObject, RPCError>;

    explicit TransmissionRPC(int port, QObject* parent = nullptr);

    TransmissionRPC(const TransmissionRPC&) = delete;
    TransmissionRPC& operator=(const TransmissionRPC&) = delete;

    /// Points the client at another port and forgets the session id.
    void updatePort(int port);
    void setCredentials(std::optional<RPCCredentials> credentials) { m_credentials = std::move(credentials); }

    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] QUrl endpoint() const;
    [[nodiscard]] std::optional<QByteArray> sessionId() const { return m_sessionId; }

    /// Sends `method` with `arguments` (left out when empty), retrying once after a 409 handshake.
    /// Answers the reply's "arguments" object (empty when absent).
    [[nodiscard]] QCoro::Task<Reply> call(QString method, QJsonObject arguments = {});

    /// The only links the daemon is given to fetch: magnet, http and https.
    [[nodiscard]] static bool isAcceptedLink(const QString& link);
    /// A reply's body: its "arguments" on "success", the daemon's "result" as a server error, a
    /// transport error for anything that is not a JSON object.
    [[nodiscard]] static Reply readReply(const QByteArray& body);

    static constexpr std::chrono::milliseconds RequestTimeout { 60'000 };

private:
    [[nodiscard]] QCoro::Task<Reply> exchange(QByteArray body, bool retryAfter409);
    [[nodiscard]] QNetworkRequest request() const;

    QNetworkAccessManager m_network;
    int m_port = 0;
    std::optional<QByteArray> m_sessionId;
    std::optional<RPCCredentials> m_credentials;
};
