#include "Services/Account/SupabaseClient.h"
#include "Services/Account/SupabaseExchange.h"

#include <QJsonDocument>

QCoro::Task<std::optional<QString>> SupabaseClient::accountBehind(QString accessToken)
{
    const std::optional<QUrl> url = address(QStringLiteral("/auth/v1/user"));
    if (!url || accessToken.isEmpty())
        co_return std::nullopt;
    Request outgoing = request(QByteArrayLiteral("GET"), *url, accessToken);
    outgoing.timeout = m_timeouts.accessCheck;
    const Exchange exchange = co_await send(std::move(outgoing));
    if (!exchange.answered || exchange.status != 200)
        co_return std::nullopt;
    const QJsonValue id = QJsonDocument::fromJson(exchange.body).object().value(QLatin1StringView("id"));
    if (!id.isString())
        co_return std::nullopt;
    co_return id.toString();
}
