#pragma once

#include "Models/Result.h"
#include "Services/Network/HTTPError.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QUrl>
#include <chrono>
#include <utility>

class QNetworkAccessManager;

/// One request with its own time-out and headers, no retry and no spacing: for the indexer and
/// site clients, whose pacing is their own rather than `HTTPClient`'s. Mostly GETs, and the one
/// form a site searches through.
namespace PlainGet {

/// Header names and values, sent in this order.
using Headers = QList<std::pair<QByteArray, QByteArray>>;

/// An HTTP answer, whatever its status.
struct Answer
{
    int status = 0;
    QByteArray body;

    bool operator==(const Answer&) const = default;
};

/// Sends the request on `network` (and so runs on its thread). The time-out counts the time without
/// any data received. Redirects are followed, never from https to http. A failure before any HTTP
/// status (refused, unknown host, time-out, TLS, cancelled) comes back as the network failure; the
/// address is never logged.
[[nodiscard]] QCoro::Task<Result<Answer, NetworkFailure>> get(
    QNetworkAccessManager& network, QUrl url, std::chrono::milliseconds timeout, QByteArray userAgent);

/// The same with these headers.
[[nodiscard]] QCoro::Task<Result<Answer, NetworkFailure>> get(
    QNetworkAccessManager& network, QUrl url, std::chrono::milliseconds timeout, Headers headers);

/// A POST of `body` with these headers (the content type among them), otherwise as `get`.
[[nodiscard]] QCoro::Task<Result<Answer, NetworkFailure>> post(
    QNetworkAccessManager& network, QUrl url, std::chrono::milliseconds timeout, Headers headers, QByteArray body);

} // namespace PlainGet
