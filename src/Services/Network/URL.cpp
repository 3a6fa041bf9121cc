#include "Services/Network/URL.h"

#include <QList>
#include <algorithm>

namespace {

QString joinedPath(const QUrl& base, const QString& path)
{
    QString basePath = base.path(QUrl::FullyEncoded);
    if (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    QString tail = QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
    if (!tail.isEmpty() && !tail.startsWith(QLatin1Char('/')))
        tail.prepend(QLatin1Char('/'));
    return basePath + tail;
}

QString encodedQuery(const QHash<QString, std::optional<QString>>& query)
{
    QList<std::pair<QString, QString>> items;
    for (auto it = query.cbegin(); it != query.cend(); ++it) {
        if (it.value() && !it.value()->isEmpty())
            items.append({ it.key(), *it.value() });
    }
    std::sort(items.begin(), items.end());
    QStringList parts;
    for (const auto& [name, value] : items)
        parts.append(QString::fromLatin1(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value)));
    return parts.join(QLatin1Char('&'));
}

} // namespace

namespace URL {

std::optional<QUrl> build(const QString& base, const QString& path, const QHash<QString, std::optional<QString>>& query)
{
    QUrl url(base, QUrl::StrictMode);
    if (base.isEmpty() || !url.isValid())
        return std::nullopt;
    url.setPath(joinedPath(url, path), QUrl::StrictMode);
    const QString items = encodedQuery(query);
    url.setQuery(items.isEmpty() ? QString() : items, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace URL
