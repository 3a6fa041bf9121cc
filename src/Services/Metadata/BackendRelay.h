#pragma once

#include "Services/Network/HTTPClient.h"

#include <QString>
#include <optional>

class AppSettings;
class UserDefaults;

/// The backend's relay functions for TMDB and OMDb: used when the user has no key of their own, or
/// once that key has been refused. The relay holds the service keys; the program sends only the
/// backend's publishable key, never the user's. There is no built-in backend: without an address in
/// "account.url" there is no relay, and a request that needs it fails with `noServer` unsent.
struct BackendRelay
{
    QString baseUrl; ///< the backend's origin ("https://…"), without a trailing path; empty: none
    QString publishableKey;

    /// The backend the account service talks to: "account.url" when it is a usable address (see
    /// `usableAddress`), else none; the replacement key of the credentials file ("supabase") when
    /// present, else the settings' publishable key. Reads the credentials file.
    [[nodiscard]] static BackendRelay current(const UserDefaults& defaults, const AppSettings& settings);
    /// A backend address without its trailing slashes, when it is one the key may go to: https, or
    /// http to this machine (a local backend while developing). None for anything else.
    [[nodiscard]] static std::optional<QString> usableAddress(const QString& text);

    [[nodiscard]] bool isConfigured() const { return usableAddress(baseUrl).has_value(); }
    /// The address of the relay function `name` ("tmdb", "omdb"), under which the service's own
    /// path follows; none when no usable backend address is configured.
    [[nodiscard]] std::optional<QString> functionBase(const QString& name) const;
    /// What the relay needs to let a request in: "apikey" and the bearer form of the same key.
    [[nodiscard]] HTTPClient::Headers headers() const;

    bool operator==(const BackendRelay&) const = default;
};
