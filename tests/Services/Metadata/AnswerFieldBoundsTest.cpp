// What the readers of metadata answers keep of each text and list, whatever the answer holds: a
// screen lays these texts out on the interface thread. One row per field of every record.
#include "Services/Metadata/AnswerBounds.h"
#include "Services/Metadata/OMDbResponse.h"
#include "Services/Metadata/TMDBFields.h"
#include "Services/Metadata/TMDBOperationRecords.h"
#include "Services/Metadata/TMDBRecords.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using Read = std::function<std::optional<QString>(const QByteArray&)>;
using Count = std::function<qsizetype(const QByteArray&)>;

// Decodes an answer, or fails the running test and gives nothing. Callers turn that nothing into a
// value of their own, so the failure recorded here is what tells a refused answer from a field
// that was left out.
template <typename Record> std::optional<Record> decoded(const QByteArray& json)
{
    Result<Record, StrictJson::Error> record = StrictJson::decode<Record>(json);
    if (!record) {
        // ADD_FAILURE records the failure and goes on, which a function returning a value needs:
        // FAIL would return void. Only the first 200 bytes are shown, because the list test sends
        // answers of more than a million.
        ADD_FAILURE() << record.error().description().toStdString() << " : " << json.left(200).toStdString();
        return std::nullopt;
    }
    // The record is moved out of the local result, which is not used again, rather than copied
    // with all its lists.
    return std::move(*record);
}

/// The field read out of the decoded record by `take`.
template <typename Record, typename Take> Read in(Take take)
{
    // `take` is captured by value because the reader outlives this call: it is stored in a table
    // at namespace scope and run later by the tests.
    return [take](const QByteArray& json) -> std::optional<QString> {
        const std::optional<Record> record = decoded<Record>(json);
        // Nothing comes back both for a refused answer and for a field the record holds as empty.
        // The conversion lets `take` return either a plain text or an optional one, and an empty
        // optional stays empty.
        return record ? std::optional<QString>(take(*record)) : std::nullopt;
    };
}

// Short form for a field of the record itself. The record type is deduced from the member pointer,
// so a row need not name it; a field inside a list or a nested record needs `in` with its type
// spelled out.
template <typename Record, typename Field> Read field(Field Record::*member)
{
    return in<Record>([member](const Record& record) { return record.*member; });
}

// What happens to a text over its bound: `cut` keeps its beginning, `wholeOrNone` drops it
// altogether, as part of a path, key or identifier would point to something else or to nothing.
enum class Kept { cut, wholeOrNone };

// One field of one record: an answer to fill, the way to read the field back, and what must be
// left of a text that is too long.
struct TextCase
{
    // Also the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores only, as GoogleTest requires.
    const char* name;
    const char* answer; ///< the answer with @ where the text goes
    Read read;
    // Counted in UTF-16 code units of the decoded text, not in bytes of the answer. A decomposed
    // "é" counts for two here, though it takes three bytes in UTF-8.
    qsizetype bound;
    // Rows that leave this out expect a cut, so a reference has to say `wholeOrNone` itself.
    Kept kept = Kept::cut;
};

// GoogleTest finds this by the type of its argument, so it must stay in the same namespace as
// `TextCase`. Without it a failure would print the raw bytes of the structure.
void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.name;
}

// Puts a text into an answer as a JSON string, quotes included: `{"name":@}` with the text ab
// becomes `{"name":"ab"}`. Nothing is escaped, so the text must hold no quote, backslash or
// control character; the tests use plain letters and accents only. Each @ in the answer is
// replaced, so a row holds just one.
QByteArray placed(const char* answer, const QString& text)
{
    return QByteArray(answer).replace("@", '"' + text.toUtf8() + '"');
}

using namespace AnswerBounds;
using Movie = TMDBMovieDetail;
using Series = TMDBTVDetail;
using Season = TMDBSeasonDetail;
using Reviews = TMDBReviews::Response;
using People = TMDBSearchPeople::Response;
using Person = TMDBFilmography::Detail;
using Credits = TMDBFilmography::Credits;
using Films = TMDBSearchResponse<TMDBMovieSummary>;
using Shows = TMDBSearchResponse<TMDBTVSummary>;

