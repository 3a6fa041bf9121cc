/*
 * Works out which aired episodes of a series are absent from the library. gaps gets the season
 * lists through seasons, from the cache or from TMDB, and compare then sets them against the owned
 * keys and the current time. Cached lists still contain unaired episodes, so they stay usable as
 * air dates pass. After a wait, the service's members are touched only once a QPointer shows that
 * it still exists.
 */
#include "Services/Metadata/MissingEpisodesService.h"

#include "Models/Text.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Network/HTTPClient.h"

#include <QLocale>
#include <QPointer>
#include <algorithm>

namespace {

// TMDB text trimmed; none when nothing remains.
std::optional<QString> trimmedText(const std::optional<QString>& text)
{
    return text ? Text::nilIfEmpty(*text) : std::nullopt;
}

} // namespace

// Builds the set that gaps expects: compare looks up MissingEpisode::id() in it, so the two key
// forms must agree. Files without a season or episode number are left out, and several files of
// one episode give a single key.
QSet<QString> ownedEpisodeKeys(const QList<VideoFile>& files)
{
    QSet<QString> keys;
    for (const VideoFile& file : files) {
        if (file.season && file.episode)
            keys.insert(MissingEpisode::episodeKey(*file.season, *file.episode));
    }
    return keys;
}

MissingEpisodesService::MissingEpisodesService(
    HTTPClient& http, Clock& clock, MetadataConfiguration configuration, MetadataEndpoints endpoints, QObject* parent)
    : QObject(parent)
    , m_http(http)
    , m_clock(clock)
    , m_configuration(std::move(configuration))
    , m_endpoints(std::move(endpoints))
{
}

QString MissingEpisodesService::description(const Failure& failure)
{
    if (const HTTPError* error = std::get_if<HTTPError>(&failure))
        return error->description();
    switch (std::get<GapError>(failure)) {
    case GapError::notMatched:
        return QStringLiteral("Cette série n'est pas identifiée sur TMDB : impossible de savoir ce qui manque.");
    case GapError::noKey:
        return QStringLiteral("La liste officielle des épisodes n'a pas pu être récupérée.");
    }
    // Each GapError value returns above. A new value needs its own case, since reaching this point
    // is undefined behaviour.
    Q_UNREACHABLE();
}

void MissingEpisodesService::reconfigure(const QString& tmdbKey, const QString& language)
{
    m_configuration = MetadataConfiguration { tmdbKey, QString(), language };
    // The cache is keyed by series id alone, so without this, lists fetched in the former language
    // would still be served.
    m_cache.clear();
}

QCoro::Task<Result<QList<SeasonGap>, MissingEpisodesService::Failure>> MissingEpisodesService::gaps(
    std::optional<qint64> tmdbID, QSet<QString> ownedEpisodes)
{
    if (!tmdbID)
        co_return Failure(GapError::notMatched);
    const QPointer<MissingEpisodesService> self(this);
    auto fetching = seasons(*tmdbID);
    Result<QList<SeasonGapSeed>, HTTPError> seeds = co_await fetching;
    if (!seeds)
        co_return Failure(seeds.error());
    // The clock is reached through the service, which may have been destroyed during the wait;
    // system time then stands in. QDateTime compares instants, so the UTC form does not alter the
    // result.
    const QDateTime now = self ? m_clock.now() : QDateTime::currentDateTimeUtc();
    co_return compare(seeds.value(), ownedEpisodes, now);
}

QList<SeasonGap> MissingEpisodesService::compare(
    const QList<SeasonGapSeed>& seeds, const QSet<QString>& ownedEpisodes, const QDateTime& now)
{
    QList<SeasonGap> result;
    for (const SeasonGapSeed& seed : seeds) {
        // A season without numbered episodes gives no entry, whereas one whose episodes are all
        // still to come is kept with expected at 0.
        if (seed.episodes.isEmpty())
            continue;
        SeasonGap gap { .season = seed.season };
        for (const MissingEpisode& episode : seed.episodes) {
            // An unaired episode counts neither as expected nor as missing, even when the library
            // already holds it.
            if (!hasAired(episode.airDate, now))
                continue;
            ++gap.expected;
            if (!ownedEpisodes.contains(episode.id()))
                gap.missing.append(episode);
        }
        // With 10 episodes listed, 8 aired and 3 of those not held, expected is 8, missing has 3
        // entries and owned is 5. Files matching no listed episode do not raise the count.
        gap.owned = gap.expected - int(gap.missing.size());
        result.append(gap);
    }
    std::stable_sort(
        result.begin(), result.end(), [](const SeasonGap& a, const SeasonGap& b) { return a.season < b.season; });
    return result;
}

