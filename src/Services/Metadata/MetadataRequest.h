#pragma once

#include "Models/Result.h"
#include "Services/Network/HTTPClient.h"
#include "Services/Network/HTTPError.h"

#include <QCoroTask>
#include <QUrl>

/// A TMDB or OMDb request ready to send: where, and with which extra headers (the relay's, or none).
struct MetadataRequest
{
    /// Both services get three attempts: spaced retries ride out rate limits and passing failures.
    static constexpr int MaxAttempts = 3;

    QUrl url;
    HTTPClient::Headers headers;

    bool operator==(const MetadataRequest&) const = default;
};

namespace MetadataRequests {

/// Sends a prepared request and decodes its answer; a request that could not be prepared fails as it is.
template <typename T>
QCoro::Task<Result<T, HTTPError>> send(HTTPClient* http, Result<MetadataRequest, HTTPError> request)
{
    if (!request)
        co_return request.error();
    co_return co_await http->get<T>(request->url, request->headers, MetadataRequest::MaxAttempts);
}

/// An answer known before anything is sent.
template <typename T> QCoro::Task<Result<T, HTTPError>> answered(Result<T, HTTPError> result)
{
    co_return result;
}

} // namespace MetadataRequests
