/*
 * Copies TMDB's and OMDb's records into a library title. The film and series functions each set
 * the title and year, hand the shared fields to `copyCommon`, then fill what differs between the
 * two kinds. They overwrite the IMDb id, certification and runtime even with nothing, whereas
 * `copyOMDbRatings` fills only the gaps in these, so it has to run after them.
 */
#include "Services/Metadata/MetadataCopy.h"

#include "Models/Text.h"
#include "Models/TitleIdentity.h"
#include "Services/Metadata/TMDBFields.h"

#include <charconv>
#include <cmath>

namespace {

const QStringList PreferredCountries { QStringLiteral("FR"), QStringLiteral("US") };
constexpr qsizetype CastLimit = 25;

std::optional<QString> trimmed(const std::optional<QString>& text)
{
    return text ? Text::nilIfEmpty(*text) : std::nullopt;
}

template <typename Named> QList<QString> namesOf(const std::optional<QList<Named>>& entries)
{
    QList<QString> names;
    for (const Named& entry : entries.value_or(QList<Named>()))
        names.append(entry.name);
    return names;
}

std::optional<QString> imageAddress(const std::optional<QString>& path, const QString& size, const QString& imageBase)
{
    const std::optional<QUrl> url = TMDBFields::imageURL(path, size, imageBase);
    return url ? std::optional<QString>(url->toString(QUrl::FullyEncoded)) : std::nullopt;
}

/// The fields films and series fill alike, the names aside.
template <typename Detail> void copyCommon(Media& media, const Detail& detail, const QString& imageBase)
{
    media.tmdbID = detail.id;
    // Derived from the title as it stands now, so callers must set `media.title` before calling
    // `copyCommon`.
    media.sortTitle = Media::sortKey(media.title);
    // From here on a field the record lacks is cleared, not kept: an absent overview leaves none,
    // and absent genres leave an empty list.
    media.overview = trimmed(detail.overview);
    media.tagline = trimmed(detail.tagline);
    media.genres = namesOf(detail.genres);
    media.cast = TMDBFields::cast(detail.credits, CastLimit, imageBase);
    media.posterURL = imageAddress(detail.posterPath, QStringLiteral("w780"), imageBase);
    media.backdropURL = imageAddress(detail.backdropPath, QStringLiteral("original"), imageBase);
    media.trailerURL = TMDBFields::trailerURL(detail.videos);
    media.tmdbRating = detail.voteAverage;
    media.tmdbVotes = detail.voteCount;
    media.status = detail.status;
    media.production = namesOf(detail.productionCompanies);
    media.language = detail.originalLanguage;
    media.alternativeTitles = detail.alternativeTitles ? detail.alternativeTitles->all() : QStringList();
}

/// A film's own IMDb id wins over its external ids, even when it is blank.
std::optional<QString> movieIMDbID(const TMDBMovieDetail& detail)
{
    // The test is for presence, not content, so a blank id returns here without a look at the
    // external ids.
    if (detail.imdbId)
        return trimmed(detail.imdbId);
    return detail.externalIds ? trimmed(detail.externalIds->imdbId) : std::nullopt;
}

template <typename T> std::optional<T> firstPresent(const std::optional<T>& first, const std::optional<T>& second)
{
    // Keeps a current value when passed as `second`: a record without the field then changes
    // nothing.
    return first ? first : second;
}

} // namespace

