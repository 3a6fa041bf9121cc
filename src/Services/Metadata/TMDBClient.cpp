/*
 * Turns each TMDB operation into a path and query items, then hands them to TMDBFetch together
 * with the client. The request functions build the final address, either for TMDB itself with the
 * user's key or for the backend's relay without it. isDirect makes that choice from the key and
 * the relay switch. Clients share one process-wide switch by default, so turning it on moves the
 * later requests of all those clients to the relay. Addresses that cannot be built come back as an
 * HTTPError value.
 */
#include "Services/Metadata/TMDBClient.h"

#include "Services/Metadata/TMDBFetch.h"
#include "Services/Metadata/TMDBFields.h"
#include "Services/Network/URL.h"

namespace {

using TMDBClientQuery = TMDBClient::Query;

const QString TMDBClientRelayFunction = QStringLiteral("tmdb");
/// TMDB's own error answers carry "status_code".
const RelayedService TMDBRelayed { QStringLiteral("TMDB"), QStringLiteral("status_code") };

QString tMDBClientNumber(qint64 value)
{
    // QString::number ignores the user's locale, so no group separators can slip into a path or
    // query.
    return QString::number(value);
}

TMDBClientQuery pageOnly(qint64 page)
{
    return { { QStringLiteral("page"), tMDBClientNumber(page) } };
}

/// The discover queries behind the popular, best-rated and per-genre lists.
TMDBClientQuery discoverQuery(qint64 page, const QString& sortBy, const QString& minimumVotes)
{
    // The vote floor keeps out titles that few people have rated. This matters most when sorting
    // by average, where a handful of top marks would otherwise lead the list.
    return {
        { QStringLiteral("page"), tMDBClientNumber(page) },
        { QStringLiteral("sort_by"), sortBy },
        { QStringLiteral("include_adult"), QStringLiteral("false") },
        { QStringLiteral("vote_count.gte"), minimumVotes },
    };
}

TMDBClientQuery popularQuery(qint64 page, const QString& minimumVotes)
{
    return discoverQuery(page, QStringLiteral("popularity.desc"), minimumVotes);
}

TMDBClientQuery topRatedQuery(qint64 page, const QString& minimumVotes)
{
    return discoverQuery(page, QStringLiteral("vote_average.desc"), minimumVotes);
}

TMDBClientQuery inGenreQuery(qint64 genreID, qint64 page, const QString& minimumVotes)
{
    // Starting from the popular query means a genre list is sorted by popularity and leaves adult
    // titles out as well.
    TMDBClientQuery query = popularQuery(page, minimumVotes);
    query.insert(QStringLiteral("with_genres"), tMDBClientNumber(genreID));
    return query;
}

/// Details with their appended parts, videos in French, English or no language.
TMDBClientQuery detailQuery(const QString& appended)
{
    // The appended parts arrive inside the one answer, which saves a request for each. Videos get
    // their own language list because the general "language" item would otherwise narrow them to
    // the metadata language.
    return {
        { QStringLiteral("append_to_response"), appended },
        { QStringLiteral("include_video_language"), QStringLiteral("fr,en,null") },
    };
}

// Items are inserted after the client's own language, so this entry replaces it: "fr-FR" becomes
// "en-US" for that request.
const TMDBClientQuery EnglishOnly { { QStringLiteral("language"), QStringLiteral("en-US") } };

} // namespace

RelaySwitch& TMDBClient::processRelaySwitch()
{
    // Built on first use, which the language makes safe across threads, and kept until the program
    // ends, so clients can hold its address.
    static RelaySwitch relaySwitch;
    return relaySwitch;
}

bool TMDBClient::isRelayForced()
{
    // Reads the shared switch, as forceRelay sets it; a client given a switch of its own is not
    // affected by either.
    return processRelaySwitch().isOn();
}

void TMDBClient::forceRelay()
{
    processRelaySwitch().turnOn();
}

std::optional<QUrl> TMDBClient::imageURL(
    const std::optional<QString>& path, const ImageSize& size, const QString& imageBase)
{
    return TMDBFields::imageURL(path, size, imageBase);
}

bool TMDBClient::isDirect() const
{
    // A key made of blanks counts as no key. The switch is read through its pointer whenever there
    // is a key, so that pointer must then be valid.
    return !apiKey.trimmed().isEmpty() && !relaySwitch->isOn();
}

Result<TMDBClient::Request, HTTPError> TMDBClient::request(const QString& path, const TMDBClientQuery& items) const
{
    // The mode is settled here once; the chosen builder does not look at the switch again, even if
    // it is turned on meanwhile.
    return isDirect() ? directRequest(path, items) : relayRequest(path, items);
}

