// The TMDB operations that serve the library's screens: reviews, genres, people, discover, key test.
#include "Models/Text.h"
#include "Services/Metadata/TMDBClient.h"
#include "Services/Metadata/TMDBFetch.h"
#include "Services/Metadata/TMDBFields.h"
#include "Services/Metadata/TMDBOperationRecords.h"

#include <QSet>
#include <algorithm>

namespace {

using TMDBClientPeopleQuery = TMDBClient::Query;

const TMDBClient::ImageSize PortraitSize = QStringLiteral("w500");
const TMDBClient::ImageSize PosterSize = QStringLiteral("w500");

QString kindSegment(MediaKind kind)
{
    return kind == MediaKind::series ? QStringLiteral("tv") : QStringLiteral("movie");
}

std::optional<QString> imageText(const TMDBClient& client, const std::optional<QString>& path, const QString& size)
{
    const std::optional<QUrl> url = TMDBClient::imageURL(path, size, client.imageBase);
    return url ? std::optional<QString>(url->toString(QUrl::FullyEncoded)) : std::nullopt;
}

std::optional<QString> tMDBClientPeopleTrimmedText(const std::optional<QString>& text)
{
    return text ? Text::nilIfEmpty(*text) : std::nullopt;
}

QString tMDBClientPeopleFirstPresent(const std::optional<QString>& first, const std::optional<QString>& second)
{
    return first.value_or(second.value_or(QString()));
}

/// A discover item as a candidate: the original title falls back on the title, a blank overview
/// is dropped.
template <typename Summary>
MetadataCandidate candidate(const TMDBClient& client, const Summary& item, const std::optional<QString>& title,
    const std::optional<QString>& originalTitle, const std::optional<QString>& date)
{
    return MetadataCandidate {
        .id = item.id,
        .title = tMDBClientPeopleFirstPresent(title, originalTitle),
        .originalTitle = tMDBClientPeopleFirstPresent(originalTitle, title),
        .year = TMDBFields::year(date),
        .overview = tMDBClientPeopleTrimmedText(item.overview),
        .posterURL = imageText(client, item.posterPath, PosterSize),
        .rating = item.voteAverage,
    };
}

MetadataCandidate candidate(const TMDBClient& client, const TMDBMovieSummary& item)
{
    return candidate(client, item, item.title, item.originalTitle, item.releaseDate);
}

MetadataCandidate candidate(const TMDBClient& client, const TMDBTVSummary& item)
{
    return candidate(client, item, item.name, item.originalName, item.firstAirDate);
}

template <typename Summary>
QCoro::Task<Result<QList<MetadataCandidate>, HTTPError>> decodeCandidates(
    TMDBClient client, QString path, TMDBClientPeopleQuery items)
{
    Result<QList<Summary>, HTTPError> results = co_await TMDBFetch::results<Summary>(client, path, items);
    if (!results)
        co_return results.error();
    QList<MetadataCandidate> candidates;
    candidates.reserve(results->size());
    for (const Summary& item : *results)
        candidates.append(candidate(client, item));
    co_return candidates;
}

QString joinedGenres(const QList<qint64>& genreIDs)
{
    QStringList texts;
    for (const qint64 id : genreIDs)
        texts.append(QString::number(id));
    return texts.join(QLatin1Char('|'));
}

QList<PersonHit> personHits(const TMDBClient& client, const QList<TMDBSearchPeople::Hit>& hits)
{
    QList<PersonHit> people;
    for (const TMDBSearchPeople::Hit& hit : hits) {
        if (!hit.name || hit.name->isEmpty())
            continue;
        people.append(PersonHit {
            .id = hit.id,
            .name = *hit.name,
            .photoURL = imageText(client, hit.profilePath, PortraitSize),
            .job = hit.knownForDepartment,
            .popularity = hit.popularity.value_or(0),
        });
    }
    std::stable_sort(people.begin(), people.end(),
        [](const PersonHit& left, const PersonHit& right) { return left.popularity > right.popularity; });
    return people;
}

PersonRole personRole(
    const TMDBClient& client, const TMDBFilmography::Credit& credit, MediaKind kind, const QString& title)
{
    return PersonRole {
        .tmdbID = credit.id,
        .kind = kind,
        .title = title,
        .character = tMDBClientPeopleTrimmedText(credit.character),
        .year = TMDBFields::year(credit.releaseDate ? credit.releaseDate : credit.firstAirDate),
        .posterURL = imageText(client, credit.posterPath, PosterSize),
        .popularity = credit.popularity.value_or(0),
    };
}

/// Acting credits in TMDB's order, one role per title: a second credit of the same title (a
/// second character) is left out, while a film and a series sharing an id both stay.
QList<PersonRole> personRoles(const TMDBClient& client, const QList<TMDBFilmography::Credit>& credits)
{
    QList<PersonRole> roles;
    QSet<QString> seen;
    for (const TMDBFilmography::Credit& credit : credits) {
        const MediaKind kind = credit.mediaType == QStringLiteral("tv") ? MediaKind::series : MediaKind::movie;
        const QString title = tMDBClientPeopleFirstPresent(credit.title, credit.name);
        if (title.isEmpty())
            continue;
        const QString key = rawValue(kind) + QLatin1Char(':') + QString::number(credit.id);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        roles.append(personRole(client, credit, kind, title));
    }
    return roles;
}

QCoro::Task<Result<QList<PersonHit>, HTTPError>> fetchPeople(TMDBClient client, TMDBClientPeopleQuery items)
{
    Result<TMDBSearchPeople::Response, HTTPError> response
        = co_await TMDBFetch::record<TMDBSearchPeople::Response>(client, QStringLiteral("/3/search/person"), items);
    if (!response)
        co_return response.error();
    co_return personHits(client, response->results.value_or(QList<TMDBSearchPeople::Hit>()));
}

QCoro::Task<Result<TMDBClient::Filmography, HTTPError>> fetchFilmography(TMDBClient client, QString path)
{
    Result<TMDBFilmography::Detail, HTTPError> detail
        = co_await TMDBFetch::record<TMDBFilmography::Detail>(client, path, {});
    if (!detail)
        co_return detail.error();
    Result<TMDBFilmography::Credits, HTTPError> credits
        = co_await TMDBFetch::record<TMDBFilmography::Credits>(client, path + QStringLiteral("/combined_credits"), {});
    if (!credits)
        co_return credits.error();
    co_return TMDBClient::Filmography {
        .name = detail->name.value_or(QString()),
        .biography = tMDBClientPeopleTrimmedText(detail->biography),
        .photo = imageText(client, detail->profilePath, PortraitSize),
        .roles = personRoles(client, credits->cast.value_or(QList<TMDBFilmography::Credit>())),
    };
}

QCoro::Task<Result<bool, HTTPError>> checkConfiguration(
    HTTPClient* http, Result<TMDBClient::Request, HTTPError> request)
{
    Result<TMDBValidateKey::Configuration, HTTPError> configuration
        = co_await MetadataRequests::send<TMDBValidateKey::Configuration>(http, std::move(request));
    if (!configuration)
        co_return configuration.error();
    co_return true;
}

} // namespace