// Each answer holds the tested field and little else. The readers index the first element and
// dereference optional lists and records without a check, so an answer must hold every level its
// reader goes through. The rows bounded by `ReferenceLength` are the very ones marked
// `wholeOrNone`; a new row for a path, key or identifier needs both.
const TextCase TextCases[] = {
    // Pages of films and series.
    { "filmTitle", R"({"results":[{"id":1,"title":@}]})", in<Films>([](auto& p) { return p.results[0].title; }),
        NameLength },
    { "filmOriginalTitle", R"({"results":[{"id":1,"original_title":@}]})",
        in<Films>([](auto& p) { return p.results[0].originalTitle; }), NameLength },
    { "filmOverview", R"({"results":[{"id":1,"overview":@}]})",
        in<Films>([](auto& p) { return p.results[0].overview; }), SummaryLength },
    { "filmReleaseDate", R"({"results":[{"id":1,"release_date":@}]})",
        in<Films>([](auto& p) { return p.results[0].releaseDate; }), CodeLength },
    { "filmPoster", R"({"results":[{"id":1,"poster_path":@}]})",
        in<Films>([](auto& p) { return p.results[0].posterPath; }), ReferenceLength, Kept::wholeOrNone },
    { "filmBackdrop", R"({"results":[{"id":1,"backdrop_path":@}]})",
        in<Films>([](auto& p) { return p.results[0].backdropPath; }), ReferenceLength, Kept::wholeOrNone },
    { "showName", R"({"results":[{"id":1,"name":@}]})", in<Shows>([](auto& p) { return p.results[0].name; }),
        NameLength },
    { "showOriginalName", R"({"results":[{"id":1,"original_name":@}]})",
        in<Shows>([](auto& p) { return p.results[0].originalName; }), NameLength },
    { "showOverview", R"({"results":[{"id":1,"overview":@}]})",
        in<Shows>([](auto& p) { return p.results[0].overview; }), SummaryLength },
    { "showFirstAirDate", R"({"results":[{"id":1,"first_air_date":@}]})",
        in<Shows>([](auto& p) { return p.results[0].firstAirDate; }), CodeLength },
    { "showPoster", R"({"results":[{"id":1,"poster_path":@}]})",
        in<Shows>([](auto& p) { return p.results[0].posterPath; }), ReferenceLength, Kept::wholeOrNone },
    { "showBackdrop", R"({"results":[{"id":1,"backdrop_path":@}]})",
        in<Shows>([](auto& p) { return p.results[0].backdropPath; }), ReferenceLength, Kept::wholeOrNone },
    // A film's details.
    { "movieTitle", R"({"id":1,"title":@})", field(&Movie::title), NameLength },
    { "movieOriginalTitle", R"({"id":1,"original_title":@})", field(&Movie::originalTitle), NameLength },
    { "movieOverview", R"({"id":1,"overview":@})", field(&Movie::overview), SummaryLength },
    { "movieTagline", R"({"id":1,"tagline":@})", field(&Movie::tagline), SummaryLength },
    { "movieReleaseDate", R"({"id":1,"release_date":@})", field(&Movie::releaseDate), CodeLength },
    { "moviePoster", R"({"id":1,"poster_path":@})", field(&Movie::posterPath), ReferenceLength, Kept::wholeOrNone },
    { "movieBackdrop", R"({"id":1,"backdrop_path":@})", field(&Movie::backdropPath), ReferenceLength,
        Kept::wholeOrNone },
    { "movieImdbId", R"({"id":1,"imdb_id":@})", field(&Movie::imdbId), ReferenceLength, Kept::wholeOrNone },
    { "movieStatus", R"({"id":1,"status":@})", field(&Movie::status), CodeLength },
    { "movieLanguage", R"({"id":1,"original_language":@})", field(&Movie::originalLanguage), CodeLength },
    { "genreName", R"({"id":1,"genres":[{"id":2,"name":@}]})", in<Movie>([](auto& m) { return (*m.genres)[0].name; }),
        NameLength },
    { "companyName", R"({"id":1,"production_companies":[{"name":@}]})",
        in<Movie>([](auto& m) { return (*m.productionCompanies)[0].name; }), NameLength },
    { "castName", R"({"id":1,"credits":{"cast":[{"id":2,"name":@}]}})",
        in<Movie>([](auto& m) { return (*m.credits->cast)[0].name; }), NameLength },
    { "castCharacter", R"({"id":1,"credits":{"cast":[{"id":2,"name":"A","character":@}]}})",
        in<Movie>([](auto& m) { return (*m.credits->cast)[0].character; }), NameLength },
    { "castProfile", R"({"id":1,"credits":{"cast":[{"id":2,"name":"A","profile_path":@}]}})",
        in<Movie>([](auto& m) { return (*m.credits->cast)[0].profilePath; }), ReferenceLength, Kept::wholeOrNone },
    { "crewName", R"({"id":1,"credits":{"crew":[{"id":2,"name":@}]}})",
        in<Movie>([](auto& m) { return (*m.credits->crew)[0].name; }), NameLength },
    { "crewJob", R"({"id":1,"credits":{"crew":[{"id":2,"name":"A","job":@}]}})",
        in<Movie>([](auto& m) { return (*m.credits->crew)[0].job; }), NameLength },
    { "crewDepartment", R"({"id":1,"credits":{"crew":[{"id":2,"name":"A","department":@}]}})",
        in<Movie>([](auto& m) { return (*m.credits->crew)[0].department; }), NameLength },
    { "videoKey", R"({"id":1,"videos":{"results":[{"key":@}]}})",
        in<Movie>([](auto& m) { return (*m.videos->results)[0].key; }), ReferenceLength, Kept::wholeOrNone },
    { "videoSite", R"({"id":1,"videos":{"results":[{"site":@}]}})",
        in<Movie>([](auto& m) { return (*m.videos->results)[0].site; }), CodeLength },
    { "videoType", R"({"id":1,"videos":{"results":[{"type":@}]}})",
        in<Movie>([](auto& m) { return (*m.videos->results)[0].type; }), CodeLength },
    { "videoName", R"({"id":1,"videos":{"results":[{"name":@}]}})",
        in<Movie>([](auto& m) { return (*m.videos->results)[0].name; }), NameLength },
    { "videoLanguage", R"({"id":1,"videos":{"results":[{"iso_639_1":@}]}})",
        in<Movie>([](auto& m) { return (*m.videos->results)[0].iso6391; }), CodeLength },
    { "releaseCountry", R"({"id":1,"release_dates":{"results":[{"iso_3166_1":@}]}})",
        in<Movie>([](auto& m) { return (*m.releaseDates->results)[0].iso31661; }), CodeLength },
    { "releaseCertification", R"({"id":1,"release_dates":{"results":[{"release_dates":[{"certification":@}]}]}})",
        in<Movie>([](auto& m) { return (*(*m.releaseDates->results)[0].releaseDates)[0].certification; }), CodeLength },
    { "externalImdbId", R"({"id":1,"external_ids":{"imdb_id":@}})",
        in<Movie>([](auto& m) { return m.externalIds->imdbId; }), ReferenceLength, Kept::wholeOrNone },
    // A series' details, its seasons and episodes.
    { "seriesName", R"({"id":1,"name":@})", field(&Series::name), NameLength },
    { "seriesOriginalName", R"({"id":1,"original_name":@})", field(&Series::originalName), NameLength },
    { "seriesOverview", R"({"id":1,"overview":@})", field(&Series::overview), SummaryLength },
    { "seriesTagline", R"({"id":1,"tagline":@})", field(&Series::tagline), SummaryLength },
    { "seriesFirstAirDate", R"({"id":1,"first_air_date":@})", field(&Series::firstAirDate), CodeLength },
    { "seriesLastAirDate", R"({"id":1,"last_air_date":@})", field(&Series::lastAirDate), CodeLength },
    { "seriesPoster", R"({"id":1,"poster_path":@})", field(&Series::posterPath), ReferenceLength, Kept::wholeOrNone },
    { "seriesBackdrop", R"({"id":1,"backdrop_path":@})", field(&Series::backdropPath), ReferenceLength,
        Kept::wholeOrNone },
    { "seriesStatus", R"({"id":1,"status":@})", field(&Series::status), CodeLength },
    { "seriesLanguage", R"({"id":1,"original_language":@})", field(&Series::originalLanguage), CodeLength },
    { "creatorName", R"({"id":1,"created_by":[{"name":@}]})",
        in<Series>([](auto& s) { return (*s.createdBy)[0].name; }), NameLength },
    { "networkName", R"({"id":1,"networks":[{"name":@}]})", in<Series>([](auto& s) { return (*s.networks)[0].name; }),
        NameLength },
    { "seasonSummaryName", R"({"id":1,"seasons":[{"name":@}]})",
        in<Series>([](auto& s) { return (*s.seasons)[0].name; }), NameLength },
    { "seasonSummaryOverview", R"({"id":1,"seasons":[{"overview":@}]})",
        in<Series>([](auto& s) { return (*s.seasons)[0].overview; }), SummaryLength },
    { "seasonSummaryAirDate", R"({"id":1,"seasons":[{"air_date":@}]})",
        in<Series>([](auto& s) { return (*s.seasons)[0].airDate; }), CodeLength },
    { "seasonSummaryPoster", R"({"id":1,"seasons":[{"poster_path":@}]})",
        in<Series>([](auto& s) { return (*s.seasons)[0].posterPath; }), ReferenceLength, Kept::wholeOrNone },
    { "ratingCountry", R"({"id":1,"content_ratings":{"results":[{"iso_3166_1":@}]}})",
        in<Series>([](auto& s) { return (*s.contentRatings->results)[0].iso31661; }), CodeLength },
    { "ratingValue", R"({"id":1,"content_ratings":{"results":[{"rating":@}]}})",
        in<Series>([](auto& s) { return (*s.contentRatings->results)[0].rating; }), CodeLength },
    { "seasonName", R"({"name":@})", field(&Season::name), NameLength },
    { "seasonOverview", R"({"overview":@})", field(&Season::overview), SummaryLength },
    { "seasonAirDate", R"({"air_date":@})", field(&Season::airDate), CodeLength },
    { "seasonPoster", R"({"poster_path":@})", field(&Season::posterPath), ReferenceLength, Kept::wholeOrNone },
    { "episodeName", R"({"episodes":[{"name":@}]})", in<Season>([](auto& s) { return (*s.episodes)[0].name; }),
        NameLength },
    { "episodeOverview", R"({"episodes":[{"overview":@}]})",
        in<Season>([](auto& s) { return (*s.episodes)[0].overview; }), SummaryLength },
    { "episodeStill", R"({"episodes":[{"still_path":@}]})",
        in<Season>([](auto& s) { return (*s.episodes)[0].stillPath; }), ReferenceLength, Kept::wholeOrNone },
    { "episodeAirDate", R"({"episodes":[{"air_date":@}]})",
        in<Season>([](auto& s) { return (*s.episodes)[0].airDate; }), CodeLength },
    // Reviews, people, the key check.
    { "reviewId", R"({"results":[{"id":@}]})", in<Reviews>([](auto& r) { return r.results[0].id; }), NameLength },
    { "reviewAuthor", R"({"results":[{"id":"r","author":@}]})",
        in<Reviews>([](auto& r) { return r.results[0].author; }), NameLength },
    { "reviewContent", R"({"results":[{"id":"r","content":@}]})",
        in<Reviews>([](auto& r) { return r.results[0].content; }), ArticleLength },
    { "reviewDate", R"({"results":[{"id":"r","created_at":@}]})",
        in<Reviews>([](auto& r) { return r.results[0].createdAt; }), CodeLength },
    { "reviewAvatar", R"({"results":[{"id":"r","author_details":{"avatar_path":@}}]})",
        in<Reviews>([](auto& r) { return r.results[0].authorDetails->avatarPath; }), ReferenceLength,
        Kept::wholeOrNone },
    { "personHitName", R"({"results":[{"id":1,"name":@}]})", in<People>([](auto& p) { return (*p.results)[0].name; }),
        NameLength },
    { "personHitProfile", R"({"results":[{"id":1,"profile_path":@}]})",
        in<People>([](auto& p) { return (*p.results)[0].profilePath; }), ReferenceLength, Kept::wholeOrNone },
    { "personHitDepartment", R"({"results":[{"id":1,"known_for_department":@}]})",
        in<People>([](auto& p) { return (*p.results)[0].knownForDepartment; }), CodeLength },
    { "personName", R"({"name":@})", field(&Person::name), NameLength },
    { "personBiography", R"({"biography":@})", field(&Person::biography), ArticleLength },
    { "personProfile", R"({"profile_path":@})", field(&Person::profilePath), ReferenceLength, Kept::wholeOrNone },
    { "creditTitle", R"({"cast":[{"id":1,"title":@}]})", in<Credits>([](auto& c) { return (*c.cast)[0].title; }),
        NameLength },
    { "creditName", R"({"cast":[{"id":1,"name":@}]})", in<Credits>([](auto& c) { return (*c.cast)[0].name; }),
        NameLength },
    { "creditCharacter", R"({"cast":[{"id":1,"character":@}]})",
        in<Credits>([](auto& c) { return (*c.cast)[0].character; }), NameLength },
    { "creditPoster", R"({"cast":[{"id":1,"poster_path":@}]})",
        in<Credits>([](auto& c) { return (*c.cast)[0].posterPath; }), ReferenceLength, Kept::wholeOrNone },
    { "creditReleaseDate", R"({"cast":[{"id":1,"release_date":@}]})",
        in<Credits>([](auto& c) { return (*c.cast)[0].releaseDate; }), CodeLength },
    { "creditFirstAirDate", R"({"cast":[{"id":1,"first_air_date":@}]})",
        in<Credits>([](auto& c) { return (*c.cast)[0].firstAirDate; }), CodeLength },
    { "creditMediaType", R"({"cast":[{"id":1,"media_type":@}]})",
        in<Credits>([](auto& c) { return (*c.cast)[0].mediaType; }), CodeLength },
    { "imageBase", R"({"images":{"secure_base_url":@}})",
        in<TMDBValidateKey::Configuration>([](auto& c) { return c.images->secureBaseUrl; }), ReferenceLength,
        Kept::wholeOrNone },
    // OMDb, directly or through the relay.
    { "omdbTitle", R"({"Title":@})", field(&OMDbResponse::title), NameLength },
    { "omdbYear", R"({"Year":@})", field(&OMDbResponse::year), CodeLength },
    { "omdbRated", R"({"Rated":@})", field(&OMDbResponse::rated), CodeLength },
    { "omdbReleased", R"({"Released":@})", field(&OMDbResponse::released), CodeLength },
    { "omdbRuntime", R"({"Runtime":@})", field(&OMDbResponse::runtime), CodeLength },
    { "omdbGenre", R"({"Genre":@})", field(&OMDbResponse::genre), NameLength },
    { "omdbDirector", R"({"Director":@})", field(&OMDbResponse::director), NameLength },
    { "omdbWriter", R"({"Writer":@})", field(&OMDbResponse::writer), NameLength },
    { "omdbActors", R"({"Actors":@})", field(&OMDbResponse::actors), NameLength },
    { "omdbPlot", R"({"Plot":@})", field(&OMDbResponse::plot), SummaryLength },
    { "omdbLanguage", R"({"Language":@})", field(&OMDbResponse::language), NameLength },
    { "omdbCountry", R"({"Country":@})", field(&OMDbResponse::country), NameLength },
    { "omdbAwards", R"({"Awards":@})", field(&OMDbResponse::awards), NameLength },
    { "omdbPoster", R"({"Poster":@})", field(&OMDbResponse::poster), ReferenceLength, Kept::wholeOrNone },
    { "omdbMetascore", R"({"Metascore":@})", field(&OMDbResponse::metascore), CodeLength },
    { "omdbImdbRating", R"({"imdbRating":@})", field(&OMDbResponse::imdbRating), CodeLength },
    { "omdbImdbVotes", R"({"imdbVotes":@})", field(&OMDbResponse::imdbVotes), CodeLength },
    { "omdbImdbId", R"({"imdbID":@})", field(&OMDbResponse::imdbID), ReferenceLength, Kept::wholeOrNone },
    { "omdbType", R"({"Type":@})", field(&OMDbResponse::type), CodeLength },
    { "omdbTotalSeasons", R"({"totalSeasons":@})", field(&OMDbResponse::totalSeasons), CodeLength },
    { "omdbResponse", R"({"Response":@})", field(&OMDbResponse::response), CodeLength },
    { "omdbError", R"({"Error":@})", field(&OMDbResponse::error), NameLength },
    { "omdbRatingSource", R"({"Ratings":[{"Source":@,"Value":"7/10"}]})",
        in<OMDbResponse>([](auto& o) { return (*o.ratings)[0].source; }), NameLength },
    { "omdbRatingValue", R"({"Ratings":[{"Source":"S","Value":@}]})",
        in<OMDbResponse>([](auto& o) { return (*o.ratings)[0].value; }), CodeLength },
};