Result<TMDBClient::Request, HTTPError> TMDBClient::directRequest(
    const QString& path, const TMDBClientQuery& items) const
{
    TMDBClientQuery query { { QStringLiteral("language"), language }, { QStringLiteral("api_key"), apiKey } };
    // Inserting last lets an operation override the starting language.
    query.insert(items);
    const std::optional<QUrl> url = URL::build(apiBase, path, query);
    if (!url)
        return HTTPError::simple(HTTPError::Kind::invalidURL);
    // The key travels in the query, so no headers are needed, and no relayed service is named.
    return Request { *url, {} };
}

Result<TMDBClient::Request, HTTPError> TMDBClient::relayRequest(const QString& path, const TMDBClientQuery& items) const
{
    // Without a relay address the request fails as noServer, which callers can tell apart from an
    // address that could not be built.
    const std::optional<QString> base = relay.functionBase(TMDBClientRelayFunction);
    if (!base)
        return HTTPError::simple(HTTPError::Kind::noServer);
    // The user's key never goes to the relay: the relay holds a key of its own.
    TMDBClientQuery query { { QStringLiteral("language"), language } };
    query.insert(items);
    const std::optional<QUrl> url = URL::build(*base, path, query);
    if (!url)
        return HTTPError::simple(HTTPError::Kind::invalidURL);
    // TMDBRelayed goes with relayed requests alone; it names the service behind the relay and the
    // field that marks the service's own error answers.
    return Request { *url, relay.headers(), TMDBRelayed };
}

QCoro::Task<Result<TMDBMovieDetail, HTTPError>> TMDBClient::movie(qint64 id) const
{
    const QString path = QStringLiteral("/3/movie/") + tMDBClientNumber(id);
    // Movies ask for "release_dates" where series ask for "content_ratings": TMDB keeps age
    // ratings under a different name for each.
    return TMDBFetch::record<TMDBMovieDetail>(
        *this, path, detailQuery(QStringLiteral("credits,videos,release_dates,external_ids,alternative_titles")));
}

QCoro::Task<Result<TMDBTVDetail, HTTPError>> TMDBClient::series(qint64 id) const
{
    const QString path = QStringLiteral("/3/tv/") + tMDBClientNumber(id);
    return TMDBFetch::record<TMDBTVDetail>(
        *this, path, detailQuery(QStringLiteral("credits,videos,external_ids,content_ratings,alternative_titles")));
}

QCoro::Task<Result<TMDBSeasonDetail, HTTPError>> TMDBClient::season(qint64 seriesID, qint64 season) const
{
    const QString path
        = QStringLiteral("/3/tv/") + tMDBClientNumber(seriesID) + QStringLiteral("/season/") + tMDBClientNumber(season);
    // No items of its own, but the request still carries the metadata language.
    return TMDBFetch::record<TMDBSeasonDetail>(*this, path, {});
}

QCoro::Task<Result<QList<TMDBMovieSummary>, HTTPError>> TMDBClient::searchMovies(
    const QString& query, std::optional<qint64> year, qint64 page) const
{
    // The region is sent for movies and not in searchSeries.
    TMDBClientQuery items {
        { QStringLiteral("query"), query },
        { QStringLiteral("include_adult"), QStringLiteral("false") },
        { QStringLiteral("page"), tMDBClientNumber(page) },
        { QStringLiteral("region"), region },
    };
    // Without a year the item is left out altogether, so the search covers all years.
    if (year)
        items.insert(QStringLiteral("year"), tMDBClientNumber(*year));
    return TMDBFetch::results<TMDBMovieSummary>(*this, QStringLiteral("/3/search/movie"), items);
}

QCoro::Task<Result<QList<TMDBTVSummary>, HTTPError>> TMDBClient::searchSeries(
    const QString& query, std::optional<qint64> year, qint64 page) const
{
    TMDBClientQuery items {
        { QStringLiteral("query"), query },
        { QStringLiteral("include_adult"), QStringLiteral("false") },
        { QStringLiteral("page"), tMDBClientNumber(page) },
    };
    // TMDB names the year filter differently for series: "first_air_date_year" instead of "year".
    if (year)
        items.insert(QStringLiteral("first_air_date_year"), tMDBClientNumber(*year));
    return TMDBFetch::results<TMDBTVSummary>(*this, QStringLiteral("/3/search/tv"), items);
}

QCoro::Task<Result<QList<TMDBMovieSummary>, HTTPError>> TMDBClient::trendingMovies(qint64 page) const
{
    // The period is part of the path, fixed here to the week; just the page varies.
    return TMDBFetch::results<TMDBMovieSummary>(*this, QStringLiteral("/3/trending/movie/week"), pageOnly(page));
}

QCoro::Task<Result<QList<TMDBTVSummary>, HTTPError>> TMDBClient::trendingSeries(qint64 page) const
{
    return TMDBFetch::results<TMDBTVSummary>(*this, QStringLiteral("/3/trending/tv/week"), pageOnly(page));
}

