/*
 * Turns TMDB's JSON answers into the program's records, with one `readFields` overload for each
 * record type. The reader is handed a type, such as `TMDBCredits` inside a film's details, and
 * that type's overload fills the nested record, so a detail answer is decoded from the outside in.
 * Texts pass through an `AnswerBounds` helper chosen by their role, and lists are limited in the
 * call that reads them. The overloads share no state, and each writes only to the record it is
 * given. Once the lists are decoded, `TMDBAlternativeTitles::all` merges two of them into one list
 * of names.
 */
#include "Services/Metadata/TMDBRecords.h"

#include "Services/Metadata/AnswerBounds.h"

// Fields are read in declaration order: the first fault decides which error is reported. Texts and
// lists are cut to what a screen shows as they are read (`AnswerBounds`).

using namespace Qt::Literals::StringLiterals;
using StrictJson::FieldReader;

namespace {

// `optionalFirst` limits how many codes are kept but not how long each one is, so the texts inside
// the list need this second pass. The list is taken by value and shortened in place, which leaves
// the number and order of the codes unchanged.
std::optional<QList<QString>> countryCodes(std::optional<QList<QString>> codes)
{
    // A missing list stays missing and an empty one stays empty, so callers can still tell the two
    // apart.
    if (codes) {
        for (QString& code : *codes)
            code = AnswerBounds::cut(code, AnswerBounds::CodeLength);
    }
    return codes;
}

} // namespace

// Only the id is required: a film without a title or poster is still kept, with those fields
// unset. A film without an id refuses the whole page it came in, even if the other 19 are sound.
void readFields(FieldReader& in, TMDBMovieSummary& out)
{
    out.id = in.required<qint64>("id"_L1);
    out.title = AnswerBounds::name(in.optional<QString>("title"_L1));
    out.originalTitle = AnswerBounds::name(in.optional<QString>("original_title"_L1));
    out.overview = AnswerBounds::summary(in.optional<QString>("overview"_L1));
    // Dates share the length limit of codes and are not parsed here, so whoever uses one must be
    // ready for a text that is not a date.
    out.releaseDate = AnswerBounds::code(in.optional<QString>("release_date"_L1));
    out.posterPath = AnswerBounds::reference(in.optional<QString>("poster_path"_L1));
    out.backdropPath = AnswerBounds::reference(in.optional<QString>("backdrop_path"_L1));
    out.voteAverage = in.optional<double>("vote_average"_L1);
    out.voteCount = in.optional<qint64>("vote_count"_L1);
    out.popularity = in.optional<double>("popularity"_L1);
}

// The series counterpart of the film summary: TMDB uses "name", "original_name" and
// "first_air_date" where a film has "title", "original_title" and "release_date".
void readFields(FieldReader& in, TMDBTVSummary& out)
{
    out.id = in.required<qint64>("id"_L1);
    out.name = AnswerBounds::name(in.optional<QString>("name"_L1));
    out.originalName = AnswerBounds::name(in.optional<QString>("original_name"_L1));
    out.overview = AnswerBounds::summary(in.optional<QString>("overview"_L1));
    out.firstAirDate = AnswerBounds::code(in.optional<QString>("first_air_date"_L1));
    out.posterPath = AnswerBounds::reference(in.optional<QString>("poster_path"_L1));
    out.backdropPath = AnswerBounds::reference(in.optional<QString>("backdrop_path"_L1));
    out.voteAverage = in.optional<double>("vote_average"_L1);
    out.voteCount = in.optional<qint64>("vote_count"_L1);
    out.popularity = in.optional<double>("popularity"_L1);
    // Two limits apply here: `FewEntries` to the number of codes, then `countryCodes` to the
    // length of each.
    out.originCountry = countryCodes(in.optionalFirst<QString>("origin_country"_L1, AnswerBounds::FewEntries));
}

// Both keys are required, so although a title may come without any genres, one nameless genre in
// its list refuses the whole title.
void readFields(FieldReader& in, TMDBGenre& out)
{
    out.id = in.required<qint64>("id"_L1);
    out.name = AnswerBounds::name(in.required<QString>("name"_L1));
}

// Serves "production_companies", "networks" and "created_by" alike, so a change here reaches all
// three. The name is required but the id is not: do not count on the id as a key.
void readFields(FieldReader& in, TMDBCompany& out)
{
    out.id = in.optional<qint64>("id"_L1);
    out.name = AnswerBounds::name(in.required<QString>("name"_L1));
}

