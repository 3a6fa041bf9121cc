#include "Services/Account/SupabaseClient.h"
#include "Services/Account/SupabaseExchange.h"

#include <QJsonDocument>

namespace {

/// A status by which the backend refuses the token itself: not one of a failure, nor one that
/// asks to come back later.
bool refusesTheToken(int status)
{
    return status >= 400 && status < 500 && status != 408 && status != 429;
}

} // namespace

QCoro::Task<TokenAccount> SupabaseClient::accountBehind(QString accessToken)
{
    const std::optional<QUrl> url = address(QStringLiteral("/auth/v1/user"));
    if (!url)
        co_return TokenAccount::none();
    if (accessToken.isEmpty())
        co_return TokenAccount::refusal();
    Request outgoing = request(QByteArrayLiteral("GET"), *url, accessToken);
    outgoing.timeout = m_timeouts.accessCheck;
    // Many checks at once wait for the manager's few connections to the backend.
    outgoing.timedFromSending = true;
    const Exchange exchange = co_await send(std::move(outgoing));
    if (!exchange.answered)
        co_return TokenAccount::none();
    if (refusesTheToken(exchange.status))
        co_return TokenAccount::refusal();
    const QJsonValue id = QJsonDocument::fromJson(exchange.body).object().value(QLatin1StringView("id"));
    if (exchange.status != 200 || !id.isString())
        co_return TokenAccount::none();
    co_return TokenAccount::of(id.toString());
}
