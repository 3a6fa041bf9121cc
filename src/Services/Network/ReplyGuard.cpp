#include "Services/Network/ReplyGuard.h"

#include <QNetworkReply>

ReplyGuard::ReplyGuard(QNetworkReply* reply, const ReplyLimits& limits)
    : QObject(reply)
    , m_reply(reply)
    , m_maxBytes(limits.maxBytes)
{
    for (QTimer* timer : { &m_idle, &m_total }) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this] { stop(NetworkFailure { QNetworkReply::TimeoutError }); });
    }
    m_idle.start(limits.idle);
    m_total.start(limits.total);
    // A declared length over the cap stops the answer before its body comes.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
        measure(0, declared.isValid() ? declared.toLongLong() : -1);
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, idle = limits.idle](qint64 received, qint64 total) {
        m_idle.start(idle);
        measure(received, total);
    });
    connect(reply, &QNetworkReply::uploadProgress, this, [this, idle = limits.idle] { m_idle.start(idle); });
    connect(reply, &QNetworkReply::finished, this, [this] {
        m_idle.stop();
        m_total.stop();
    });
}

void ReplyGuard::measure(qint64 received, qint64 declared)
{
    if (received > m_maxBytes || declared > m_maxBytes)
        stop(NetworkFailure::oversized());
}

void ReplyGuard::stop(NetworkFailure failure)
{
    if (m_failure || !m_reply->isRunning())
        return;
    m_failure = failure;
    m_idle.stop();
    m_total.stop();
    m_reply->abort();
}
