/*
 * Searches a torrent index over HTTP and turns its loosely shaped JSON into releases. `search`
 * rejects blank input, then goes to one site or fans out to the responsive ones; each site is
 * asked through the query form and, if that succeeds with nothing, through the path form.
 * `PublicSources::search` does the sending and hands the body to `releasesIn` on another thread,
 * which finds the item array and passes its objects to `release`. The helpers are static and work
 * only on their arguments, so a running search does not depend on the client object.
 */
#include "Services/Download/PublicIndexClient.h"

#include "Models/SearchSources.h"
#include "Platform/Concurrently.h"
#include "Services/Download/AnswerEntries.h"
#include "Services/Download/JsonRead.h"
#include "Services/Download/MagnetLink.h"
#include "Services/Download/PublicSources.h"
#include "Services/Network/URL.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace {

using IndexAnswer = Result<QList<ReleaseResult>, NetworkFailure>;

const QByteArray PublicIndexClientUserAgent = QByteArrayLiteral("Vimbo");
constexpr std::chrono::seconds Timeout { 25 };

/// The value under the key as given, in lower case, or with its first letter in upper case.
QJsonValue field(const QJsonObject& item, const QString& key)
{
    // Only an absent key moves on to the next spelling. A key present with a null value is
    // returned as it is, and the caller's type checks then reject it.
    for (const QString& spelling : { key, key.toLower(), key.left(1).toUpper() + key.mid(1) }) {
        const QJsonValue value = item.value(spelling);
        if (!value.isUndefined())
            return value;
    }
    return QJsonValue(QJsonValue::Undefined);
}

/// A count written as a whole number, or as a text whose numeric characters read together
/// ("1,234", "12 seeds"); none for anything else.
std::optional<int> publicIndexClientNumber(const QJsonValue& value)
{
    if (value.isDouble()) {
        const double publicIndexClientNumber = value.toDouble();
        // 12.0 counts as 12, but 12.5 is no count and gives none instead of being rounded.
        if (std::trunc(publicIndexClientNumber) != publicIndexClientNumber)
            return std::nullopt;
        return SourceNumbers::count(JsonRead::saturated(value));
    }
    if (!value.isString())
        return std::nullopt;
    QString digits = value.toString();
    digits.removeIf([](QChar c) { return !c.isNumber(); });
    bool readable = false;
    // A text without digits is empty by now and fails to convert, as does a number beyond 64 bits;
    // both give none, not 0.
    const qint64 read = digits.toLongLong(&readable);
    // Only ASCII digits read; "+" and "-" were removed above, so the text is digits or nothing.
    if (!readable || std::any_of(digits.begin(), digits.end(), [](QChar c) { return c > u'9'; }))
        return std::nullopt;
    return SourceNumbers::count(read);
}

/// The items of an answer: a bare array of objects, or the first member of an object that is one.
std::optional<QJsonArray> items(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isArray())
        return PublicSources::objects(document.array());
    const QJsonObject object = document.object();
    // QJsonObject iterates in key order, not in the order of the text, so "first" means first by
    // key. In {"total":2,"data":[{}]}, "data" is visited before "total" and its array is returned.
    // A body that is neither array nor object gives an empty object here, hence no items.
    for (const QJsonValue& member : object) {
        if (std::optional<QJsonArray> array = PublicSources::objects(member))
            return array;
    }
    return std::nullopt;
}

} // namespace

const QStringList& PublicIndexClient::responsiveSites()
{
    static const QStringList sites { QStringLiteral("torlock"), QStringLiteral("nyaasi"), QStringLiteral("piratebay") };
    return sites;
}

const QStringList& PublicIndexClient::knownSites()
{
    // Derived from `responsiveSites`, so a site added there appears here too. Both lists are built
    // on first use and live until the program ends, which makes the returned references lasting
    // ones.
    static const QStringList sites = QStringList { AllSites } + responsiveSites();
    return sites;
}

PublicIndexClient::PublicIndexClient(QString baseURL, QString site, QNetworkAccessManager& network)
    : m_baseURL(std::move(baseURL))
    , m_site(std::move(site))
    , m_network(&network)
{
}

QCoro::Task<IndexAnswer> PublicIndexClient::search(QString query) const
{
    // The client is read before the first suspension only.
    const QString trimmed = query.trimmed();
    // Nothing to ask is a success with an empty list, not a failure.
    if (trimmed.isEmpty() || m_baseURL.isEmpty())
        co_return QList<ReleaseResult>();
    if (m_site == AllSites) {
        // Both helpers take their strings by value, so their tasks keep nothing that belongs to
        // this client. Only the network manager must outlive them.
        auto all = searchAll(m_baseURL, trimmed, *m_network);
        co_return co_await all;
    }
    auto one = searchSite(m_baseURL, m_site, trimmed, *m_network);
    co_return co_await one;
}

QCoro::Task<IndexAnswer> PublicIndexClient::searchAll(QString baseURL, QString query, QNetworkAccessManager& network)
{
    std::vector<QCoro::Task<IndexAnswer>> children;
    // A QCoro task starts when it is created, so each request is under way before the next site is
    // reached, and the await below only collects the answers.
    for (const QString& site : responsiveSites())
        children.push_back(searchSite(baseURL, site, query, network));
    auto finishing = Concurrently::inFinishingOrder(std::move(children));
    const QList<IndexAnswer> answers = co_await finishing;
    // The three sites make one answer of the source: together they give no more than one site may.
    QList<ReleaseResult> joined;
    for (const IndexAnswer& answer : answers) {
        // The size is clamped to the room left: were `Most` 50 with 40 already joined, a site's 20
        // releases would add 10. Once full, `first(0)` adds nothing. If every site fails, the
        // result is still a success, with an empty list.
        if (answer)
            joined.append(answer->first(std::min(answer->size(), AnswerEntries::Most - joined.size())));
    }
    co_return joined;
}

