#pragma once

#include "Models/StrictJson.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// TMDB's answers (API version 3) as the program reads them, directly or through the backend's
// relay. Each record is decoded strictly by its `readFields` (keys in TMDB's snake case): a
// required field missing, null or mistyped refuses the whole answer. Dates and image paths stay
// the texts TMDB sends.

/// One page of a search or list, over `TMDBMovieSummary` or `TMDBTVSummary`.
template <typename Item> struct TMDBSearchResponse
{
    /// TMDB's pages hold 20 items: the first ones of a longer page are kept, up to this many.
    static constexpr qsizetype MostResults = 100;

    std::optional<qint64> page;
    QList<Item> results;
    std::optional<qint64> totalResults;

    bool operator==(const TMDBSearchResponse&) const = default;
};

/// One film in a page.
struct TMDBMovieSummary
{
    qint64 id = 0;
    std::optional<QString> title;
    std::optional<QString> originalTitle;
    std::optional<QString> overview;
    std::optional<QString> releaseDate;
    std::optional<QString> posterPath;
    std::optional<QString> backdropPath;
    std::optional<double> voteAverage;
    std::optional<qint64> voteCount;
    std::optional<double> popularity;

    bool operator==(const TMDBMovieSummary&) const = default;
};

/// One series in a page.
struct TMDBTVSummary
{
    qint64 id = 0;
    std::optional<QString> name;
    std::optional<QString> originalName;
    std::optional<QString> overview;
    std::optional<QString> firstAirDate;
    std::optional<QString> posterPath;
    std::optional<QString> backdropPath;
    std::optional<double> voteAverage;
    std::optional<qint64> voteCount;
    std::optional<double> popularity;
    std::optional<QList<QString>> originCountry; ///< ISO 3166-1 codes

    bool operator==(const TMDBTVSummary&) const = default;
};

/// A TMDB genre; equal and hashed over id then name, identified by its id in lists.
struct TMDBGenre
{
    qint64 id = 0;
    QString name;

    /// The name of the icon that stands for the genre in the genre screens.
    [[nodiscard]] QString symbol() const;

    bool operator==(const TMDBGenre&) const = default;
};

[[nodiscard]] inline size_t qHash(const TMDBGenre& genre, size_t seed = 0)
{
    return qHashMulti(seed, genre.id, genre.name);
}

/// A production company, a network or a series' creator.
struct TMDBCompany
{
    std::optional<qint64> id;
    QString name;

    bool operator==(const TMDBCompany&) const = default;
};

struct TMDBCastEntry
{
    qint64 id = 0;
    QString name;
    std::optional<QString> character;
    std::optional<QString> profilePath;
    std::optional<qint64> order;

    bool operator==(const TMDBCastEntry&) const = default;
};

struct TMDBCrewEntry
{
    qint64 id = 0;
    QString name;
    std::optional<QString> job;
    std::optional<QString> department;

    bool operator==(const TMDBCrewEntry&) const = default;
};

struct TMDBCredits
{
    std::optional<QList<TMDBCastEntry>> cast;
    std::optional<QList<TMDBCrewEntry>> crew;

    bool operator==(const TMDBCredits&) const = default;
};

/// One video of a title on a video site.
struct TMDBVideo
{
    std::optional<QString> key;
    std::optional<QString> site;
    std::optional<QString> type;
    std::optional<QString> name;
    std::optional<bool> official;
    std::optional<QString> iso6391;

    bool operator==(const TMDBVideo&) const = default;
};

struct TMDBVideos
{
    std::optional<QList<TMDBVideo>> results;

    bool operator==(const TMDBVideos&) const = default;
};

struct TMDBExternalIDs
{
    std::optional<QString> imdbId;

    bool operator==(const TMDBExternalIDs&) const = default;
};

/// One release of a film in a country.
struct TMDBReleaseDateEntry
{
    std::optional<QString> certification;
    std::optional<qint64> type;

    bool operator==(const TMDBReleaseDateEntry&) const = default;
};

