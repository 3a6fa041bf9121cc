/*
 * Identifies library titles on TMDB and fills them with details, ratings and episodes. A title
 * first gets a TMDB id, kept or found by searching ever shorter texts; its record is then copied
 * into the media, followed by the English synopsis, the ratings and, for a series, its seasons.
 * Failures travel upward as results until enrich turns them into a title state, whereas rematch
 * hands them to its caller. Requests go through whileAlive, which answers cancelled once the
 * service is destroyed, so members may be read after a wait only when the answer is not cancelled.
 * Seasons are cached until the configuration changes.
 */
#include "Services/Metadata/MetadataService.h"

#include "Models/Text.h"
#include "Models/TitleIdentity.h"
#include "Models/TitleMatcher.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Metadata/MetadataCopy.h"
#include "Services/Metadata/MetadataQueries.h"
#include "Services/Metadata/SeriesEpisodes.h"

#include <cstdlib>

namespace {

// Matching looks at the first page of results only; a title listed further down is reached by
// another query, not by paging.
constexpr qint64 FirstPage = 1;

// Callers test for this kind before reading any member after a wait, since whileAlive also answers
// it when the service no longer exists.
bool isCancelled(const HTTPError& error)
{
    return error.kind == HTTPError::Kind::cancelled;
}

/// Failures that say nothing about the title itself: its earlier identification still holds.
bool isPassing(const HTTPError& error)
{
    // Kinds not listed, such as notFound or unauthorized, count against the title: failed then
    // drops even a matched state.
    switch (error.kind) {
    case HTTPError::Kind::transport:
    case HTTPError::Kind::offline:
    case HTTPError::Kind::server:
    case HTTPError::Kind::rateLimited:
    case HTTPError::Kind::noServer:
    case HTTPError::Kind::relayUnavailable:
        return true;
    default:
        return false;
    }
}

/// The notes of a match found with the `index`-th query text, or without the year.
QStringList identificationNotes(MediaKind kind, qsizetype index, const QString& query, bool withoutYear)
{
    // A film found by its third query without the year gets two notes; a series found the same way
    // gets only the one about the query, because its branch returns before the year is considered.
    QStringList notes;
    if (kind == MediaKind::series) {
        if (index > 0)
            notes.append(QStringLiteral("Identifiée via la recherche « %1 ».").arg(query));
        return notes;
    }
    if (index > 0)
        notes.append(QStringLiteral("Identifié via la recherche « %1 ».").arg(query));
    if (withoutYear)
        notes.append(QStringLiteral("Identifié sans tenir compte de l'année du fichier."));
    return notes;
}

/// A shortened query's answers may be any title that begins the same way ("Le Grand" for "Le Grand
/// Restaurant"): only those of the file's own year, give or take one, may stand for it.
QList<TitleMatcher::Candidate> agreeingWithTheFile(
    QList<TitleMatcher::Candidate> candidates, qsizetype queryIndex, std::optional<qint64> fileYear)
{
    // The full title (index 0) is trusted to the matcher alone, and without a file year there is
    // nothing to compare.
    if (queryIndex == 0 || !fileYear)
        return candidates;
    // With a file of 1966, answers of 1965 to 1967 stay; an answer without a year is dropped, as
    // it cannot be shown to agree.
    candidates.removeIf([&](const TitleMatcher::Candidate& candidate) {
        return !candidate.year || std::abs(*candidate.year - *fileYear) > 1;
    });
    return candidates;
}

} // namespace

// The HTTP client and the clock are held by reference and must outlive the service; the
// configuration and endpoints are its own.
MetadataService::MetadataService(
    HTTPClient& http, Clock& clock, MetadataConfiguration configuration, MetadataEndpoints endpoints, QObject* parent)
    : QObject(parent)
    , m_http(http)
    , m_clock(clock)
    , m_configuration(std::move(configuration))
    , m_endpoints(std::move(endpoints))
{
}

