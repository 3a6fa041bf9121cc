#pragma once

#include "Services/Metadata/TMDBRecords.h"

// Answers whose outer shape serves one TMDB operation only, grouped under the operation's name.
// The operation turns them into the records the rest of the program sees.

/// The people search.
namespace TMDBSearchPeople {

struct Hit
{
    qint64 id = 0;
    std::optional<QString> name;
    std::optional<QString> profilePath;
    std::optional<double> popularity;
    std::optional<QString> knownForDepartment;

    bool operator==(const Hit&) const = default;
};

/// Without "results" the search simply found nobody. Of a page longer than TMDB's 20 people,
/// the first `MostResults` are kept.
struct Response
{
    static constexpr qsizetype MostResults = 100;

    std::optional<QList<Hit>> results;

    bool operator==(const Response&) const = default;
};

void readFields(StrictJson::FieldReader& in, Hit& out);
void readFields(StrictJson::FieldReader& in, Response& out);

} // namespace TMDBSearchPeople

/// A person's filmography: the person's details and combined credits.
namespace TMDBFilmography {

struct Detail
{
    std::optional<QString> name;
    std::optional<QString> biography;
    std::optional<QString> profilePath;

    bool operator==(const Detail&) const = default;
};

/// One acting credit; a film uses title and releaseDate, a series name and firstAirDate.
struct Credit
{
    qint64 id = 0;
    std::optional<QString> title;
    std::optional<QString> name;
    std::optional<QString> character;
    std::optional<QString> posterPath;
    std::optional<QString> releaseDate;
    std::optional<QString> firstAirDate;
    std::optional<QString> mediaType;
    std::optional<double> popularity;

    bool operator==(const Credit&) const = default;
};

/// Only acting credits are read; crew work never reaches the filmography. Of a longer list, the
/// `MostCredits` most recent (the order the screens show them in: year, then popularity) are kept,
/// in TMDB's order: the most prolific actors have a few hundred.
struct Credits
{
    static constexpr qsizetype MostCredits = 1'000;

    std::optional<QList<Credit>> cast;

    bool operator==(const Credits&) const = default;
};

void readFields(StrictJson::FieldReader& in, Detail& out);
void readFields(StrictJson::FieldReader& in, Credit& out);
void readFields(StrictJson::FieldReader& in, Credits& out);

} // namespace TMDBFilmography

/// A title's reviews.
namespace TMDBReviews {

struct Response
{
    QList<TMDBReview> results;

    bool operator==(const Response&) const = default;
};

void readFields(StrictJson::FieldReader& in, Response& out);

} // namespace TMDBReviews

/// The genre list of films or of series.
namespace TMDBGenres {

struct Response
{
    QList<TMDBGenre> genres;

    bool operator==(const Response&) const = default;
};

void readFields(StrictJson::FieldReader& in, Response& out);

} // namespace TMDBGenres

/// The key check: an answer that decodes means the key was accepted.
namespace TMDBValidateKey {

struct Configuration
{
    struct Images
    {
        std::optional<QString> secureBaseUrl;

        bool operator==(const Images&) const = default;
    };

    std::optional<Images> images;

    bool operator==(const Configuration&) const = default;
};

void readFields(StrictJson::FieldReader& in, Configuration::Images& out);
void readFields(StrictJson::FieldReader& in, Configuration& out);

} // namespace TMDBValidateKey
