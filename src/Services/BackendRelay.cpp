/*
 * Derives the address and the headers of a relay request from the two stored strings at each call.
 */
#include "Services/BackendRelay.h"

QString BackendRelay::functionBase(const QString& name) const
{
    QString base = baseUrl;
    // Trailing slashes go first, so the join never doubles one.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/functions/v1/") + name;
}

HTTPClient::Headers BackendRelay::headers() const
{
    const QByteArray key = publishableKey.toUtf8();
    return {{QByteArrayLiteral("apikey"), key}, {QByteArrayLiteral("Authorization"), "Bearer " + key}};
}