// The cache key is made of series and season numbers only, so seasons fetched in the old language
// would be served again if the cache were not emptied. The new generation number keeps requests
// still travelling from refilling it with such seasons.
void MetadataService::update(MetadataConfiguration configuration)
{
    m_configuration = std::move(configuration);
    m_seasonCache.clear();
    ++m_configurationGeneration;
}

TMDBClient MetadataService::tmdb() const
{
    return m_endpoints.tmdbClient(m_http, m_configuration.tmdbKey, m_configuration.language);
}

// Built from the current members at each call, like the TMDB client, so a client made before
// update keeps the old key.
OMDbClient MetadataService::omdb() const
{
    OMDbClient client;
    client.http = &m_http;
    client.apiKey = m_configuration.omdbKey;
    client.relay = m_endpoints.relay;
    client.apiBase = m_endpoints.omdbApiBase;
    client.relaySwitch = m_endpoints.omdbRelaySwitch;
    return client;
}

// Identification.

template <typename Summary>
QCoro::Task<Result<QList<Summary>, HTTPError>> MetadataService::search(
    QString query, std::optional<qint64> year, qint64 page)
{
    // The branch is chosen at compile time because the two searches return lists of different
    // record types.
    if constexpr (std::is_same_v<Summary, TMDBTVSummary>)
        return whileAlive(tmdb().searchSeries(query, year, page));
    else
        return whileAlive(tmdb().searchMovies(query, year, page));
}

// Tries the query texts in order, each with the file's year and then without it, and stops at the
// first match that reaches MinimumMatchScore. Two texts and a known year make at most four
// searches. A failed search ends the whole attempt rather than moving on, so an outage is never
// mistaken for a title without a match.
template <typename Summary> QCoro::Task<Result<MetadataService::Lookup, HTTPError>> MetadataService::find(Media media)
{
    const QStringList queries = MetadataQueries::searchQueries(media);
    for (qsizetype index = 0; index < queries.size(); ++index) {
        const QString& query = queries.at(index);
        for (int attempt = 0; attempt < 2; ++attempt) {
            const bool withYear = attempt == 0;
            // Without a year of its own, the title's first attempt is already the one without year.
            if (!withYear && !media.year)
                continue;
            const std::optional<qint64> year = withYear ? media.year : std::nullopt;
            Result<QList<Summary>, HTTPError> results = co_await search<Summary>(query, year, FirstPage);
            if (!results)
                co_return results.error();
            // Applied before scoring, so a remake from another country cannot win when the title
            // names its country.
            if constexpr (std::is_same_v<Summary, TMDBTVSummary>)
                *results = MetadataQueries::ofCountry(std::move(*results), TitleIdentity::countryOf(media.title));
            QList<TitleMatcher::Candidate> candidates;
            for (const Summary& summary : std::as_const(*results))
                candidates.append(MetadataQueries::matcherCandidate(summary));
            // The file's year is used here even on the attempt without year: that attempt widens
            // what TMDB returns, not what a shortened text may match.
            candidates = agreeingWithTheFile(std::move(candidates), index, media.year);
            std::optional<TitleMatcher::Candidate> best
                = TitleMatcher::best(candidates, query, year, MinimumMatchScore);
            // The title itself, searched with its year, is also any other title of an answer of that year.
            if (!best && index == 0 && withYear) {
                // The candidates can be moved away because nothing reads them later in this pass.
                // When the file has no year, no record is asked for and the second scoring sees
                // the same list.
                const Result<QList<TitleMatcher::Candidate>, HTTPError> known
                    = co_await withOtherTitles<Summary>(std::move(candidates), media.year);
                if (!known)
                    co_return known.error();
                best = TitleMatcher::best(*known, query, year, MinimumMatchScore);
            }
            // The last value marks the id as searched, which makes markMatched record the title
            // that was read.
            if (best)
                co_return Lookup { best->id, identificationNotes(media.kind, index, query, !withYear), true };
        }
    }
    // Running out of queries is a success without an id, which the enrichment turns into the
    // unmatched state instead of a failure.
    co_return Lookup { {}, {}, true };
}

