/*
 * Turns what a user types for Prowlarr into a clean root address, then pings that root, lists its
 * indexers and builds their Torznab addresses, and also looks for the key in the local
 * configuration file. The steps share no state: both network coroutines normalize the address
 * themselves, so neither depends on the other having run first. Requests are awaited by the
 * caller's coroutine, while parsing, sorting and file reading go to `OutsideReading` jobs that
 * work on captured copies. Failures the user must understand come back as a `TorznabError` holding
 * a French message.
 */
#include "Services/Download/ProwlarrImporter.h"

#include "Models/FrenchText.h"
#include "Models/SearchSources.h"
#include "Models/WorkBudget.h"
#include "Platform/OutsideReading.h"
#include "Platform/RegularFile.h"
#include "Services/Download/JsonRead.h"
#include "Services/Network/PlainGet.h"

#include <QCollator>
#include <QCoroFuture>
#include <QDir>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <array>

using namespace std::chrono_literals;

namespace {

const QByteArray UserAgent = QByteArrayLiteral("Vimbo");
constexpr std::chrono::milliseconds PingTimeout = 3s;
constexpr std::chrono::milliseconds ListTimeout = 15s;

TorznabError prowlarrImporterFailure(const QString& message)
{
    return TorznabError { message, std::nullopt };
}

QString unreadableAddress()
{
    return QStringLiteral("Adresse de Prowlarr illisible.");
}

/// The indexers of the answer; none when it is not a JSON array of objects.
std::optional<QList<ProwlarrIndexer>> indexersFromJson(const QByteArray& body)
{
    // Text that is not JSON gives a null document, which is no array either, so it ends in the
    // same empty result.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isArray())
        return std::nullopt;
    QList<ProwlarrIndexer> indexers;
    for (const QJsonValue& element : document.array()) {
        // Running out of budget leaves the loop with the indexers read so far, not with an empty
        // result.
        if (!WorkBudget::takeStep())
            break;
        // An element that is no object refuses the whole list, while an object lacking a usable id
        // or name is only skipped below: [{"id":1,"name":"A"},{"name":"B"}] gives A alone,
        // [{"id":1,"name":"A"},3] gives none.
        if (!element.isObject())
            return std::nullopt;
        const QJsonObject object = element.toObject();
        const std::optional<qint64> id = JsonRead::integer(object, QLatin1String("id"));
        const QJsonValue name = object.value(QLatin1String("name"));
        if (!id || !name.isString())
            continue;
        indexers.append({ *id, name.toString(), JsonRead::boolOr(object, QLatin1String("enable"), true) });
    }
    return indexers;
}

void sortByName(QList<ProwlarrIndexer>& indexers)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(indexers.begin(), indexers.end(),
        [&](const ProwlarrIndexer& a, const ProwlarrIndexer& b) { return collator.compare(a.name, b.name) < 0; });
}

using LocalKey = Result<std::optional<QString>, TorznabError>;

/// The places of Prowlarr's configuration file under the home folder, in the order they are tried.
constexpr std::array<const char*, 2> ConfigPlaces { "Library/Application Support/Prowlarr/config.xml",
    ".config/Prowlarr/config.xml" };

/// The non-blank key between the first "<ApiKey>" and the "</ApiKey>" after it.
std::optional<QString> keyIn(const QString& text)
{
    // A plain text search, not an XML parse: entities in the key stay as written. For "<ApiKey> ab
    // </ApiKey>", open is 0, start is 8 and close is 12, so the four characters " ab " are taken
    // and trimmed to "ab".
    const qsizetype open = text.indexOf(QLatin1String("<ApiKey>"));
    if (open < 0)
        return std::nullopt;
    const qsizetype start = open + qsizetype(qstrlen("<ApiKey>"));
    const qsizetype close = text.indexOf(QLatin1String("</ApiKey>"), start);
    if (close < 0)
        return std::nullopt;
    const QString key = text.mid(start, close - start).trimmed();
    return key.isEmpty() ? std::nullopt : std::optional<QString>(key);
}

// Any refusal other than `tooLarge` gets the "not an ordinary file" message, so the caller must
// filter out `unreadable` first. The path is shown from "~/", without the real home folder.
TorznabError refusedConfig(const char* place, RegularFile::Refusal refusal)
{
    const QString file = FrenchText::quoted(QStringLiteral("~/") + QLatin1String(place));
    if (refusal == RegularFile::Refusal::tooLarge)
        return prowlarrImporterFailure(
            QStringLiteral("Le fichier de configuration de Prowlarr %1 dépasse %2 Kio : sa clé n'a pas été lue.")
                .arg(file)
                .arg(ProwlarrImporter::ConfigBytes / 1024));
    return prowlarrImporterFailure(
        QStringLiteral("Le fichier de configuration de Prowlarr %1 n'est pas un fichier ordinaire : sa clé n'a "
                       "pas été lue.")
            .arg(file));
}