struct TMDBReleaseDateCountry
{
    std::optional<QString> iso31661;
    std::optional<QList<TMDBReleaseDateEntry>> releaseDates;

    bool operator==(const TMDBReleaseDateCountry&) const = default;
};

struct TMDBReleaseDates
{
    std::optional<QList<TMDBReleaseDateCountry>> results;

    bool operator==(const TMDBReleaseDates&) const = default;
};

/// A series' age rating in one country.
struct TMDBContentRating
{
    std::optional<QString> iso31661;
    std::optional<QString> rating;

    bool operator==(const TMDBContentRating&) const = default;
};

struct TMDBContentRatings
{
    std::optional<QList<TMDBContentRating>> results;

    bool operator==(const TMDBContentRatings&) const = default;
};

/// Another title a film or a series is known by, in one country.
struct TMDBAlternativeTitle
{
    std::optional<QString> iso31661;
    std::optional<QString> title;

    bool operator==(const TMDBAlternativeTitle&) const = default;
};

/// A film's other titles come under "titles", a series' under "results".
struct TMDBAlternativeTitles
{
    std::optional<QList<TMDBAlternativeTitle>> titles;
    std::optional<QList<TMDBAlternativeTitle>> results;

    /// Every title, whichever list held it.
    [[nodiscard]] QStringList all() const;

    bool operator==(const TMDBAlternativeTitles&) const = default;
};

/// One film with its appended credits, videos, release dates and external ids.
struct TMDBMovieDetail
{
    qint64 id = 0;
    std::optional<QString> title;
    std::optional<QString> originalTitle;
    std::optional<QString> overview;
    std::optional<QString> tagline;
    std::optional<qint64> runtime; ///< minutes
    std::optional<QString> releaseDate;
    std::optional<QString> posterPath;
    std::optional<QString> backdropPath;
    std::optional<QList<TMDBGenre>> genres;
    std::optional<double> voteAverage;
    std::optional<qint64> voteCount;
    std::optional<QString> imdbId;
    std::optional<QString> status;
    std::optional<QString> originalLanguage;
    std::optional<QList<TMDBCompany>> productionCompanies;
    std::optional<TMDBCredits> credits;
    std::optional<TMDBVideos> videos;
    std::optional<TMDBReleaseDates> releaseDates;
    std::optional<TMDBExternalIDs> externalIds;
    std::optional<TMDBAlternativeTitles> alternativeTitles;

    bool operator==(const TMDBMovieDetail&) const = default;
};

/// One season as a series' details list it.
struct TMDBSeasonSummary
{
    std::optional<qint64> id;
    std::optional<qint64> seasonNumber;
    std::optional<QString> name;
    std::optional<QString> overview;
    std::optional<QString> airDate;
    std::optional<QString> posterPath;
    std::optional<qint64> episodeCount;

    bool operator==(const TMDBSeasonSummary&) const = default;
};

/// One series with its appended credits, videos, external ids and content ratings.
struct TMDBTVDetail
{
    qint64 id = 0;
    std::optional<QString> name;
    std::optional<QString> originalName;
    std::optional<QString> overview;
    std::optional<QString> tagline;
    std::optional<QString> firstAirDate;
    std::optional<QString> lastAirDate;
    std::optional<QList<qint64>> episodeRunTime; ///< minutes
    std::optional<QString> posterPath;
    std::optional<QString> backdropPath;
    std::optional<QList<TMDBGenre>> genres;
    std::optional<double> voteAverage;
    std::optional<qint64> voteCount;
    std::optional<QString> status;
    std::optional<QString> originalLanguage;
    std::optional<qint64> numberOfSeasons;
    std::optional<qint64> numberOfEpisodes;
    std::optional<QList<TMDBCompany>> createdBy;
    std::optional<QList<TMDBCompany>> networks;
    std::optional<QList<TMDBCompany>> productionCompanies;
    std::optional<QList<TMDBSeasonSummary>> seasons;
    std::optional<TMDBCredits> credits;
    std::optional<TMDBVideos> videos;
    std::optional<TMDBExternalIDs> externalIds;
    std::optional<TMDBContentRatings> contentRatings;
    std::optional<TMDBAlternativeTitles> alternativeTitles;
    std::optional<QList<QString>> originCountry; ///< ISO 3166-1 codes