// Costs one record request per candidate asked, at most MaxOtherTitleLookups. Candidates that are
// too far in year, have no year or come after the limit stay in the list without other titles, so
// they can still be scored by their own. The first failed request ends the lookup.
template <typename Summary>
QCoro::Task<Result<QList<TitleMatcher::Candidate>, HTTPError>> MetadataService::withOtherTitles(
    QList<TitleMatcher::Candidate> candidates, std::optional<qint64> year)
{
    qsizetype asked = 0;
    for (TitleMatcher::Candidate& candidate : candidates) {
        // For a file of 1999, candidates of 1998, 2005, 2000, 1999 and 1999 lead to requests for
        // the first, third and fourth; the fifth meets the limit of three.
        if (!year || !candidate.year || std::abs(*candidate.year - *year) > 1 || asked == MaxOtherTitleLookups)
            continue;
        ++asked;
        Result<QStringList, HTTPError> titles = co_await otherTitles<Summary>(candidate.id);
        if (!titles)
            co_return titles.error();
        candidate.alternativeTitles = std::move(*titles);
    }
    co_return candidates;
}

template <typename Summary> QCoro::Task<Result<QStringList, HTTPError>> MetadataService::otherTitles(qint64 id)
{
    // Generic because film and series records are different types; a record without the block of
    // other titles gives an empty list, not an error.
    const auto of
        = [](const auto& detail) { return detail.alternativeTitles ? detail.alternativeTitles->all() : QStringList(); };
    if constexpr (std::is_same_v<Summary, TMDBTVSummary>) {
        const Result<TMDBTVDetail, HTTPError> detail = co_await whileAlive(tmdb().series(id));
        if (!detail)
            co_return detail.error();
        co_return of(*detail);
    } else {
        const Result<TMDBMovieDetail, HTTPError> detail = co_await whileAlive(tmdb().movie(id));
        if (!detail)
            co_return detail.error();
        co_return of(*detail);
    }
}

QCoro::Task<Result<MetadataService::Lookup, HTTPError>> MetadataService::findMovie(Media media)
{
    return find<TMDBMovieSummary>(std::move(media));
}

QCoro::Task<Result<MetadataService::Lookup, HTTPError>> MetadataService::findSeries(Media media)
{
    return find<TMDBTVSummary>(std::move(media));
}

/// The TMDB id the title keeps, or the one a search finds.
QCoro::Task<Result<MetadataService::Lookup, HTTPError>> MetadataService::identity(Media media, bool forceRematch)
{
    // The searched flag stays false for a kept id, so identifiedAs is not overwritten by a title
    // that was never searched.
    if (!forceRematch && media.tmdbID)
        co_return Lookup { media.tmdbID, {} };
    co_return co_await lookUp(std::move(media));
}

QCoro::Task<Result<MetadataService::Lookup, HTTPError>> MetadataService::lookUp(Media media)
{
    return media.kind == MediaKind::series ? findSeries(std::move(media)) : findMovie(std::move(media));
}

// Makes a single search, with none of the shorter texts, yearless retries or other titles that
// find uses. Every failure, cancellation included, becomes an empty answer.
template <typename Summary>
QCoro::Task<std::optional<MetadataCandidate>> MetadataService::identifyAs(QString title, std::optional<qint64> year)
{
    // Copied before the wait, so that no member is read after it.
    const QString imageBase = m_endpoints.tmdbImageBase;
    const Result<QList<Summary>, HTTPError> results = co_await search<Summary>(title, year, FirstPage);
    if (!results)
        co_return std::nullopt;
    QList<TitleMatcher::Candidate> candidates;
    for (const Summary& summary : *results)
        candidates.append(MetadataQueries::matcherCandidate(summary));
    const auto best = TitleMatcher::best(candidates, title, year, MinimumMatchScore);
    if (!best)
        co_return std::nullopt;
    // The matcher sees reduced candidates, so its choice is traced back by id to the full summary;
    // this relies on each candidate carrying the id of its summary.
    const auto chosen
        = std::find_if(results->begin(), results->end(), [&](const Summary& s) { return s.id == best->id; });
    co_return MetadataQueries::candidate(*chosen, imageBase);
}

