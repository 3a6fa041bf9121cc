#pragma once

#include "Models/LibraryItem.h"
#include "Models/MetadataCandidate.h"
#include "Models/TasteProfile.h"
#include "Services/Metadata/TMDBRecords.h"

#include <QList>
#include <QString>

/// How the library store reads the user's taste from the library and shapes catalogue answers.
namespace LibraryTaste {

/// How much the user likes one title: -4 when disliked; otherwise favourite +3, rating from -3 to
/// +3, all files watched +1, or else a next file under way +0.25.
[[nodiscard]] double weight(const LibraryItem& item);

/// One item's sample: its genres and its weight.
[[nodiscard]] TasteProfile::Sample sample(const LibraryItem& item);
/// One sample per item, in the items' order.
[[nodiscard]] QList<TasteProfile::Sample> samples(const QList<LibraryItem>& items);
/// The profile of the library: one sample per item.
[[nodiscard]] TasteProfile build(const QList<LibraryItem>& items);

/// TMDB's English genre names that have a French name of their own; others pass unchanged.
[[nodiscard]] QString frenchGenreName(const QString& name);

/// Film then series genres, each id once (the first seen), in French, sorted by name.
[[nodiscard]] QList<TMDBGenre> mergedGenres(const QList<TMDBGenre>& films, const QList<TMDBGenre>& series);

/// Below this many recommendations, similar titles fill the list.
inline constexpr qsizetype EnoughRecommendations = 8;

/// The recommendations, then the similar titles not already there.
[[nodiscard]] QList<MetadataCandidate> withSimilar(
    QList<MetadataCandidate> recommendations, const QList<MetadataCandidate>& similar);

} // namespace LibraryTaste
