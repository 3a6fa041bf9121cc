/*
 * Turns a query, or the site's home page, into releases that carry a magnet link. An address is
 * first resolved to its root, a listing page under that root is read into rows, and each kept
 * row's detail page is then fetched for its link. A network failure on a listing page is passed
 * up, whereas a detail page that fails just drops its row. The coroutines are static and take the
 * client by value, so a suspended one works on its own copy; the objects behind the copied
 * pointers are shared. Page bodies are parsed through OutsideReading rather than in the coroutine
 * itself.
 */
#include "Services/Download/FrenchTrackerClient.h"

#include "Models/Text.h"
#include "Models/WorkBudget.h"
#include "Platform/Concurrently.h"
#include "Platform/OutsideReading.h"
#include "Services/Download/BaseResolver.h"
#include "Services/Download/FrenchTrackerText.h"
#include "Services/Download/MagnetLink.h"
#include "Services/Download/MiroirsConnus.h"
#include "Services/Download/PublicIndexClient.h"
#include "Services/Download/PublicSources.h"
#include "Services/Network/PlainGet.h"
#include "Services/Network/URL.h"

#include <QCoroFuture>
#include <algorithm>

namespace {

PlainGet::Headers browserHeaders()
{
    return {
        { QByteArrayLiteral("User-Agent"), PublicSources::BrowserUserAgent },
        { QByteArrayLiteral("Accept-Language"), QByteArrayLiteral("fr-FR,fr;q=0.9") },
    };
}

/// The body of the site's search form: every value percent-encoded but for letters, marks, numbers
/// and "-._~", so accented letters go as UTF-8.
QByteArray formBody(const QString& query)
{
    const std::pair<const char*, QString> fields[] = {
        { "do", QStringLiteral("search") },
        { "subaction", QStringLiteral("search") },
        { "search_start", QStringLiteral("0") },
        { "full_search", QStringLiteral("0") },
        { "result_from", QStringLiteral("1") },
        { "story", query },
    };
    QStringList parts;
    // For "été 2" the last part is "story=été%202": the space is escaped here, and é becomes two
    // bytes only in toUtf8 below.
    for (const auto& [name, value] : fields)
        parts.append(QLatin1String(name) + QLatin1Char('=') + URL::keepingAlphanumerics(value, u"-._~"));
    return parts.join(QLatin1Char('&')).toUtf8();
}

/// The first `href="magnet:?…"` link of a page, up to its closing quote; none for a page that is
/// not UTF-8.
std::optional<QString> magnetIn(const QByteArray& body)
{
    const std::optional<QString> text = Text::strictUtf8(body);
    if (!text)
        return std::nullopt;
    const QStringView page = *text;
    constexpr QLatin1String marker("href=\"magnet:?");
    constexpr qsizetype linkOffset = 6; // after `href="`
    // Each candidate costs one step of the work budget, so a page stuffed with empty links ends
    // the search without a result once steps are refused.
    for (qsizetype at = page.indexOf(marker); at >= 0 && WorkBudget::takeStep(); at = page.indexOf(marker, at + 1)) {
        const qsizetype linkEnd = page.indexOf(u'"', at + marker.size());
        // With no closing quote after this marker, no later marker can have one either, so there
        // is nothing left to look for.
        if (linkEnd < 0)
            return std::nullopt;
        // An empty `href="magnet:?"` has its quote right after the marker and is passed over.
        // Otherwise the slice starts after `href="`, which keeps "magnet:?" as part of the link.
        if (linkEnd > at + marker.size())
            return page.sliced(at + linkOffset, linkEnd - at - linkOffset).toString();
    }
    return std::nullopt;
}

/// The body of a 2xx answer; none for another status.
std::optional<QByteArray> successBody(const PlainGet::Answer& answer)
{
    if (answer.status < 200 || answer.status > 299)
        return std::nullopt;
    return answer.body;
}

ReleaseResult releaseOf(const FrenchTrackerClient::Row& row, const QString& source, const QString& link)
{
    ReleaseResult release;
    release.title = row.title;
    release.sizeBytes = PublicIndexClient::bytes(row.size);
    release.seeders = row.seeders;
    release.leechers = row.leechers;
    release.source = source;
    release.link = link;
    release.isPublicSource = true;
    return release;
}

} // namespace

FrenchTrackerClient::FrenchTrackerClient(QString name, QString baseURL, MiroirsConnus& miroirs, BaseResolver& resolver,
    QNetworkAccessManager& network, int magnetLimit)
    : m_name(std::move(name))
    , m_baseURL(std::move(baseURL))
    , m_miroirs(&miroirs)
    , m_resolver(&resolver)
    , m_network(&network)
    , m_magnetLimit(magnetLimit)
{
}

QCoro::Task<Result<QList<ReleaseResult>, NetworkFailure>> FrenchTrackerClient::search(QString query) const
{
    // The copy lets the caller's client go away while the search is still suspended.
    return searching(*this, std::move(query));
}

QCoro::Task<Result<QList<ReleaseResult>, NetworkFailure>> FrenchTrackerClient::browse(int limit) const
{
    return browsing(*this, limit);
}