QCoro::Task<std::optional<MetadataCandidate>> MetadataService::identify(
    QString title, std::optional<qint64> year, MediaKind kind)
{
    if (kind == MediaKind::series)
        return identifyAs<TMDBTVSummary>(std::move(title), year);
    return identifyAs<TMDBMovieSummary>(std::move(title), year);
}

// Enrichment.

QCoro::Task<EnrichmentResult> MetadataService::enrich(Media media, QList<VideoFile> files, bool forceRematch)
{
    // A title whose identification the user chose keeps its TMDB id.
    const bool rematch = forceRematch && !media.manualMatch;
    // Media and files are passed as copies: a run that fails halfway may have changed its own, and
    // the originals are still needed below.
    Enrichment result = co_await enrichByKind(media, files, rematch);
    if (result)
        co_return std::move(result).value();
    // A cancelled refresh leaves the title exactly as it was (and the service may be gone).
    if (isCancelled(result.error()))
        co_return EnrichmentResult { std::move(media), std::move(files), {} };
    co_return failed(std::move(media), std::move(files), result.error());
}

// Works by setting the chosen id and asking for no rematch, which makes identity return that id
// without searching.
QCoro::Task<Result<EnrichmentResult, HTTPError>> MetadataService::rematch(
    Media media, QList<VideoFile> files, qint64 tmdbID)
{
    Media chosen = media;
    chosen.tmdbID = tmdbID;
    Enrichment result = co_await enrichByKind(std::move(chosen), std::move(files), false);
    if (!result)
        co_return result.error();
    // Set only on success; from then on enrich ignores forceRematch for this title and keeps the
    // id.
    result->media.manualMatch = true;
    co_return result;
}

QCoro::Task<MetadataService::Enrichment> MetadataService::enrichByKind(
    Media media, QList<VideoFile> files, bool forceRematch)
{
    if (media.kind == MediaKind::series)
        return enrichSeries(std::move(media), std::move(files), forceRematch);
    return enrichMovie(std::move(media), std::move(files), forceRematch);
}

QCoro::Task<MetadataService::Enrichment> MetadataService::enrichMovie(
    Media media, QList<VideoFile> files, bool forceRematch)
{
    Result<Lookup, HTTPError> lookup = co_await identity(media, forceRematch);
    if (!lookup)
        co_return lookup.error();
    QStringList notes = lookup->notes;
    // Checked before the id is dereferenced below; no match is returned as a result, not as an
    // error.
    if (!lookup->tmdbID)
        co_return unmatched(std::move(media), std::move(files), std::move(notes));
    const Result<TMDBMovieDetail, HTTPError> detail = co_await whileAlive(tmdb().movie(*lookup->tmdbID));
    if (!detail)
        co_return detail.error();
    // Taken before the record is copied into media, so that identifiedAs holds the title the
    // search used.
    const QString reading = media.title;
    MetadataCopy::copyMovieDetail(media, *detail, m_endpoints.tmdbImageBase);
    const Result<Done, HTTPError> completed = co_await completeDetails(media, notes);
    if (!completed)
        co_return completed.error();
    // Comes last, after every step that can fail, so only a completely filled title is marked as
    // matched.
    markMatched(media, *lookup, reading);
    // A runtime the file already has wins over the one from the record.
    for (VideoFile& file : files) {
        if (!file.runtime)
            file.runtime = media.runtime;
    }
    co_return EnrichmentResult { std::move(media), std::move(files), std::move(notes) };
}

