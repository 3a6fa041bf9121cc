// Search addresses, the search and the download of the OpenSubtitles client.
#include "Services/Subtitles/OpenSubtitlesClient.h"

#include "Models/FrenchCount.h"
#include "Models/Text.h"
#include "Platform/LogCategories.h"
#include "Platform/OutsideReading.h"
#include "Services/Network/HTTPClient.h"
#include "Services/Subtitles/LanguageTag.h"

#include <QCoroFuture>
#include <QHostAddress>
#include <QStringList>

namespace {

// Sent as the X-User-Agent header of a search; a download passes no headers of its own.
const QByteArray SearchAgent = QByteArrayLiteral("Vimbo v1");
constexpr int SearchAttempts = 2;

/// Everything but ASCII letters and digits percent-encoded as UTF-8 ("le dîner" → "le%20d%C3%AEner").
QString encodedTitle(const QString& title)
{
    // Qt leaves "-", ".", "_" and "~" as they are unless told otherwise, so they are listed to be
    // encoded too: " Spider-Man " becomes "spider%2Dman".
    return QString::fromLatin1(QUrl::toPercentEncoding(Text::trimmedOfBlanks(title).toString().toLower(), {}, "-._~"));
}

/// The segments in the service's fixed order (alphabetical by key), language last.
QStringList segmentsOf(const OpenSubtitlesClient::Query& query, const QString& code)
{
    QStringList segments;
    if (query.episode)
        segments.append(QStringLiteral("episode-%1").arg(*query.episode));
    if (const auto imdb = OpenSubtitlesClient::normalizedIMDB(query.imdbID))
        segments.append(QStringLiteral("imdbid-") + *imdb);
    // The size is tied to the hash: a query holding just a size and a language gains no segment
    // here, and searchURL then gives no address.
    if (query.size && *query.size >= 1 && query.hash)
        segments.append(QStringLiteral("moviebytesize-%1").arg(*query.size));
    if (query.hash && !query.hash->isEmpty())
        segments.append(QStringLiteral("moviehash-") + QString::fromLatin1(QUrl::toPercentEncoding(*query.hash)));
    if (!query.imdbID && query.title && !Text::trimmedOfBlanks(*query.title).isEmpty())
        segments.append(QStringLiteral("query-") + encodedTitle(*query.title));
    if (query.season)
        segments.append(QStringLiteral("season-%1").arg(*query.season));
    // Appended whatever the query holds. searchURL counts on it: a list of one segment means there
    // is nothing to search by.
    segments.append(QStringLiteral("sublanguageid-") + code);
    return segments;
}

} // namespace

std::optional<QString> OpenSubtitlesClient::normalizedIMDB(const std::optional<QString>& id)
{
    if (!id)
        return std::nullopt;
    QString lower = id->toLower();
    if (lower.startsWith(u"tt"))
        lower.remove(0, 2);
    QString digits;
    // Digits of other scripts count as well and are rewritten as ASCII, so the result fits a
    // Latin-1 address. Leading zeros stay, since the id is handled as text and not as a number; an
    // id without a digit gives none.
    for (QChar c : lower) {
        if (c.isDigit())
            digits.append(QChar(u'0' + c.digitValue()));
    }
    return digits.isEmpty() ? std::nullopt : std::optional(digits);
}

std::optional<QUrl> OpenSubtitlesClient::searchURL(const Query& query) const
{
    // The language comes from the user's settings: only a plain code may enter the address.
    const auto code = LanguageTag::plainCode(query.language);
    if (!code)
        return std::nullopt;
    const QStringList segments = segmentsOf(query, LanguageTag::bibliographic(*code));
    // Just the language segment came back: no request is worth making.
    if (segments.size() == 1)
        return std::nullopt;
    // The parts are already percent-encoded, so they are joined as bytes and read as an encoded
    // address; setting them as a plain path could turn "%20" into "%2520". The join puts slashes
    // between segments but none before the first, so searchRoot must end with its own. Season 1,
    // episode 2 and the title "Dark" give "episode-2/query-dark/season-1/sublanguageid-" and the
    // code.
    QUrl url = QUrl::fromEncoded((QUrl(searchRoot).toEncoded() + segments.join(u'/').toLatin1()), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

// The query is taken by value because the coroutine outlives the call expression: a reference
// could dangle once it is suspended.
QCoro::Task<Result<QList<SubtitleCandidate>, HTTPError>> OpenSubtitlesClient::search(Query query) const
{
    const auto url = searchURL(query);
    // A query that cannot form an address counts as a search without results, not as a failure,
    // and the network is left alone.
    if (!url)
        co_return QList<SubtitleCandidate>();
    auto request
        = http->data(*url, { { QByteArrayLiteral("X-User-Agent"), SearchAgent } }, SearchAttempts, MaximumSearchBytes);
    const auto body = co_await request;
    if (!body) {
        qCWarning(lcSousTitres).noquote() << "Recherche de sous‑titres sans réponse :" << body.error().description();
        co_return body.error();
    }
    QList<SubtitleCandidate> candidates = parse(*body);
    // Just the last path segment is logged, which is the language: titles, hashes and ids stay out
    // of this line.
    qCInfo(lcSousTitres).noquote() << FrenchCount::counted(
        candidates.size(), u"sous‑titre proposé", u"sous‑titres proposés")
                                   << "pour" << url->path().section(u'/', -1, -1, QString::SectionSkipEmpty);
    co_return candidates;
}

bool OpenSubtitlesClient::mayFollow(const QUrl& link) const
{
    if (!link.isValid() || link.host().isEmpty())
        return false;
    if (link.scheme() == u"https")
        return true;
    return allowLoopbackHTTP && link.scheme() == u"http" && QHostAddress(link.host()).isLoopback();
}

QCoro::Task<OpenSubtitlesClient::Download> OpenSubtitlesClient::download(SubtitleCandidate candidate) const
{
    // The link comes from the search answer. Strict parsing makes a malformed one invalid instead
    // of repairing it, and mayFollow then turns it down before any request is sent.
    const QUrl link(candidate.downloadURL, QUrl::StrictMode);
    if (!mayFollow(link))
        co_return Download::nothing();
    // A larger body is stopped as it comes, never held whole.
    auto request = http->rawData(link, {}, MaximumDownloadBytes);
    const auto response = co_await request;
    if (!response) {
        qCWarning(lcSousTitres).noquote()
            << "Téléchargement des sous‑titres impossible :" << response.error().description();
        co_return Download::nothing();
    }
    // Inflating, decoding and cleaning a large file takes a while: not on the caller's thread.
    QFuture<std::optional<Download>> reading = OutsideReading::run(
        [body = response->body, declared = candidate.encoding] { return interpret(body, declared); },
        OutsideReading::Lane::shared);
    const std::optional<Download> read = co_await reading;
    // A reading that yields no value is treated as an oversized text, so it gets the same warning
    // and ends as unusable.
    Download verdict = read.value_or(Download::oversized());
    if (verdict.tooLarge) {
        qCWarning(lcSousTitres).noquote()
            << "Téléchargement des sous‑titres impossible :" << NetworkFailure::oversized().description();
    }
    if (verdict.kind == Download::Kind::refused)
        qCWarning(lcSousTitres) << "Limite de téléchargement atteinte chez la base de sous‑titres.";
    co_return verdict;
}
