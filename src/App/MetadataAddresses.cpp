/*
 * Chooses the addresses that metadata requests go to. A replacement is read from the environment,
 * then from the preferences, and is kept only when it points to this machine; otherwise the
 * default already held by a fresh MetadataEndpoints stays.
 */
#include "App/MetadataAddresses.h"

#include "Platform/LogCategories.h"
#include "Platform/UserDefaults.h"

#include <QHostAddress>
#include <QUrl>

namespace {

bool isLocal(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    const QString host = url.host();
    return url.isValid() && web && (host == QLatin1String("localhost") || QHostAddress(host).isLoopback());
}

} // namespace

namespace MetadataAddresses {

std::optional<QString> replacement(const Replacement& replacement, const UserDefaults& defaults)
{
    QString address = qEnvironmentVariable(replacement.environment);
    if (address.isEmpty())
        address = defaults.stringValue(replacement.preference).value_or(QString());
    if (address.isEmpty())
        return std::nullopt;
    // A refused environment value ends the search: the preference is not tried in its place.
    if (!isLocal(address)) {
        qCWarning(lcShell).noquote() << "Adresse de remplacement ignorée (hors de cette machine) :"
                                     << replacement.preference;
        return std::nullopt;
    }
    return address;
}

MetadataEndpoints endpoints(const UserDefaults& defaults, const AppSettings& settings)
{
    MetadataEndpoints endpoints;
    endpoints.tmdbApiBase = replacement(TmdbApi, defaults).value_or(endpoints.tmdbApiBase);
    endpoints.tmdbImageBase = replacement(TmdbImages, defaults).value_or(endpoints.tmdbImageBase);
    endpoints.omdbApiBase = replacement(OmdbApi, defaults).value_or(endpoints.omdbApiBase);
    endpoints.relay = BackendRelay::current(defaults, settings);
    return endpoints;
}

} // namespace MetadataAddresses
