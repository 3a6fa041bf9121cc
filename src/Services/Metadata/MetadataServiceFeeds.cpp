/*
 * Answers the service's browsing and lookup calls by asking TMDB and handing back candidates or
 * TMDB's own records. A typical feed picks the series or movie request by kind, then gives the
 * pending call to asCandidates, which waits for it and converts the list with the image base.
 * These feeds are plain functions returning a task, so service members are read before they return
 * and not after the wait. remoteDetail works differently: it builds a bare stub of a title and
 * sends it through enrichment.
 */
#include "Models/Text.h"
#include "Platform/Clock.h"
#include "Services/Metadata/MetadataQueries.h"
#include "Services/Metadata/MetadataService.h"

#include <QUuid>

namespace {

/// The first page of a search shows this many results.
constexpr qsizetype SearchPageSize = 20;
/// Catalogue pages up to this one are the week's trending list; the popular list follows.
constexpr qint64 LastTrendingPage = 2;

/// A list of TMDB items as candidates, once the request has answered. Touches no service state,
/// so it runs safely even if the service went away meanwhile.
template <typename Summary>
QCoro::Task<MetadataService::Candidates> asCandidates(
    QCoro::Task<Result<QList<Summary>, HTTPError>> call, QString imageBase, qsizetype limit = -1)
{
    // The call and the image base are taken by value, so they live in this coroutine's frame
    // during the wait. Callers pass a reference to a service member, which must not be read after
    // resuming.
    const Result<QList<Summary>, HTTPError> items = co_await std::move(call);
    if (!items)
        co_return items.error();
    // Only the first-page search gives a limit; the other feeds leave it at -1.
    co_return MetadataQueries::candidates(*items, imageBase, limit);
}

bool isSeries(MediaKind kind)
{
    return kind == MediaKind::series;
}

} // namespace

// Asks for page 1 and cuts the result to SearchPageSize. The overload with a page number passes
// that page through and sets no limit.
QCoro::Task<MetadataService::Candidates> MetadataService::searchCandidates(MediaKind kind, QString query)
{
    const QString& base = m_endpoints.tmdbImageBase;
    if (isSeries(kind))
        return asCandidates(tmdb().searchSeries(query, std::nullopt, 1), base, SearchPageSize);
    return asCandidates(tmdb().searchMovies(query, std::nullopt, 1), base, SearchPageSize);
}

QCoro::Task<MetadataService::Candidates> MetadataService::searchCandidates(MediaKind kind, QString query, qint64 page)
{
    const QString& base = m_endpoints.tmdbImageBase;
    if (isSeries(kind))
        return asCandidates(tmdb().searchSeries(query, std::nullopt, page), base);
    return asCandidates(tmdb().searchMovies(query, std::nullopt, page), base);
}

// Joins two TMDB lists under one page count, so callers can keep asking for the next page without
// knowing where the lists meet.
QCoro::Task<MetadataService::Candidates> MetadataService::catalogue(MediaKind kind, qint64 page)
{
    const QString& base = m_endpoints.tmdbImageBase;
    const TMDBClient client = tmdb();
    if (page <= LastTrendingPage)
        return isSeries(kind) ? asCandidates(client.trendingSeries(page), base)
                              : asCandidates(client.trendingMovies(page), base);
    // The popular list has its own numbering from 1: catalogue page 3 is popular page 3 - 2 = 1,
    // and page 4 is popular page 2.
    const qint64 popularPage = page - LastTrendingPage;
    return isSeries(kind) ? asCandidates(client.popularSeries(popularPage), base)
                          : asCandidates(client.popularMovies(popularPage), base);
}

// Within a genre there is a single list, so the page goes to TMDB unshifted.
QCoro::Task<MetadataService::Candidates> MetadataService::catalogue(MediaKind kind, qint64 page, qint64 genreID)
{
    const QString& base = m_endpoints.tmdbImageBase;
    if (isSeries(kind))
        return asCandidates(tmdb().seriesInGenre(genreID, page), base);
    return asCandidates(tmdb().moviesInGenre(genreID, page), base);
}

