/*
 * Searches The Pirate Bay's JSON interface and turns its entries into releases with composed
 * magnet links. search hands the address from searchURL and the static releasesIn to
 * PublicSources::search; releasesIn parses the body, and releases converts the entries one at a
 * time. Entries without a usable name or hash are left out, while the numeric fields, apart from a
 * zero id, don't decide whether an entry is kept.
 */
#include "Services/Download/PirateBayClient.h"

#include "Services/Download/AnswerEntries.h"
#include "Services/Download/MagnetLink.h"
#include "Services/Download/PublicSources.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

std::optional<ReleaseResult> pirateBayClientReleaseOf(const QJsonObject& entry)
{
    using PublicSources::integer;
    const QJsonValue name = entry.value(QLatin1String("name"));
    const QJsonValue hash = entry.value(QLatin1String("info_hash"));
    if (!name.isString() || name.toString().isEmpty() || !hash.isString())
        return std::nullopt;
    // The interface answers a search without results with one placeholder entry: id 0, hash of zeros.
    if (integer(entry.value(QLatin1String("id"))) == 0 || hash.toString().remove(QLatin1Char('0')).isEmpty())
        return std::nullopt;
    ReleaseResult release;
    // The cut title is also the one put into the link, so the name shown and the name in the
    // magnet agree.
    release.title = ReleaseResult::cutTitle(name.toString());
    release.sizeBytes = SourceNumbers::size(integer(entry.value(QLatin1String("size"))));
    release.seeders = SourceNumbers::count(integer(entry.value(QLatin1String("seeders"))));
    release.leechers = SourceNumbers::count(integer(entry.value(QLatin1String("leechers"))));
    release.date = PublicSources::dateSince1970(integer(entry.value(QLatin1String("added"))));
    release.source = PirateBayClient::SourceName;
    release.link = MagnetLink::composer(hash.toString(), release.title);
    release.isPublicSource = true;
    // composer encodes whatever it is given, so the hash is judged on the finished link. "ab cd"
    // becomes "ab%20cd", whose run after the marker is just "ab", and the entry is dropped.
    if (!MagnetLink::isAcceptedLink(release.link))
        return std::nullopt;
    return release;
}

} // namespace

PirateBayClient::PirateBayClient(QString baseURL, QNetworkAccessManager& network)
    : m_baseURL(std::move(baseURL))
    , m_network(&network)
{
}

std::optional<QUrl> PirateBayClient::searchURL(const QString& query) const
{
    // Trimming first makes a query of white space alone count as blank, so it gets no address.
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty() || m_baseURL.isEmpty())
        return std::nullopt;
    return PublicSources::address(
        m_baseURL, QStringLiteral("/q.php"), { { QStringLiteral("q"), trimmed }, { QStringLiteral("cat"), "0" } });
}

QCoro::Task<Result<QList<ReleaseResult>, NetworkFailure>> PirateBayClient::search(QString query) const
{
    // releasesIn is static, so the running search needs no pointer to this client.
    return PublicSources::search(*m_network, searchURL(query), &PirateBayClient::releasesIn);
}

QList<ReleaseResult> PirateBayClient::releasesIn(const QByteArray& body)
{
    // A body that is not an array reads as an empty one.
    const std::optional<QJsonArray> entries = PublicSources::objects(QJsonDocument::fromJson(body).array());
    // Without a list of objects the whole answer counts as having no releases; this isn't reported
    // as a failure.
    return entries ? releases(*entries) : QList<ReleaseResult>();
}

QList<ReleaseResult> PirateBayClient::releases(const QJsonArray& entries)
{
    QList<ReleaseResult> found;
    AnswerEntries decoded;
    for (const QJsonValue& entry : entries) {
        // Asked before decoding, so entries that give no release use up the limit too.
        if (!decoded.another())
            break;
        if (std::optional<ReleaseResult> release = pirateBayClientReleaseOf(entry.toObject()))
            found.append(std::move(*release));
    }
    return found;
}
