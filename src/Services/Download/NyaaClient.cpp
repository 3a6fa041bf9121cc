/*
 * Searches Nyaa by building a feed address, fetching it and cutting the answer into releases by
 * plain text search. search passes the address from searchURL and the function releasesIn to
 * PublicSources::search; releasesIn checks the encoding, releases walks the items, and releaseOf
 * turns each into a release or drops it. An unusable item is skipped without affecting the others.
 * The magnet link is composed here from the item's hash and title, not read from the feed.
 */
#include "Services/Download/NyaaClient.h"

#include "Models/SearchSources.h"
#include "Models/Text.h"
#include "Services/Download/AnswerEntries.h"
#include "Services/Download/MagnetLink.h"
#include "Services/Download/PublicSources.h"
#include "Services/Download/RssDate.h"
#include "Services/Download/TorznabParser.h"

namespace {

constexpr QLatin1String ItemStart("<item>");
constexpr QLatin1String ItemEnd("</item>");

/// The trimmed text between "<tag>" (no attributes) and the next "</tag>"; none without both.
std::optional<QString> valeur(QLatin1String tag, QStringView item)
{
    const QString opening = QLatin1Char('<') + tag + QLatin1Char('>');
    const qsizetype start = item.indexOf(opening);
    if (start < 0)
        return std::nullopt;
    const qsizetype contentStart = start + opening.size();
    // Searching from the content start ignores a closing tag that stands before the opening one.
    const qsizetype end = item.indexOf(QStringLiteral("</") + tag + QLatin1Char('>'), contentStart);
    if (end < 0)
        return std::nullopt;
    return item.sliced(contentStart, end - contentStart).trimmed().toString();
}

std::optional<qint64> nyaaClientIntegerOf(const std::optional<QString>& text)
{
    return text ? TorznabParser::integer(*text) : std::nullopt;
}

std::optional<ReleaseResult> releaseOf(QStringView item)
{
    // A missing title becomes an empty string and is refused below with an emptied one. Entities
    // are decoded before the title is cut, so the cut can't split an entity.
    const QString title
        = ReleaseResult::cutTitle(NyaaClient::sansEntitesXML(valeur(QLatin1String("title"), item).value_or(QString())));
    const std::optional<QString> hash = valeur(QLatin1String("nyaa:infoHash"), item);
    if (title.isEmpty() || !hash || !MagnetLink::empreinteValide(*hash))
        return std::nullopt;
    const std::optional<qint64> seeders = nyaaClientIntegerOf(valeur(QLatin1String("nyaa:seeders"), item));
    // A seeder count that is missing or unreadable drops the item just as 0 does, whereas missing
    // leechers count as 0 and a missing size gives 0 bytes.
    if (!seeders || *seeders < 1)
        return std::nullopt;
    ReleaseResult release;
    release.title = title;
    release.sizeBytes = NyaaClient::octets(valeur(QLatin1String("nyaa:size"), item).value_or(QString()));
    release.seeders = SourceNumbers::count(*seeders);
    release.leechers
        = SourceNumbers::count(nyaaClientIntegerOf(valeur(QLatin1String("nyaa:leechers"), item)).value_or(0));
    if (const std::optional<QString> date = valeur(QLatin1String("pubDate"), item))
        release.date = RssDate::parse(*date);
    release.source = NyaaClient::SourceName;
    // valeur has already trimmed the hash. This matters because empreinteValide tolerates blanks
    // around it, while composer would encode them into the link.
    release.link = MagnetLink::composer(*hash, title);
    release.isPublicSource = true;
    return release;
}

QList<ReleaseResult> releasesIn(const QByteArray& body)
{
    const std::optional<QString> feed = Text::strictUtf8(body);
    return feed ? NyaaClient::releases(*feed) : QList<ReleaseResult>();
}

} // namespace

NyaaClient::NyaaClient(QString baseURL, QNetworkAccessManager& network)
    : m_baseURL(std::move(baseURL))
    , m_network(&network)
{
}