QCoro::Task<MetadataService::Candidates> MetadataService::topRated(MediaKind kind, qint64 page)
{
    const QString& base = m_endpoints.tmdbImageBase;
    if (isSeries(kind))
        return asCandidates(tmdb().topRatedSeries(page), base);
    return asCandidates(tmdb().topRatedMovies(page), base);
}

QCoro::Task<MetadataService::Candidates> MetadataService::recommendations(MediaKind kind, qint64 tmdbID)
{
    const QString& base = m_endpoints.tmdbImageBase;
    if (isSeries(kind))
        return asCandidates(tmdb().recommendationsForSeries(tmdbID, 1), base);
    return asCandidates(tmdb().recommendationsForMovie(tmdbID, 1), base);
}

QCoro::Task<MetadataService::Candidates> MetadataService::similar(MediaKind kind, qint64 tmdbID)
{
    const QString& base = m_endpoints.tmdbImageBase;
    if (isSeries(kind))
        return asCandidates(tmdb().similarToSeries(tmdbID), base);
    return asCandidates(tmdb().similarToMovie(tmdbID), base);
}

// The same request as catalogue page 1, for callers that want no paging.
QCoro::Task<MetadataService::Candidates> MetadataService::trending(MediaKind kind)
{
    const QString& base = m_endpoints.tmdbImageBase;
    if (isSeries(kind))
        return asCandidates(tmdb().trendingSeries(1), base);
    return asCandidates(tmdb().trendingMovies(1), base);
}

QCoro::Task<Result<bool, HTTPError>> MetadataService::checkTmdbKey() const
{
    return tmdb().validateKey();
}

QCoro::Task<Result<QList<TMDBReview>, HTTPError>> MetadataService::reviews(MediaKind kind, qint64 tmdbID)
{
    return tmdb().reviews(kind, tmdbID);
}

QCoro::Task<Result<QList<TMDBGenre>, HTTPError>> MetadataService::genres(MediaKind kind)
{
    return tmdb().genres(kind);
}

QCoro::Task<Result<QList<PersonHit>, HTTPError>> MetadataService::searchPeople(QString query)
{
    return tmdb().searchPeople(query);
}

QCoro::Task<Result<TMDBClient::Filmography, HTTPError>> MetadataService::filmography(qint64 personID)
{
    return tmdb().filmography(personID);
}

// The client's discover already yields candidates, so asCandidates is not needed here.
QCoro::Task<MetadataService::Candidates> MetadataService::discover(MediaKind kind, QList<qint64> genreIDs, qint64 page)
{
    return tmdb().discover(kind, std::move(genreIDs), page);
}

/// A title outside the library, with nothing but its kind and TMDB id, for enrichment to fill.
Media MetadataService::remoteStub(MediaKind kind, qint64 tmdbID) const
{
    Media stub;
    // A new id is drawn at each call, so two stubs of one title differ by id and agree on
    // libraryKey.
    stub.id = Text::uuidText(QUuid::createUuid());
    stub.kind = kind;
    // The kind is part of the key because a movie and a series can carry the same TMDB number. For
    // id 42 the key is "tmdb:", the kind's raw value, then ":42".
    stub.libraryKey = QStringLiteral("tmdb:%1:%2").arg(rawValue(kind)).arg(tmdbID);
    stub.tmdbID = tmdbID;
    // One clock reading serves both dates, so they start out equal.
    stub.addedAt = stub.updatedAt = m_clock.now();
    return stub;
}

QCoro::Task<Result<Media, HTTPError>> MetadataService::remoteDetail(MediaKind kind, qint64 tmdbID)
{
    const Result<EnrichmentResult, HTTPError> result = co_await enrichByKind(remoteStub(kind, tmdbID), {}, false);
    if (!result)
        co_return result.error();
    // The filled media alone is returned; the rest of the enrichment result is dropped here.
    co_return result->media;
}
