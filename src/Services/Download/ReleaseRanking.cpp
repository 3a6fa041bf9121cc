/*
 * Scores releases against a query and sorts them best first. A ranker takes a snapshot of the
 * preferences and troubled sources in a Context, so later changes to the settings don't touch it.
 * Ranking then joins two kinds of points: those earned by the name alone, remembered between
 * rankings in the shared Names, and those that can change from one ranking to the next, such as
 * seeders. Rankers made by one ranking object share that memory, so its mutex must be held while
 * it is read or filled.
 */
#include "Services/Download/ReleaseRanking.h"

#include "Models/TitleMatcher.h"
#include "Services/Download/SourceReputation.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace {

constexpr double TitleWeight = 40;
constexpr double EpisodeFound = 48;
constexpr double SeasonFound = 38;
constexpr double CompleteSeriesFound = 20;
constexpr double SeasonMissing = -55;
constexpr double YearFound = 22;
constexpr double NeighbourYearFound = 4;
constexpr double YearMissing = -8;
constexpr double FrenchPreferred = 24;
constexpr double FrenchAnyway = 12;
constexpr double NoSeeders = -25;
constexpr double SeedersPerDecade = 8; ///< per factor of ten of seeders
constexpr double SeedersCap = 16;
constexpr double TroubledSource = -60;

QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// With 1080 preferred, 1080 earns 14, 720 (360 away) earns 8, and both 480 (600 away) and 2160
// (1080 away) earn 3. With 720 preferred, 2160 is 1440 away and loses 2. An unknown resolution
// stays neutral at 0.
double resolutionScore(int resolution, int preferred)
{
    if (resolution < 1)
        return 0;
    const int distance = std::abs(resolution - preferred);
    if (distance == 0)
        return 14;
    if (distance < 400)
        return 8;
    if (distance < 1200)
        return 3;
    return -2;
}

double seedersScore(std::optional<int> seeders)
{
    // A negative count is no better than none.
    const int count = std::max(seeders.value_or(0), 0);
    const double penalty = count == 0 ? NoSeeders : 0;
    // The floor of 1 keeps the logarithm finite, so no seeders gives log10(1) = 0 and leaves just
    // the penalty of -25. One seeder gives 0, ten give 8, a hundred reach the cap of 16, and more
    // earn nothing further.
    return penalty + std::min(std::log10(double(std::max(count, 1))) * SeedersPerDecade, SeedersCap);
}

} // namespace

/// What a ranking reads once for all the releases it scores.
struct ReleaseRanking::Context
{
    QString title; ///< normalised once for every release
    std::optional<QString> originalTitle; ///< normalised
    std::optional<QString> episodeCode; ///< "s01e05"
    std::optional<QString> seasonCode; ///< "s01"
    std::optional<int> filmYear; ///< a film query's year when it has no season
    bool preferFrench = false;
    int preferredResolution = DefaultResolution;
    QSet<QString> troubled;
};

/// What the names earned for the last query ranked: a search ranks its growing list again after
/// every answer, and each name is judged once.
struct ReleaseRanking::Names
{
    // Guards both fields below, because rankers on different threads share this object.
    QMutex lock;
    std::optional<ReleaseQuery> query;
    QHash<QString, NameParts> parts; ///< by release name, for `query`
};

// The reputation is kept by reference and must outlive this object. Rankers don't need it, since
// their context already holds the set of troubled sources.
ReleaseRanking::ReleaseRanking(const SourceReputation& reputation)
    : m_reputation(reputation)
    , m_names(std::make_shared<Names>())
{
}

ReleaseRanking::~ReleaseRanking() = default;

ReleaseRanking::Ranker::Ranker(std::shared_ptr<const Context> context, std::shared_ptr<Names> names, ReleaseQuery query)
    : m_context(std::move(context))
    , m_names(std::move(names))
    , m_query(std::move(query))
{
}