std::optional<QUrl> NyaaClient::searchURL(const QString& query) const
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty() || m_baseURL.isEmpty())
        return std::nullopt;
    return PublicSources::address(m_baseURL, QStringLiteral("/"),
        { { QStringLiteral("page"), QStringLiteral("rss") }, { QStringLiteral("q"), trimmed },
            { QStringLiteral("c"), QStringLiteral("1_0") }, { QStringLiteral("f"), QStringLiteral("0") } });
}

QCoro::Task<Result<QList<ReleaseResult>, NetworkFailure>> NyaaClient::search(QString query) const
{
    // Only the address and a free function are handed over, nothing that points back to this
    // client.
    return PublicSources::search(*m_network, searchURL(query), &releasesIn);
}

QList<ReleaseResult> NyaaClient::releases(QStringView feed)
{
    QList<ReleaseResult> found;
    qsizetype from = 0;
    AnswerEntries entries;
    // The limit counts items looked at, including those that releaseOf drops, so it bounds the
    // work and not just the length of the result.
    while (entries.another()) {
        const qsizetype start = feed.indexOf(ItemStart, from);
        // Without a start, or with a last item cut short, end is -1 and the loop stops, keeping
        // the releases found so far.
        const qsizetype end = start < 0 ? -1 : feed.indexOf(ItemEnd, start + ItemStart.size());
        if (end < 0)
            break;
        const QStringView item = feed.sliced(start + ItemStart.size(), end - start - ItemStart.size());
        if (std::optional<ReleaseResult> release = releaseOf(item))
            found.append(std::move(*release));
        // Continuing after the closing tag means no item is read twice and the loop moves forward
        // on each pass.
        from = end + ItemEnd.size();
    }
    return found;
}

qint64 NyaaClient::octets(QStringView text)
{
    static const std::pair<QLatin1String, qint64> units[] = {
        { QLatin1String("B"), 1 },
        { QLatin1String("KIB"), qint64(1) << 10 },
        { QLatin1String("MIB"), qint64(1) << 20 },
        { QLatin1String("GIB"), qint64(1) << 30 },
        { QLatin1String("TIB"), qint64(1) << 40 },
    };
    const QString trimmed = SearchSources::trimmedBlanks(text.toString());
    // The number and unit must be separated by a space: "1.5 GiB" gives two pieces, "1.5GiB" only
    // one and therefore 0.
    const QList<QStringView> pieces = QStringView(trimmed).split(u' ', Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return 0;
    const QString number = pieces.at(0).toString().replace(QLatin1Char(','), QLatin1Char('.'));
    // The table holds upper-case names, so the unit is raised to match. "1,5 KiB" becomes "1.5"
    // and "KIB", and 1.5 times 1024 gives 1536.
    const QString unit = pieces.at(1).toString().toUpper();
    for (const auto& [name, bytes] : units) {
        if (unit == name)
            return PublicSources::scaled(number, bytes).value_or(0);
    }
    return 0;
}

QString NyaaClient::sansEntitesXML(QString text)
{
    // The order matters. CDATA markers go before decoding, so one spelled with "&lt;" stays as
    // text. With "&amp;" ahead of the other entities, a doubly encoded "&amp;#39;" ends as an
    // apostrophe.
    static const std::pair<QLatin1String, QLatin1String> replacements[] = {
        { QLatin1String("<![CDATA["), QLatin1String("") },
        { QLatin1String("]]>"), QLatin1String("") },
        { QLatin1String("&amp;"), QLatin1String("&") },
        { QLatin1String("&lt;"), QLatin1String("<") },
        { QLatin1String("&gt;"), QLatin1String(">") },
        { QLatin1String("&quot;"), QLatin1String("\"") },
        { QLatin1String("&#39;"), QLatin1String("'") },
        { QLatin1String("&apos;"), QLatin1String("'") },
    };
    for (const auto& [find, replacement] : replacements)
        text.replace(find, replacement);
    return text;
}