    bool operator==(const TMDBTVDetail&) const = default;
};

struct TMDBEpisode
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> overview;
    std::optional<qint64> episodeNumber;
    std::optional<qint64> seasonNumber;
    std::optional<QString> stillPath;
    std::optional<QString> airDate;
    std::optional<double> voteAverage;
    std::optional<qint64> runtime; ///< minutes

    bool operator==(const TMDBEpisode&) const = default;
};

/// One season with its episodes.
struct TMDBSeasonDetail
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> overview;
    std::optional<QString> airDate;
    std::optional<QString> posterPath;
    std::optional<qint64> seasonNumber;
    std::optional<QList<TMDBEpisode>> episodes;

    bool operator==(const TMDBSeasonDetail&) const = default;
};

/// One audience review; identified by its id (a text).
struct TMDBReview
{
    struct AuthorDetails
    {
        std::optional<double> rating;
        std::optional<QString> avatarPath;

        bool operator==(const AuthorDetails&) const = default;
    };

    QString id;
    std::optional<QString> author;
    std::optional<QString> content;
    std::optional<QString> createdAt;
    std::optional<AuthorDetails> authorDetails;

    bool operator==(const TMDBReview&) const = default;
};

template <typename Item> void readFields(StrictJson::FieldReader& in, TMDBSearchResponse<Item>& out)
{
    out.page = in.optional<qint64>(QLatin1StringView("page"));
    out.results = in.requiredFirst<Item>(QLatin1StringView("results"), TMDBSearchResponse<Item>::MostResults);
    out.totalResults = in.optional<qint64>(QLatin1StringView("total_results"));
}

void readFields(StrictJson::FieldReader& in, TMDBMovieSummary& out);
void readFields(StrictJson::FieldReader& in, TMDBTVSummary& out);
void readFields(StrictJson::FieldReader& in, TMDBGenre& out);
void readFields(StrictJson::FieldReader& in, TMDBCompany& out);
void readFields(StrictJson::FieldReader& in, TMDBCastEntry& out);
void readFields(StrictJson::FieldReader& in, TMDBCrewEntry& out);
void readFields(StrictJson::FieldReader& in, TMDBCredits& out);
void readFields(StrictJson::FieldReader& in, TMDBVideo& out);
void readFields(StrictJson::FieldReader& in, TMDBVideos& out);
void readFields(StrictJson::FieldReader& in, TMDBExternalIDs& out);
void readFields(StrictJson::FieldReader& in, TMDBReleaseDateEntry& out);
void readFields(StrictJson::FieldReader& in, TMDBReleaseDateCountry& out);
void readFields(StrictJson::FieldReader& in, TMDBReleaseDates& out);
void readFields(StrictJson::FieldReader& in, TMDBContentRating& out);
void readFields(StrictJson::FieldReader& in, TMDBContentRatings& out);
void readFields(StrictJson::FieldReader& in, TMDBAlternativeTitle& out);
void readFields(StrictJson::FieldReader& in, TMDBAlternativeTitles& out);
void readFields(StrictJson::FieldReader& in, TMDBMovieDetail& out);
void readFields(StrictJson::FieldReader& in, TMDBSeasonSummary& out);
void readFields(StrictJson::FieldReader& in, TMDBTVDetail& out);
void readFields(StrictJson::FieldReader& in, TMDBEpisode& out);
void readFields(StrictJson::FieldReader& in, TMDBSeasonDetail& out);
void readFields(StrictJson::FieldReader& in, TMDBReview::AuthorDetails& out);
void readFields(StrictJson::FieldReader& in, TMDBReview& out);