QCoro::Task<Result<QList<TMDBReview>, HTTPError>> TMDBClient::reviews(MediaKind kind, qint64 tmdbID) const
{
    const QString path = QStringLiteral("/3/") + kindSegment(kind) + QLatin1Char('/') + QString::number(tmdbID)
        + QStringLiteral("/reviews");
    return TMDBFetch::field(*this, path, {}, &TMDBReviews::Response::results);
}

QCoro::Task<Result<QList<TMDBGenre>, HTTPError>> TMDBClient::genres(MediaKind kind) const
{
    const QString path = QStringLiteral("/3/genre/") + kindSegment(kind) + QStringLiteral("/list");
    return TMDBFetch::field(*this, path, {}, &TMDBGenres::Response::genres);
}

QCoro::Task<Result<QList<PersonHit>, HTTPError>> TMDBClient::searchPeople(const QString& query) const
{
    return fetchPeople(
        *this, { { QStringLiteral("query"), query }, { QStringLiteral("include_adult"), QStringLiteral("false") } });
}

QCoro::Task<Result<TMDBClient::Filmography, HTTPError>> TMDBClient::filmography(qint64 personID) const
{
    return fetchFilmography(*this, QStringLiteral("/3/person/") + QString::number(personID));
}

QCoro::Task<Result<QList<MetadataCandidate>, HTTPError>> TMDBClient::discover(
    MediaKind kind, QList<qint64> genreIDs, qint64 page) const
{
    if (genreIDs.isEmpty())
        return MetadataRequests::answered<QList<MetadataCandidate>>(QList<MetadataCandidate>());
    const bool isSeries = kind == MediaKind::series;
    const TMDBClientPeopleQuery items {
        { QStringLiteral("page"), QString::number(page) },
        { QStringLiteral("with_genres"), joinedGenres(genreIDs) },
        { QStringLiteral("sort_by"), QStringLiteral("popularity.desc") },
        { QStringLiteral("include_adult"), QStringLiteral("false") },
        { QStringLiteral("vote_average.gte"), QStringLiteral("6.2") },
        { QStringLiteral("vote_count.gte"), isSeries ? QStringLiteral("60") : QStringLiteral("150") },
    };
    const QString path = QStringLiteral("/3/discover/") + kindSegment(kind);
    return isSeries ? decodeCandidates<TMDBTVSummary>(*this, path, items)
                    : decodeCandidates<TMDBMovieSummary>(*this, path, items);
}

QCoro::Task<Result<bool, HTTPError>> TMDBClient::validateKey() const
{
    if (apiKey.trimmed().isEmpty())
        return MetadataRequests::answered<bool>(HTTPError::missingKey(QStringLiteral("TMDB")));
    return checkConfiguration(http, directRequest(QStringLiteral("/3/configuration"), {}));
}
