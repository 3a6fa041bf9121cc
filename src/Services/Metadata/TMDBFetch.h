#pragma once

#include "Services/Metadata/MetadataRequest.h"
#include "Services/Metadata/TMDBClient.h"

// The one fetch behind every TMDB operation. The coroutines take the client by value: a caller may
// build it as a temporary, and the frame must not point into it.
namespace TMDBFetch {

template <typename T> QCoro::Task<Result<T, HTTPError>> record(TMDBClient client, QString path, TMDBClient::Query items)
{
    return MetadataRequests::send<T>(client.http, client.request(path, items));
}

/// One field of the decoded record: a page's items, a list's genres…
template <typename Record, typename Field>
QCoro::Task<Result<Field, HTTPError>> field(
    TMDBClient client, QString path, TMDBClient::Query items, Field Record::*member)
{
    Result<Record, HTTPError> answer = co_await record<Record>(client, path, items);
    if (!answer)
        co_return answer.error();
    co_return std::move(answer.value().*member);
}

/// The items of one page of a list, in TMDB's order.
template <typename Item>
QCoro::Task<Result<QList<Item>, HTTPError>> results(TMDBClient client, QString path, TMDBClient::Query items)
{
    return field(client, path, items, &TMDBSearchResponse<Item>::results);
}

/// A detail's overview as received (an empty one stays empty); none when no address can be built.
template <typename Detail>
QCoro::Task<Result<std::optional<QString>, HTTPError>> overview(
    TMDBClient client, QString path, TMDBClient::Query items)
{
    Result<MetadataRequest, HTTPError> request = client.request(path, items);
    if (!request)
        co_return std::optional<QString>();
    Result<Detail, HTTPError> detail = co_await MetadataRequests::send<Detail>(client.http, std::move(request));
    if (!detail)
        co_return detail.error();
    co_return detail->overview;
}

} // namespace TMDBFetch
