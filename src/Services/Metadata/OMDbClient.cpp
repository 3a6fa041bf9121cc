/*
 * Builds OMDb queries, sends them directly or through the relay, and turns the answers into a
 * record or an HTTPError. The lookups fill a query, request picks the route from isDirect, and
 * fetch sends the result and checks OMDb's own success flag. A request that could not be built
 * travels as an error in the same Result, so callers handle one kind of failure. The relay switch
 * is shared, so turning it on reroutes later requests of the clients that use it.
 */
#include "Services/Metadata/OMDbClient.h"

#include "Services/Network/URL.h"

namespace {

using Query = OMDbClient::Query;

const QString RelayFunction = QStringLiteral("omdb");

/// Every record asks for the Rotten Tomatoes entry and the short plot.
Query withCommonItems(Query items)
{
    items.insert(QStringLiteral("tomatoes"), QStringLiteral("true"));
    items.insert(QStringLiteral("plot"), QStringLiteral("short"));
    return items;
}

Query byIMDbIDQuery(const QString& imdbID)
{
    return withCommonItems({ { QStringLiteral("i"), imdbID } });
}

/// OMDb's own answers, errors included, carry "Response".
const RelayedService OMDbRelayed { QStringLiteral("OMDb"), QStringLiteral("Response") };

// Direct requests leave relayed empty; relay requests pass OMDbRelayed along with the relay's
// headers.
Result<OMDbClient::Request, HTTPError> built(
    const std::optional<QUrl>& url, HTTPClient::Headers headers, std::optional<RelayedService> relayed = {})
{
    if (!url)
        return HTTPError::simple(HTTPError::Kind::invalidURL);
    return OMDbClient::Request { *url, std::move(headers), std::move(relayed) };
}

QCoro::Task<Result<OMDbResponse, HTTPError>> fetch(HTTPClient* http, Result<OMDbClient::Request, HTTPError> request)
{
    Result<OMDbResponse, HTTPError> record = co_await MetadataRequests::send<OMDbResponse>(http, std::move(request));
    // OMDb answers 200 even for an unknown title or a bad key; its own flag tells.
    if (record && !record->isSuccess())
        co_return HTTPError::simple(HTTPError::Kind::notFound);
    co_return record;
}

// Drops the record and keeps the outcome: the result is true or an error, never false.
QCoro::Task<Result<bool, HTTPError>> check(HTTPClient* http, Result<OMDbClient::Request, HTTPError> request)
{
    const Result<OMDbResponse, HTTPError> record = co_await fetch(http, std::move(request));
    if (!record)
        co_return record.error();
    co_return true;
}

} // namespace

RelaySwitch& OMDbClient::processRelaySwitch()
{
    // Created at first use, so it is ready whenever a client's default member initialiser asks for
    // its address.
    static RelaySwitch relaySwitch;
    return relaySwitch;
}

bool OMDbClient::isRelayForced()
{
    return processRelaySwitch().isOn();
}

void OMDbClient::forceRelay()
{
    processRelaySwitch().turnOn();
}

bool OMDbClient::isDirect() const
{
    // A key made only of spaces counts as no key and leads to the relay.
    return !apiKey.trimmed().isEmpty() && !relaySwitch->isOn();
}

Result<OMDbClient::Request, HTTPError> OMDbClient::request(const Query& items) const
{
    return isDirect() ? directRequest(items) : relayRequest(items);
}

Result<OMDbClient::Request, HTTPError> OMDbClient::directRequest(const Query& items) const
{
    Query query = items;
    query.insert(QStringLiteral("apikey"), apiKey);
    return built(URL::build(apiBase, QStringLiteral("/"), query), {});
}

Result<OMDbClient::Request, HTTPError> OMDbClient::relayRequest(const Query& items) const
{
    const std::optional<QString> base = relay.functionBase(RelayFunction);
    if (!base)
        return HTTPError::simple(HTTPError::Kind::noServer);
    // The user's key never goes to the relay: the relay holds a key of its own.
    return built(URL::build(*base, QString(), items), relay.headers(), OMDbRelayed);
}

QCoro::Task<Result<OMDbResponse, HTTPError>> OMDbClient::byTitle(
    const QString& title, std::optional<qint64> year, MediaKind kind) const
{
    Query items {
        { QStringLiteral("t"), title },
        { QStringLiteral("type"), kind == MediaKind::series ? QStringLiteral("series") : QStringLiteral("movie") },
    };
    if (year)
        items.insert(QStringLiteral("y"), QString::number(*year));
    // The request is built before this returns and fetch owns it, so the title and this client may
    // go away during the wait; http may not.
    return fetch(http, request(withCommonItems(items)));
}

QCoro::Task<Result<OMDbResponse, HTTPError>> OMDbClient::byIMDbID(const QString& imdbID) const
{
    return fetch(http, request(byIMDbIDQuery(imdbID)));
}

QCoro::Task<Result<bool, HTTPError>> OMDbClient::validateKey() const
{
    if (apiKey.trimmed().isEmpty())
        return MetadataRequests::answered<bool>(HTTPError::missingKey(QStringLiteral("OMDb")));
    // Uses directRequest rather than request, because with the switch on the latter would test the
    // relay instead of the user's key.
    return check(http, directRequest(byIMDbIDQuery(KeyTestIMDbID)));
}
