/*
 * Turns a query and a category into one request to a Torznab indexer, and the answer into
 * releases. A search builds the address, then passes the source and the address by value to a
 * static coroutine that waits for its turn, fetches, and has the body read on another thread. That
 * reading looks for an error first and parses the items only when there is none. Failures come
 * back as a TorznabError, but an endpoint that gives no address counts as a success with an empty
 * list.
 */
#include "Services/Download/TorznabIndex.h"

#include "Models/Text.h"
#include "Services/Download/IndexerThrottle.h"
#include "Services/Download/TorznabParser.h"
#include "Services/Network/PlainGet.h"
#include "Services/Network/URL.h"

#include <QCoroFuture>

namespace {

const QByteArray TorznabIndexUserAgent = QByteArrayLiteral("Vimbo");

/// The number after the first `code="` of a Torznab error document; none without digits or
/// when they do not read as a base-10 integer.
std::optional<qint64> errorCode(const QString& text)
{
    const QLatin1String marker("code=\"");
    const qsizetype at = text.indexOf(marker);
    if (at < 0)
        return std::nullopt;
    // The digits start right after the 6 characters of the marker: in code="100" the scan stops at
    // the closing quote and leaves "100".
    qsizetype end = at + marker.size();
    while (end < text.size() && text.at(end).isNumber())
        ++end;
    const QStringView digits = QStringView(text).sliced(at + marker.size(), end - at - marker.size());
    // Other digits than ASCII, or too many of them, do not read.
    return digits.isEmpty() ? std::nullopt : TorznabParser::integer(digits);
}

} // namespace

QString TorznabIndex::rawValue(Category category)
{
    switch (category) {
    case Category::movies:
        return QStringLiteral("2000");
    case Category::moviesOther:
        return QStringLiteral("2020");
    case Category::series:
        return QStringLiteral("5000");
    case Category::seriesOther:
        return QStringLiteral("5020");
    case Category::any:
        break;
    }
    return QString();
}

std::optional<TorznabIndex::Category> TorznabIndex::categoryFromRawValue(QStringView text)
{
    // Comparing with rawValue keeps the two directions in step, but a new category must also be
    // added to this list to be found. The empty text gives any.
    for (const Category category :
        { Category::movies, Category::moviesOther, Category::series, Category::seriesOther, Category::any }) {
        if (text == rawValue(category))
            return category;
    }
    return std::nullopt;
}

TorznabIndex::TorznabIndex(TorznabSource source, IndexerThrottle& throttle, QNetworkAccessManager& network)
    : m_source(std::move(source))
    , m_throttle(throttle)
    , m_network(network)
{
}

std::optional<QUrl> TorznabIndex::searchURL(const QString& query, Category category) const
{
    std::optional<QUrl> url = URL::webAddress(m_source.endpoint);
    if (!url)
        return std::nullopt;
    // Only the series category asks for "tvsearch"; seriesOther goes through the general "search"
    // and relies on its "cat" value.
    QList<std::pair<QString, QString>> items {
        { QStringLiteral("t"), category == Category::series ? QStringLiteral("tvsearch") : QStringLiteral("search") },
        { QStringLiteral("q"), query },
    };
    if (category != Category::any)
        items.append({ QStringLiteral("cat"), rawValue(category) });
    if (!m_source.apiKey.isEmpty())
        items.append({ QStringLiteral("apikey"), m_source.apiKey });
    QString text = URL::orderedQuery(items);
    // The endpoint's own query is kept in encoded form, because the result is set as already
    // encoded text. An endpoint ending in "?x=1" searched for dune in movies gives
    // "x=1&t=search&q=dune&cat=2000", then the key if there is one.
    if (url->hasQuery())
        text.prepend(url->query(QUrl::FullyEncoded) + QLatin1Char('&'));
    url->setQuery(text, QUrl::StrictMode);
    // Strict mode does not repair a malformed query: it makes the address invalid, which is caught
    // here.
    if (!url->isValid())
        return std::nullopt;
    return url;
}

QCoro::Task<Result<QList<ReleaseResult>, TorznabError>> TorznabIndex::search(QString query, Category category) const
{
    // The index is read before the first suspension only: it may be gone by the time the answer comes.
    const std::optional<QUrl> url = searchURL(query, category);
    if (!url)
        co_return QList<ReleaseResult>();
    // The source and the address are copied into the coroutine, but the throttle and the network
    // object go by reference and must outlive the search.
    auto exchange = send(m_source, *url, m_throttle, m_network);
    co_return co_await exchange;
}

QCoro::Task<Result<QList<ReleaseResult>, TorznabError>> TorznabIndex::send(
    TorznabSource source, QUrl url, IndexerThrottle& throttle, QNetworkAccessManager& network)
{
    // The throttle's key is the endpoint as stored: two searches of one indexer are spaced whatever
    // their query.
    auto turn = throttle.wait(source.endpoint);
    // The request is created only after this wait; starting it earlier would defeat the spacing.
    co_await turn;
    auto request = PlainGet::get(network, url, PlainGet::limits(Timeout), TorznabIndexUserAgent);
    const Result<PlainGet::Answer, NetworkFailure> answer = co_await request;
    if (!answer)
        co_return TorznabError::network(answer.error());
    // An answer of megabytes takes its time to read even when it reads well: only its releases come back.
    QFuture<std::optional<Result<QList<ReleaseResult>, TorznabError>>> reading
        = OutsideReading::run([name = source.name, got = *answer] { return releasesOf(name, got); },
            OutsideReading::Lane::sources, ReadingAllowance);
    const std::optional<Result<QList<ReleaseResult>, TorznabError>> read = co_await reading;
    // The outer optional is empty when the reading was given up, for instance over its allowance.
    // An error found by the reading itself sits in the inner result.
    if (!read)
        co_return TorznabError::refusedAnswer();
    co_return *read;
}

Result<QList<ReleaseResult>, TorznabError> TorznabIndex::releasesOf(
    const QString& sourceName, const PlainGet::Answer& answer)
{
    // This must come before the parser, which ignores everything outside items: an error document
    // would otherwise pass for a search with no hits.
    if (const std::optional<TorznabError> error = errorOf(answer.status, answer.body))
        return *error;
    TorznabParser parser(sourceName);
    if (const std::optional<TorznabError> refused = parser.read(answer.body))
        return *refused;
    // The list is copied into the result here, before the parser that owns it goes away.
    return parser.results();
}

std::optional<TorznabError> TorznabIndex::errorOf(int status, const QByteArray& body)
{
    // A failing HTTP status wins over whatever the body says.
    if (status < 200 || status > 299)
        return TorznabError::forStatus(status);
    const std::optional<QString> text = Text::strictUtf8(body);
    // A body that is not UTF-8 is no error at this point: the parser reports it with its own
    // message.
    if (!text || !text->contains(QLatin1String("<error")))
        return std::nullopt;
    // Some failures arrive with status 200: a body holding <error code="100" is reported as code
    // 100. Without a readable code the body goes on to the parser like any other.
    if (const std::optional<qint64> code = errorCode(*text))
        return TorznabError::forStatus(*code);
    return std::nullopt;
}
