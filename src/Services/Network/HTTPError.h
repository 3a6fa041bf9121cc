#pragma once

#include "Models/StrictJson.h"

#include <QNetworkReply>
#include <QString>
#include <chrono>
#include <optional>

/// A network failure under the HTTP exchange (refused connection, unknown host, time-out, an
/// answer stopped for its size…).
struct NetworkFailure
{
    QNetworkReply::NetworkError code = QNetworkReply::UnknownNetworkError;
    bool tooLarge = false; ///< the answer was stopped as it passed its size cap

    /// An answer stopped as it passed its size cap.
    [[nodiscard]] static NetworkFailure oversized() { return { QNetworkReply::OperationCanceledError, true }; }

    /// The failure in French, as the user reads it after "Réseau indisponible : ".
    [[nodiscard]] QString description() const;

    bool operator==(const NetworkFailure&) const = default;
};

/// Why a call of a metadata or subtitle service failed. Callers tell `unauthorized` (the user's
/// key was refused) and `notFound` (no such title) apart from the rest.
struct HTTPError
{
    enum class Kind {
        rateLimited, ///< still rate-limited after the last attempt
        server, ///< an unexpected status, or a 5xx after the last attempt
        transport, ///< the network failed, for good or after the last attempt
        decoding, ///< the answer is not the record asked for
        missingKey, ///< no API key for the service
        invalidURL,
        unauthorized, ///< 401 or 403: the key was refused
        notFound, ///< 404
        offline, ///< no network at all
        cancelled, ///< the caller (or the client's owner) gave up; never retried
        noServer, ///< the request needs the backend, and no backend address is configured
        relayUnavailable, ///< the backend's relay refused the request, failed or did not answer
    };

    Kind kind = Kind::transport;
    std::chrono::duration<double> retryAfter { 0 }; ///< rateLimited: the wait the server asked for
    int status = 0; ///< an answered failure (server, unauthorized, notFound); relayUnavailable: 0 without answer
    std::optional<QString> body; ///< an answered failure's body as UTF-8, absent when it is not UTF-8
    NetworkFailure network; ///< transport
    StrictJson::Error decodingError; ///< decoding
    QString service; ///< missingKey, relayUnavailable: the service's name

    [[nodiscard]] static HTTPError rateLimited(std::chrono::duration<double> retryAfter);
    [[nodiscard]] static HTTPError server(int status, std::optional<QString> body);
    /// A failure the server answered with `status` and `body`.
    [[nodiscard]] static HTTPError answered(Kind kind, int status, std::optional<QString> body);
    /// The relay to `service` answered `status`, or nothing at all (0).
    [[nodiscard]] static HTTPError relayUnavailable(QString service, int status);
    [[nodiscard]] static HTTPError transport(NetworkFailure failure);
    [[nodiscard]] static HTTPError decoding(StrictJson::Error error);
    [[nodiscard]] static HTTPError missingKey(QString service);
    [[nodiscard]] static HTTPError simple(Kind kind);

    /// The French text the user sees.
    [[nodiscard]] QString description() const;

    bool operator==(const HTTPError&) const = default;
};
