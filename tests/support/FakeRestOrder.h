#pragma once

#include "FakeHttpServer.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>

/// The fakes of the backend's tables read "order" ("column[.asc|.desc][,…]", compared as text) and
/// "limit" as the REST layer does.
namespace FakeRestOrder {

[[nodiscard]] inline QString orderText(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isDouble())
        return QString::number(value.toDouble());
    return value.toString();
}

/// The rows in the order of `order` ("column[.asc|.desc][,…]"), then the first `limit` (all when
/// negative).
[[nodiscard]] inline QList<QJsonObject> ordered(QList<QJsonObject> rows, const QString& order, qsizetype limit = -1)
{
    const QStringList keys = order.split(u',', Qt::SkipEmptyParts);
    std::stable_sort(rows.begin(), rows.end(), [&keys](const QJsonObject& a, const QJsonObject& b) {
        for (const QString& key : keys) {
            const QString column = key.section(u'.', 0, 0);
            const int compared = orderText(a.value(column)).compare(orderText(b.value(column)));
            if (compared != 0)
                return key.endsWith(QLatin1String(".desc")) ? compared > 0 : compared < 0;
        }
        return false;
    });
    return limit < 0 ? rows : rows.mid(0, limit);
}

/// The rows in the order asked, then cut to the limit asked.
[[nodiscard]] inline QList<QJsonObject> orderedAndLimited(QList<QJsonObject> rows, const RecordedRequest& request)
{
    const QString limit = request.queryValue(QStringLiteral("limit"));
    return ordered(std::move(rows), request.queryValue(QStringLiteral("order")), limit.isEmpty() ? -1 : limit.toInt());
}

} // namespace FakeRestOrder
