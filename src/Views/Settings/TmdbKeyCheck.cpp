/*
 * Validates a TMDB key with a client of its own; the HTTP client is held in the coroutine's frame,
 * so it lives until the answer has come.
 */
#include "TmdbKeyCheck.h"

#include "Services/Metadata/MetadataService.h"
#include "Services/Metadata/TMDBClient.h"
#include "Services/Network/HTTPClient.h"
#include "Store/LibraryStore.h"

#include <memory>

QCoro::Task<Result<bool, HTTPError>> checkTmdbKey(
    const LibraryStore& store, Clock& clock, QString key, QString language)
{
    const MetadataEndpoints endpoints = store.metadata().endpoints();
    auto http = std::make_unique<HTTPClient>(clock);
    TMDBClient client = endpoints.tmdbClient(*http, key, language);
    co_return co_await client.validateKey();
}
