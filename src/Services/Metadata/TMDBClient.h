#pragma once

#include "Models/MediaKind.h"
#include "Models/MetadataCandidate.h"
#include "Models/PersonHit.h"
#include "Models/PersonRole.h"
#include "Models/Result.h"
#include "Services/Metadata/BackendRelay.h"
#include "Services/Metadata/MetadataRequest.h"
#include "Services/Metadata/RelaySwitch.h"
#include "Services/Metadata/TMDBFields.h"
#include "Services/Metadata/TMDBRecords.h"
#include "Services/Network/HTTPClient.h"
#include "Services/Network/HTTPError.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

/// The program's only access to TMDB (API version 3). A plain value built for each call from the
/// caller's HTTP client, the user's key (empty when they have none) and the metadata language.
/// Without a key of the user's own, or once the process-wide relay switch is on, requests go to
/// the backend's TMDB relay, which takes the same path and query and answers with TMDB's JSON.
struct TMDBClient
{
    /// The name of one of TMDB's image widths: "w185", "w300", "w500", "w780", "original".
    using ImageSize = QString;
    using Query = QHash<QString, std::optional<QString>>;

    using Request = MetadataRequest;

    /// A person's page: who they are and the titles they acted in, in TMDB's order.
    struct Filmography
    {
        QString name;
        std::optional<QString> biography;
        std::optional<QString> photo; ///< absolute address of the portrait
        QList<PersonRole> roles;

        bool operator==(const Filmography&) const = default;
    };

    static inline const QString DefaultApiBase = QStringLiteral("https://api.themoviedb.org");

    /// Required: the caller's client, which must outlive the call.
    HTTPClient* http = nullptr;
    QString apiKey;
    QString language = QStringLiteral("fr-FR");
    QString region = QStringLiteral("FR");
    BackendRelay relay;
    QString apiBase = DefaultApiBase;
    QString imageBase = TMDBFields::DefaultImageBase;
    /// The process-wide switch unless a test gives its own.
    RelaySwitch* relaySwitch = &processRelaySwitch();

    /// The switch every TMDB client of the run shares; only the library store turns it on.
    [[nodiscard]] static RelaySwitch& processRelaySwitch();
    [[nodiscard]] static bool isRelayForced();
    static void forceRelay();

    /// The address of a TMDB image at `size`; a path that is already an address ("http…") is
    /// kept whole. None for an absent or empty path, or a text that is no address.
    [[nodiscard]] static std::optional<QUrl> imageURL(const std::optional<QString>& path, const ImageSize& size,
        const QString& imageBase = TMDBFields::DefaultImageBase);

    // Titles, seasons and lists.
    [[nodiscard]] QCoro::Task<Result<TMDBMovieDetail, HTTPError>> movie(qint64 id) const;
    [[nodiscard]] QCoro::Task<Result<TMDBTVDetail, HTTPError>> series(qint64 id) const;
    [[nodiscard]] QCoro::Task<Result<TMDBSeasonDetail, HTTPError>> season(qint64 seriesID, qint64 season) const;
    [[nodiscard]] QCoro::Task<Result<QList<TMDBMovieSummary>, HTTPError>> searchMovies(
        const QString& query, std::optional<qint64> year, qint64 page) const;
    [[nodiscard]] QCoro::Task<Result<QList<TMDBTVSummary>, HTTPError>> searchSeries(
        const QString& query, std::optional<qint64> year, qint64 page) const;
    [[nodiscard]] QCoro::Task<Result<QList<TMDBMovieSummary>, HTTPError>> trendingMovies(qint64 page) const;
    [[nodiscard]] QCoro::Task<Result<QList<TMDBTVSummary>, HTTPError>> trendingSeries(qint64 page) const;
    [[nodiscard]] QCoro::Task<Result<QList<TMDBMovieSummary>, HTTPError>> popularMovies(qint64 page) const;
    [[nodiscard]] QCoro::Task<Result<QList<TMDBTVSummary>, HTTPError>> popularSeries(qint64 page) const;
    [[nodiscard]] QCoro::Task<Result<QList<TMDBMovieSummary>, HTTPError>> topRatedMovies(qint64 page) const;
    [[nodiscard]] QCoro::Task<Result<QList<TMDBTVSummary>, HTTPError>> topRatedSeries(qint64 page) const;
    [[nodiscard]] QCoro::Task<Result<QList<TMDBMovieSummary>, HTTPError>> moviesInGenre(
        qint64 genreID, qint64 page) const;
    [[nodiscard]] QCoro::Task<Result<QList<TMDBTVSummary>, HTTPError>> seriesInGenre(qint64 genreID, qint64 page) const;
    [[nodiscard]] QCoro::Task<Result<QList<TMDBMovieSummary>, HTTPError>> recommendationsForMovie(
        qint64 movieID, qint64 page) const;
    [[nodiscard]] QCoro::Task<Result<QList<TMDBTVSummary>, HTTPError>> recommendationsForSeries(
        qint64 seriesID, qint64 page) const;
    [[nodiscard]] QCoro::Task<Result<QList<TMDBMovieSummary>, HTTPError>> similarToMovie(qint64 movieID) const;
    [[nodiscard]] QCoro::Task<Result<QList<TMDBTVSummary>, HTTPError>> similarToSeries(qint64 seriesID) const;
    /// The English overview, for a title that has none in the metadata language. An address that
    /// cannot be built answers none rather than failing.
    [[nodiscard]] QCoro::Task<Result<std::optional<QString>, HTTPError>> movieOverviewFallback(qint64 id) const;
    [[nodiscard]] QCoro::Task<Result<std::optional<QString>, HTTPError>> seriesOverviewFallback(qint64 id) const;

    // People, reviews, genres, discover and the key test.
    [[nodiscard]] QCoro::Task<Result<QList<TMDBReview>, HTTPError>> reviews(MediaKind kind, qint64 tmdbID) const;
    [[nodiscard]] QCoro::Task<Result<QList<TMDBGenre>, HTTPError>> genres(MediaKind kind) const;
    /// People with a name, most popular first (equal popularities keep TMDB's order).
    [[nodiscard]] QCoro::Task<Result<QList<PersonHit>, HTTPError>> searchPeople(const QString& query) const;
    [[nodiscard]] QCoro::Task<Result<Filmography, HTTPError>> filmography(qint64 personID) const;
    /// Popular titles in any of `genreIDs`; an empty list asks nothing.
    [[nodiscard]] QCoro::Task<Result<QList<MetadataCandidate>, HTTPError>> discover(
        MediaKind kind, QList<qint64> genreIDs, qint64 page) const;
    /// Whether TMDB accepts the user's key: always asked of TMDB itself with that key, never of
    /// the relay, whose answer would tell nothing about the key. A blank key is `missingKey`.
    [[nodiscard]] QCoro::Task<Result<bool, HTTPError>> validateKey() const;

    /// Direct when the user has a key and the relay switch is off; read once per request, so the
    /// key and the host of one request always agree.
    [[nodiscard]] bool isDirect() const;
    /// The address and headers of a request for `path`: "language", the key in direct mode, then
    /// the operation's own items (which replace a starting item of the same name).
    [[nodiscard]] Result<Request, HTTPError> request(const QString& path, const Query& items) const;
    [[nodiscard]] Result<Request, HTTPError> directRequest(const QString& path, const Query& items) const;
    [[nodiscard]] Result<Request, HTTPError> relayRequest(const QString& path, const Query& items) const;
};
