/*
 * Holds what release searches share between calls: the configured sources, the cached outcomes,
 * and the verdicts per title that persist in a JSON file. Each update() overload compares the new
 * source with the current one, mostly by address, and drops cached answers when they differ. A
 * probe looks in m_cache through cached() before it searches, while knownDownloadable() answers
 * from m_known, which loadKnown() fills at construction and saveKnown() writes back. Judging and
 * ranking run on a pool thread over data the job owns, so they touch no member there.
 */
#include "Services/Download/ReleaseAvailability.h"

#include "Models/JsonDate.h"
#include "Models/TitleMatcher.h"
#include "Platform/AppPaths.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Platform/OutsideReading.h"
#include "Platform/PrivateFile.h"
#include "Services/Download/ReleaseRanking.h"
#include "Services/Download/ReleaseSearchEngine.h"

#include <QCoroFuture>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>

namespace {

// The order is kept, so the same indexers listed in another order compare as a change.
QStringList endpoints(const QList<TorznabSource>& sources)
{
    QStringList list;
    for (const TorznabSource& source : sources)
        list.append(source.endpoint);
    return list;
}

template <typename Client> QString describedAddress(const std::optional<Client>& client)
{
    return client ? client->baseURL() : QStringLiteral("désactivé");
}

// Two absent clients are the same; one absent and one present are not. Once the presence matches,
// an empty `a` means both are empty, so neither is dereferenced.
template <typename Client> bool sameAddress(const std::optional<Client>& a, const std::optional<Client>& b)
{
    return a.has_value() == b.has_value() && (!a || a->baseURL() == b->baseURL());
}

} // namespace

// The four references are kept, not owned, and must outlive this object. loadKnown() needs the
// clock and the path, so it runs in the body, once every member is set up.
ReleaseAvailability::ReleaseAvailability(IndexerThrottle& throttle, QNetworkAccessManager& network,
    ReleaseRanking& ranking, Clock& clock, QString knownFilePath, QObject* parent)
    : QObject(parent)
    , m_throttle(throttle)
    , m_network(network)
    , m_ranking(ranking)
    , m_clock(clock)
    , m_knownFilePath(std::move(knownFilePath))
{
    loadKnown();
}

ReleaseAvailability::~ReleaseAvailability() = default;

QString ReleaseAvailability::defaultKnownFilePath()
{
    return AppPaths::supportDirectory() + QStringLiteral("/availability.json");
}

// The cache, the known map and the running probes share this key, so two episodes of one series
// get a single answer. Any kind other than series counts as a movie.
QString ReleaseAvailability::titleKey(const ReleaseQuery& query)
{
    return TitleMatcher::normalize(query.title) + u'|'
        + (query.kind == MediaKind::series ? QStringLiteral("series") : QStringLiteral("movie"));
}

// Only later changes reach the new reporter: sources already failing are not announced again and
// are read from failingSources().
void ReleaseAvailability::setHealthReporter(HealthReporter reporter)
{
    m_healthReporter = std::move(reporter);
}

void ReleaseAvailability::update(const QList<TorznabSource>& sources)
{
    // Disabled indexers are left out before the comparison, so toggling one is a change while
    // editing a disabled one is not. Only endpoints count: a change to another field is stored,
    // but the cached answers stay.
    QList<TorznabSource> enabled;
    for (const TorznabSource& source : sources) {
        if (source.isEnabled)
            enabled.append(source);
    }
    const bool changed = endpoints(enabled) != endpoints(m_sources);
    m_sources = enabled;
    if (changed)
        emptyCache(true);
}

void ReleaseAvailability::update(const std::optional<PublicIndexClient>& publicIndex)
{
    // The site is compared as well as the address. That second test runs only when the addresses
    // match, and a present publicIndex then means m_publicIndex is present too.
    const bool changed
        = !sameAddress(m_publicIndex, publicIndex) || (publicIndex && publicIndex->site() != m_publicIndex->site());
    m_publicIndex = publicIndex;
    if (changed)
        emptyCache(false);
    qCInfo(lcAvailability).noquote() << QStringLiteral("Source publique : %1")
                                            .arg(publicIndex ? publicIndex->baseURL() + QStringLiteral(" (")
                                                        + publicIndex->site() + u')'
                                                             : QStringLiteral("aucune"));
}