void readFields(FieldReader& in, TMDBCastEntry& out)
{
    out.id = in.required<qint64>("id"_L1);
    out.name = AnswerBounds::name(in.required<QString>("name"_L1));
    out.character = AnswerBounds::name(in.optional<QString>("character"_L1));
    out.profilePath = AnswerBounds::reference(in.optional<QString>("profile_path"_L1));
    out.order = in.optional<qint64>("order"_L1);
}

void readFields(FieldReader& in, TMDBCrewEntry& out)
{
    out.id = in.required<qint64>("id"_L1);
    out.name = AnswerBounds::name(in.required<QString>("name"_L1));
    out.job = AnswerBounds::name(in.optional<QString>("job"_L1));
    out.department = AnswerBounds::name(in.optional<QString>("department"_L1));
}

// The first entries are kept in the order sent. Nothing here sorts the cast by its `order` field,
// so that field does not influence which entries survive the cut.
void readFields(FieldReader& in, TMDBCredits& out)
{
    out.cast = in.optionalFirst<TMDBCastEntry>("cast"_L1, AnswerBounds::CastEntries);
    out.crew = in.optionalFirst<TMDBCrewEntry>("crew"_L1, AnswerBounds::CrewEntries);
}

void readFields(FieldReader& in, TMDBVideo& out)
{
    out.key = AnswerBounds::reference(in.optional<QString>("key"_L1));
    out.site = AnswerBounds::code(in.optional<QString>("site"_L1));
    out.type = AnswerBounds::code(in.optional<QString>("type"_L1));
    out.name = AnswerBounds::name(in.optional<QString>("name"_L1));
    out.official = in.optional<bool>("official"_L1);
    out.iso6391 = AnswerBounds::code(in.optional<QString>("iso_639_1"_L1));
}

void readFields(FieldReader& in, TMDBVideos& out)
{
    // Videos borrow the limit of the cast list: changing `CastEntries` changes both.
    out.results = in.optionalFirst<TMDBVideo>("results"_L1, AnswerBounds::CastEntries);
}

void readFields(FieldReader& in, TMDBExternalIDs& out)
{
    out.imdbId = AnswerBounds::reference(in.optional<QString>("imdb_id"_L1));
}

void readFields(FieldReader& in, TMDBReleaseDateEntry& out)
{
    out.certification = AnswerBounds::code(in.optional<QString>("certification"_L1));
    out.type = in.optional<qint64>("type"_L1);
}

void readFields(FieldReader& in, TMDBReleaseDateCountry& out)
{
    out.iso31661 = AnswerBounds::code(in.optional<QString>("iso_3166_1"_L1));
    // This "release_dates" is a list inside one country, whereas the key of the same name in a
    // film's details holds the object with all countries. The limits multiply: a film keeps at
    // most `CountryEntries` times `FewEntries` releases.
    out.releaseDates = in.optionalFirst<TMDBReleaseDateEntry>("release_dates"_L1, AnswerBounds::FewEntries);
}

void readFields(FieldReader& in, TMDBReleaseDates& out)
{
    out.results = in.optionalFirst<TMDBReleaseDateCountry>("results"_L1, AnswerBounds::CountryEntries);
}

void readFields(FieldReader& in, TMDBContentRating& out)
{
    out.iso31661 = AnswerBounds::code(in.optional<QString>("iso_3166_1"_L1));
    out.rating = AnswerBounds::code(in.optional<QString>("rating"_L1));
}

void readFields(FieldReader& in, TMDBContentRatings& out)
{
    out.results = in.optionalFirst<TMDBContentRating>("results"_L1, AnswerBounds::CountryEntries);
}

void readFields(FieldReader& in, TMDBAlternativeTitle& out)
{
    out.iso31661 = AnswerBounds::code(in.optional<QString>("iso_3166_1"_L1));
    out.title = AnswerBounds::name(in.optional<QString>("title"_L1));
}

// One record serves films and series, so both keys are tried and the one not sent stays unset.
// Each list has its own limit.
void readFields(FieldReader& in, TMDBAlternativeTitles& out)
{
    out.titles = in.optionalFirst<TMDBAlternativeTitle>("titles"_L1, AnswerBounds::CountryEntries);
    out.results = in.optionalFirst<TMDBAlternativeTitle>("results"_L1, AnswerBounds::CountryEntries);
}

