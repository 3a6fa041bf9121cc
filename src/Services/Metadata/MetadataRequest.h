#pragma once

#include "Models/Result.h"
#include "Services/Network/HTTPClient.h"
#include "Services/Network/HTTPError.h"

#include <QCoroTask>
#include <QUrl>
#include <optional>

/// The service a request reaches through the backend's relay, and the key that the service's own
/// JSON answers carry: a 404 without it comes from the relay (a function missing or refusing the
/// request), not from the service.
struct RelayedService
{
    QString name; ///< as the user reads it: "TMDB", "OMDb"
    QString answerKey;

    bool operator==(const RelayedService&) const = default;
};

/// A TMDB or OMDb request ready to send: where, and with which extra headers (the relay's, or none).
struct MetadataRequest
{
    /// Both services get three attempts: spaced retries ride out rate limits and passing failures.
    static constexpr int MaxAttempts = 3;

    QUrl url;
    HTTPClient::Headers headers;
    std::optional<RelayedService> relayed; ///< none: sent to the service itself

    bool operator==(const MetadataRequest&) const = default;
};

namespace MetadataRequests {

/// A relayed request's failure as the user should read it: a refusal, an outage or no answer of
/// the relay itself becomes `relayUnavailable`; the service's own answers (an unknown title) and
/// the rest stay as they are.
[[nodiscard]] HTTPError relayed(const HTTPError& error, const RelayedService& service);

/// Sends a prepared request and decodes its answer; a request that could not be prepared fails as it is.
template <typename T>
QCoro::Task<Result<T, HTTPError>> send(HTTPClient* http, Result<MetadataRequest, HTTPError> request)
{
    if (!request)
        co_return request.error();
    Result<T, HTTPError> answer = co_await http->get<T>(request->url, request->headers, MetadataRequest::MaxAttempts);
    if (!answer && request->relayed)
        co_return relayed(answer.error(), *request->relayed);
    co_return answer;
}

/// An answer known before anything is sent.
template <typename T> QCoro::Task<Result<T, HTTPError>> answered(Result<T, HTTPError> result)
{
    co_return result;
}

} // namespace MetadataRequests
