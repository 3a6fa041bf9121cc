/*
 * Reduces each address to a lower-case "host:port" key and admits a URL only when its scheme is
 * http or https and its key was added before.
 */
#include "Services/Download/SiteHosts.h"

#include "Services/Network/URL.h"

namespace {

QString keyOf(const QUrl& url)
{
    const int port = url.port();
    // QUrl gives -1 when no port is written; that, 80 and 443 all end as "host:", while 8080 gives
    // "host:8080".
    const bool defaultPort = port == -1 || port == 80 || port == 443;
    return url.host().toLower() + QLatin1Char(':') + (defaultPort ? QString() : QString::number(port));
}

} // namespace

SiteHosts::SiteHosts(const QStringList& addresses)
{
    for (const QString& address : addresses)
        add(address);
}

void SiteHosts::add(const QString& address)
{
    if (const std::optional<QUrl> url = URL::webAddress(address))
        m_hosts.insert(keyOf(*url));
}

bool SiteHosts::admits(const QUrl& url) const
{
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    return web && !url.host().isEmpty() && m_hosts.contains(keyOf(url));
}