void ReleaseAvailability::update(const QList<FrenchTrackerClient>& frenchTrackers)
{
    QStringList before;
    QStringList after;
    QStringList names;
    for (const FrenchTrackerClient& client : m_frenchTrackers)
        before.append(client.baseURL());
    for (const FrenchTrackerClient& client : frenchTrackers) {
        after.append(client.baseURL());
        names.append(client.name());
    }
    // Stored even when the addresses are equal, since a client may differ in something else, such
    // as its name.
    m_frenchTrackers = frenchTrackers;
    if (before != after)
        emptyCache(false);
    qCInfo(lcAvailability).noquote() << QStringLiteral("Sites francophones : %1").arg(names.join(QStringLiteral(", ")));
}

void ReleaseAvailability::update(const std::optional<PirateBayClient>& pirateBay)
{
    // Must come before the assignment below: afterwards both sides would be equal and the cache
    // would never be emptied.
    if (!sameAddress(m_pirateBay, pirateBay))
        emptyCache(false);
    m_pirateBay = pirateBay;
    qCInfo(lcAvailability).noquote() << QStringLiteral("The Pirate Bay : %1").arg(describedAddress(pirateBay));
}

void ReleaseAvailability::update(const std::optional<TorrentsCsvClient>& torrentsCsv)
{
    if (!sameAddress(m_torrentsCsv, torrentsCsv))
        emptyCache(false);
    m_torrentsCsv = torrentsCsv;
    qCInfo(lcAvailability).noquote() << QStringLiteral("Torrents-CSV : %1").arg(describedAddress(torrentsCsv));
}

void ReleaseAvailability::update(const std::optional<NyaaClient>& nyaa)
{
    if (!sameAddress(m_nyaa, nyaa))
        emptyCache(false);
    m_nyaa = nyaa;
    qCInfo(lcAvailability).noquote() << QStringLiteral("Nyaa : %1").arg(describedAddress(nyaa));
}

// Browse feeds sit in m_cache beside the probe outcomes and go with them. Unless `alsoKnown` is
// set, m_known stays, so a title keeps its last verdict until it is probed again.
void ReleaseAvailability::emptyCache(bool alsoKnown)
{
    m_cache.clear();
    if (alsoKnown)
        m_known.clear();
}

bool ReleaseAvailability::isConfigured() const
{
    // m_sources holds enabled indexers only, so a list of disabled ones counts as nothing
    // configured.
    return !m_sources.isEmpty() || m_publicIndex || !m_frenchTrackers.isEmpty() || m_pirateBay || m_torrentsCsv
        || m_nyaa;
}

// An outcome without a valid date is stale. The bound is exclusive: with 1800 s, an age of
// 1,799,999 ms is fresh and 1,800,000 ms is not.
bool ReleaseAvailability::isFresh(const Availability& outcome, std::chrono::seconds freshness) const
{
    return outcome.checkedAt.isValid()
        && outcome.checkedAt.msecsTo(m_clock.now()) < std::chrono::milliseconds(freshness).count();
}

std::optional<Availability> ReleaseAvailability::cached(const ReleaseQuery& query) const
{
    // A stale entry is passed over but left in place; the title's next kept outcome overwrites it.
    const auto it = m_cache.constFind(titleKey(query));
    if (it == m_cache.cend() || !isFresh(*it, Freshness))
        return std::nullopt;
    return *it;
}

// No age test here, unlike cached(): the one-day limit applies only when the file is loaded.
std::optional<bool> ReleaseAvailability::knownDownloadable(const ReleaseQuery& query) const
{
    const auto it = m_known.constFind(titleKey(query));
    if (it == m_known.cend())
        return std::nullopt;
    return *it;
}