// Blank and missing titles are skipped, and a repeated one keeps its first place. The comparison
// is exact and the text is stored untrimmed: "Alien", " ", "alien", "Alien" gives "Alien",
// "alien".
QStringList TMDBAlternativeTitles::all() const
{
    QStringList names;
    // The order in the braces is the order of the result: `titles` first, then `results`. The
    // braces copy both lists, which is cheap because `QList` shares its data until it is written
    // to.
    for (const auto& list : { titles, results }) {
        for (const TMDBAlternativeTitle& entry : list.value_or(QList<TMDBAlternativeTitle>())) {
            // The test for a present title must come first, since the later ones dereference it.
            if (entry.title && !entry.title->trimmed().isEmpty() && !names.contains(*entry.title))
                names.append(*entry.title);
        }
    }
    return names;
}

void readFields(FieldReader& in, TMDBMovieDetail& out)
{
    out.id = in.required<qint64>("id"_L1);
    out.title = AnswerBounds::name(in.optional<QString>("title"_L1));
    out.originalTitle = AnswerBounds::name(in.optional<QString>("original_title"_L1));
    out.overview = AnswerBounds::summary(in.optional<QString>("overview"_L1));
    out.tagline = AnswerBounds::summary(in.optional<QString>("tagline"_L1));
    out.runtime = in.optional<qint64>("runtime"_L1);
    out.releaseDate = AnswerBounds::code(in.optional<QString>("release_date"_L1));
    out.posterPath = AnswerBounds::reference(in.optional<QString>("poster_path"_L1));
    out.backdropPath = AnswerBounds::reference(in.optional<QString>("backdrop_path"_L1));
    out.genres = in.optionalFirst<TMDBGenre>("genres"_L1, AnswerBounds::FewEntries);
    out.voteAverage = in.optional<double>("vote_average"_L1);
    out.voteCount = in.optional<qint64>("vote_count"_L1);
    out.imdbId = AnswerBounds::reference(in.optional<QString>("imdb_id"_L1));
    out.status = AnswerBounds::code(in.optional<QString>("status"_L1));
    out.originalLanguage = AnswerBounds::code(in.optional<QString>("original_language"_L1));
    out.productionCompanies = in.optionalFirst<TMDBCompany>("production_companies"_L1, AnswerBounds::FewEntries);
    // These nested records may each be absent without harm. When one is present its own required
    // fields count: a cast entry without a name refuses the whole film.
    out.credits = in.optional<TMDBCredits>("credits"_L1);
    out.videos = in.optional<TMDBVideos>("videos"_L1);
    out.releaseDates = in.optional<TMDBReleaseDates>("release_dates"_L1);
    out.externalIds = in.optional<TMDBExternalIDs>("external_ids"_L1);
    out.alternativeTitles = in.optional<TMDBAlternativeTitles>("alternative_titles"_L1);
}

void readFields(FieldReader& in, TMDBSeasonSummary& out)
{
    out.id = in.optional<qint64>("id"_L1);
    out.seasonNumber = in.optional<qint64>("season_number"_L1);
    out.name = AnswerBounds::name(in.optional<QString>("name"_L1));
    out.overview = AnswerBounds::summary(in.optional<QString>("overview"_L1));
    out.airDate = AnswerBounds::code(in.optional<QString>("air_date"_L1));
    out.posterPath = AnswerBounds::reference(in.optional<QString>("poster_path"_L1));
    out.episodeCount = in.optional<qint64>("episode_count"_L1);
}

