#pragma once

#include "Models/MediaKind.h"
#include "Models/Result.h"
#include "Services/Metadata/BackendRelay.h"
#include "Services/Metadata/MetadataRequest.h"
#include "Services/Metadata/OMDbResponse.h"
#include "Services/Metadata/RelaySwitch.h"
#include "Services/Network/HTTPClient.h"
#include "Services/Network/HTTPError.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QUrl>
#include <optional>

/// Fetches OMDb's record of a title (IMDb, Rotten Tomatoes and Metacritic ratings), with the
/// user's own key, or through the backend's OMDb relay when the user has none or once the
/// process-wide relay switch is on. A plain value, built for each call.
struct OMDbClient
{
    using Query = QHash<QString, std::optional<QString>>;

    using Request = MetadataRequest;

    static inline const QString DefaultApiBase = QStringLiteral("https://www.omdbapi.com");
    /// The title the key test asks for.
    static inline const QString KeyTestIMDbID = QStringLiteral("tt0111161");

    /// Required: the caller's client, which must outlive the call.
    HTTPClient* http = nullptr;
    QString apiKey;
    BackendRelay relay;
    QString apiBase = DefaultApiBase;
    /// The process-wide switch unless a test gives its own.
    RelaySwitch* relaySwitch = &processRelaySwitch();

    /// The switch every OMDb client of the run shares; only the metadata service turns it on.
    [[nodiscard]] static RelaySwitch& processRelaySwitch();
    [[nodiscard]] static bool isRelayForced();
    static void forceRelay();

    /// The record of a title; `notFound` when OMDb does not answer "Response": "True".
    [[nodiscard]] QCoro::Task<Result<OMDbResponse, HTTPError>> byTitle(
        const QString& title, std::optional<qint64> year, MediaKind kind) const;
    [[nodiscard]] QCoro::Task<Result<OMDbResponse, HTTPError>> byIMDbID(const QString& imdbID) const;
    /// Whether OMDb accepts the user's key: always asked of OMDb itself with that key, never of
    /// the relay. A blank key is `missingKey`.
    [[nodiscard]] QCoro::Task<Result<bool, HTTPError>> validateKey() const;

    /// Direct when the user has a key and the relay switch is off; read once per request.
    [[nodiscard]] bool isDirect() const;
    [[nodiscard]] Result<Request, HTTPError> request(const Query& items) const;
    [[nodiscard]] Result<Request, HTTPError> directRequest(const Query& items) const;
    [[nodiscard]] Result<Request, HTTPError> relayRequest(const Query& items) const;
};
