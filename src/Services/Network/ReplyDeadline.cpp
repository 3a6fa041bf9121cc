/*
 * Runs two single-shot timers on a reply: progress in either direction restarts the first, while
 * the second runs on from construction, and whichever fires first aborts the reply.
 */
#include "Services/Network/ReplyDeadline.h"

#include <QNetworkReply>

ReplyDeadline::ReplyDeadline(QNetworkReply* reply, std::chrono::milliseconds idle, std::chrono::milliseconds total)
    : QObject(reply)
{
    for (QTimer* timer : { &m_idle, &m_total }) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this, reply] { expire(reply); });
    }
    m_idle.start(idle);
    m_total.start(total);
    // Bytes in either direction count as life: a large upload is not silence.
    connect(reply, &QNetworkReply::downloadProgress, this, [this, idle] { m_idle.start(idle); });
    connect(reply, &QNetworkReply::uploadProgress, this, [this, idle] { m_idle.start(idle); });
}

void ReplyDeadline::expire(QNetworkReply* reply)
{
    // Set before the abort, which can emit `finished` before it returns: a handler asking
    // `expired()` there must already see true.
    m_expired = true;
    reply->abort();
}
