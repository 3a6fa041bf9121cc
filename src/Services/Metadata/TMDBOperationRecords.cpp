#include "Services/Metadata/TMDBOperationRecords.h"

#include "Services/Metadata/AnswerBounds.h"
#include "Services/Metadata/TMDBFields.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using StrictJson::FieldReader;

namespace {

/// The `count` most recent credits, in their order.
QList<TMDBFilmography::Credit> newestCredits(QList<TMDBFilmography::Credit> credits, qsizetype count)
{
    if (credits.size() <= count)
        return credits;
    // Year, popularity, then TMDB's order (as minus the place): one answer always keeps the same credits.
    using Key = std::tuple<qint64, double, qsizetype>;
    std::vector<Key> keys;
    keys.reserve(credits.size());
    for (qsizetype i = 0; i < credits.size(); ++i) {
        const TMDBFilmography::Credit& credit = credits.at(i);
        const std::optional<QString>& date = credit.releaseDate ? credit.releaseDate : credit.firstAirDate;
        keys.emplace_back(TMDBFields::year(date).value_or(0), credit.popularity.value_or(0), -i);
    }
    std::nth_element(keys.begin(), keys.begin() + count, keys.end(), std::greater<>());
    keys.resize(count);
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return std::get<2>(a) > std::get<2>(b); });
    QList<TMDBFilmography::Credit> kept;
    kept.reserve(count);
    for (const Key& key : keys)
        kept.append(std::move(credits[-std::get<2>(key)]));
    return kept;
}

} // namespace

namespace TMDBSearchPeople {

void readFields(FieldReader& in, Hit& out)
{
    out.id = in.required<qint64>("id"_L1);
    out.name = AnswerBounds::name(in.optional<QString>("name"_L1));
    out.profilePath = AnswerBounds::reference(in.optional<QString>("profile_path"_L1));
    out.popularity = in.optional<double>("popularity"_L1);
    out.knownForDepartment = AnswerBounds::code(in.optional<QString>("known_for_department"_L1));
}

void readFields(FieldReader& in, Response& out)
{
    out.results = in.optionalFirst<Hit>("results"_L1, Response::MostResults);
}

} // namespace TMDBSearchPeople

namespace TMDBFilmography {

void readFields(FieldReader& in, Detail& out)
{
    out.name = AnswerBounds::name(in.optional<QString>("name"_L1));
    out.biography = AnswerBounds::article(in.optional<QString>("biography"_L1));
    out.profilePath = AnswerBounds::reference(in.optional<QString>("profile_path"_L1));
}

void readFields(FieldReader& in, Credit& out)
{
    out.id = in.required<qint64>("id"_L1);
    out.title = AnswerBounds::name(in.optional<QString>("title"_L1));
    out.name = AnswerBounds::name(in.optional<QString>("name"_L1));
    out.character = AnswerBounds::name(in.optional<QString>("character"_L1));
    out.posterPath = AnswerBounds::reference(in.optional<QString>("poster_path"_L1));
    out.releaseDate = AnswerBounds::code(in.optional<QString>("release_date"_L1));
    out.firstAirDate = AnswerBounds::code(in.optional<QString>("first_air_date"_L1));
    out.mediaType = AnswerBounds::code(in.optional<QString>("media_type"_L1));
    out.popularity = in.optional<double>("popularity"_L1);
}

void readFields(FieldReader& in, Credits& out)
{
    out.cast = in.optional<QList<Credit>>("cast"_L1);
    if (out.cast)
        out.cast = newestCredits(std::move(*out.cast), Credits::MostCredits);
}

} // namespace TMDBFilmography

namespace TMDBReviews {

void readFields(FieldReader& in, Response& out)
{
    out.results = in.requiredFirst<TMDBReview>("results"_L1, AnswerBounds::FewEntries);
}

} // namespace TMDBReviews

namespace TMDBGenres {

void readFields(FieldReader& in, Response& out)
{
    out.genres = in.requiredFirst<TMDBGenre>("genres"_L1, AnswerBounds::FewEntries);
}

} // namespace TMDBGenres

namespace TMDBValidateKey {

void readFields(FieldReader& in, Configuration::Images& out)
{
    out.secureBaseUrl = AnswerBounds::reference(in.optional<QString>("secure_base_url"_L1));
}

void readFields(FieldReader& in, Configuration& out)
{
    out.images = in.optional<Configuration::Images>("images"_L1);
}

} // namespace TMDBValidateKey
