/*
 * Sends a GET or a POST and turns the finished reply into either a status with its body or a
 * network failure. The public functions build the request, start it and pass the reply to one
 * shared coroutine, which puts a guard on it, waits for it and judges the outcome.
 */
#include "Services/Network/PlainGet.h"

#include "Platform/DeleteLater.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

QNetworkRequest requestFor(const QUrl& url, const PlainGet::Headers& headers)
{
    QNetworkRequest request(url);
    // Setting a raw header replaces an earlier one of the same name, so the last of two duplicates
    // wins.
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    return request;
}

QCoro::Task<Result<PlainGet::Answer, NetworkFailure>> answerOf(QNetworkReply* sent, ReplyLimits limits)
{
    LaterDeleted<QNetworkReply> reply(sent);
    // The guard is the reply's child and is deleted with it. It must be in place before the wait,
    // since it reads the body as it comes.
    auto* guard = new ReplyGuard(reply.get(), limits);
    co_await reply.get();
    // Taken before the failure is asked for: this last read can itself pass the cap and set that
    // failure.
    QByteArray body = guard->takeBody();
    if (const std::optional<NetworkFailure> stopped = guard->failure())
        co_return *stopped;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An HTTP error status still comes with its body; a status whose body was cut short does not count.
    const QNetworkReply::NetworkError failure = reply->error();
    // A 404 gives `ContentNotFoundError`, above `ContentAccessDenied`, and counts as an answer; a
    // connection closed midway gives `RemoteHostClosedError`, below it, and fails even with a
    // status of 200.
    const bool answered
        = status.isValid() && (failure == QNetworkReply::NoError || failure >= QNetworkReply::ContentAccessDenied);
    // Without a status there may be no error either; the failure then carries
    // `UnknownNetworkError`, never `NoError`.
    if (!answered)
        co_return NetworkFailure { failure == QNetworkReply::NoError ? QNetworkReply::UnknownNetworkError : failure };
    co_return PlainGet::Answer { status.toInt(), std::move(body) };
}

} // namespace

namespace PlainGet {

QCoro::Task<Result<Answer, NetworkFailure>> get(
    QNetworkAccessManager& network, QUrl url, ReplyLimits limits, QByteArray userAgent)
{
    auto exchange = get(network, std::move(url), limits, Headers { { QByteArrayLiteral("User-Agent"), userAgent } });
    co_return co_await exchange;
}

QCoro::Task<Result<Answer, NetworkFailure>> get(
    QNetworkAccessManager& network, QUrl url, ReplyLimits limits, Headers headers)
{
    auto exchange = answerOf(network.get(requestFor(url, headers)), limits);
    co_return co_await exchange;
}

QCoro::Task<Result<Answer, NetworkFailure>> post(
    QNetworkAccessManager& network, QUrl url, ReplyLimits limits, Headers headers, QByteArray body)
{
    auto exchange = answerOf(network.post(requestFor(url, headers), body), limits);
    co_return co_await exchange;
}

} // namespace PlainGet
