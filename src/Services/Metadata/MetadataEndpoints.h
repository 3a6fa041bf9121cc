#pragma once

#include "Services/Metadata/BackendRelay.h"
#include "Services/Metadata/OMDbClient.h"
#include "Services/Metadata/RelaySwitch.h"
#include "Services/Metadata/TMDBClient.h"
#include "Services/Metadata/TMDBFields.h"

#include <QString>

/// Where the metadata service's requests go: the real services by default; tests point every
/// address at a local server and give switches of their own.
struct MetadataEndpoints
{
    QString tmdbApiBase = TMDBClient::DefaultApiBase;
    QString tmdbImageBase = TMDBFields::DefaultImageBase;
    QString omdbApiBase = OMDbClient::DefaultApiBase;
    BackendRelay relay;
    RelaySwitch* tmdbRelaySwitch = &TMDBClient::processRelaySwitch();
    RelaySwitch* omdbRelaySwitch = &OMDbClient::processRelaySwitch();

    /// A TMDB client for these addresses, with the key and language given, asking for region "FR".
    [[nodiscard]] TMDBClient tmdbClient(HTTPClient& http, const QString& key, const QString& language) const
    {
        TMDBClient client;
        client.http = &http;
        client.apiKey = key;
        client.language = language;
        client.region = QStringLiteral("FR");
        client.relay = relay;
        client.apiBase = tmdbApiBase;
        client.imageBase = tmdbImageBase;
        client.relaySwitch = tmdbRelaySwitch;
        return client;
    }
};
