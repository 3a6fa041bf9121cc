#pragma once

#include "Models/Media.h"
#include "Services/Metadata/OMDbResponse.h"
#include "Services/Metadata/TMDBRecords.h"

#include <QString>
#include <optional>

/// What enrichment copies from TMDB's and OMDb's records into a library title. Pure: each rule
/// changes only the fields it names and keeps the title's identity (`id`, `kind`, `libraryKey`,
/// `manualMatch`, `addedAt`) and the state fields as they are.
namespace MetadataCopy {

/// A film's details over the title: names, year, texts, people, artwork (posters under
/// `imageBase`), TMDB ratings, certification (France, else the United States) and production.
void copyMovieDetail(Media& media, const TMDBMovieDetail& detail, const QString& imageBase);

/// A series' details over the title, with creators and networks in place of directors; a country
/// the title ended with ("The Office (US)", "The Office US") stays at its end, in brackets.
void copySeriesDetail(Media& media, const TMDBTVDetail& detail, const QString& imageBase);

/// OMDb's IMDb rating as a number: a decimal with a point, nothing before or after it; none for
/// "N/A", an absent text or anything else.
[[nodiscard]] std::optional<double> imdbRating(const std::optional<QString>& text);

/// OMDb's ratings over the title. A rating OMDb lacks keeps the title's current one; the IMDb id,
/// certification and runtime are only filled where TMDB gave none.
void copyOMDbRatings(Media& media, const OMDbResponse& record);

} // namespace MetadataCopy
