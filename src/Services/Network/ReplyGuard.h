#pragma once

#include "Services/Network/HTTPError.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

class QNetworkReply;

/// What one outside answer may cost: how long it may stay silent, how long it may last in all and
/// how many bytes its body may weigh.
struct ReplyLimits
{
    std::chrono::milliseconds idle { 20'000 };
    std::chrono::milliseconds total { 60'000 };
    qint64 maxBytes = 4 * 1024 * 1024;
    /// Both times count from when the request goes out (its connection opened, or its head sent on
    /// one kept open), not while it waits its turn for one of the manager's connections.
    bool fromSending = false;

    bool operator==(const ReplyLimits&) const = default;
};

/// Aborts a reply as soon as it passes one of its limits (a silence, its total time, a body
/// declared or received over the cap), and remembers the failure that abort means (a time-out, an
/// oversized answer), so that its owner tells its own abort from a cancellation. It reads the body
/// as it comes, which its owner takes once the reply has finished. A child of the reply: it goes
/// with it.
class ReplyGuard : public QObject
{
public:
    ReplyGuard(QNetworkReply* reply, const ReplyLimits& limits);

    /// None while the guard has not stopped the reply.
    [[nodiscard]] const std::optional<NetworkFailure>& failure() const { return m_failure; }
    /// The body received; empty once the guard stopped the reply.
    [[nodiscard]] QByteArray takeBody();
    /// The body bytes taken so far: never more than the cap.
    [[nodiscard]] qint64 received() const { return m_received; }
    /// Hands each piece of the body to `sink` as it comes instead of keeping it, for an answer too
    /// large to hold in memory. The cap still counts every byte.
    void sendBodyTo(std::function<void(const QByteArray&)> sink) { m_sink = std::move(sink); }

private:
    void read();
    void stop(NetworkFailure failure);
    /// Starts counting the silence and the total time, once.
    void startTimers();

    QNetworkReply* m_reply;
    QTimer m_idle;
    QTimer m_total;
    std::chrono::milliseconds m_idleTime;
    std::chrono::milliseconds m_totalTime;
    bool m_counting = false;
    qint64 m_maxBytes;
    QByteArray m_body;
    qint64 m_received = 0;
    std::function<void(const QByteArray&)> m_sink;
    std::optional<NetworkFailure> m_failure;
};