void readFields(FieldReader& in, TMDBTVDetail& out)
{
    out.id = in.required<qint64>("id"_L1);
    out.name = AnswerBounds::name(in.optional<QString>("name"_L1));
    out.originalName = AnswerBounds::name(in.optional<QString>("original_name"_L1));
    out.overview = AnswerBounds::summary(in.optional<QString>("overview"_L1));
    out.tagline = AnswerBounds::summary(in.optional<QString>("tagline"_L1));
    out.firstAirDate = AnswerBounds::code(in.optional<QString>("first_air_date"_L1));
    out.lastAirDate = AnswerBounds::code(in.optional<QString>("last_air_date"_L1));
    // Plain numbers need no text limit, only one on their count.
    out.episodeRunTime = in.optionalFirst<qint64>("episode_run_time"_L1, AnswerBounds::FewEntries);
    out.posterPath = AnswerBounds::reference(in.optional<QString>("poster_path"_L1));
    out.backdropPath = AnswerBounds::reference(in.optional<QString>("backdrop_path"_L1));
    out.genres = in.optionalFirst<TMDBGenre>("genres"_L1, AnswerBounds::FewEntries);
    out.voteAverage = in.optional<double>("vote_average"_L1);
    out.voteCount = in.optional<qint64>("vote_count"_L1);
    out.status = AnswerBounds::code(in.optional<QString>("status"_L1));
    out.originalLanguage = AnswerBounds::code(in.optional<QString>("original_language"_L1));
    // The totals are read as sent and not compared with the `seasons` list, which may be shorter
    // after its cut.
    out.numberOfSeasons = in.optional<qint64>("number_of_seasons"_L1);
    out.numberOfEpisodes = in.optional<qint64>("number_of_episodes"_L1);
    // Creators are read as `TMDBCompany`, so only their id and name are kept.
    out.createdBy = in.optionalFirst<TMDBCompany>("created_by"_L1, AnswerBounds::FewEntries);
    out.networks = in.optionalFirst<TMDBCompany>("networks"_L1, AnswerBounds::FewEntries);
    out.productionCompanies = in.optionalFirst<TMDBCompany>("production_companies"_L1, AnswerBounds::FewEntries);
    // Seasons share their limit with the episodes of a season.
    out.seasons = in.optionalFirst<TMDBSeasonSummary>("seasons"_L1, AnswerBounds::EpisodeEntries);
    out.credits = in.optional<TMDBCredits>("credits"_L1);
    out.videos = in.optional<TMDBVideos>("videos"_L1);
    out.externalIds = in.optional<TMDBExternalIDs>("external_ids"_L1);
    out.contentRatings = in.optional<TMDBContentRatings>("content_ratings"_L1);
    out.alternativeTitles = in.optional<TMDBAlternativeTitles>("alternative_titles"_L1);
    out.originCountry = countryCodes(in.optionalFirst<QString>("origin_country"_L1, AnswerBounds::FewEntries));
}

// No field is required, so one sparse episode does not cost the season. Callers must handle an
// episode without an id or number.
void readFields(FieldReader& in, TMDBEpisode& out)
{
    out.id = in.optional<qint64>("id"_L1);
    out.name = AnswerBounds::name(in.optional<QString>("name"_L1));
    out.overview = AnswerBounds::summary(in.optional<QString>("overview"_L1));
    out.episodeNumber = in.optional<qint64>("episode_number"_L1);
    out.seasonNumber = in.optional<qint64>("season_number"_L1);
    out.stillPath = AnswerBounds::reference(in.optional<QString>("still_path"_L1));
    out.airDate = AnswerBounds::code(in.optional<QString>("air_date"_L1));
    out.voteAverage = in.optional<double>("vote_average"_L1);
    out.runtime = in.optional<qint64>("runtime"_L1);
}

void readFields(FieldReader& in, TMDBSeasonDetail& out)
{
    out.id = in.optional<qint64>("id"_L1);
    out.name = AnswerBounds::name(in.optional<QString>("name"_L1));
    out.overview = AnswerBounds::summary(in.optional<QString>("overview"_L1));
    out.airDate = AnswerBounds::code(in.optional<QString>("air_date"_L1));
    out.posterPath = AnswerBounds::reference(in.optional<QString>("poster_path"_L1));
    out.seasonNumber = in.optional<qint64>("season_number"_L1);
    out.episodes = in.optionalFirst<TMDBEpisode>("episodes"_L1, AnswerBounds::EpisodeEntries);
}

// The reader needs this overload for the nested type when `TMDBReview` asks for "author_details".
// The rating is taken as sent, with no range check.
void readFields(FieldReader& in, TMDBReview::AuthorDetails& out)
{
    out.rating = in.optional<double>("rating"_L1);
    out.avatarPath = AnswerBounds::reference(in.optional<QString>("avatar_path"_L1));
}

void readFields(FieldReader& in, TMDBReview& out)
{
    // A review's id is a text, unlike the numeric ids of the other records, so it is also subject
    // to a length limit.
    out.id = AnswerBounds::name(in.required<QString>("id"_L1));
    out.author = AnswerBounds::name(in.optional<QString>("author"_L1));
    // The only text read with the `article` limit; overviews and taglines use `summary`.
    out.content = AnswerBounds::article(in.optional<QString>("content"_L1));
    out.createdAt = AnswerBounds::code(in.optional<QString>("created_at"_L1));
    out.authorDetails = in.optional<TMDBReview::AuthorDetails>("author_details"_L1);
}