QCoro::Task<FrenchTrackerClient::Attempt> FrenchTrackerClient::searching(FrenchTrackerClient client, QString query)
{
    // A site with no address to try answers nothing rather than failing.
    std::optional<NetworkFailure> unreached;
    bool answered = false;
    // Addresses are tried one after another, and the loop goes on past both failures and empty
    // answers until one gives releases.
    for (const QString& base : client.m_miroirs->ordonner(client.m_name, client.m_baseURL)) {
        auto attempt = chercher(client, query, base);
        const Attempt found = co_await attempt;
        if (!found) {
            unreached = found.error();
            continue;
        }
        answered = true;
        if (!found->isEmpty()) {
            // Only an address that gave releases is remembered; one that answered with an empty
            // list is not.
            client.m_miroirs->retenir(base, client.m_name);
            co_return *found;
        }
    }
    // If one address fails and another answers with nothing, the result is an empty list; only
    // when all of those tried fail does the last failure come back.
    if (!answered && unreached)
        co_return *unreached;
    co_return Releases();
}

QCoro::Task<FrenchTrackerClient::Attempt> FrenchTrackerClient::browsing(FrenchTrackerClient client, int limit)
{
    if (client.m_baseURL.isEmpty())
        co_return Releases();
    // Browsing uses the configured address alone: other known addresses are not tried, and the one
    // used is not remembered.
    auto resolving = client.rootOf(client.m_baseURL);
    const QString root = co_await resolving;
    const std::optional<QUrl> home = URL::webAddress(root);
    if (!home)
        co_return Releases();
    auto reading = pageRows(*client.m_network, *home);
    const Result<QList<Row>, NetworkFailure> found = co_await reading;
    if (!found)
        co_return found.error();
    // QList::first needs a count between 0 and the size: a limit of 50 on 20 rows follows 20, and
    // a negative limit follows none.
    auto following = releases(client, found->first(std::clamp<qsizetype>(limit, 0, found->size())), root);
    co_return co_await following;
}

QCoro::Task<FrenchTrackerClient::Attempt> FrenchTrackerClient::chercher(
    FrenchTrackerClient client, QString query, QString base)
{
    const QString trimmed = query.trimmed();
    // A blank query is an empty success, not a failure, so searching counts the address as having
    // answered.
    if (trimmed.isEmpty() || base.isEmpty())
        co_return Releases();
    auto resolving = client.rootOf(base);
    const QString root = co_await resolving;
    auto reading = resultRows(client, trimmed, root);
    const Result<QList<Row>, NetworkFailure> found = co_await reading;
    if (!found)
        co_return found.error();
    // The limit applies to rows before their detail pages are read, so fewer releases may come
    // out: of 40 rows with a limit of 15, 15 are followed, and 3 without a magnet link leave 12.
    const QList<Row> kept = found->first(std::clamp<qsizetype>(client.m_magnetLimit, 0, found->size()));
    auto following = releases(client, kept, root);
    co_return co_await following;
}

/// The search page's rows, or the form's when the page's do not answer the query and the form
/// gives some.
QCoro::Task<Result<QList<FrenchTrackerClient::Row>, NetworkFailure>> FrenchTrackerClient::resultRows(
    FrenchTrackerClient client, QString query, QString root)
{
    const std::optional<QUrl> url = URL::webAddress(root + QStringLiteral("/recherche/") + URL::pathEncoded(query));
    if (!url)
        co_return QList<Row>();
    auto reading = pageRows(*client.m_network, *url);
    const Result<QList<Row>, NetworkFailure> found = co_await reading;
    // A failed search page ends here too, without a try at the form.
    if (!found || answers(*found, query))
        co_return found;
    auto searching = formSearch(*client.m_network, query, root);
    Result<QList<Row>, NetworkFailure> fromForm = co_await searching;
    if (!fromForm || !fromForm->isEmpty())
        co_return fromForm;
    // The form answered but had no rows, so the page's own rows are returned even though no title
    // matched the query.
    co_return found;
}

QCoro::Task<Result<std::optional<QByteArray>, NetworkFailure>> FrenchTrackerClient::page(
    QNetworkAccessManager& network, QUrl url)
{
    auto request = PlainGet::get(network, url, PlainGet::limits(Timeout), browserHeaders());
    const Result<PlainGet::Answer, NetworkFailure> answer = co_await request;
    if (!answer)
        co_return answer.error();
    // Two levels of absence: an error means no answer came, an empty optional means one came with
    // a status outside 200 to 299.
    co_return successBody(*answer);
}

QCoro::Task<Result<QList<FrenchTrackerClient::Row>, NetworkFailure>> FrenchTrackerClient::pageRows(
    QNetworkAccessManager& network, QUrl url)
{
    auto fetching = page(network, url);
    const Result<std::optional<QByteArray>, NetworkFailure> fetched = co_await fetching;
    if (!fetched)
        co_return fetched.error();
    // A missing body becomes an empty list, so a 404 reads as a site that answered with no rows.
    auto reading = readRows(*fetched);
    co_return co_await reading;
}

