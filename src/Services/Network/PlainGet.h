#pragma once

#include "Models/Result.h"
#include "Services/Network/HTTPError.h"

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>
#include <chrono>

class QNetworkAccessManager;

/// One GET with its own time-out and identification, no retry and no spacing: for the indexer and
/// site clients, whose pacing is their own rather than `HTTPClient`'s.
namespace PlainGet {

/// An HTTP answer, whatever its status.
struct Answer
{
    int status = 0;
    QByteArray body;

    bool operator==(const Answer&) const = default;
};

/// Sends the request on `network` (and so runs on its thread). The time-out counts the time without
/// any data received. A failure before any HTTP status (refused, unknown host, time-out, TLS,
/// cancelled) comes back as the network failure; the address is never logged.
[[nodiscard]] QCoro::Task<Result<Answer, NetworkFailure>> get(
    QNetworkAccessManager& network, QUrl url, std::chrono::milliseconds timeout, QByteArray userAgent);

} // namespace PlainGet