QCoro::Task<Result<QList<TMDBMovieSummary>, HTTPError>> TMDBClient::popularMovies(qint64 page) const
{
    // The floor is 80 votes for movies and 40 for series in the popular lists.
    return TMDBFetch::results<TMDBMovieSummary>(
        *this, QStringLiteral("/3/discover/movie"), popularQuery(page, QStringLiteral("80")));
}

QCoro::Task<Result<QList<TMDBTVSummary>, HTTPError>> TMDBClient::popularSeries(qint64 page) const
{
    return TMDBFetch::results<TMDBTVSummary>(
        *this, QStringLiteral("/3/discover/tv"), popularQuery(page, QStringLiteral("40")));
}

QCoro::Task<Result<QList<TMDBMovieSummary>, HTTPError>> TMDBClient::topRatedMovies(qint64 page) const
{
    // The floor rises from 80 to 500 votes here because the order is by average, which means
    // little when few have voted.
    return TMDBFetch::results<TMDBMovieSummary>(
        *this, QStringLiteral("/3/discover/movie"), topRatedQuery(page, QStringLiteral("500")));
}

QCoro::Task<Result<QList<TMDBTVSummary>, HTTPError>> TMDBClient::topRatedSeries(qint64 page) const
{
    // Series use 200 votes, again below the figure for movies.
    return TMDBFetch::results<TMDBTVSummary>(
        *this, QStringLiteral("/3/discover/tv"), topRatedQuery(page, QStringLiteral("200")));
}

QCoro::Task<Result<QList<TMDBMovieSummary>, HTTPError>> TMDBClient::moviesInGenre(qint64 genreID, qint64 page) const
{
    // A genre narrows the choice, and the floor is lower than in the general popular list: 60
    // instead of 80.
    return TMDBFetch::results<TMDBMovieSummary>(
        *this, QStringLiteral("/3/discover/movie"), inGenreQuery(genreID, page, QStringLiteral("60")));
}

QCoro::Task<Result<QList<TMDBTVSummary>, HTTPError>> TMDBClient::seriesInGenre(qint64 genreID, qint64 page) const
{
    // The same step down for series: 30 instead of 40.
    return TMDBFetch::results<TMDBTVSummary>(
        *this, QStringLiteral("/3/discover/tv"), inGenreQuery(genreID, page, QStringLiteral("30")));
}

QCoro::Task<Result<QList<TMDBMovieSummary>, HTTPError>> TMDBClient::recommendationsForMovie(
    qint64 movieID, qint64 page) const
{
    // Movie 12 gives "/3/movie/12/recommendations"; the page goes in the query.
    const QString path = QStringLiteral("/3/movie/") + tMDBClientNumber(movieID) + QStringLiteral("/recommendations");
    return TMDBFetch::results<TMDBMovieSummary>(*this, path, pageOnly(page));
}

QCoro::Task<Result<QList<TMDBTVSummary>, HTTPError>> TMDBClient::recommendationsForSeries(
    qint64 seriesID, qint64 page) const
{
    const QString path = QStringLiteral("/3/tv/") + tMDBClientNumber(seriesID) + QStringLiteral("/recommendations");
    return TMDBFetch::results<TMDBTVSummary>(*this, path, pageOnly(page));
}

QCoro::Task<Result<QList<TMDBMovieSummary>, HTTPError>> TMDBClient::similarToMovie(qint64 movieID) const
{
    const QString path = QStringLiteral("/3/movie/") + tMDBClientNumber(movieID) + QStringLiteral("/similar");
    // No page is sent, so TMDB answers with its first.
    return TMDBFetch::results<TMDBMovieSummary>(*this, path, {});
}

QCoro::Task<Result<QList<TMDBTVSummary>, HTTPError>> TMDBClient::similarToSeries(qint64 seriesID) const
{
    const QString path = QStringLiteral("/3/tv/") + tMDBClientNumber(seriesID) + QStringLiteral("/similar");
    return TMDBFetch::results<TMDBTVSummary>(*this, path, {});
}

QCoro::Task<Result<std::optional<QString>, HTTPError>> TMDBClient::movieOverviewFallback(qint64 id) const
{
    // Uses the same path as movie() but without the appended parts, since just the overview is
    // wanted.
    return TMDBFetch::overview<TMDBMovieDetail>(*this, QStringLiteral("/3/movie/") + tMDBClientNumber(id), EnglishOnly);
}

QCoro::Task<Result<std::optional<QString>, HTTPError>> TMDBClient::seriesOverviewFallback(qint64 id) const
{
    // The series counterpart reads the overview through the TMDBTVDetail record.
    return TMDBFetch::overview<TMDBTVDetail>(*this, QStringLiteral("/3/tv/") + tMDBClientNumber(id), EnglishOnly);
}