// Adds nothing to the base class; its name is what ties the test body below to the rows given to
// it.
class AnswerTextBound : public ::testing::TestWithParam<TextCase>
{
};

/// "x" then `count` decomposed "é", two code units each: a cut at an even length splits one.
QString decomposedAccents(qsizetype count)
{
    // The accent is a code point of its own, U+0301, so "e" and its accent can be parted by a cut.
    // The leading "x" shifts the pairs: the first 4 units are x, e, accent, e, and the accent of
    // the last "e" is the unit left out. Without the "x" an even cut would always fall between two
    // pairs and prove nothing.
    return QStringLiteral("x") + QStringLiteral("e\u0301").repeated(count);
}

} // namespace

// Runs once for each row of `TextCases`, with two texts: one exactly at the bound, which must come
// back unchanged whatever the field's kind, and one past it, which must be cut or dropped as the
// row says. The expected length of a cut holds for even bounds only, so a field with an odd bound
// would need another text.
TEST_P(AnswerTextBound, KeepsATextUpToItsBoundAndCutsALongerOneBetweenCharacters)
{
    const TextCase& c = GetParam();
    const QString atTheBound(c.bound, u'a');
    // One unit and then `c.bound` pairs, so 2 × bound + 1 units: over the bound whatever its
    // value.
    const QString longer = decomposedAccents(c.bound);

    // The bound itself is allowed: a reader that kept only shorter texts would fail here.
    EXPECT_EQ(c.read(placed(c.answer, atTheBound)), atTheBound);
    const std::optional<QString> kept = c.read(placed(c.answer, longer));
    // A refused answer would read as nothing too, but `decoded` has then already failed the test,
    // so this branch cannot pass by accident.
    if (c.kept == Kept::wholeOrNone) {
        EXPECT_EQ(kept, std::nullopt) << "a cut reference leads nowhere";
    } else {
        // ASSERT rather than EXPECT: it leaves the test here, before the lines below dereference
        // an empty optional.
        ASSERT_TRUE(kept.has_value());
        // One less than the bound, because a cut at the bound would part an "e" from its accent
        // and the whole character is given up. With a bound of 4, "x", "e", accent is kept: 3
        // units.
        EXPECT_EQ(kept->size(), c.bound - 1);
        // The length alone would also suit a text shortened elsewhere or altered; what is kept
        // must be the very beginning of what was sent.
        EXPECT_EQ(*kept, longer.first(c.bound - 1)) << "ends after an accent, not before it";
    }
}

