#include "Services/Metadata/BackendRelay.h"

#include "Persistence/AppSettings.h"
#include "Persistence/SecretStore.h"
#include "Platform/UserDefaults.h"

#include <QUrl>

namespace {

const QString BackendURLKey = QStringLiteral("account.url");
const QString ReplacementKeyAccount = QStringLiteral("supabase");

QString withoutTrailingSlashes(QString address)
{
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

/// "account.url" when it is an absolute http(s) address with a host; anything else falls back on
/// the built-in address rather than sending the key to a malformed place.
QString backendBaseUrl(const UserDefaults& defaults)
{
    const std::optional<QString> stored = defaults.stringValue(BackendURLKey);
    if (!stored)
        return BackendRelay::BuiltInBaseUrl;
    const QString text = withoutTrailingSlashes(stored->trimmed());
    const QUrl url(text, QUrl::StrictMode);
    const bool usable = url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
    return usable ? text : BackendRelay::BuiltInBaseUrl;
}

} // namespace

BackendRelay BackendRelay::current(const UserDefaults& defaults, const AppSettings& settings)
{
    return BackendRelay {
        backendBaseUrl(defaults),
        SecretStore::get(ReplacementKeyAccount).value_or(settings.backendPublishableKey()),
    };
}

QString BackendRelay::functionBase(const QString& name) const
{
    return withoutTrailingSlashes(baseUrl) + QStringLiteral("/functions/v1/") + name;
}

HTTPClient::Headers BackendRelay::headers() const
{
    const QByteArray key = publishableKey.toUtf8();
    return { { QByteArrayLiteral("apikey"), key }, { QByteArrayLiteral("Authorization"), "Bearer " + key } };
}
