/*
 * Builds request addresses, fetches them and reads numbers, dates and arrays tolerantly for the
 * index clients. In a search, control goes from `search` to `fetch`, then to the caller's reader
 * on a pool thread, and back with the releases alone. Network failures travel as errors, while a
 * missing address or a status outside 2xx becomes an empty success, so a caller can go on to
 * another address. The number helpers saturate at the 64-bit limit instead of wrapping.
 */
#include "Services/Download/PublicSources.h"

#include "Platform/OutsideReading.h"
#include "Services/Download/JsonRead.h"
#include "Services/Download/TorznabParser.h"
#include "Services/Network/PlainGet.h"
#include "Services/Network/URL.h"

#include <QCoroFuture>
#include <limits>

namespace {

using Wide = unsigned __int128;

constexpr qint64 Largest = std::numeric_limits<qint64>::max();

// QChar's own digit test accepts other scripts, whose codes minus "0" would give wrong values in
// `digitsValue`.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

/// The digits' value, stopping at `cap` (a value past it is only ever saturated).
Wide digitsValue(QStringView digits, Wide cap)
{
    // The characters must already be checked as ASCII digits. As the value is at most `cap` before
    // each step, ten times it plus nine fits easily in 128 bits for a 64-bit cap. No digits give
    // 0.
    Wide value = 0;
    for (const QChar c : digits) {
        value = value * 10 + (c.unicode() - u'0');
        if (value > cap)
            return cap;
    }
    return value;
}

} // namespace

namespace PublicSources {

QString withoutTrailingSlash(QString text)
{
    if (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

std::optional<QUrl> address(const QString& base, const QString& path, const QueryItems& items)
{
    std::optional<QUrl> url = URL::webAddress(base);
    if (!url)
        return std::nullopt;
    // The path goes after the base's own path, whatever query or fragment the base carried.
    url->setFragment(QString());
    // Both halves are encoded, so strict parsing does not encode them again. A base path "/x/"
    // with "/api" gives "/x/api", and a bare "/" becomes empty, which avoids "//api".
    url->setPath(withoutTrailingSlash(url->path(QUrl::FullyEncoded)) + path, QUrl::StrictMode);
    // No items means no query at all, not an empty one ("…?").
    url->setQuery(items.isEmpty() ? QString() : URL::orderedQuery(items), QUrl::StrictMode);
    // Strict parsing marks the URL invalid when the path or the query is malformed, so this one
    // check covers both setters.
    if (!url->isValid())
        return std::nullopt;
    return url;
}

QCoro::Task<Result<std::optional<QByteArray>, NetworkFailure>> fetch(
    QNetworkAccessManager& network, QUrl url, QByteArray userAgent, std::chrono::milliseconds timeout)
{
    auto request = PlainGet::get(network, url, PlainGet::limits(timeout), userAgent);
    const Result<PlainGet::Answer, NetworkFailure> answer = co_await request;
    if (!answer)
        co_return answer.error();
    // Three outcomes stay distinct: an error, a success without a body for other statuses, and a
    // success with a body that may itself be empty.
    if (answer->status < 200 || answer->status > 299)
        co_return std::optional<QByteArray>();
    co_return std::optional<QByteArray>(answer->body);
}

QCoro::Task<Result<QList<ReleaseResult>, NetworkFailure>> search(QNetworkAccessManager& network,
    std::optional<QUrl> url, BodyReader read, QByteArray userAgent, std::chrono::milliseconds timeout)
{
    if (!url)
        co_return QList<ReleaseResult>();
    auto request = fetch(network, *url, userAgent, timeout);
    const Result<std::optional<QByteArray>, NetworkFailure> body = co_await request;
    if (!body)
        co_return body.error();
    if (!*body)
        co_return QList<ReleaseResult>();
    // An answer of megabytes takes its time to read: only its releases come back.
    QFuture<std::optional<QList<ReleaseResult>>> reading
        = OutsideReading::run([read, bytes = **body] { return read(bytes); }, OutsideReading::Lane::sources);
    const std::optional<QList<ReleaseResult>> found = co_await reading;
    if (!found)
        co_return NetworkFailure::oversized();
    co_return *found;
}

qint64 integer(const QJsonValue& value)
{
    if (value.isString())
        return TorznabParser::integer(value.toString()).value_or(0);
    return JsonRead::saturated(value);
}

std::optional<QDateTime> dateSince1970(qint64 seconds)
{
    // The 0 that `integer` gives for an unreadable value thus makes no date, rather than 1 January
    // 1970.
    if (seconds < 1)
        return std::nullopt;
    const QDateTime date = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

std::optional<QJsonArray> objects(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QJsonArray array = value.toArray();
    // One element of another type refuses the whole array; an empty array passes.
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            return std::nullopt;
    }
    return array;
}

std::optional<qint64> scaled(QStringView decimal, qint64 unit)
{
    const qsizetype point = decimal.indexOf(u'.');
    const QStringView whole = point < 0 ? decimal : decimal.first(point);
    const QStringView fraction = point < 0 ? QStringView() : decimal.sliced(point + 1);
    const auto allDigits = [](QStringView part) { return std::all_of(part.begin(), part.end(), isAsciiDigit); };
    // "5." and ".5" are accepted, "." alone is not. A second point stays in the fraction and fails
    // the digit test. A negative unit must be refused here, as it would turn into a huge value in
    // the unsigned arithmetic below.
    if (unit < 0 || (whole.isEmpty() && fraction.isEmpty()) || !allDigits(whole) || !allDigits(fraction))
        return std::nullopt;
    // Exact arithmetic: 1.4 Go is 1400000000 bytes, which doubles only reach by luck of rounding.
    // Digits past the eighteenth of a fraction cannot change a count of bytes.
    const QStringView kept = fraction.first(std::min<qsizetype>(fraction.size(), 18));
    Wide scale = 1;
    for (qsizetype i = 0; i < kept.size(); ++i)
        scale *= 10;
    // "1.4" with 1000000000 gives 1000000000 + 4 * 1000000000 / 10 = 1400000000. Multiplying
    // before dividing matters: 4 / 10 would already be 0. Each product stays below 2^126, so the
    // sum cannot overflow 128 bits before it is capped.
    const Wide product = digitsValue(whole, Largest) * unit + digitsValue(kept, Largest) * unit / scale;
    return product >= Wide(Largest) ? Largest : qint64(product);
}

} // namespace PublicSources
