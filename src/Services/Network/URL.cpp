/*
 * Builds, checks and encodes web addresses. Building joins the encoded path to that of the base,
 * then adds a query made from sorted items by the same function that callers use for an order of
 * their own. The remaining encoders differ in which characters they leave alone.
 */
#include "Services/Network/URL.h"

#include <QList>
#include <algorithm>

namespace {

// A base path of "/api/" and a path of "v1/a b" give "/api/v1/a%20b"; an empty path leaves "/api".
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
    // A hash has no stable order of iteration, so the items are sorted by name before they are
    // joined.
    std::sort(items.begin(), items.end());
    return URL::orderedQuery(items);
}

bool isKeptAsIs(char32_t codePoint)
{
    if (QChar::isLetterOrNumber(codePoint))
        return true;
    // Combining marks are kept so that a letter written as a base and an accent is not split.
    const QChar::Category category = QChar::category(codePoint);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

} // namespace

namespace URL {

std::optional<QUrl> build(const QString& base, const QString& path, const QHash<QString, std::optional<QString>>& query)
{
    QUrl url(base, QUrl::StrictMode);
    if (base.isEmpty() || !url.isValid())
        return std::nullopt;
    // The joined path is already encoded; strict mode reads its percent signs as escapes and does
    // not encode them again.
    url.setPath(joinedPath(url, path), QUrl::StrictMode);
    const QString items = encodedQuery(query);
    // A null string removes the query altogether, where an empty one would leave a bare "?".
    url.setQuery(items.isEmpty() ? QString() : items, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QUrl> webAddress(const QString& text)
{
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}

QString orderedQuery(const QList<std::pair<QString, QString>>& items)
{
    QStringList parts;
    for (const auto& [name, value] : items)
        parts.append(QString::fromLatin1(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value)));
    return parts.join(QLatin1Char('&'));
}

// "%" is not spared, so text that is already encoded gets encoded twice: "%20" becomes "%2520".
QString pathEncoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!$&'()*+,;=:@/"));
}

QString keepingAlphanumerics(const QString& text, QStringView alsoKept)
{
    QString out;
    out.reserve(text.size());
    // Whole code points are walked, so a surrogate pair is judged and encoded as one character.
    for (const char32_t codePoint : text.toUcs4()) {
        const QString character = QString::fromUcs4(&codePoint, 1);
        // `alsoKept` is searched by UTF-16 unit, so a character that takes two units cannot match
        // it.
        if (isKeptAsIs(codePoint) || (character.size() == 1 && alsoKept.contains(character.front()))) {
            out.append(character);
            continue;
        }
        // "€" has three UTF-8 bytes and becomes "%E2%82%AC". The cast to `uchar` keeps bytes above
        // 7F from turning negative.
        for (const char byte : character.toUtf8())
            out.append(QStringLiteral("%%1").arg(uchar(byte), 2, 16, QLatin1Char('0')).toUpper());
    }
    return out;
}

} // namespace URL
