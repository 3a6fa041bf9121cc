#pragma once

#include "Services/HTTPClient.h"

#include <QString>

/// The backend's relay functions for TMDB and OMDb: used when the user has no key of their own, or
/// once that key has been refused. The relay holds the service keys; the program sends only the
/// backend's publishable key, never the user's.
struct BackendRelay
{
    QString baseUrl; ///< the backend's origin ("https://…"), without a trailing path
    QString publishableKey;

    /// The address of the relay function `name` ("tmdb", "omdb"), under which the service's own
    /// path follows.
    [[nodiscard]] QString functionBase(const QString& name) const;
    /// What the relay needs to let a request in: "apikey" and the bearer form of the same key.
    [[nodiscard]] HTTPClient::Headers headers() const;

    bool operator==(const BackendRelay&) const = default;
};
