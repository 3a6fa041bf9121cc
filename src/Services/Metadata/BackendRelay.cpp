/*
 * Decides which backend address may be used and builds the relay's function addresses and headers
 * from it. `usableAddress` holds the one rule for addresses: `current` applies it to the stored
 * setting, and `functionBase` applies it again because `baseUrl` is a public field that can be
 * filled without it.
 */
#include "Services/Metadata/BackendRelay.h"

#include "Persistence/AppSettings.h"
#include "Persistence/SecretStore.h"
#include "Platform/UserDefaults.h"

#include <QHostAddress>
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

bool isLoopback(const QString& host)
{
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

} // namespace

BackendRelay BackendRelay::current(const UserDefaults& defaults, const AppSettings& settings)
{
    const std::optional<QString> stored = defaults.stringValue(BackendURLKey);
    // An unusable address becomes an empty one, which `usableAddress` refuses later, so both cases
    // mean no relay.
    return BackendRelay {
        stored ? usableAddress(*stored).value_or(QString()) : QString(),
        SecretStore::get(ReplacementKeyAccount).value_or(settings.backendPublishableKey()),
    };
}

std::optional<QString> BackendRelay::usableAddress(const QString& text)
{
    // Slashes go first, so that the path `functionBase` appends, which starts with one, never
    // follows another.
    const QString address = withoutTrailingSlashes(text.trimmed());
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    // The publishable key and the user's searches travel with every request: in the clear only
    // to this machine.
    const bool secure = url.scheme() == QLatin1String("https");
    const bool local = url.scheme() == QLatin1String("http") && isLoopback(url.host());
    if (!secure && !local)
        return std::nullopt;
    return address;
}

std::optional<QString> BackendRelay::functionBase(const QString& name) const
{
    const std::optional<QString> base = usableAddress(baseUrl);
    if (!base)
        return std::nullopt;
    return *base + QStringLiteral("/functions/v1/") + name;
}

HTTPClient::Headers BackendRelay::headers() const
{
    const QByteArray key = publishableKey.toUtf8();
    return { { QByteArrayLiteral("apikey"), key }, { QByteArrayLiteral("Authorization"), "Bearer " + key } };
}
