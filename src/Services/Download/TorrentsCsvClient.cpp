/*
 * Asks a JSON search service for torrents and turns its answer into releases. A search works out
 * the address, then hands it to PublicSources::search together with releasesIn, which reads the
 * body that comes back. From there each torrent is checked and converted on its own, so a bad one
 * is left out without spoiling the others.
 */
#include "Services/Download/TorrentsCsvClient.h"

#include "Models/SearchSources.h"
#include "Services/Download/AnswerEntries.h"
#include "Services/Download/MagnetLink.h"
#include "Services/Download/PublicSources.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

std::optional<ReleaseResult> torrentsCsvClientReleaseOf(const QJsonObject& torrent)
{
    using PublicSources::integer;
    const QJsonValue name = torrent.value(QLatin1String("name"));
    const QJsonValue hash = torrent.value(QLatin1String("infohash"));
    // Without a name there is no title, and without a valid hash no magnet link can be composed.
    if (!name.isString() || name.toString().isEmpty() || !hash.isString()
        || !MagnetLink::empreinteValide(hash.toString()))
        return std::nullopt;
    const qint64 seeders = integer(torrent.value(QLatin1String("seeders")));
    if (seeders <= 0)
        return std::nullopt;
    ReleaseResult release;
    // The title is cut first because the magnet link below is composed with the cut title, not the
    // full name.
    release.title = ReleaseResult::cutTitle(name.toString());
    release.sizeBytes = SourceNumbers::size(integer(torrent.value(QLatin1String("size_bytes"))));
    release.seeders = SourceNumbers::count(seeders);
    release.leechers = SourceNumbers::count(integer(torrent.value(QLatin1String("leechers"))));
    release.date = PublicSources::dateSince1970(integer(torrent.value(QLatin1String("created_unix"))));
    release.source = TorrentsCsvClient::SourceName;
    // A hash with blanks around it passes the check; they must not reach the link.
    release.link = MagnetLink::composer(SearchSources::trimmedBlanks(hash.toString()), release.title);
    release.isPublicSource = true;
    return release;
}

} // namespace

// Only the address of the network object is kept: it must outlive the client's use of it.
TorrentsCsvClient::TorrentsCsvClient(QString baseURL, QNetworkAccessManager& network)
    : m_baseURL(std::move(baseURL))
    , m_network(&network)
{
}

std::optional<QUrl> TorrentsCsvClient::searchURL(const QString& query) const
{
    const QString trimmed = query.trimmed();
    // No address is how search learns that there is nothing to ask, since it passes this result on
    // unchecked.
    if (trimmed.isEmpty() || m_baseURL.isEmpty())
        return std::nullopt;
    return PublicSources::address(m_baseURL, QStringLiteral("/service/search"),
        { { QStringLiteral("q"), trimmed }, { QStringLiteral("size"), QStringLiteral("50") } });
}

QCoro::Task<Result<QList<ReleaseResult>, NetworkFailure>> TorrentsCsvClient::search(QString query) const
{
    // This is a plain function, not a coroutine: the address is built during the call and the
    // reader is a static method, so the returned task needs nothing from this client.
    return PublicSources::search(*m_network, searchURL(query), &TorrentsCsvClient::releasesIn);
}

QList<ReleaseResult> TorrentsCsvClient::releasesIn(const QByteArray& body)
{
    // A body that is not JSON gives a null document, then an empty object and an undefined value,
    // so no separate parse check is needed.
    const QJsonValue torrents = QJsonDocument::fromJson(body).object().value(QLatin1String("torrents"));
    const std::optional<QJsonArray> objects = PublicSources::objects(torrents);
    return objects ? releases(*objects) : QList<ReleaseResult>();
}

QList<ReleaseResult> TorrentsCsvClient::releases(const QJsonArray& torrents)
{
    QList<ReleaseResult> found;
    AnswerEntries entries;
    for (const QJsonValue& torrent : torrents) {
        // Asked before the torrent is looked at, so dropped torrents count towards the limit as
        // well.
        if (!entries.another())
            break;
        if (std::optional<ReleaseResult> release = torrentsCsvClientReleaseOf(torrent.toObject()))
            found.append(std::move(*release));
    }
    return found;
}