/// The key of the first place whose file holds one. A file that is missing or cannot be opened is
/// passed over; one that is no regular file (a named pipe would hold the reader for ever) or
/// larger than any real one is not read, and said so when no place gives a key.
LocalKey keyInPlaces(const QString& home)
{
    std::optional<TorznabError> refused;
    for (const char* place : ConfigPlaces) {
        const Result<QByteArray, RegularFile::Refusal> bytes
            = RegularFile::readAtMost(home + QLatin1Char('/') + QLatin1String(place), ProwlarrImporter::ConfigBytes);
        // A refusal does not stop the search, since the next place may still hold a key. When both
        // places are refused, the later one replaces the earlier in the message.
        if (!bytes && bytes.error() != RegularFile::Refusal::unreadable)
            refused = refusedConfig(place, bytes.error());
        if (const std::optional<QString> key = bytes ? keyIn(QString::fromUtf8(*bytes)) : std::nullopt)
            return key;
    }
    if (refused)
        return *refused;
    // No key and nothing refused is a success holding an empty optional, which callers must tell
    // apart from an error.
    return std::optional<QString>();
}

} // namespace

namespace ProwlarrImporter {

std::optional<QUrl> normalizedRoot(const QString& address)
{
    QString text = SearchSources::trimmedBlanks(address);
    if (text.isEmpty())
        return std::nullopt;
    if (!text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("http://"));
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    // Building from an empty URL, instead of clearing parts of the parsed one, keeps out whatever
    // is not copied here. An address without a port gives -1, which leaves the port unset in the
    // root too.
    QUrl root;
    root.setScheme(scheme);
    root.setHost(url.host());
    root.setPort(url.port());
    return root;
}

bool isOnThisMachine(const QUrl& root)
{
    const QString host = root.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

QString endpoint(const QUrl& root, qint64 id)
{
    return root.toString(QUrl::FullyEncoded) + QLatin1Char('/') + QString::number(id) + QStringLiteral("/api");
}

// The address is taken by value because the coroutine outlives the call expression; the network
// manager is only referenced and must last until the task ends.
QCoro::Task<bool> isReachable(QNetworkAccessManager& network, QString baseURL)
{
    std::optional<QUrl> url = normalizedRoot(baseURL);
    if (!url)
        co_return false;
    url->setPath(QStringLiteral("/ping"));
    auto request = PlainGet::get(network, *url, PlainGet::limits(PingTimeout), UserAgent);
    const Result<PlainGet::Answer, NetworkFailure> answer = co_await request;
    // A failed request and a 5xx status both give false.
    co_return answer && answer->status >= 200 && answer->status <= 499;
}

QCoro::Task<Result<QList<ProwlarrIndexer>, TorznabError>> fetchIndexers(
    QNetworkAccessManager& network, QString baseURL, QString apiKey)
{
    std::optional<QUrl> url = normalizedRoot(baseURL);
    if (!url)
        co_return prowlarrImporterFailure(unreadableAddress());
    if (apiKey.isEmpty())
        co_return prowlarrImporterFailure(
            QStringLiteral("La clé d'API de Prowlarr est nécessaire pour lister les indexeurs."));
    url->setPath(QStringLiteral("/api/v1/indexer"));
    // The key is encoded before it joins the query, so that "a&b" travels as "a%26b" instead of
    // starting a second item. The encoded bytes are ASCII, so reading them as Latin-1 loses
    // nothing.
    url->setQuery(QStringLiteral("apikey=") + QString::fromLatin1(QUrl::toPercentEncoding(apiKey)), QUrl::StrictMode);
    if (!url->isValid())
        co_return prowlarrImporterFailure(unreadableAddress());
    auto request = PlainGet::get(network, *url, PlainGet::limits(ListTimeout), UserAgent);
    const Result<PlainGet::Answer, NetworkFailure> answer = co_await request;
    if (!answer)
        co_return TorznabError::network(answer.error());
    // Tested before the general status check, which would otherwise turn a rejected key into an
    // ordinary status error.
    if (answer->status == 401 || answer->status == 403)
        co_return prowlarrImporterFailure(
            QStringLiteral("Clé refusée par Prowlarr. Utilisez sa clé à lui (Réglages › Général › "
                           "Clé d'API), pas celle d'un tracker."));
    if (answer->status < 200 || answer->status > 299)
        co_return TorznabError::forStatus(answer->status);
    // A list of thousands takes its time to read and sort: only the indexers come back.
    QFuture<std::optional<std::optional<QList<ProwlarrIndexer>>>> reading
        = OutsideReading::run([body = answer->body] { return indexers(body); }, OutsideReading::Lane::sources);
    // Two layers of optional: the outer one is empty when the reading gave no result, the inner
    // one when the body was read but is no list of objects. Each has its own error below.
    const std::optional<std::optional<QList<ProwlarrIndexer>>> read = co_await reading;
    if (!read)
        co_return TorznabError::refusedAnswer();
    const std::optional<QList<ProwlarrIndexer>>& found = *read;
    if (!found)
        co_return prowlarrImporterFailure(QStringLiteral("Réponse inattendue : est‑ce bien une instance Prowlarr ?"));
    co_return *found;
}

std::optional<QList<ProwlarrIndexer>> indexers(const QByteArray& body)
{
    std::optional<QList<ProwlarrIndexer>> found = indexersFromJson(body);
    if (found)
        sortByName(*found);
    return found;
}

QCoro::Task<LocalKey> localAPIKey()
{
    // The home path is resolved here and captured by value, so the job needs nothing from this
    // coroutine. Unlike `run` above, `aside` yields the result itself, with no outer optional to
    // unpack.
    QFuture<LocalKey> reading
        = OutsideReading::aside([home = QDir::homePath()] { return keyInPlaces(home); }, OutsideReading::Lane::shared);
    co_return co_await reading;
}

} // namespace ProwlarrImporter
