#pragma once

#include "Services/Network/HTTPClient.h"

#include <QString>

class AppSettings;
class UserDefaults;

/// The backend's relay functions for TMDB and OMDb: used when the user has no key of their own, or
/// once that key has been refused. The relay holds the service keys; the program sends only the
/// backend's publishable key, never the user's.
struct BackendRelay
{
    /// The hosted backend's own address, used unless the user default "account.url" names another.
    static inline const QString BuiltInBaseUrl = QStringLiteral("https://vimbo.supabase.co");

    QString baseUrl = BuiltInBaseUrl; ///< the backend's origin ("https://…"), without a trailing path
    QString publishableKey;

    /// The backend the account service talks to: "account.url" when it holds an http(s) address,
    /// else the built-in one; the replacement key of the credentials file ("supabase") when
    /// present, else the settings' publishable key. Reads the credentials file.
    [[nodiscard]] static BackendRelay current(const UserDefaults& defaults, const AppSettings& settings);

    /// The address of the relay function `name` ("tmdb", "omdb"), under which the service's own
    /// path follows.
    [[nodiscard]] QString functionBase(const QString& name) const;
    /// What the relay needs to let a request in: "apikey" and the bearer form of the same key.
    [[nodiscard]] HTTPClient::Headers headers() const;

    bool operator==(const BackendRelay&) const = default;
};