// A page of a few megabytes takes tens of milliseconds even when it reads well, and a hostile one
// its whole allowance: every page is read on the release sources' pool.
QCoro::Task<Result<QList<FrenchTrackerClient::Row>, NetworkFailure>> FrenchTrackerClient::readRows(
    std::optional<QByteArray> body)
{
    if (!body)
        co_return QList<Row>();
    // The body is moved into the task, which then owns the bytes it parses whatever happens to
    // this coroutine.
    QFuture<std::optional<std::optional<QList<Row>>>> reading = OutsideReading::run(
        [body = std::move(*body)] {
            const std::optional<QString> text = Text::strictUtf8(body);
            // A page that is not UTF-8 gives an empty list, kept apart from the empty optional
            // that rows returns when its steps run out.
            return text ? rows(*text) : std::optional(QList<Row>());
        },
        OutsideReading::Lane::sources);
    const std::optional<std::optional<QList<Row>>> found = co_await reading;
    // The outer optional is empty when the reading gave no result, the inner one when the page
    // cost too many steps; both are reported as oversized.
    if (!found || !*found)
        co_return NetworkFailure::oversized();
    co_return **found;
}

QCoro::Task<Result<QList<FrenchTrackerClient::Row>, NetworkFailure>> FrenchTrackerClient::formSearch(
    QNetworkAccessManager& network, QString query, QString root)
{
    const std::optional<QUrl> url = URL::webAddress(root + QStringLiteral("/index.php?do=search&subaction=search"));
    if (!url)
        co_return QList<Row>();
    PlainGet::Headers headers = browserHeaders();
    headers.prepend({ QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded") });
    auto request = PlainGet::post(network, *url, PlainGet::limits(Timeout), headers, formBody(query));
    const Result<PlainGet::Answer, NetworkFailure> answer = co_await request;
    if (!answer)
        co_return answer.error();
    auto reading = readRows(successBody(*answer));
    co_return co_await reading;
}

QCoro::Task<FrenchTrackerClient::Releases> FrenchTrackerClient::releases(
    FrenchTrackerClient client, QList<Row> rows, QString root)
{
    // A QCoro task starts when it is called, so the detail requests are already under way before
    // the first is awaited. Each task gets its own copy of the row.
    std::vector<QCoro::Task<std::optional<ReleaseResult>>> following;
    for (const Row& row : rows)
        following.push_back(release(client, row, root));
    auto finishing = Concurrently::inFinishingOrder(std::move(following));
    const QList<std::optional<ReleaseResult>> found = co_await finishing;
    Releases kept;
    for (const std::optional<ReleaseResult>& one : found) {
        if (one)
            kept.append(*one);
    }
    co_return kept;
}

QCoro::Task<std::optional<ReleaseResult>> FrenchTrackerClient::release(
    FrenchTrackerClient client, Row row, QString root)
{
    const bool absolute = row.detailPath.startsWith(QLatin1String("http"));
    const QString address = absolute ? row.detailPath : PublicSources::withoutTrailingSlash(root) + row.detailPath;
    const std::optional<QUrl> url = URL::webAddress(address);
    // A page names its detail links: only the site's own hosts are asked for them.
    if (!url || !client.hosts(root).admits(*url))
        co_return std::nullopt;
    auto fetching = page(*client.m_network, *url);
    const Result<std::optional<QByteArray>, NetworkFailure> fetched = co_await fetching;
    if (!fetched || !*fetched)
        co_return std::nullopt;
    QFuture<std::optional<std::optional<QString>>> reading
        = OutsideReading::run([body = **fetched] { return magnetIn(body); }, OutsideReading::Lane::sources);
    const std::optional<std::optional<QString>> read = co_await reading;
    // Flattens the two levels: a reading without a result and a page without a magnet link both
    // drop the row.
    const std::optional<QString> link = read.value_or(std::nullopt);
    if (!link)
        co_return std::nullopt;
    // The link comes from an HTML attribute, where "&" may be written "&amp;". Decoding comes
    // before the check so that the text checked is the very text handed out.
    const QString decoded = FrenchTrackerText::decodedEntities(*link);
    if (!MagnetLink::isAcceptedLink(decoded))
        co_return std::nullopt;
    co_return releaseOf(row, client.m_name, decoded);
}

SiteHosts FrenchTrackerClient::hosts(const QString& root) const
{
    SiteHosts site(m_miroirs->ordonner(m_name, m_baseURL));
    // Resolving may lead to a host outside the known addresses; without it in the set, release
    // would refuse the detail links of the very site being read.
    site.add(root);
    return site;
}

QCoro::Task<QString> FrenchTrackerClient::rootOf(QString base) const
{
    // The resolver is handed the site's known hosts with `base` among them, since the resolved
    // root does not exist yet.
    auto resolving = m_resolver->resolve(base, hosts(base));
    const QString resolved = co_await resolving;
    co_return PublicSources::withoutTrailingSlash(resolved);
}