namespace MetadataCopy {

void copyMovieDetail(Media& media, const TMDBMovieDetail& detail, const QString& imageBase)
{
    media.title = trimmed(detail.title).value_or(media.title);
    media.originalTitle = trimmed(detail.originalTitle);
    // Unlike most fields here, the year survives a record without a usable release date.
    media.year = firstPresent(TMDBFields::year(detail.releaseDate), media.year);
    copyCommon(media, detail, imageBase);
    media.runtime = detail.runtime;
    media.directors = TMDBFields::directors(detail.credits);
    // Emptied, as are the networks below, so that nothing from an earlier copy stays on a film.
    media.creators = {};
    media.imdbID = movieIMDbID(detail);
    media.certification = TMDBFields::certification(detail.releaseDates, PreferredCountries);
    media.networks = {};
}

void copySeriesDetail(Media& media, const TMDBTVDetail& detail, const QString& imageBase)
{
    // The country a folder's name sets the show apart with stays in its title.
    const QString country = TitleIdentity::countryOf(media.title);
    // The country had to be read above, since this line may replace the title that carries it.
    media.title = trimmed(detail.name).value_or(media.title);
    // "The Office (US)" answered by "The Office" becomes "The Office (US)" again. A new title that
    // already names a country is left alone, so none is doubled. This comes before `copyCommon`,
    // so the sort title is made from the finished title.
    if (!country.isEmpty() && TitleIdentity::countryOf(media.title).isEmpty())
        media.title += QStringLiteral(" (") + country + u')';
    media.originalTitle = trimmed(detail.originalName);
    media.year = firstPresent(TMDBFields::year(detail.firstAirDate), media.year);
    copyCommon(media, detail, imageBase);
    const QList<qint64> runTimes = detail.episodeRunTime.value_or(QList<qint64>());
    // Of several run times the first counts: 45 and 60 give 45. An empty or absent list gives
    // none, which leaves the field open for OMDb's runtime.
    media.runtime = runTimes.isEmpty() ? std::nullopt : std::optional<qint64>(runTimes.first());
    media.directors = {};
    media.creators = namesOf(detail.createdBy);
    media.imdbID = detail.externalIds ? trimmed(detail.externalIds->imdbId) : std::nullopt;
    media.certification = TMDBFields::certification(detail.contentRatings, PreferredCountries);
    media.networks = namesOf(detail.networks);
}

std::optional<double> imdbRating(const std::optional<QString>& text)
{
    if (!text || *text == QLatin1String("N/A"))
        return std::nullopt;
    // Characters outside Latin-1 turn into "?", which the parse below refuses.
    QByteArray digits = text->toLatin1();
    // from_chars ignores the locale (a French locale would want a comma) but refuses a plus sign.
    if (digits.startsWith('+') && !digits.startsWith("+-") && !digits.startsWith("++"))
        digits.remove(0, 1);
    // "+7.5" has become "7.5" by now; "+-7.5" and "++7.5" keep their signs and are refused, where
    // dropping one plus would have let "-7.5" or "+7.5" through.
    double value = 0;
    const char* end = digits.constData() + digits.size();
    const auto [stop, error] = std::from_chars(digits.constData(), end, value);
    // The number must reach the end of the text: "7.5/10" stops at the slash and "7,5" at the
    // comma, so both give none. `from_chars` also reads "inf" and "nan", hence the test for a
    // finite value.
    if (error != std::errc() || stop != end || digits.isEmpty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void copyOMDbRatings(Media& media, const OMDbResponse& record)
{
    const bool hadIMDbID = media.imdbID.has_value();
    // `imdbRating` gives none for "N/A", so the rating already on the title stays.
    media.imdbRating = firstPresent(imdbRating(record.imdbRating), media.imdbRating);
    media.imdbVotes = firstPresent(record.votesText(), media.imdbVotes);
    if (const std::optional<qint64> score = record.rottenTomatoesScore())
        media.rottenTomatoes = score;
    if (const std::optional<qint64> score = record.metacriticScore())
        media.metascore = score;
    if (!hadIMDbID)
        media.imdbID = record.imdbID;
    // OMDb writes a missing value as "N/A", which would otherwise be stored as a certification.
    if (!media.certification && record.rated && *record.rated != QLatin1String("N/A"))
        media.certification = record.rated;
    if (!media.runtime)
        media.runtime = record.runtimeMinutes();
}

} // namespace MetadataCopy
