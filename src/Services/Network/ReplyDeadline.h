#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

class QNetworkReply;

/// Aborts a reply that stays silent too long or lasts too long in all, and remembers that it did,
/// so that its owner tells its own time-out apart from a cancellation. Lives as the reply's child.
class ReplyDeadline : public QObject
{
public:
    ReplyDeadline(QNetworkReply* reply, std::chrono::milliseconds idle, std::chrono::milliseconds total);

    [[nodiscard]] bool expired() const { return m_expired; }

private:
    void expire(QNetworkReply* reply);

    QTimer m_idle;
    QTimer m_total;
    bool m_expired = false;
};