bool MissingEpisodesService::hasAired(const std::optional<QString>& airDate, const QDateTime& now)
{
    // An absent or shortened date counts as aired, so the episode is reported missing rather than
    // silently hidden.
    if (!airDate || airDate->size() < 10)
        return true;
    // Only the first ten characters are read, so a time after the date is ignored. For
    // "2024-03-05" the answer turns true at 00:00 local time on 5 March.
    const QDate day = QLocale::c().toDate(airDate->left(10), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return true;
    // Local midnight at the start of the air date.
    return day.startOfDay() <= now;
}

QCoro::Task<Result<QList<MissingEpisodesService::SeasonGapSeed>, HTTPError>> MissingEpisodesService::seasons(
    qint64 tmdbID)
{
    if (const auto cached = m_cache.constFind(tmdbID); cached != m_cache.cend())
        co_return *cached;
    const QPointer<MissingEpisodesService> self(this);
    auto asking = m_endpoints.tmdbClient(m_http, m_configuration.tmdbKey, m_configuration.language).series(tmdbID);
    Result<TMDBTVDetail, HTTPError> detail = co_await asking;
    if (!detail) {
        qCWarning(lcMetadata) << "Épisodes manquants : la série" << tmdbID
                              << "n'a pas pu être lue :" << detail.error().description();
        co_return detail.error();
    }
    QList<int> numbers;
    for (const TMDBSeasonSummary& summary : detail->seasons.value_or(QList<TMDBSeasonSummary>())) {
        // Season 0, where TMDB puts specials, and seasons without a number are left out.
        if (summary.seasonNumber && *summary.seasonNumber >= 1)
            numbers.append(int(*summary.seasonNumber));
    }
    std::sort(numbers.begin(), numbers.end());
    QList<SeasonGapSeed> seeds;
    for (const int number : numbers) {
        // Without the service, neither the configuration nor the HTTP client can be read, so the
        // loop stops with the seasons gathered so far. That partial list is not cached.
        if (!self)
            co_return seeds;
        // Each request takes the configuration in force when it leaves.
        auto season
            = m_endpoints.tmdbClient(m_http, m_configuration.tmdbKey, m_configuration.language).season(tmdbID, number);
        const Result<TMDBSeasonDetail, HTTPError> answer = co_await season;
        // A season left out would read as one with nothing missing: the comparison fails whole,
        // and nothing is kept, so that the next one asks again.
        if (!answer) {
            qCWarning(lcMetadata) << "Épisodes manquants : la saison" << number << "de la série" << tmdbID
                                  << "n'a pas pu être lue :" << answer.error().description();
            co_return answer.error();
        }
        seeds.append(seed(number, answer.value()));
    }
    // Reached once the loop has read each season, so a failed request leaves no entry behind.
    if (self)
        m_cache.insert(tmdbID, seeds);
    co_return seeds;
}

MissingEpisodesService::SeasonGapSeed MissingEpisodesService::seed(int season, const TMDBSeasonDetail& detail) const
{
    SeasonGapSeed seed { .season = season };
    for (const TMDBEpisode& episode : detail.episodes.value_or(QList<TMDBEpisode>())) {
        // Without a number the episode cannot be matched against the owned keys.
        if (!episode.episodeNumber)
            continue;
        const std::optional<QUrl> stillURL
            = TMDBClient::imageURL(episode.stillPath, QStringLiteral("w300"), m_endpoints.tmdbImageBase);
        // airDate is kept as TMDB's text and parsed later by hasAired, while stillPath receives
        // the complete image URL.
        seed.episodes.append(MissingEpisode {
            .season = season,
            .episode = int(*episode.episodeNumber),
            .title = trimmedText(episode.name),
            .airDate = episode.airDate,
            .stillPath = stillURL ? std::optional<QString>(stillURL->toString()) : std::nullopt,
            .overview = trimmedText(episode.overview),
        });
    }
    return seed;
}