void ReleaseRanking::setPreferredResolution(qint64 lines)
{
    // The limit is applied in 64 bits before the conversion to int, so a huge setting cannot wrap
    // into a wrong or negative height.
    m_preferredResolution.store(lines < 1 ? DefaultResolution : int(std::min<qint64>(lines, 100'000)));
}

ReleaseRanking::Ranker ReleaseRanking::ranker(const ReleaseQuery& query) const
{
    return Ranker(std::make_shared<const Context>(context(query)), m_names, query);
}

QList<ReleaseResult> ReleaseRanking::Ranker::rank(QList<ReleaseResult> releases) const
{
    std::vector<double> scores;
    scores.reserve(releases.size());
    {
        // The names of the last query are judged once, the seeders, preferences and troubled
        // sources at every ranking.
        const QMutexLocker locker(&m_names->lock);
        // Remembered parts are valid for one query only, so a ranker with another query starts the
        // memory over. The size is tested once per ranking, before the loop, so one long list may
        // take it past the limit until the next ranking.
        if (m_names->query != m_query || m_names->parts.size() > MaxRememberedNames) {
            m_names->parts.clear();
            m_names->query = m_query;
        }
        for (const ReleaseResult& release : releases) {
            auto known = m_names->parts.constFind(release.title);
            // The iterator is used before the next insertion, which could rehash the table and
            // invalidate it.
            if (known == m_names->parts.cend())
                known = m_names->parts.insert(release.title, nameParts(release, *m_context));
            scores.push_back(score(release, *known, *m_context).total());
        }
    }
    std::vector<qsizetype> order(releases.size());
    std::iota(order.begin(), order.end(), 0);
    // Positions are sorted rather than releases, so that scores[i] keeps matching releases[i].
    // Each position occurs once in the order, which lets the loop below move every release out
    // exactly once.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return scores[a] > scores[b]; });
    QList<ReleaseResult> ranked;
    ranked.reserve(releases.size());
    for (const qsizetype index : order)
        ranked.append(std::move(releases[index]));
    return ranked;
}

// Judges the name directly, without reading or filling the remembered names, so it takes no lock.
ReleaseRanking::Score ReleaseRanking::score(const ReleaseResult& release, const ReleaseQuery& query) const
{
    const Context shared = context(query);
    return score(release, nameParts(release, shared), shared);
}

ReleaseRanking::Context ReleaseRanking::context(const ReleaseQuery& query) const
{
    Context context;
    context.title = TitleMatcher::normalize(query.title);
    if (query.originalTitle)
        context.originalTitle = TitleMatcher::normalize(*query.originalTitle);
    // A season takes precedence over the year, and an episode without a season is ignored. Season
    // 1 with episode 5 gives "s01" and "s01e05". A series query without a season gets neither
    // codes nor a film year, so its match part is 0.
    if (query.season) {
        context.seasonCode = QLatin1Char('s') + twoDigits(*query.season);
        if (query.episode)
            context.episodeCode = *context.seasonCode + QLatin1Char('e') + twoDigits(*query.episode);
    } else if (query.year && query.kind == MediaKind::movie) {
        context.filmYear = query.year;
    }
    context.preferFrench = preferFrench();
    context.preferredResolution = preferredResolution();
    context.troubled = m_reputation.troubled();
    return context;
}

double ReleaseRanking::matchScore(const QString& probe, const Context& context)
{
    if (context.seasonCode) {
        // The episode must be tested before the season, because a name containing "s01e05" also
        // contains "s01" and would stop at the lower value.
        if (context.episodeCode && probe.contains(*context.episodeCode))
            return EpisodeFound;
        if (probe.contains(*context.seasonCode))
            return SeasonFound;
        if (probe.contains(QLatin1String("integrale")) || probe.contains(QLatin1String("complete")))
            return CompleteSeriesFound;
        return SeasonMissing;
    }
    if (!context.filmYear)
        return 0;
    const int year = *context.filmYear;
    // The exact year goes first, so a name holding both 2020 and 2021 earns the full 22 for a 2020
    // film. With only 2019 or 2021 it earns 4, with none of the three it loses 8.
    if (probe.contains(QString::number(year)))
        return YearFound;
    if (probe.contains(QString::number(year - 1)) || probe.contains(QString::number(year + 1)))
        return NeighbourYearFound;
    return YearMissing;
}

ReleaseRanking::NameParts ReleaseRanking::nameParts(const ReleaseResult& release, const Context& context)
{
    NameParts parts;
    const QString name = TitleMatcher::normalize(release.title);
    double similarity = TitleMatcher::similarityOfNormalized(context.title, name);
    if (context.originalTitle)
        similarity = std::max(similarity, TitleMatcher::similarityOfNormalized(*context.originalTitle, name));
    // A negative similarity counts as 0, so the title part never lowers a total.
    parts.title = TitleWeight * std::max(similarity, 0.0);
    parts.match = matchScore(release.title.toLower().replace(QLatin1Char('.'), QLatin1Char(' ')), context);
    parts.isFrench = release.isFrench();
    // The height itself is remembered, not its points: the preferred resolution may change between
    // two rankings while the query, and so the memory, stays the same. The French flag is kept
    // unweighted for the same reason.
    parts.resolution = release.resolution();
    return parts;
}

ReleaseRanking::Score ReleaseRanking::score(
    const ReleaseResult& release, const NameParts& parts, const Context& context)
{
    Score score;
    score.title = parts.title;
    score.match = parts.match;
    if (parts.isFrench)
        score.french = context.preferFrench ? FrenchPreferred : FrenchAnyway;
    score.resolution = resolutionScore(parts.resolution, context.preferredResolution);
    score.seeders = seedersScore(release.seeders);
    if (context.troubled.contains(release.source))
        score.troubledSource = TroubledSource;
    return score;
}
