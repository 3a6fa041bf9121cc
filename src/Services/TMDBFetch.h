#pragma once

#include "Services/TMDBClient.h"

// The one fetch behind every TMDB operation. The coroutines take the client by value: a caller may
// build it as a temporary, and the frame must not point into it.
namespace TMDBFetch {

template<typename T>
QCoro::Task<Result<T, HTTPError>> send(HTTPClient* http, Result<TMDBClient::Request, HTTPError> request)
{
    if (!request)
        co_return request.error();
    co_return co_await http->get<T>(request->url, request->headers, TMDBClient::MaxAttempts);
}

template<typename T>
QCoro::Task<Result<T, HTTPError>> record(TMDBClient client, QString path, TMDBClient::Query items)
{
    return send<T>(client.http, client.request(path, items));
}

/// The items of one page of a list, in TMDB's order.
template<typename Item>
QCoro::Task<Result<QList<Item>, HTTPError>> results(TMDBClient client, QString path, TMDBClient::Query items)
{
    Result<TMDBSearchResponse<Item>, HTTPError> page = co_await record<TMDBSearchResponse<Item>>(client, path, items);
    if (!page)
        co_return page.error();
    co_return std::move(page->results);
}

/// A detail's overview as received (an empty one stays empty); none when no address can be built.
template <typename Detail>
QCoro::Task<Result<std::optional<QString>, HTTPError>> overview(
    TMDBClient client, QString path, TMDBClient::Query items)
{
    Result<TMDBClient::Request, HTTPError> request = client.request(path, items);
    if (!request)
        co_return std::optional<QString>();
    Result<Detail, HTTPError> detail = co_await send<Detail>(client.http, std::move(request));
    if (!detail)
        co_return detail.error();
    co_return detail->overview;
}

} // namespace TMDBFetch
