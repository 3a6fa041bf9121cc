#pragma once

#include "Models/Result.h"
#include "Services/Network/HTTPError.h"
#include "Services/Network/ReplyGuard.h"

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

/// The most an indexer's answer or a site's page may weigh; they are a few hundred kilobytes.
constexpr qint64 AnswerBytes = 4 * 1024 * 1024;

/// The limits of an answer that may stay silent for `idle`: twice that in all, `AnswerBytes` of body.
[[nodiscard]] constexpr ReplyLimits limits(std::chrono::milliseconds idle)
{
    return { idle, 2 * idle, AnswerBytes };
}

/// An HTTP answer, whatever its status.
struct Answer
{
    int status = 0;
    QByteArray body;

    bool operator==(const Answer&) const = default;
};

/// Sends the request on `network` (and so runs on its thread). The answer is stopped as soon as it
/// passes one of `limits`: a silence, its time in all (a time-out), or a body declared or received
/// over the cap. Redirects are followed, never from https to http. A failure before a whole answer
/// (refused, unknown host, time-out, too large, TLS, cancelled) comes back as the network failure;
/// the address is never logged.
[[nodiscard]] QCoro::Task<Result<Answer, NetworkFailure>> get(
    QNetworkAccessManager& network, QUrl url, ReplyLimits limits, QByteArray userAgent);

/// The same with these headers.
[[nodiscard]] QCoro::Task<Result<Answer, NetworkFailure>> get(
    QNetworkAccessManager& network, QUrl url, ReplyLimits limits, Headers headers);

/// A POST of `body` with these headers (the content type among them), otherwise as `get`.
[[nodiscard]] QCoro::Task<Result<Answer, NetworkFailure>> post(
    QNetworkAccessManager& network, QUrl url, ReplyLimits limits, Headers headers, QByteArray body);

} // namespace PlainGet