// The last argument names each test after its row instead of its index, so a failure points to the
// field and adding a row does not rename the others.
INSTANTIATE_TEST_SUITE_P(Fields, AnswerTextBound, ::testing::ValuesIn(TextCases),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// One list of one record: an answer to fill with elements, the way to count those that were kept,
// and how many that must be.
struct ListCase
{
    const char* name;
    // The brackets belong to the answer, so that the elements go in as a bare run separated by
    // commas.
    const char* answer; ///< the answer with @ where the list's elements go
    // One element the reader accepts, repeated up to the bound. It must carry what its record
    // requires, or the answer would be refused before the bound is reached.
    const char* element;
    Count count;
    qsizetype bound;
};

// Needed beside the one for `TextCase`: GoogleTest picks the printer by the parameter's type.
void PrintTo(const ListCase& c, std::ostream* out)
{
    *out << c.name;
}

// The counterpart of `in` for lists: `take` returns a size, and is again captured by value because
// the table keeps the reader.
template <typename Record, typename Take> Count sizeIn(Take take)
{
    return [take](const QByteArray& json) -> qsizetype {
        const std::optional<Record> record = decoded<Record>(json);
        // No list has a size of -1, so a refused answer cannot be mistaken for an empty list or
        // match a bound.
        return record ? take(*record) : -1;
    };
}

// The bounds are sizes shared by several lists rather than one for each: videos go by
// `CastEntries` and seasons by `EpisodeEntries`, while pages of films, shows and people use the
// limit of their own response type. In "releasesOfACountry" the answer holds a single country, so
// that only the inner list reaches its bound. As with the texts, every level a reader dereferences
// must be in the answer.
const ListCase ListCases[] = {
    { "films", R"({"results":[@]})", R"({"id":1})", sizeIn<Films>([](auto& p) { return p.results.size(); }),
        Films::MostResults },
    { "shows", R"({"results":[@]})", R"({"id":1})", sizeIn<Shows>([](auto& p) { return p.results.size(); }),
        Shows::MostResults },
    { "movieGenres", R"({"id":1,"genres":[@]})", R"({"id":2,"name":"Drame"})",
        sizeIn<Movie>([](auto& m) { return m.genres->size(); }), FewEntries },
    { "movieCompanies", R"({"id":1,"production_companies":[@]})", R"({"name":"C"})",
        sizeIn<Movie>([](auto& m) { return m.productionCompanies->size(); }), FewEntries },
    { "cast", R"({"id":1,"credits":{"cast":[@]}})", R"({"id":2,"name":"A"})",
        sizeIn<Movie>([](auto& m) { return m.credits->cast->size(); }), CastEntries },
    { "crew", R"({"id":1,"credits":{"crew":[@]}})", R"({"id":2,"name":"A"})",
        sizeIn<Movie>([](auto& m) { return m.credits->crew->size(); }), CrewEntries },
    { "videos", R"({"id":1,"videos":{"results":[@]}})", R"({"key":"k"})",
        sizeIn<Movie>([](auto& m) { return m.videos->results->size(); }), CastEntries },
    { "releaseCountries", R"({"id":1,"release_dates":{"results":[@]}})", R"({"iso_3166_1":"FR"})",
        sizeIn<Movie>([](auto& m) { return m.releaseDates->results->size(); }), CountryEntries },
    { "releasesOfACountry", R"({"id":1,"release_dates":{"results":[{"release_dates":[@]}]}})", R"({"type":3})",
        sizeIn<Movie>([](auto& m) { return (*m.releaseDates->results)[0].releaseDates->size(); }), FewEntries },
    { "seriesGenres", R"({"id":1,"genres":[@]})", R"({"id":2,"name":"Drame"})",
        sizeIn<Series>([](auto& s) { return s.genres->size(); }), FewEntries },
    { "seriesRunTimes", R"({"id":1,"episode_run_time":[@]})", "45",
        sizeIn<Series>([](auto& s) { return s.episodeRunTime->size(); }), FewEntries },
    { "creators", R"({"id":1,"created_by":[@]})", R"({"name":"C"})",
        sizeIn<Series>([](auto& s) { return s.createdBy->size(); }), FewEntries },
    { "networks", R"({"id":1,"networks":[@]})", R"({"name":"N"})",
        sizeIn<Series>([](auto& s) { return s.networks->size(); }), FewEntries },
    { "seriesCompanies", R"({"id":1,"production_companies":[@]})", R"({"name":"C"})",
        sizeIn<Series>([](auto& s) { return s.productionCompanies->size(); }), FewEntries },
    { "seasons", R"({"id":1,"seasons":[@]})", R"({"season_number":1})",
        sizeIn<Series>([](auto& s) { return s.seasons->size(); }), EpisodeEntries },
    { "contentRatings", R"({"id":1,"content_ratings":{"results":[@]}})", R"({"rating":"12"})",
        sizeIn<Series>([](auto& s) { return s.contentRatings->results->size(); }), CountryEntries },
    { "episodes", R"({"episodes":[@]})", R"({"episode_number":1})",
        sizeIn<Season>([](auto& s) { return s.episodes->size(); }), EpisodeEntries },
    { "reviews", R"({"results":[@]})", R"({"id":"r"})", sizeIn<Reviews>([](auto& r) { return r.results.size(); }),
        FewEntries },
    { "genreList", R"({"genres":[@]})", R"({"id":2,"name":"Drame"})",
        sizeIn<TMDBGenres::Response>([](auto& g) { return g.genres.size(); }), FewEntries },
    { "people", R"({"results":[@]})", R"({"id":1})", sizeIn<People>([](auto& p) { return p.results->size(); }),
        People::MostResults },
    { "omdbRatings", R"({"Ratings":[@]})", R"({"Source":"S","Value":"1/10"})",
        sizeIn<OMDbResponse>([](auto& o) { return o.ratings->size(); }), FewEntries },
};

// Separate from the text fixture because the parameter type differs, and a fixture takes only one.
class AnswerListBound : public ::testing::TestWithParam<ListCase>
{
};

} // namespace