// The ranker is taken on the calling thread, while the closure is built, and nothing of this
// object is read after the wait.
QCoro::Task<ReleaseAvailability::Releases> ReleaseAvailability::ranked(
    Releases releases, ReleaseQuery query, Kept kept) const
{
    if (releases.isEmpty())
        co_return Releases {};
    // Every name is compared with the title: a search's thousand releases take their time, and the
    // interface thread only gets the list back.
    QFuture<Releases> sorting = OutsideReading::aside(
        [ranker = m_ranking.ranker(query), releases = std::move(releases), query, kept] {
            // Copies are merged before the names are judged, and only the names kept are scored.
            Releases unique = ReleaseSearchEngine::dedupe(releases);
            if (kept == Kept::relevant)
                unique.removeIf([&query](const ReleaseResult& release) { return !isRelevant(release, query); });
            return ranker.rank(std::move(unique));
        },
        OutsideReading::Lane::shared);
    co_return co_await sorting;
}

// Stops at the first matching name and neither merges nor scores, so it costs less than relevant()
// when a yes or no is enough.
QCoro::Task<bool> ReleaseAvailability::namesTitle(Releases releases, ReleaseQuery query)
{
    QFuture<bool> judging = OutsideReading::aside(
        [releases = std::move(releases), query = std::move(query)] {
            return std::any_of(releases.cbegin(), releases.cend(),
                [&query](const ReleaseResult& release) { return isRelevant(release, query); });
        },
        OutsideReading::Lane::shared);
    co_return co_await judging;
}

QCoro::Task<ReleaseAvailability::Releases> ReleaseAvailability::relevant(Releases releases, ReleaseQuery query) const
{
    return ranked(std::move(releases), std::move(query), Kept::relevant);
}

bool ReleaseAvailability::isRelevant(const ReleaseResult& release, const ReleaseQuery& query)
{
    const QString name = TitleMatcher::normalize(release.title);
    // The better of the two scores counts: 0.40 for the title and 0.70 for the original title give
    // 0.70, which passes the 0.55 floor.
    double score = TitleMatcher::similarityOfNormalized(TitleMatcher::normalize(query.title), name);
    if (query.originalTitle)
        score = std::max(
            score, TitleMatcher::similarityOfNormalized(TitleMatcher::normalize(*query.originalTitle), name));
    return score >= RelevanceFloor;
}

void ReleaseAvailability::loadKnown()
{
    QFile file(m_knownFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Invalid JSON gives an empty object, so a damaged file ends at the check below like one
    // without entries.
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    const std::optional<QDateTime> savedAt = JsonDate::fromJson(stored.value(u"savedAt"));
    const QJsonValue entries = stored.value(u"entries");
    if (!savedAt || !entries.isObject())
        return;
    // A date in the future gives a negative age and is accepted.
    if (savedAt->msecsTo(m_clock.now()) >= std::chrono::milliseconds(KnownFreshness).count())
        return;
    const QJsonObject object = entries.toObject();
    // Filled apart from m_known: one value that is not a boolean rejects the whole file, and no
    // half-read map is left behind.
    QHash<QString, bool> known;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isBool())
            return;
        known.insert(it.key(), it.value().toBool());
    }
    m_known = known;
}

// One date covers the whole map; no age is kept per title.
void ReleaseAvailability::saveKnown() const
{
    QJsonObject entries;
    for (auto it = m_known.cbegin(); it != m_known.cend(); ++it)
        entries.insert(it.key(), it.value());
    const QJsonObject stored { { QStringLiteral("savedAt"), JsonDate::toJson(m_clock.now()) },
        { QStringLiteral("entries"), entries } };
    // A failed write keeps the map in memory; the next completed probe writes again.
    (void)PrivateFile::write(m_knownFilePath, QJsonDocument(stored).toJson(QJsonDocument::Compact));
}
