#include "Services/Metadata/TMDBOperationRecords.h"

using namespace Qt::Literals::StringLiterals;
using StrictJson::FieldReader;

namespace TMDBSearchPeople {

void readFields(FieldReader& in, Hit& out)
{
    out.id = in.required<qint64>("id"_L1);
    out.name = in.optional<QString>("name"_L1);
    out.profilePath = in.optional<QString>("profile_path"_L1);
    out.popularity = in.optional<double>("popularity"_L1);
    out.knownForDepartment = in.optional<QString>("known_for_department"_L1);
}

void readFields(FieldReader& in, Response& out)
{
    out.results = in.optional<QList<Hit>>("results"_L1);
}

} // namespace TMDBSearchPeople

namespace TMDBFilmography {

void readFields(FieldReader& in, Detail& out)
{
    out.name = in.optional<QString>("name"_L1);
    out.biography = in.optional<QString>("biography"_L1);
    out.profilePath = in.optional<QString>("profile_path"_L1);
}

void readFields(FieldReader& in, Credit& out)
{
    out.id = in.required<qint64>("id"_L1);
    out.title = in.optional<QString>("title"_L1);
    out.name = in.optional<QString>("name"_L1);
    out.character = in.optional<QString>("character"_L1);
    out.posterPath = in.optional<QString>("poster_path"_L1);
    out.releaseDate = in.optional<QString>("release_date"_L1);
    out.firstAirDate = in.optional<QString>("first_air_date"_L1);
    out.mediaType = in.optional<QString>("media_type"_L1);
    out.popularity = in.optional<double>("popularity"_L1);
}

void readFields(FieldReader& in, Credits& out)
{
    out.cast = in.optional<QList<Credit>>("cast"_L1);
}

} // namespace TMDBFilmography

namespace TMDBReviews {

void readFields(FieldReader& in, Response& out)
{
    out.results = in.required<QList<TMDBReview>>("results"_L1);
}

} // namespace TMDBReviews

namespace TMDBGenres {

void readFields(FieldReader& in, Response& out)
{
    out.genres = in.required<QList<TMDBGenre>>("genres"_L1);
}

} // namespace TMDBGenres

namespace TMDBValidateKey {

void readFields(FieldReader& in, Configuration::Images& out)
{
    out.secureBaseUrl = in.optional<QString>("secure_base_url"_L1);
}

void readFields(FieldReader& in, Configuration& out)
{
    out.images = in.optional<Configuration::Images>("images"_L1);
}

} // namespace TMDBValidateKey
