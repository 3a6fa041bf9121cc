#include "Services/Network/ReplyGuard.h"

#include <QNetworkReply>
#include <algorithm>
#include <utility>

namespace {

/// What Qt's network thread may read ahead of the guard.
constexpr qint64 ReadAhead = 1024 * 1024;

} // namespace

ReplyGuard::ReplyGuard(QNetworkReply* reply, const ReplyLimits& limits)
    : QObject(reply)
    , m_reply(reply)
    , m_idleTime(limits.idle)
    , m_totalTime(limits.total)
    , m_maxBytes(limits.maxBytes)
{
    for (QTimer* timer : { &m_idle, &m_total }) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this] { stop(NetworkFailure { QNetworkReply::TimeoutError }); });
    }
    if (limits.fromSending) {
        connect(reply, &QNetworkReply::socketStartedConnecting, this, &ReplyGuard::startTimers);
        connect(reply, &QNetworkReply::requestSent, this, &ReplyGuard::startTimers);
    } else {
        startTimers();
    }
    // A declared length over the cap stops the answer before its body comes.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid() && declared.toLongLong() > m_maxBytes)
            stop(NetworkFailure::oversized());
    });
    // Qt's network thread reads ahead of this one without bound unless the reply's buffer is
    // bounded, goes on reading a while after an abort, and reports progress at most every 100 ms:
    // a loopback stream passes hundreds of megabytes meanwhile. With a bounded buffer emptied here
    // as each piece comes, it never runs more than the buffer ahead of the count.
    reply->setReadBufferSize(ReadAhead);
    connect(reply, &QNetworkReply::readyRead, this, [this] {
        m_idle.start(m_idleTime);
        read();
    });
    connect(reply, &QNetworkReply::uploadProgress, this, [this] { m_idle.start(m_idleTime); });
    connect(reply, &QNetworkReply::finished, this, [this] {
        m_counting = true;
        m_idle.stop();
        m_total.stop();
    });
}

void ReplyGuard::startTimers()
{
    if (std::exchange(m_counting, true) || m_failure)
        return;
    m_idle.start(m_idleTime);
    m_total.start(m_totalTime);
}

QByteArray ReplyGuard::takeBody()
{
    read(); // what came after the last notice
    return std::exchange(m_body, {});
}

void ReplyGuard::read()
{
    if (m_failure || !m_reply->isOpen())
        return;
    const qint64 available = m_reply->bytesAvailable();
    if (m_received + available > m_maxBytes) {
        stop(NetworkFailure::oversized());
        return;
    }
    if (m_sink) {
        const QByteArray piece = m_reply->read(available);
        m_received += piece.size();
        m_sink(piece);
        return;
    }
    // Straight into the body: a piece read apart and then appended is copied twice, into fresh
    // pages each time, on the interface thread.
    const qsizetype start = m_body.size();
    m_body.resize(start + available);
    const qint64 read = m_reply->read(m_body.data() + start, available);
    m_body.resize(start + std::max<qint64>(read, 0));
    m_received += std::max<qint64>(read, 0);
}

void ReplyGuard::stop(NetworkFailure failure)
{
    if (m_failure)
        return;
    m_failure = failure;
    m_body = QByteArray();
    m_idle.stop();
    m_total.stop();
    // Not from inside the reply's own signal: the abort finishes the reply, whose owner may then
    // delete it while Qt still emits from it.
    QMetaObject::invokeMethod(
        m_reply,
        [reply = m_reply] {
            if (reply->isRunning())
                reply->abort();
        },
        Qt::QueuedConnection);
}