QCoro::Task<MetadataService::Enrichment> MetadataService::enrichSeries(
    Media media, QList<VideoFile> files, bool forceRematch)
{
    Result<Lookup, HTTPError> lookup = co_await identity(media, forceRematch);
    if (!lookup)
        co_return lookup.error();
    QStringList notes = lookup->notes;
    if (!lookup->tmdbID)
        co_return unmatched(std::move(media), std::move(files), std::move(notes));
    const Result<TMDBTVDetail, HTTPError> detail = co_await whileAlive(tmdb().series(*lookup->tmdbID));
    if (!detail)
        co_return detail.error();
    const QString reading = media.title;
    MetadataCopy::copySeriesDetail(media, *detail, m_endpoints.tmdbImageBase);
    const Result<Done, HTTPError> completed = co_await completeDetails(media, notes);
    if (!completed)
        co_return completed.error();
    // The files' numbering is settled before fillEpisodes, which reads from the files which
    // seasons to fetch.
    SeriesEpisodes::countAcrossLongSeasons(files, *detail);
    if (const std::optional<QString> note = SeriesEpisodes::remapAbsoluteNumbering(files, *detail))
        notes.append(*note);
    const Result<Done, HTTPError> episodes = co_await fillEpisodes(*detail, media.runtime, files, notes);
    if (!episodes)
        co_return episodes.error();
    markMatched(media, *lookup, reading);
    co_return EnrichmentResult { std::move(media), std::move(files), std::move(notes) };
}

// Best effort: a season that fails is skipped without a note, and the files come back with
// whatever was filled.
QCoro::Task<QList<VideoFile>> MetadataService::fillArrivedEpisodes(Media media, QList<VideoFile> files)
{
    if (media.kind != MediaKind::series || !media.tmdbID)
        co_return files;
    // Failures are ignored in this loop, so a cancelled answer would not stop it; the pointer is
    // what keeps the next pass from calling into a destroyed service.
    const QPointer<MetadataService> self(this);
    const QString imageBase = m_endpoints.tmdbImageBase;
    const QMap<qint64, QList<qint64>> awaited = SeriesEpisodes::awaitedEpisodes(files);
    for (auto season = awaited.cbegin(); season != awaited.cend(); ++season) {
        const Result<TMDBSeasonDetail, HTTPError> detail
            = co_await seasonDetail(*media.tmdbID, season.key(), season.value());
        if (!self)
            co_return files;
        if (detail)
            SeriesEpisodes::fillEpisodes(files, season.key(), *detail, media.runtime, imageBase);
    }
    co_return files;
}

QCoro::Task<Result<std::optional<QString>, HTTPError>> MetadataService::englishOverview(MediaKind kind, qint64 tmdbID)
{
    if (kind == MediaKind::series)
        return whileAlive(tmdb().seriesOverviewFallback(tmdbID));
    return whileAlive(tmdb().movieOverviewFallback(tmdbID));
}

/// The English synopsis when the metadata language has none; its failure costs nothing.
QCoro::Task<Result<Done, HTTPError>> MetadataService::completeDetails(Media& media, QStringList& notes)
{
    // The only error fillOverview returns is a cancellation, and it must stop here because the
    // next step uses the service again.
    const Result<Done, HTTPError> overview = co_await fillOverview(media, notes);
    if (!overview)
        co_return overview.error();
    // An error from the ratings step is passed on as it is and ends the enrichment.
    Result<Done, HTTPError> ratings = co_await applyOMDb(media, notes);
    co_return ratings;
}

QCoro::Task<Result<Done, HTTPError>> MetadataService::fillOverview(Media& media, QStringList& notes)
{
    // A synopsis already present is never replaced, and no request is spent on it.
    if (media.overview || !media.tmdbID)
        co_return Done {};
    const Result<std::optional<QString>, HTTPError> english = co_await englishOverview(media.kind, *media.tmdbID);
    // Cancellation alone is passed on; any other failure leaves the title without synopsis and
    // lets the enrichment continue.
    if (!english)
        co_return isCancelled(english.error()) ? Result<Done, HTTPError>(english.error()) : Done {};
    // The text and its note go together: with no English text, neither is added.
    if (const std::optional<QString> text = english->has_value() ? Text::nilIfEmpty(**english) : std::nullopt) {
        media.overview = text;
        notes.append(QStringLiteral("Synopsis français indisponible : version anglaise affichée."));
    }
    co_return Done {};
}

