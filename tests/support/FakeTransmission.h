#pragma once

#include "FakeHttpServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <chrono>
#include <functional>

/// A transmission-daemon as the engine sees it, inside the test: an RPC endpoint on 127.0.0.1 with
/// the 409 session handshake, holding transfers and session values and recording every call, and a
/// stand-in process recorded in "daemon.state" as our daemon on that endpoint, so that an engine's
/// start() adopts it. The stand-in is a copy of the shell named after the daemon; it sends nothing.
class FakeTransmission : public QObject
{
    Q_OBJECT
public:
    struct Call
    {
        QString method;
        QJsonObject arguments;
        std::chrono::steady_clock::time_point receivedAt;
    };
    using Handler = std::function<QJsonObject(const QJsonObject& arguments)>;

    explicit FakeTransmission(QObject* parent = nullptr);
    ~FakeTransmission() override;

    [[nodiscard]] int port() const { return m_http.port(); }

    /// Starts the stand-in process and records it as the daemon on this endpoint; its pid.
    qint64 recordAsOurDaemon(const QString& sandboxRoot);

    /// The transfers answered to "torrent-get", whole (the fields asked for are not filtered)
    /// unless `onlyFieldsAsked`.
    QJsonArray torrents;
    /// Answers "torrent-get" with the fields asked for only, as the daemon does.
    bool onlyFieldsAsked = false;
    /// Merged into by "session-set", answered to "session-get".
    QJsonObject session;
    /// Answered as "size-bytes" to "free-space".
    qint64 freeBytes = 500'000'000'000;

    /// Answers `method` with the handler's "arguments" (a result other than success: see fail()).
    void answer(const QString& method, Handler handler) { m_handlers.insert(method, std::move(handler)); }
    /// Answers `method` with `result` instead of "success".
    void fail(const QString& method, const QString& result) { m_failures.insert(method, result); }
    /// Answers with `result` instead of "success" the calls of `method` whose arguments `when` picks.
    void failWhen(const QString& method, std::function<bool(const QJsonObject& arguments)> when, const QString& result)
    {
        m_pickedFailures.insert(method, { std::move(when), result });
    }
    /// Answers `method` with success again.
    void recover(const QString& method)
    {
        m_failures.remove(method);
        m_pickedFailures.remove(method);
    }
    /// Holds the answers to `method` back for `delay` of real time.
    void delay(const QString& method, std::chrono::milliseconds delay) { m_delays.insert(method, delay); }

    [[nodiscard]] const QList<Call>& calls() const { return m_calls; }
    [[nodiscard]] QList<Call> calls(const QString& method) const;
    void clearCalls() { m_calls.clear(); }

    /// One transfer entry with every polled field.
    [[nodiscard]] static QJsonObject transfer(int id, const QString& hash, int status, double percentDone,
        const QString& downloadDir = QStringLiteral("/tmp"));

private:
    FakeResponse respond(const RecordedRequest& request);
    [[nodiscard]] QJsonObject defaultAnswer(const QString& method, const QJsonObject& arguments);
    [[nodiscard]] QJsonObject torrentGet(const QJsonObject& arguments) const;
    [[nodiscard]] QJsonObject torrentAdd(const QJsonObject& arguments);
    void setStatus(const QJsonObject& arguments, int status);
    void removeTransfers(const QJsonObject& arguments);

    FakeHttpServer m_http;
    QProcess m_standIn;
    QList<Call> m_calls;
    QHash<QString, Handler> m_handlers;
    QHash<QString, QString> m_failures;
    QHash<QString, std::pair<std::function<bool(const QJsonObject&)>, QString>> m_pickedFailures;
    QHash<QString, std::chrono::milliseconds> m_delays;
};