QCoro::Task<IndexAnswer> PublicIndexClient::searchSite(
    QString baseURL, QString site, QString query, QNetworkAccessManager& network)
{
    const std::optional<QUrl> main = PublicSources::address(baseURL, QStringLiteral("/api/v1/search"),
        { { QStringLiteral("site"), site }, { QStringLiteral("query"), query },
            { QStringLiteral("limit"), QStringLiteral("20") } });
    // An address that cannot be built asks nothing and so gives nothing: the second form is tried.
    auto first
        = PublicSources::search(network, main, &PublicIndexClient::releasesIn, PublicIndexClientUserAgent, Timeout);
    IndexAnswer found = co_await first;
    // A network failure is returned at once, without trying the second form. A status outside 2xx
    // arrives as an empty success, so an instance that lacks the first form still reaches the
    // second.
    if (!found || !found->isEmpty())
        co_return found;
    // `PublicSources::address` expects an encoded path, so the site and the query are encoded one
    // by one before they are joined with "/".
    const std::optional<QUrl> fallback = PublicSources::address(
        baseURL, QStringLiteral("/api/") + URL::pathEncoded(site) + u'/' + URL::pathEncoded(query), {});
    auto second
        = PublicSources::search(network, fallback, &PublicIndexClient::releasesIn, PublicIndexClientUserAgent, Timeout);
    co_return co_await second;
}

// Passed as a `BodyReader` and run off the network thread, so it must touch nothing but its
// argument.
QList<ReleaseResult> PublicIndexClient::releasesIn(const QByteArray& body)
{
    QList<ReleaseResult> releases;
    AnswerEntries entries;
    // `value_or` returns the array by value, so it lives as long as the loop. Dereferencing the
    // temporary optional here instead would leave the loop on a destroyed array.
    for (const QJsonValue& item : items(body).value_or(QJsonArray())) {
        // Asked before the item is examined, so items that yield no release use up the allowance
        // as well.
        if (!entries.another())
            break;
        if (std::optional<ReleaseResult> one = release(item.toObject()))
            releases.append(std::move(*one));
    }
    return releases;
}

std::optional<ReleaseResult> PublicIndexClient::release(const QJsonObject& item)
{
    const QJsonValue name = field(item, QStringLiteral("Name"));
    const QString title = SearchSources::trimmedBlanks(name.toString());
    if (!name.isString() || title.isEmpty())
        return std::nullopt;
    const QJsonValue magnet = field(item, QStringLiteral("Magnet"));
    const QJsonValue torrent = field(item, QStringLiteral("Torrent"));
    // A textual magnet takes precedence over the torrent link.
    const QString link = magnet.isString() ? magnet.toString() : torrent.toString();
    // Only a magnet or a web address leaves the client: a "file:" link would hand a local file on.
    if (link.isEmpty() || !MagnetLink::isAcceptedLink(link))
        return std::nullopt;
    ReleaseResult release;
    release.title = ReleaseResult::cutTitle(title);
    const QJsonValue size = field(item, QStringLiteral("Size"));
    // Only a size written as text is read; a JSON number leaves 0.
    release.sizeBytes = size.isString() ? bytes(size.toString()) : 0;
    // A missing count stays empty, which keeps "unknown" distinct from zero seeders.
    release.seeders = publicIndexClientNumber(field(item, QStringLiteral("Seeders")));
    release.leechers = publicIndexClientNumber(field(item, QStringLiteral("Leechers")));
    release.source = SourceName;
    release.link = link;
    release.isPublicSource = true;
    return release;
}

qint64 PublicIndexClient::bytes(const std::optional<QString>& text)
{
    static const std::pair<QLatin1String, qint64> units[] = {
        { QLatin1String("tb"), 1'000'000'000'000 },
        { QLatin1String("to"), 1'000'000'000'000 },
        { QLatin1String("gb"), 1'000'000'000 },
        { QLatin1String("go"), 1'000'000'000 },
        { QLatin1String("mb"), 1'000'000 },
        { QLatin1String("mo"), 1'000'000 },
        { QLatin1String("kb"), 1'000 },
        { QLatin1String("ko"), 1'000 },
    };
    if (!text)
        return 0;
    // For "1,4 Go" the text becomes "1.4 Go", the leading run is "1.4", "go" selects 1000000000
    // and the result is 1400000000. In "1,234.5 MB" the run becomes "1.234.5", whose second point
    // makes `scaled` refuse it, giving 0.
    const QString pointed = QString(*text).replace(QLatin1Char(','), QLatin1Char('.'));
    qsizetype end = 0;
    // The number must open the text: a leading space leaves the run empty and the size 0.
    // `isNumber` also admits digits of other scripts, which `scaled` then refuses.
    while (end < pointed.size() && (pointed.at(end).isNumber() || pointed.at(end) == u'.'))
        ++end;
    const QString lowered = pointed.toLower();
    // Without a known unit name the number is taken as bytes, so "512" gives 512.
    qint64 unit = 1;
    for (const auto& [name, multiplier] : units) {
        if (lowered.contains(name)) {
            unit = multiplier;
            break;
        }
    }
    return PublicSources::scaled(QStringView(pointed).first(end), unit).value_or(0);
}
