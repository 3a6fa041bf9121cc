#include "Services/Network/PlainGet.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <memory>

namespace {

struct DeleteLater
{
    void operator()(QObject* object) const { object->deleteLater(); }
};

} // namespace

namespace PlainGet {

QCoro::Task<Result<Answer, NetworkFailure>> get(
    QNetworkAccessManager& network, QUrl url, std::chrono::milliseconds timeout, QByteArray userAgent)
{
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", userAgent);
    request.setTransferTimeout(int(timeout.count()));
    std::unique_ptr<QNetworkReply, DeleteLater> reply(network.get(request));
    co_await reply.get();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An HTTP error status still comes with its body; a status whose body was cut short does not count.
    const QNetworkReply::NetworkError failure = reply->error();
    const bool answered
        = status.isValid() && (failure == QNetworkReply::NoError || failure >= QNetworkReply::ContentAccessDenied);
    if (!answered)
        co_return NetworkFailure { failure == QNetworkReply::NoError ? QNetworkReply::UnknownNetworkError : failure };
    co_return Answer { status.toInt(), reply->readAll() };
}

} // namespace PlainGet