/// Each season held by the files, fetched once per configuration; a season that fails costs its note.
QCoro::Task<Result<Done, HTTPError>> MetadataService::fillEpisodes(
    const TMDBTVDetail& series, std::optional<qint64> runtime, QList<VideoFile>& files, QStringList& notes)
{
    // The list is computed once up front, as the loop changes the files it was drawn from.
    const QList<qint64> seasons = SeriesEpisodes::seasonsOf(files);
    for (const qint64 season : seasons) {
        const Result<TMDBSeasonDetail, HTTPError> detail = co_await seasonDetail(series.id, season);
        // Tested before the general failure, because going on would read members of a service that
        // may be gone.
        if (!detail && isCancelled(detail.error()))
            co_return detail.error();
        if (!detail) {
            notes.append(QStringLiteral("Saison %1 : détails indisponibles.").arg(season));
            // One missing season does not fail the series: its episodes stay as they are and the
            // others are still filled.
            continue;
        }
        SeriesEpisodes::fillEpisodes(files, season, *detail, runtime, m_endpoints.tmdbImageBase);
    }
    co_return Done {};
}

QCoro::Task<Result<TMDBSeasonDetail, HTTPError>> MetadataService::seasonDetail(
    qint64 seriesID, qint64 season, QList<qint64> wanted)
{
    const QString key = SeriesEpisodes::seasonKey(seriesID, season);
    // A season answered before its latest episodes aired is asked again for them.
    if (const auto cached = m_seasonCache.constFind(key);
        cached != m_seasonCache.cend() && SeriesEpisodes::holdsEpisodes(*cached, wanted))
        co_return *cached;
    // Noted before the request leaves. If update runs meanwhile, say from 4 to 5, the answer still
    // goes to the caller but is not cached.
    const quint64 generation = m_configurationGeneration;
    Result<TMDBSeasonDetail, HTTPError> detail = co_await whileAlive(tmdb().season(seriesID, season));
    // The order of the test matters: a failed answer may mean the service is gone, and then the
    // generation must not be read. Storing replaces an older answer that lacked wanted episodes.
    if (detail && generation == m_configurationGeneration)
        m_seasonCache.insert(key, *detail);
    co_return detail;
}

// Only the state, the error text and the dates change; a previous match's details are not cleared.
EnrichmentResult MetadataService::unmatched(Media media, QList<VideoFile> files, QStringList notes) const
{
    media.metadataState = MetadataState::unmatched;
    media.metadataError = QStringLiteral("Aucune correspondance TMDB pour « %1 ».").arg(media.title);
    media.metadataUpdatedAt = media.updatedAt = m_clock.now();
    return { std::move(media), std::move(files), std::move(notes) };
}

/// The title's data stay as they were; a title already matched stays matched when the failure is
/// a passing one (network, server, rate limit), since its identification still holds.
EnrichmentResult MetadataService::failed(Media media, QList<VideoFile> files, const HTTPError& error) const
{
    const QString text = error.description();
    // Without a server, a valid key or a working relay every title fails alike: the library store
    // says it once.
    if (error.kind != HTTPError::Kind::noServer && error.kind != HTTPError::Kind::unauthorized
        && error.kind != HTTPError::Kind::relayUnavailable)
        qCWarning(lcMetadata, "Échec métadonnées pour « %s » : %s", qUtf8Printable(media.title), qUtf8Printable(text));
    // A matched title stays matched when offline but becomes failed on notFound; a title not yet
    // matched becomes failed in both cases.
    if (!(media.metadataState == MetadataState::matched && isPassing(error)))
        media.metadataState = MetadataState::failed;
    // Written even when the title stays matched, so a matched title can carry an error text until
    // markMatched clears it.
    media.metadataError = text;
    media.metadataUpdatedAt = media.updatedAt = m_clock.now();
    // The error kind goes along so the caller can tell failures apart without reading the text;
    // notes gathered before the failure are dropped.
    return { std::move(media), std::move(files), {}, error.kind };
}

void MetadataService::markMatched(Media& media, const Lookup& lookup, const QString& reading) const
{
    // A kept id leaves the earlier identifiedAs in place, since no title was searched this time.
    if (lookup.searched)
        media.identifiedAs = reading;
    media.metadataState = MetadataState::matched;
    media.metadataError.reset();
    media.metadataUpdatedAt = media.updatedAt = m_clock.now();
}
