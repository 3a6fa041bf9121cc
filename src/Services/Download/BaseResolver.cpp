#include "Services/Download/BaseResolver.h"

#include "Models/Text.h"
#include "Platform/OutsideReading.h"
#include "Services/Download/FrenchTrackerClient.h"
#include "Services/Download/PublicSources.h"
#include "Services/Network/URL.h"

#include <QCoroFuture>

namespace {

std::optional<QString> framedSite(const QByteArray& body)
{
    const std::optional<QString> page = Text::strictUtf8(body);
    return page ? FrenchTrackerClient::embeddedSite(*page) : std::nullopt;
}

} // namespace

BaseResolver::BaseResolver(QNetworkAccessManager& network)
    : m_network(network)
{
}

QCoro::Task<QString> BaseResolver::resolve(QString base, SiteHosts site)
{
    if (const auto known = m_resolved.constFind(base); known != m_resolved.cend())
        co_return *known;
    const std::optional<QUrl> url = URL::webAddress(base);
    if (!url)
        co_return base;
    auto request = PublicSources::fetch(m_network, *url, PublicSources::BrowserUserAgent, Timeout);
    const Result<std::optional<QByteArray>, NetworkFailure> body = co_await request;
    std::optional<QString> framed;
    if (body && *body) {
        // Measuring a page of megabytes takes a while: not on the interface thread.
        QFuture<std::optional<std::optional<QString>>> reading
            = OutsideReading::run([page = **body] { return framedSite(page); }, OutsideReading::Lane::sources);
        const std::optional<std::optional<QString>> read = co_await reading;
        framed = read.value_or(std::nullopt);
    }
    // A portal may only lead to the site's own hosts: a page must not choose where the program goes.
    const QString resolved = framed && site.admits(QUrl(*framed)) ? *framed : base;
    m_resolved.insert(base, resolved);
    co_return resolved;
}
