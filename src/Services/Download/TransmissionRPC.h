#pragma once

#include "Models/Result.h"
#include "Platform/Background.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

/// A failed exchange with the daemon, with the French text shown to the user.
struct RPCError
{
    enum class Kind {
        Transport, ///< the daemon answered something we cannot use
        Server, ///< the daemon refused the request ("result" other than "success")
        NotRunning, ///< nothing answered (refused connection, time-out)
        Unauthorized, ///< the daemon refused our credentials (HTTP 401)
        Oversized, ///< the reply passed `TransmissionRPC::ReplyBytes` and was stopped there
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
    /// Answers the reply's "arguments" object (empty when absent), parsed on the thread pool.
    [[nodiscard]] QCoro::Task<Reply> call(QString method, QJsonObject arguments = {});

    /// The same, the reply's "arguments" turned into `Decoded` by `decode` on the thread pool too:
    /// a large reply (the files of thousands of transfers) comes back as records only.
    template <typename Decoded>
    [[nodiscard]] QCoro::Task<Result<Decoded, RPCError>> call(
        QString method, QJsonObject arguments, std::function<Decoded(const QJsonObject&)> decode);

    /// The only links the daemon is given to fetch: magnet, http and https.
    [[nodiscard]] static bool isAcceptedLink(const QString& link);
    /// A reply's body: its "arguments" on "success", the daemon's "result" as a server error, a
    /// transport error for anything that is not a JSON object.
    [[nodiscard]] static Reply readReply(const QByteArray& body);

    static constexpr std::chrono::milliseconds RequestTimeout { 60'000 };
    /// The most a reply may weigh: the poll of 10,000 transfers is about 6 MB. A transfer whose file
    /// list alone passes it holds hundreds of thousands of files.
    static constexpr qint64 ReplyBytes = 16 * 1024 * 1024;

private:
    /// The reply's body, or why there is none.
    [[nodiscard]] QCoro::Task<Result<QByteArray, RPCError>> send(QString method, QJsonObject arguments);
    [[nodiscard]] QCoro::Task<Result<QByteArray, RPCError>> exchange(QByteArray body, bool retryAfter409);
    [[nodiscard]] QNetworkRequest request() const;

    QNetworkAccessManager m_network; ///< a child of the client, so that its replies can be followed
    int m_port = 0;
    std::optional<QByteArray> m_sessionId;
    std::optional<RPCCredentials> m_credentials;
};

template <typename Decoded>
QCoro::Task<Result<Decoded, RPCError>> TransmissionRPC::call(
    QString method, QJsonObject arguments, std::function<Decoded(const QJsonObject&)> decode)
{
    auto sending = send(std::move(method), std::move(arguments));
    const Result<QByteArray, RPCError> body = co_await sending;
    if (!body)
        co_return body.error();
    QFuture<Result<Decoded, RPCError>> reading
        = Background::run([bytes = *body, decode = std::move(decode)]() -> Result<Decoded, RPCError> {
              const Reply reply = readReply(bytes);
              if (!reply)
                  return reply.error();
              return decode(*reply);
          });
    co_return co_await reading;
}