// Runs once for each row of `ListCases`. The answer holds two elements more than the bound, so the
// count shows that the list was cut, and the decoding shows that the surplus was passed over
// without being read as records.
TEST_P(AnswerListBound, ReadsTheFirstEntriesUpToItsBoundAndNotThoseAfter)
{
    const ListCase& c = GetParam();
    // Exactly as many good elements as may be kept: one more read would have to come from the two
    // added below.
    QByteArrayList elements(c.bound, c.element);
    // Past the bound, an element that would refuse the whole answer were it read.
    elements.append("{}");
    // A string of a million characters where the lists hold objects or numbers: passing over it
    // must work for a value of another kind and of great length, not just for a small object.
    elements.append(QByteArray("\"") + QByteArray(1'000'000, 'x') + '"');

    // With a bound of 2 and the element `{"id":1}`, the list would be
    // `[{"id":1},{"id":1},{},"xxx…"]` and the count 2. Equality catches both a list cut too early
    // and one read too far.
    EXPECT_EQ(c.count(QByteArray(c.answer).replace("@", elements.join(','))), c.bound);
}

// Rows are named as for the texts, so names must be unique within this table too.
INSTANTIATE_TEST_SUITE_P(Lists, AnswerListBound, ::testing::ValuesIn(ListCases),
    [](const auto& info) { return std::string(info.param.name); });

// Covers a list that is derived rather than decoded: the directors are picked out of the crew, and
// that selection has a smaller bound than the crew itself. The credits are built directly, without
// any JSON.
TEST(AnswerListBound, DirectorsAreListedUpToAFewDozen)
{
    TMDBCredits credits;
    // A crew as long as a decoded one may be, with every entry a director. All are the same
    // person, so the expected count also relies on repeats not being merged.
    credits.crew = QList<TMDBCrewEntry>(
        CrewEntries, TMDBCrewEntry { 1, QStringLiteral("Quelqu'un"), QStringLiteral("Director") });

    EXPECT_EQ(TMDBFields::directors(credits).size(), FewEntries);
}
